// The application's frame: the tick's substeps, freezing and dead frames, the
// post-draw callbacks, the overlay texts, the frame statistics and the
// waiting screen of a network client.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/startup.h"
#include "app/tests/appKit.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eSystem.h"
#include "foundation/platform/mainLoop.h"
#include "script/runtime/State.h"

namespace {

using appKit::AppTest;
using appKit::RecordingApp;
using appKit::efb;
using Frame = AppTest;

constexpr float k15 = 1.0f / 15.0f, k30 = 1.0f / 30.0f, k60 = 1.0f / 60.0f;

TEST_F(Frame, TickRunsAFirstUpdateThenEqualSubsteps) {
  const struct Case {
    const char* what;
    float dt, animSpeed, slowRate, fdt;
    bool writeDemo;
    int substeps;
    float length, tickDelta;
  } cases[] = {
      {"1/15 s at speed 1", k15, 1, 1, 0, false, 1, k15, k15},
      {"1/15 s at speed 2", k15, 2, 1, 0, false, 2, k15, k15},
      {"1/15 s at speed 0", k15, 0, 1, 0, false, 0, 0, k15},
      {"1/15 s at speed 3", k15, 3, 1, 0, false, 3, k15, k15},
      {"1/60 s", k60, 1, 1, 0, false, 1, k60, k60},
      {"the fixed step ignores the clock", 0.05f, 1, 1, 1, false, 1, k30, 0.05f},
      {"slow rate 0.5", k15, 1, 0.5f, 0, false, 1, k30, k30},
      {"a long frame counts 1/15 s", 0.5f, 1, 1, 0, false, 1, k15, k15},
      {"an empty frame counts 0.0001 s", 0.0f, 1, 1, 0, false, 1, 0.0001f, 0.0001f},
      {"writing a demo steps 1/30 s", 0.01f, 1, 1, 0, true, 1, k30, k30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eApplication_fdt = c.fdt;
    _writeDemoAsBitmaps = c.writeDemo;
    RecordingApp app;
    app.animSpeed = c.animSpeed;
    app.setSlowRate(c.slowRate);
    app.frame(c.dt);
    ASSERT_EQ(app.updates.size(), 1u + c.substeps);
    EXPECT_EQ(app.updates[0], std::make_pair(k60, 0.0f)) << "the first update, at time 0";
    float time = k60;
    for (int i = 1; i <= c.substeps; ++i) {
      time += c.length;
      EXPECT_NEAR(app.updates[i].first, c.length, 1e-6f) << "substep " << i;
      EXPECT_NEAR(app.updates[i].second, time, 1e-6f) << "substep " << i;
    }
    EXPECT_NEAR(eApplication_tick_delta, c.tickDelta, 1e-6f);
    EXPECT_NEAR(app.simTime, time, 1e-6f);
    EXPECT_EQ(app.draws, 1);
  }
}

// main's loop begins each frame as frame() does: it stamps the frame's start
// (what a client's delay estimate reads), and while a demo is written as
// pictures the frame steps 1/30 s whatever the clock measured.
TEST_F(Frame, TheMainLoopStampsTheFrameAndStepsADemoBy30) {
  _writeDemoAsBitmaps = true;
  _StartFrameUS = ~u64(0);
  RecordingApp app;
  eApplicationLoop loop(&app);
  const u64 before = eSystem::getHardwareTimeUS();
  mainLoopFrame(loop);
  EXPECT_GE(_StartFrameUS, before);
  EXPECT_LE(_StartFrameUS, eSystem::getHardwareTimeUS());
  ASSERT_EQ(app.updates.size(), 2u) << "the first update and one substep";
  EXPECT_NEAR(app.updates[1].first, k30, 1e-6f);
}

TEST_F(Frame, OnlyAFreshSceneGetsTheFirstUpdate) {
  RecordingApp app;
  app.frame(k30);
  app.frame(k30);
  ASSERT_EQ(app.updates.size(), 3u);
  EXPECT_NEAR(app.updates[2].second, k60 + 2 * k30, 1e-6f);
  EXPECT_NEAR(app.getScene()->getPlayer().outerTime, 30.0f * (k60 + 2 * k30), 1e-4f) << "the scene counts frames";
}

TEST_F(Frame, FreezeBitsStopTheSimulationButNotTheDrawing) {
  RecordingApp app;
  app.setUserFreeze(true);
  app.frame(k30);
  EXPECT_TRUE(app.updates.empty()) << "not even the first update";
  app.enableFreezeBit(1);
  app.setUserFreeze(false);
  app.frame(k30);
  EXPECT_EQ(app.freezeMask, 1u);
  EXPECT_TRUE(app.updates.empty()) << "another bit still freezes";
  EXPECT_EQ(app.graphIndex, 0) << "no graph samples while frozen";
  EXPECT_EQ(app.fpsFrames, 2) << "the frame statistics still count";
  app.disableFreezeBit(1);
  app.frame(k30);
  EXPECT_EQ(app.updates.size(), 2u);
  EXPECT_EQ(app.draws, 3);
  app.setFrozenMask(0x30);
  EXPECT_EQ(app.freezeMask, 0x30u);
}

TEST_F(Frame, DeadFramesSkipTheSubstepsButDraw) {
  RecordingApp app;
  app.setNumDeadFrames(3);
  for (int i = 0; i < 4; ++i) app.frame(k30);
  ASSERT_EQ(app.updates.size(), 2u) << "the first update, then the fourth tick's substep";
  EXPECT_EQ(app.updates[0].first, k60);
  EXPECT_NEAR(app.updates[1].second, k60 + k30, 1e-6f);
  EXPECT_EQ(app.draws, 4);
  EXPECT_EQ(app.deadFrames, 0);
}

// A callback that logs its name, then runs its action.
struct Step : ePostDrawCallback {
  Step(const char* name, std::string* log) : name(name), log(log) {}
  void postDraw(eDrawContext*) override {
    *log += name;
    if (then) then();
  }
  const char* name;
  std::string* log;
  std::function<void()> then;
};

TEST_F(Frame, PostDrawCallbacksRunInOrderAndMayRemoveThemselvesOrOthers) {
  eApplication app;
  std::string log;
  Step a("A", &log), b("B", &log), c("C", &log), d("D", &log), e("E", &log), absent("X", &log);
  for (Step* s : {&a, &b, &c, &d, &e}) app.addPostDrawCallback(s);
  a.then = [&] { app.removePostDrawCallback(&a); };  // itself
  b.then = [&] { app.removePostDrawCallback(&c); };  // one still to run
  d.then = [&] { app.removePostDrawCallback(&b); };  // one that ran
  app.removePostDrawCallback(&absent);
  app.draw();
  EXPECT_EQ(log, "ABDE");
  log.clear();
  app.draw();
  EXPECT_EQ(log, "DE");

  // The last one removing itself frees the list's storage under the loop.
  e.then = [&] {
    app.removePostDrawCallback(&d);
    app.removePostDrawCallback(&e);
  };
  log.clear();
  app.draw();
  EXPECT_EQ(log, "DE");
  EXPECT_EQ(app.postDrawCallbacks.length(), 0);
  EXPECT_EQ(app.postDrawCallbacks.capacity(), 0);
}

TEST_F(Frame, OverlayTexts) {
  const std::pair<float, const char*> speeds[] = {
      {0.25f, "AnimSpeed x 1/4"}, {0.5f, "AnimSpeed x 1/2"}, {3.0f, "AnimSpeed x 3"}, {1.5f, "AnimSpeed x   1.50"}};
  for (auto [speed, text] : speeds) EXPECT_STREQ(*animSpeedText(speed), text) << speed;
  const std::pair<float, const char*> grades[] = {
      {0.9f, "<someting is wrong>"}, {1.0f, "excelent"}, {1.1f, "good"}, {1.3f, "normal"}, {1.5f, "lame"}};
  for (auto [ratio, grade] : grades) EXPECT_STREQ(stripificationGrade(ratio), grade) << ratio;
}

TEST_F(Frame, FrameStatisticsAndGraphSamples) {
  eApplication app;
  lastVSyncTime = 0.0f;
  for (int i = 0; i < 5; ++i) app.updateFPS(0.25f);
  EXPECT_EQ(app.curves[0].samples[4], 4.0f) << "Y: frames per second";
  EXPECT_STREQ(app.curves[0].label, "fps");
  EXPECT_FLOAT_EQ(app.avgFPS, 4.0f) << "5 frames over 1.25 s";
  EXPECT_EQ(app.fpsFrames, 0);
  EXPECT_EQ(app.fpsSeconds, 1);
  EXPECT_FLOAT_EQ(app.minFPS, 4.0f);
  app.updateFPS(0.5f);
  EXPECT_FLOAT_EQ(app.minFPS, 2.0f);
  EXPECT_FLOAT_EQ(app.maxFPS, 4.0f);

  // Any other graph mode shows the user curves and clears their samples,
  // except in a dead frame.
  esetKeyToggleCount('\\', 1);
  userRName = "speed";
  userRData = 7.0f;
  app.setNumDeadFrames(1);
  app.updateFPS(0.25f);
  EXPECT_EQ(app.curves[3].samples[6], 7.0f);
  EXPECT_STREQ(app.curves[3].label, "speed");
  EXPECT_EQ(userRData, 7.0f);
  app.setNumDeadFrames(0);
  app.updateFPS(0.25f);
  EXPECT_EQ(userRData, 0.0f);
  EXPECT_EQ(app.graphIndex, 8);
  userRName = nullptr;

  // Mode 9 plots the script runtime's counters and resets them.
  esetKeyToggleCount('\\', 9);
  State_enter_Count = 3;
  State_findProp_Count = 20;
  app.updateFPS(0.25f);
  EXPECT_EQ(app.curves[0].samples[8], 30.0f) << "Y: 0 + State::enter calls * 10";
  EXPECT_FLOAT_EQ(app.curves[1].samples[8], 7.0f) << "B: 5 + property look-ups / 10";
  EXPECT_EQ(State_enter_Count, 0);
  EXPECT_EQ(State_findProp_Count, 0);

  app.resetFPS();
  EXPECT_EQ(app.minFPS, 999.0f);
  EXPECT_EQ(app.graphIndex, 0);
}

TEST_F(Frame, TheFrameRateOverlayDrawsTheGraphs) {
  eApplication app;
  for (int i = 0; i < 30; ++i) app.updateFPS(k30);  // "fps" 30: on the curve
  esetKeyToggleCount('F', 1);
  clear();
  app.draw();
  // The frame's top edge is 40 units below the top of the 640 × 480 view.
  bool white = false, yellow = false;
  for (int y = 36; y <= 44; ++y) white |= efb(120, y) == gxtest::Rgba{255, 255, 255, efb(120, y).a};
  for (int y = 0; y < 480 && !yellow; ++y) {
    const auto p = efb(30, y);
    yellow |= p.r == 255 && p.g == 255 && p.b == 0;
  }
  EXPECT_TRUE(white) << "the graph's frame";
  EXPECT_TRUE(yellow) << "the fps curve";
}

// The sticks' curves ('#') show with the graphs hidden ('d') and before the
// first sample: the grey cross of their axes around (300, 240).
TEST_F(Frame, TheSticksCurvesShowWithoutTheGraphs) {
  eApplication app;
  esetKeyToggleCount('F', 1);
  esetKeyToggleCount('#', 1);
  esetKeyToggleCount('d', 1);
  clear();
  app.draw();
  bool grey = false;
  for (int y = 236; y <= 244; ++y) {
    const auto p = efb(330, y);
    grey |= p.r == p.g && p.g == p.b && p.r > 100 && p.r < 160;
  }
  EXPECT_TRUE(grey) << "the sticks' horizontal axis";
}

// ---- The waiting screen ----

struct Text {
  std::string text;
  float x, y, scale;
  int centring;
  ePoint4 colour;
};
std::vector<Text> drawnTexts;
int fontSelections;

std::string narrow(const eStringW& w) {
  std::string s;
  for (int i = 0; i < w.length(); ++i) s += static_cast<char>(w[i]);
  return s;
}

struct WaitingScreen : AppTest {
  void SetUp() override {
    AppTest::SetUp();
    useTexts({{"mp_waiting_for_server", "Waiting"}});
    drawnTexts.clear();
    fontSelections = 0;
    setDefaultFontLink({
        .select = [](eDrawContext*) { ++fontSelections; },
        .width = [](const eStringW& text, float scale) { return 10.0f * scale * static_cast<float>(text.length()); },
        .draw =
            [](const eStringW& text, float x, float y, float scale, int centring, const ePoint4& colour) {
              drawnTexts.push_back({narrow(text), x, y, scale, centring, colour});
            },
    });
    // A client whose frames the server has not acknowledged since the level began.
    theNetMgr.setHostName("server");
    theNetMgr._sv._frameAck = -1;
  }
  void TearDown() override {
    theLang.free();
    AppTest::TearDown();
  }
};

TEST_F(WaitingScreen, BlackThenTheTextWithCyclingDotsUntilSevenSeconds) {
  eApplication app;
  app.createObserver();
  std::string log;
  Step scene("S", &log);
  app.addPostDrawCallback(&scene);
  eApplication_tick_delta = 0.125f;
  std::vector<std::string> shown;  // the white text of each frame, "" for black
  auto frame = [&] {
    drawnTexts.clear();
    app.draw();
    shown.push_back(drawnTexts.empty() ? "" : drawnTexts.back().text);
  };
  for (int i = 0; i < 24; ++i) frame();
  EXPECT_EQ(std::count(shown.begin(), shown.begin() + 16, ""), 16) << "two seconds of black";
  const std::vector<std::string> dots(shown.begin() + 16, shown.end());
  EXPECT_EQ(dots, (std::vector<std::string>{"Waiting", "Waiting", "Waiting", "Waiting", "Waiting.", "Waiting.",
                                             "Waiting.", "Waiting."}));
  EXPECT_EQ(log, "") << "nothing else is drawn";

  // The shadow first, one unit down and right, then the text, centred.
  ASSERT_EQ(drawnTexts.size(), 2u);
  const float w = 10.0f * 0.6f * 8.0f;
  EXPECT_FLOAT_EQ(drawnTexts[1].x, (ORTHO_W - w) / 2.0f);
  EXPECT_FLOAT_EQ(drawnTexts[1].y, ORTHO_H / 2.0f - 10.0f);
  EXPECT_FLOAT_EQ(drawnTexts[0].x, drawnTexts[1].x + 1.0f);
  EXPECT_FLOAT_EQ(drawnTexts[0].y, drawnTexts[1].y + 1.0f);
  EXPECT_EQ(drawnTexts[0].colour.x + drawnTexts[0].colour.y + drawnTexts[0].colour.z, 0.0f) << "black";
  EXPECT_EQ(drawnTexts[1].colour.x + drawnTexts[1].colour.y + drawnTexts[1].colour.z, 3.0f) << "white";
  EXPECT_EQ(drawnTexts[1].colour.w, 1.0f);
  EXPECT_EQ(drawnTexts[1].scale, 1.0f);
  EXPECT_EQ(drawnTexts[1].centring, 3);
  EXPECT_EQ(fontSelections, 8);

  // Acknowledged at 3 s: the text stays until the timer reaches 7 s.
  theNetMgr._sv._frameAck = 1;
  shown.clear();
  for (int i = 0; i < 33; ++i) frame();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), ""), 1);
  EXPECT_EQ(shown.back(), "") << "the 33rd frame draws the scene";
  EXPECT_EQ(shown[6], "Waiting...");
  EXPECT_EQ(shown[11], "Waiting") << "after three dots, none";
  EXPECT_EQ(app.showMessageTimer, 0.0f);
  EXPECT_EQ(log, "S");
}

TEST_F(WaitingScreen, AClientNotInStepDrawsBlack) {
  eApplication app;
  std::string log;
  Step scene("S", &log);
  app.addPostDrawCallback(&scene);
  theNetMgr._levelFrameID = 0;
  theNetMgr._restartFrameID = 5;
  theNetMgr._sv._frameAck = 3;  // acknowledged since the level began, not since the restart
  app.draw();
  EXPECT_TRUE(drawnTexts.empty());
  EXPECT_EQ(log, "");
  theNetMgr._sv._frameAck = 6;
  app.draw();
  EXPECT_EQ(log, "S");
}

}  // namespace
