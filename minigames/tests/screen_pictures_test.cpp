// The mini-game screen's pages against stored pictures: the tutorial page,
// the box swapped to the table, the pad warning, a question, the result page,
// the statistics of two players with their medals and the next-player page.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "minigames/flow/eMetaGame.h"
#include "minigames/tests/screenKit.h"
#include "testsupport/referencePicture.h"

namespace {

struct ScreenPicturesTest : screenKit::ScreenTest {
  static std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
};

TEST_F(ScreenPicturesTest, PagesMatchTheirReferencePictures) {
  const struct {
    const char* name;
    std::function<void(eMiniTutorial*)> page;
  } cases[] = {
      {"tutorial", [](eMiniTutorial*) {}},
      {"swap", [](eMiniTutorial* s) { s->showHighscoreTable(), ticks(s, 20); }},
      {"padWarning", [](eMiniTutorial* s) { s->checkWiimote(); }},
      {"question", [](eMiniTutorial* s) { s->ask("retry", "retry", "skip_saving", "", kAskSecond); }},
      {"result", [](eMiniTutorial* s) { s->showSucces(true), ticks(s, 60); }},
      {"statistics",
       [](eMiniTutorial* s) {
         theMetaGame.startMultiplayer();
         theMetaGame.addPlayer(u"ANN");
         theMetaGame.addPlayer(u"BOB");
         theMetaGame.playMultiplayerSequence();
         const float points[2] = {12, 30};
         for (int j = 0; j < 2; ++j) {
           ePlayerStatistic* sheet = theMetaGame.getPlayerStatistic(j);
           sheet->addTag("statistic_points", TAG_TYPE_INT);
           sheet->addTag("statistic_total_time", TAG_TYPE_TIME);
           sheet->setTagValue("statistic_points", points[j]);
           sheet->setTagValue("statistic_total_time", 83.5f + j);
         }
         s->showStatistics();
         s->frameStep = 30;
         s->extraUpdate(30);
         s->statTitleTime = 0;
         s->statTableTime = 150;
       }},
      {"nextPlayer", [](eMiniTutorial* s) { s->showNextPlayer(), ticks(s, 13); }},
  };
  for (const auto& c : cases) {
    levels("dash [nunchuck=1]\nmp:dash [nunchuck=1]\n");
    screenKit::ScreenListener* hero = player();
    eMiniTutorial* s = screen(hero);
    s->forceShow();
    ticks(s);
    c.page(s);
    clear();
    frames(s);
    EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, std::string("minigames/tests/pictures/screen_") + c.name + ".png"))
        << c.name;
    s->end(hero, nullptr);
    theMPGame.detachAllPlayers();
    menusKit::rebuild(theMetaGame);
  }
}

}  // namespace
