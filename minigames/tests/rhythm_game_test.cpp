// The music box game: which score it loads, the swing detectors, scoring of
// hits and misses with their events, the multiplier, the tempo and the score.
#include "foundation/eRnd.h"
#include "minigames/tests/flowKit.h"
#include "minigames/tests/rhythmKit.h"

namespace {

using rhythmKit::GameTest;

// Drum notes of player 1 (key 36, symbol 2) at these ticks, and a closing
// note far later (the last two commands are never handed out).
eSmfWriter drums(const std::vector<u32>& ticks, int key = 36) {
  eSmfWriter w(96);
  u32 at = 0;
  for (u32 t : ticks) {
    w.note(t - at, 9, key, 100);
    at = t;
  }
  return w.note(10000, 9, 36, 100);
}

TEST_F(GameTest, TheChosenScoreIsLoaded) {
  theGame.setPersistentFloat(kScoreFloat, 1.0f);
  score("test2.mid", drums({20, 40}));  // 1 and 3 are only announced: not on the disc
  eMusicBox* g = game<eMusicBox>();
  EXPECT_EQ(g->midi->name, eString("music\\MusicGamesScore\\test2.mid"));
  EXPECT_EQ(g->getNumNotes(), 3);
  EXPECT_EQ(g->musicBoxBarGadget->symbols.length(), 3);
  EXPECT_TRUE(g->waitingForStart);

  theGame.setPersistentFloat(kScoreFloat, -4.0f);
  score("test1.mid", drums({5}));
  EXPECT_EQ(game<eMusicBox>()->getNumNotes(), 2) << "a negative choice plays the first";
}

TEST_F(GameTest, ADuelPlaysTheMpScoreOnTwoBars) {
  theMetaGame.multiplayer = theMetaGame.duel = true;
  score("test1mp.mid", drums({5, 6}, 64));
  auto* second = item<eMusicBoxBar>(owner);
  eMusicBox* g = game<eMusicBox>([&](eMusicBox* m) { m->musicBoxBarGadget2 = second; });
  theMetaGame.multiplayer = theMetaGame.duel = false;
  EXPECT_EQ(g->numPlayers, 2);
  EXPECT_EQ(g->midi->name, eString("music\\MusicGamesScore\\test1mp.mid"));
  EXPECT_EQ(second->symbols.length(), 2);
  EXPECT_EQ(g->musicBoxBarGadget->symbols.length(), 1);
}

// Outside a duel a second bar, when the script sets one, is player 2's all
// the same: it is restarted and takes the score's second-player notes.
TEST_F(GameTest, ASecondBarTakesTheSecondPlayersNotesOutsideADuelToo) {
  score("test1.mid", drums({5, 6}, 64));
  auto* second = item<eMusicBoxBar>(owner);
  eMusicBox* g = game<eMusicBox>([&](eMusicBox* m) { m->musicBoxBarGadget2 = second; });
  EXPECT_EQ(g->numPlayers, 1);
  EXPECT_EQ(second->symbols.length(), 2);
  EXPECT_EQ(g->musicBoxBarGadget->symbols.length(), 1);
}

TEST_F(GameTest, SetUpErrors) {
  flowKit::expectFatal({
      {"a choice past the scores",
       [&] {
         theGame.setPersistentFloat(kScoreFloat, 5.0f);
         game<eMusicBox>();
       },
       "Cant load midi file"},
      {"no bar",
       [&] {
         score("test1.mid", drums({5}));
         game<eMusicBox>([](eMusicBox* g) { g->musicBoxBarGadget = nullptr; });
       },
       "_musicBoxGadget not defined"},
      {"a duel without the second bar",
       [&] {
         theMetaGame.multiplayer = theMetaGame.duel = true;
         score("test1mp.mid", drums({5}));
         game<eMusicBox>();
       },
       "musicBoxBarGadget2 not defined"},
  });
}

// Swing detectors on a 1 g signal with a dip to -2 g over 3 frames.
TEST_F(GameTest, SwingDetector) {
  eSwingDetector d;
  d.reset(1.0f);
  auto run = [&](std::initializer_list<float> wave, float dt = 1.0f) {
    std::string fired;
    for (float s : wave) fired += d.step(s, 0.5f, dt) ? '1' : '0';
    return fired;
  };
  EXPECT_EQ(run({1, 1, -0.5f, -2, -0.5f, 1, 1}), "0010000") << "one fire per dip: latched until back at the mean";
  EXPECT_FLOAT_EQ(d.smoothedPeak, 0.75f * -2.0f + 0.25f * -0.5f) << "the deepest sample before the latch";
  EXPECT_EQ(d.cooldown, 0.0f);
  // At one frame a step, the cooldown only holds back the very next frame.
  EXPECT_EQ(run({-2, 1, -2, 1, 1, -2}), "101001");
  // At half-frame substeps a dip 2 substeps after a fire is held back.
  EXPECT_EQ(run({1, 1, 1, -2, 1, -2, 1, 1, -2}, 0.5f), "000100001");
  // A shallow dip does not reach the threshold.
  d.reset(1.0f);
  EXPECT_EQ(run({1, 0.7f, 0.6f, 1}), "0000");
}

struct Scoring : GameTest {
  eMusicBox* g = nullptr;
  void SetUp() override {
    GameTest::SetUp();
    score("test1.mid", drums({20, 50, 80, 110}));
    g = game<eMusicBox>([](eMusicBox* m) { m->puScoreIndex = 3; });
    g->startGame();
    owner->take();
  }
  // Runs to the note at t, then a gesture at t + off.
  void hitAt(float t, float off, int gestures = 1, int symbol = 2) {
    runTo(g, t + 1.0f);
    ASSERT_EQ(g->players[0].expectedSymbol, 2);
    g->midi->time = t + off;
    for (int i = 0; i < gestures; ++i) g->registerGesture(g->players[0], symbol);
    g->processPlayer(&g->players[0]);
  }
  float points() { return theUIManager.getCount(3, owner); }
};

TEST_F(Scoring, APerfectHit) {
  hitAt(20, 0.5f);
  EXPECT_EQ(points(), 100.0f);
  EXPECT_EQ(owner->take(), "perfect rightHand hitted");
  EXPECT_EQ(g->getRate(), 3);
  EXPECT_FALSE(g->musicBoxBarGadget->symbols[0].visible);
  EXPECT_EQ(g->musicBoxBarGadget->rate, 3);
  EXPECT_EQ(g->players[0].combo, 1.0f);
}

TEST_F(Scoring, TwoGesturesHalveIt) {
  hitAt(20, 0.5f, 2);
  EXPECT_EQ(points(), 50.0f);
  EXPECT_EQ(owner->take(), "rightHand hitted");
  EXPECT_EQ(g->getRate(), 1);
}

TEST_F(Scoring, AMissLeavesTheSymbol) {
  g->players[0].combo = 7;
  runTo(g, 31.0f);  // the window is 300 / 33 ticks at one tick a frame
  EXPECT_EQ(owner->take(), "missed");
  EXPECT_EQ(g->players[0].combo, 0.0f);
  EXPECT_TRUE(g->musicBoxBarGadget->symbols[0].visible);
  EXPECT_EQ(g->players[0].expectedSymbol, -1);
}

TEST_F(Scoring, AnEarlyGestureConsumesTheNoteSilently) {
  runTo(g, 5.0f);
  g->registerGesture(g->players[0], 2);
  runTo(g, 40.0f);
  EXPECT_EQ(owner->take(), "");
  EXPECT_EQ(points(), 0.0f);
  EXPECT_EQ(g->players[0].expectedSymbol, -1);
}

TEST_F(Scoring, AWrongGestureLeavesTheNotePending) {
  hitAt(20, 0.0f, 1, 1);
  EXPECT_EQ(g->players[0].expectedSymbol, 2);
  EXPECT_EQ(owner->take(), "");
}

TEST_F(Scoring, MultiplierFollowsTheCombo) {
  g->players[0].combo = 9;
  hitAt(20, 0.0f);
  updateGadget(g);
  EXPECT_EQ(g->players[0].multiplier, 2.0f);
  EXPECT_EQ(g->musicBoxBarGadget->multiplierCounter, 10.0f);
  g->players[0].combo = 90;
  hitAt(50, 0.0f);
  EXPECT_EQ(points(), 100.0f + 1000.0f) << "the second hit at x10";
  updateGadget(g);
  EXPECT_EQ(g->players[0].combo, 90.0f);
  EXPECT_EQ(g->players[0].multiplier, 10.0f);
}

// A right-hand note at 20 missed (its window closes after clock 29), a
// left-hand note at 35: a gesture made for the second while the first is
// still pending survives the first one's miss when it is the second's right
// answer within its window; any other is dropped, and a gesture on time then
// counts.
TEST_F(GameTest, AMissKeepsAGestureMadeEarlyForTheNextNote) {
  const struct {
    float at;
    int symbol;
    bool onTime;  // the left hand again at 35
    const char* heard;
  } cases[] = {
      {27, 1, false, "missed leftHand hitted"},
      {27, 3, true, "missed leftHand hitted"},  // two attempts: never perfect
      {22, 1, true, "missed leftHand hitted"},
  };
  for (const auto& c : cases) {
    score("test1.mid", eSmfWriter(96).note(20, 9, 36, 100).note(15, 9, 38, 100).note(10000, 9, 36, 100));
    eMusicBox* g = game<eMusicBox>();
    g->startGame();
    owner->take();
    runTo(g, c.at);
    g->registerGesture(g->players[0], c.symbol);
    runTo(g, 35.0f);
    if (c.onTime) g->registerGesture(g->players[0], 1);
    runTo(g, 40.0f);
    EXPECT_EQ(owner->take(), c.heard) << c.at << " " << c.symbol;
  }
}

// A pad at rest fires no gesture after a reset, even where a game reads an
// axis negated (the piano's nunchuk, the banjo's remote swung up); the first
// real swing counts.
TEST_F(GameTest, APadAtRestFiresNothingAndTheFirstSwingCounts) {
  score("test1.mid", drums({500}));
  ePadData& pad = eInputManager::getPad(0)->current;
  const struct {
    const char* name;
    eMusicBox* g;
    float* axis;
    int symbol;
  } cases[] = {
      {"piano, nunchuk up", game<eMusicBoxPiano>(), &pad.nunchukAccZ, 1},
      {"banjo, remote up", game<eMusicBoxBanjo>(), &pad.accZ, 4},
  };
  for (const auto& c : cases) {
    pad.accZ = pad.nunchukAccZ = 1.0f;  // 1 g, held level
    c.g->resetGame();
    for (int f = 0; f < 10; ++f) c.g->updatePadState(1.0f, 0);
    EXPECT_EQ(c.g->players[0].pressedSymbol, 0) << c.name;
    *c.axis = 3.0f;  // read negated: a dip of 4 g
    c.g->updatePadState(1.0f, 0);
    EXPECT_EQ(c.g->players[0].pressedSymbol, c.symbol) << c.name;
  }
}

TEST_F(GameTest, TempoSetsTicksPerFrameAndEndTimeFinishes) {
  score("test1.mid", eSmfWriter(96).tempo(3, 500000).note(1, 9, 36, 1).note(1000, 9, 36, 1));
  eMusicBox* g = game<eMusicBox>();
  g->startGame();
  g->setEndTime(10.0f);
  updateGadget(g);  // clock 1: nothing due
  EXPECT_EQ(g->ticksPerFrame, 1.0f);
  runTo(g, 4.0f);
  EXPECT_FLOAT_EQ(g->ticksPerFrame, 33333.332f * 96 / 500000);
  static_cast<hudKit::Listener*>(owner)->take();
  runTo(g, 11.0f);
  updateGadget(g);
  EXPECT_TRUE(g->waitingForStart);
  EXPECT_EQ(owner->take(), "gameFinished");
}

TEST_F(GameTest, ScoreOfTheLeader) {
  score("test1.mid", drums({5}));
  eMusicBox* g = game<eMusicBox>();
  theUIManager.setCount(11, 120, owner);
  theUIManager.setCount(12, 120, owner);
  EXPECT_EQ(g->getScore(), 120);
  theUIManager.setCount(12, 130.7f, owner);
  EXPECT_EQ(g->getScore(), 130);
  EXPECT_EQ(g->getScoreForPlayer(7), 130);
}

TEST_F(GameTest, SecondPlayerNotesOutsideADuelGoOnNoBar) {
  score("test1.mid", drums({5, 6}, 64));
  eMusicBox* g = game<eMusicBox>();
  EXPECT_EQ(g->getNumNotes(), 1) << "only the closing note is player 1's";
  EXPECT_EQ(g->musicBoxBarGadget->symbols.length(), 1);
}

// ---- Piano and banjo ----

TEST_F(GameTest, PianoNotes) {
  score("test1.mid", eSmfWriter(96).note(20, 1, 60, 80).note(10, 0, 100, 80).note(1000, 0, 60, 1));
  auto* g = game<rhythmKit::Listening<eMusicBoxPiano>>();
  EXPECT_EQ(g->getNumNotes(), 3);
  EXPECT_EQ(g->musicBoxBarGadget->symbols[0].symbol, 1);
  g->startGame();
  runTo(g, 21.0f);
  g->registerGesture(g->players[0], 1);
  g->processPlayer(&g->players[0]);
  runTo(g, 31.0f);
  g->registerGesture(g->players[0], 2);
  g->processPlayer(&g->players[0]);
  EXPECT_EQ(g->played, (std::vector<std::string>{"musicGames\\kankan\\piano\\C_1.wav@0.9/-0.1",
                                                 "musicGames\\kankan\\piano\\E_3.wav@0.9/0.1"}));
  EXPECT_EQ(eMusicBoxPiano::convertMidiKeyToNoteName(48), eString("C_0.wav"));
  EXPECT_EQ(eMusicBoxPiano::convertMidiKeyToNoteName(61), eString("Cis_1.wav"));
  EXPECT_EQ(eMusicBoxPiano::convertMidiKeyToNoteName(97), eString("Cis_4.wav"));
  EXPECT_EXIT(
      {
        consoleToStderr();
        eMusicBoxPiano::convertMidiKeyToNoteName(40);
      },
      testing::ExitedWithCode(1), "Midi number should be greater than 33");
}

TEST_F(GameTest, PianoLeftHandStepsXOnlyWhenZIsQuiet) {
  score("test1.mid", drums({5}));
  auto* g = game<eMusicBoxPiano>();
  ePadData& pad = eInputManager::getPad(0)->current;
  pad.nunchukAccZ = 2.0f;  // negated: a dip
  pad.nunchukAccX = -2.0f;
  const int xNext = g->players[0].nunchukX.next;
  g->updatePadState(1.0f, 0);
  EXPECT_EQ(g->players[0].pressedSymbol, 1);
  EXPECT_EQ(g->players[0].nunchukX.next, xNext) << "X not stepped";
}

TEST_F(GameTest, BanjoStrings) {
  score("test1.mid", eSmfWriter(96).note(20, 5, 60, 80).note(1000, 0, 60, 1).note(10, 0, 60, 1));
  auto* g = game<rhythmKit::Listening<eMusicBoxBanjo>>();
  EXPECT_EQ(g->musicBoxBarGadget->symbols[0].symbol, 6) << "channel 5: a string no gesture makes";
  ePadData& pad = eInputManager::getPad(0)->current;
  const struct {
    bool z, c;
    int symbol;
  } strums[] = {{true, false, 2}, {false, true, 1}, {true, true, 3}, {false, false, 4}};
  for (const auto& s : strums) {
    g->resetGame();
    pad.buttons[9] = s.z;
    pad.buttons[8] = s.c;
    pad.accZ = 2.0f;  // negated: a dip
    g->updatePadState(1.0f, 0);
    EXPECT_EQ(g->players[0].pressedSymbol, s.symbol) << s.z << s.c;
    pad.accZ = 0.0f;
  }
  // A correct note sounds three times: at once, after 2 and after 4 frames.
  eRnd::randomSeed = 18;
  eCommand note;
  note.data1 = 60;
  g->playedCorrectNote(&note);
  for (int f = 0; f < 6; ++f) updateGadget(g);
  ASSERT_EQ(g->played.size(), 3u);
  EXPECT_EQ(g->played[0].rfind("musicGames\\banjo\\strings\\C_1.wav@0.7", 0), 0u) << g->played[0];
  EXPECT_NE(g->played[1].find("@0.7/"), std::string::npos) << g->played[1];
  EXPECT_NE(g->played[2].find("@0.5/"), std::string::npos) << g->played[2];
}

}  // namespace
