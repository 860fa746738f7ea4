// The mini-game screen's controller check and pad warning, its question
// dialogue, and the statistics page's cells, medals and score look-up.
#include <gtest/gtest.h>

#include "minigames/flow/eMetaGame.h"
#include "minigames/tests/screenKit.h"

namespace {


struct ScreenPagesTest : screenKit::ScreenTest {
  // The screen on the hero of a level with these properties (in both lists:
  // a multiplayer start turns the list to its multiplayer levels), page in place.
  void start(const std::string& level) {
    levels(level + "\nmp:" + level + "\n");
    hero = player();
    s = screen(hero);
    s->forceShow();
    frames(s);
  }
  screenKit::ScreenListener* hero = nullptr;
  eMiniTutorial* s = nullptr;
};

TEST_F(ScreenPagesTest, TheLevelsControllersDecideTheWarning) {
  const struct {
    const char* level;
    bool nunchuk;
    bool warning;
    int kind;
  } cases[] = {
      {"plain", false, false, 0},
      {"plain", true, false, 0},
      {"dash [nunchuck=1]", true, false, 0},
      {"dash [nunchuck=1]", false, true, 1},
      {"dash [wiimote=1]", false, false, 0},
      {"dash [wiimote=1]", true, true, 2},
  };
  for (const auto& c : cases) {
    start(c.level);
    remote(1, c.nunchuk);
    s->checkWiimote();
    EXPECT_EQ(s->padWarning, c.warning) << c.level << " nunchuk " << c.nunchuk;
    EXPECT_EQ(s->padWarningKind, c.kind) << c.level;
    EXPECT_EQ(hero->take(), c.warning ? "" : "wiimoteOK") << c.level;
    s->end(hero, nullptr);
    theMPGame.detachAllPlayers();
  }
}

TEST_F(ScreenPagesTest, AttachingTheMissingNunchukIsSeenWithinSeventeenFramesThenASendsOK) {
  start("dash [nunchuck=1]");
  remote(1, false);
  s->checkWiimote();
  ASSERT_TRUE(s->padWarning);
  frames(s, 3);
  remote(1, true);
  int seen = 0;
  while (!s->hasNunchuk[0] && seen < 40) frames(s), ++seen;
  EXPECT_LE(seen, 17);
  EXPECT_FALSE(s->btnPlay->shown) << "the buttons are hidden under the warning";
  EXPECT_EQ(hero->take(), "");
  hold(eMiniTutorial::kButtonA, true);
  frames(s);
  EXPECT_FALSE(s->padWarning);
  EXPECT_EQ(hero->take(), "wiimoteOK");
}

TEST_F(ScreenPagesTest, MinusGoesBackSilentlyOnTheTutorialAndCancelsOnTheNextPlayerPage) {
  start("dash [nunchuck=1]");
  s->checkWiimote();
  hold(eMiniTutorial::kButtonMinus, true);
  frames(s);
  EXPECT_FALSE(s->padWarning);
  EXPECT_TRUE(s->btnPlay->shown);
  EXPECT_EQ(hero->take(), "");
  hold(eMiniTutorial::kButtonMinus, false);

  theMetaGame.startMultiplayer();
  theMetaGame.addPlayer(u"ANN");
  theMetaGame.addPlayer(u"BOB");
  theMetaGame.playMultiplayerSequence();
  theMetaGame.switchToNextPlayerInSequence();
  s->showNextPlayer();
  ticks(s, 13);
  s->checkWiimote();
  hold(eMiniTutorial::kButtonMinus, true);
  frames(s);
  EXPECT_EQ(hero->take(), "cancelChallenge");
  EXPECT_EQ(theMetaGame.getCurrentPlayer(), 0) << "the sequence starts again";
}

TEST_F(ScreenPagesTest, ADuelWithOneRemoteWaitsForTheSecond) {
  start("duel [duel=1]");
  theMetaGame.startMultiplayer();
  theMetaGame.addPlayer(u"ANN");
  theMetaGame.addPlayer(u"BOB");
  theMetaGame.playMultiplayerDuel();
  remote(1, false);
  s->checkWiimote();
  EXPECT_TRUE(s->padWarning);
  EXPECT_EQ(s->padWarningKind, 0);
  hold(eMiniTutorial::kButtonA, true);
  frames(s);
  EXPECT_TRUE(s->padWarning) << "A does nothing while a remote is missing";
  remote(2, false);
  frames(s);
  EXPECT_FALSE(s->padWarning);
  EXPECT_EQ(hero->take(), "wiimoteOK");
}

TEST_F(ScreenPagesTest, AQuestionIsAnsweredWithThePointerRowAndA) {
  start("plain");
  s->ask("retry", "retry", "skip_saving", "", kAskSecond);
  EXPECT_EQ(s->selectedAnswer, 1) << "preselected";
  EXPECT_EQ(s->getAnswer(), kAskUnanswered);
  // The rows under the pointer from the top of the screen to the bottom.
  std::string rows;
  for (int i = 0; i <= 24; ++i) {
    eInputManager::pad[0].current.cursorY = float(i) / 24.0f;
    frames(s);
    const char c = char('0' + s->selectedAnswer + 1);
    if (rows.empty() || rows.back() != c) rows += c;
  }
  EXPECT_EQ(rows, "0120") << "none, the first, the second, none: two answers";
  hold(eMiniTutorial::kButtonAnswer, true);
  frames(s);
  EXPECT_EQ(s->getAnswer(), kAskUnanswered) << "A on no row takes nothing";
  for (int i = 0; i <= 24 && s->getAnswer() == kAskUnanswered; ++i) {
    eInputManager::pad[0].current.cursorY = float(i) / 24.0f;
    frames(s);
  }
  EXPECT_EQ(s->getAnswer(), kAskFirst) << "the first row the pointer reaches";
  EXPECT_FALSE(s->asking);
}

TEST_F(ScreenPagesTest, CellsAreFormattedAsPlayerZerosItemsSay) {
  start("plain");
  theMetaGame.startMultiplayer();
  theMetaGame.addPlayer(u"ANN");
  theMetaGame.addPlayer(u"BOB");
  theMetaGame.playMultiplayerSequence();
  ePlayerStatistic* a = theMetaGame.getPlayerStatistic(0);
  ePlayerStatistic* b = theMetaGame.getPlayerStatistic(1);
  a->addTag("statistic_total_time", TAG_TYPE_TIME);
  a->addTag("statistic_points", TAG_TYPE_INT);
  a->addTag("share", TAG_TYPE_PERCENT);
  a->addTag("odd", 7);
  b->addTag("statistic_total_time", TAG_TYPE_TIME);
  a->setTagValue("statistic_total_time", 83.5f);
  a->setTagValue("statistic_points", 12.9f);
  a->setTagValue("share", 50.0f);
  b->setTagValue("statistic_total_time", eOneStatItem::kDidNotFinish);
  EXPECT_EQ(eMiniTutorial::cellText(0, 0), eStringW(u"1:23:50"));
  EXPECT_EQ(eMiniTutorial::cellText(0, 1), eStringW(u"12"));
  EXPECT_EQ(eMiniTutorial::cellText(0, 2), eStringW(u"50.0 %"));
  EXPECT_EQ(eMiniTutorial::cellText(0, 3), eStringW(u"UNKNWN TYPE"));
  EXPECT_EQ(eMiniTutorial::cellText(1, 0), theLang.convert("dnf"));
  EXPECT_EQ(eMiniTutorial::cellText(1, 1), eStringW()) << "a shorter sheet: empty cells";
}

TEST_F(ScreenPagesTest, EqualPointsShareAMedalAndATimeNotFinishedGetsNone) {
  const struct {
    const char* level;
    const char* tag;
    float values[3];
    int medals[3];
  } cases[] = {
      {"plain", "statistic_points", {10, 10, 5}, {0, 0, 2}},
      {"plain", "statistic_points", {1, 2, 3}, {2, 1, 0}},
      {"race [time=1]", "statistic_total_time", {30, eOneStatItem::kDidNotFinish, 20}, {1, -1, 0}},
  };
  for (const auto& c : cases) {
    start(c.level);
    theMetaGame.startMultiplayer();
    for (const char16_t* nick : {u"ANN", u"BOB", u"CY"}) theMetaGame.addPlayer(nick);
    theMetaGame.playMultiplayerSequence();
    for (int j = 0; j < 3; ++j) {
      theMetaGame.getPlayerStatistic(j)->addTag(c.tag, TAG_TYPE_INT);
      theMetaGame.getPlayerStatistic(j)->setTagValue(c.tag, c.values[j]);
    }
    for (int j = 0; j < 3; ++j) EXPECT_EQ(s->getMedal(j), c.medals[j]) << c.level << " player " << j;
    s->end(hero, nullptr);
    theMPGame.detachAllPlayers();
  }
}

TEST_F(ScreenPagesTest, TheStatisticsPageWithoutAScoreItem) {
  start("plain");
  theMetaGame.getPlayerStatistic(0)->addTag("statistic_total_time", TAG_TYPE_INT);
  s->showStatistics();
  frames(s, 20);  // one player: no medals, no score look-up
  EXPECT_EQ(s->statTitleTime, 0.0f);
  theMetaGame.startMultiplayer();
  theMetaGame.addPlayer(u"ANN");
  theMetaGame.addPlayer(u"BOB");
  theMetaGame.playMultiplayerSequence();
  flowKit::expectFatal({{"two players, no points", [&] { frames(s); }, "No stats defined !"}});
}

// With or without a font to draw the texts.
TEST_F(ScreenPagesTest, StatisticsAndHallOfFamePhasesAlternateEveryThreeHundredFrames) {
  const eRef<eFont> font = theFont;
  for (const bool withFont : {true, false}) {
    start("plain");
    theMetaGame.getPlayerStatistic(0)->addTag("statistic_points", TAG_TYPE_INT);
    s->showStatistics();
    if (!withFont) theFont = nullptr;
    frames(s, 10, 30.0f);  // thirty frames a draw
    EXPECT_EQ(s->statTableTime, 0.0f) << withFont;
    EXPECT_EQ(s->hofTableTime, 300.0f) << withFont;
    frames(s, 10, 30.0f);
    EXPECT_EQ(s->hofTableTime, 0.0f) << withFont;
    EXPECT_EQ(s->statTableTime, 300.0f) << withFont;
    theFont = font;
    hold(eMiniTutorial::kButtonA, true);
    frames(s);
    hold(eMiniTutorial::kButtonA, false);
    EXPECT_EQ(hero->take(), "playAgain") << withFont;
    s->end(hero, nullptr);
    theMPGame.detachAllPlayers();
  }
}

}  // namespace
