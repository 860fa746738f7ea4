// The count-down: its timeline of events, words and samples on the scene's
// clock, the ready-only variant, a machine that does not show the actor's
// view, the replayed frames that must not advance it, and the first word
// replaced.
#include "ai/presentation/eReadySteadyGo.h"

#include <gtest/gtest.h>

#include <string>

#include "ai/presentation/tests/presentationKit.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "ui/text/eTextField.h"

namespace {

using hudKit::Listener;

struct CountDownTest : presentationKit::PresentationTest {
  void SetUp() override {
    PresentationTest::SetUp();
    texts(u"misc_ready,0,\"Ready\"\r\nmisc_steady,0,\"Steady\"\r\nmisc_go,0,\"Go!\"\r\nrace_first,0,\"Lap 1\"\r\n");
  }
  void TearDown() override {
    theMPGame.activeViewport = -1;
    theNetMgr._clientIndex = 0;
    theNetMgr._hostInfo.players[0].avatar = 0;
    _IsReplay = false;
    PresentationTest::TearDown();
  }
  eReadySteadyGo* countDown(Actor* a, bool readyOnly = false) {
    return gadget<eReadySteadyGo>(a, [&](eReadySteadyGo* g) {
      g->ready_tag = "misc_ready";
      g->steady_tag = "misc_steady";
      g->go_tag = "misc_go";
      g->readyOnlyMode = readyOnly;
    });
  }
  // "start", then updates counted from 1.
  void start(eReadySteadyGo* g) {
    EXPECT_EQ(message(g, "start"), 1);
    frame = 0;
  }
  // Updates up to update `until`, noting at which each event came and each
  // sample played; the actor's animation advancing `animationStep` a frame.
  std::string run(eReadySteadyGo* g, Listener* a, int until, float animationStep = 1.0f) {
    std::string log;
    for (int u = frame + 1; u <= until; frame = u++) {
      const int plays = emitter->plays;
      updateOne(g, animationStep);
      for (const std::string& h : a->heard) log += h + "@" + std::to_string(u) + " ";
      a->heard.clear();
      if (emitter->plays != plays) log += "sample@" + std::to_string(u) + " ";
    }
    return log;
  }
  static bool shown(eReadySteadyGo* g, int i) { return g->wordFields[i]->hasFlags(eNode::kEnabled); }
  int frame = 0;
};

TEST_F(CountDownTest, WordsEventsAndSamplesOnTheirFrames) {
  Listener* hero = player();
  eReadySteadyGo* g = countDown(hero);
  EXPECT_FALSE(shown(g, 0));
  start(g);
  EXPECT_EQ(run(g, hero, 1), "ready@1 sample@1 ");
  EXPECT_TRUE(shown(g, 0) && shown(g, 1) && shown(g, 2));
  EXPECT_FLOAT_EQ(g->wordFields[0]->scale, 0.2f) << "growing from nothing";
  EXPECT_EQ(run(g, hero, 25), "sample@25 ") << "steady";
  // The steady word at 10 frames: centred, its top moving up as it grows.
  run(g, hero, 35);
  EXPECT_FLOAT_EQ(g->wordFields[1]->scale, 2.0f);
  EXPECT_FLOAT_EQ(g->wordFields[1]->posY, 0.5f * ORTHO_H - 0.1f * ORTHO_H * 2.0f);
  EXPECT_EQ(run(g, hero, 50), "sample@50 ") << "go";
  EXPECT_EQ(run(g, hero, 61), "go@61 ") << "when the go word is 11 frames old";
  EXPECT_TRUE(shown(g, 0)) << "the faded words stay until the end";
  run(g, hero, 80);
  EXPECT_TRUE(g->running);
  run(g, hero, 81);
  EXPECT_FALSE(g->running);
  EXPECT_FALSE(shown(g, 0) || shown(g, 1) || shown(g, 2));
  // A new start runs it again.
  start(g);
  EXPECT_EQ(run(g, hero, 1), "ready@1 sample@1 ");
}

TEST_F(CountDownTest, TheScenesClockDrivesItWhateverTheActorsAnimationDoes) {
  // A hero held still (its walk's animation rate 0) or walking slowly: the
  // count-down keeps the scene's time.
  Listener* hero = player();
  eReadySteadyGo* g = countDown(hero);
  for (float animationStep : {0.0f, 0.25f}) {
    start(g);
    EXPECT_EQ(run(g, hero, 81, animationStep), "ready@1 sample@1 sample@25 sample@50 go@61 ") << animationStep;
    EXPECT_FALSE(g->running) << animationStep;
  }
}

TEST_F(CountDownTest, ReadyOnlyShowsAndPlaysNothing) {
  Listener* hero = player();
  eReadySteadyGo* g = countDown(hero, true);
  EXPECT_EQ(g->samples[0], nullptr);
  start(g);
  EXPECT_EQ(run(g, hero, 100), "ready@1 ");
  EXPECT_FALSE(g->running);
  EXPECT_FALSE(shown(g, 0) || shown(g, 1) || shown(g, 2));
}

TEST_F(CountDownTest, AnotherMachinesPlayerHearsTheEventsOnly) {
  Listener* hero = player();
  Listener* rival = player();
  eReadySteadyGo* g = countDown(hero);
  theMPGame.activeViewport = 0;
  theNetMgr._clientIndex = 0;
  theNetMgr._hostInfo.players[0].avatar = 1;  // this machine shows the rival
  EXPECT_FALSE(g->isActiveViewport());
  start(g);
  EXPECT_EQ(run(g, hero, 81), "ready@1 go@61 ");
  EXPECT_FALSE(shown(g, 0));
  eReadySteadyGo* own = countDown(rival);
  EXPECT_TRUE(own->isActiveViewport());
  theNetMgr._hostInfo.players[0].avatar = 0xFF;
  EXPECT_FALSE(own->isActiveViewport()) << "no avatar";
  theNetMgr._hostInfo.players[0].avatar = 1;
  theNetMgr._clientIndex = -1;
  EXPECT_FALSE(own->isActiveViewport()) << "no player index";
}

TEST_F(CountDownTest, ReplayedFramesDoNotAdvanceIt) {
  Listener* hero = player();
  eReadySteadyGo* g = countDown(hero);
  start(g);
  _IsReplay = true;
  EXPECT_EQ(run(g, hero, 100), "");
  _IsReplay = false;
  frame = 0;
  EXPECT_EQ(run(g, hero, 61), "ready@1 sample@1 sample@25 sample@50 go@61 ");
}

TEST_F(CountDownTest, TheFirstWordReplacedUntilTheNextBegin) {
  Listener* hero = player();
  eReadySteadyGo* g = countDown(hero);
  g->setReadyText(theLang.convert("race_first"));
  start(g);
  updates(g, 1);
  EXPECT_TRUE(g->readyText == theLang.convert("race_first"));
  EXPECT_TRUE(g->steadyText == theLang.convert("misc_steady"));
  g->end(hero, nullptr);
  g->begin(hero, nullptr);
  EXPECT_TRUE(g->readyText == theLang.convert("misc_ready"));
}

}  // namespace
