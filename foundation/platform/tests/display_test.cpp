#include "foundation/platform/mainLoop.h"
#include "foundation/platform/tests/platformFixture.h"
#include "foundation/tests/deathTest.h"
#include "sdk/gx/gxhost.h"
#include "sdk/vi/vi.h"

namespace {

using FrameTest = DisplayTest;

bool sameRgb(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(FrameTest, SetUpAsTheConsoleDoesIt) {
  EXPECT_EQ(Rmode, &Rmodeobj);
  EXPECT_EQ(gleWindowWidth(), 640);
  EXPECT_EQ(gleWindowHeight(), 480);
  EXPECT_TRUE(isNTSC);
  EXPECT_EQ(DemoCurrentBuffer, DemoFrameBuffer2);
  EXPECT_EQ(VIGetCurrentFrameBuffer(), DemoFrameBuffer1);
  EXPECT_NE(_Mem1Heap, -1) << "the frame buffers come from MEM1, which the first one builds";
}

TEST_F(FrameTest, TvFormatPicksTheModeAndAnUnknownOneStops) {
  host::settings().tvFormat = VI_PAL;
  DEMOSetRenderMode(nullptr);
  EXPECT_FALSE(isNTSC);
  EXPECT_EQ(Rmode->efbHeight, GXPal528IntDf.efbHeight);
  host::settings().tvFormat = 9;
  EXPECT_EXIT(DEMOSetRenderMode(nullptr), testing::ExitedWithCode(1), "DEMOInit: invalid TV format");
}

// The copy-clear goes out only for a new colour: a repeated clear copies
// nothing to the frame buffer.
TEST_F(FrameTest, ClearColourIsSentOnlyWhenItChanges) {
  void* xfb = DEMOGetCurrentBuffer();
  const GXColor red = {255, 0, 0, 127};
  gleClear3f(1, 0, 0);
  EXPECT_EQ(_PrevBGColor.r, 255);
  EXPECT_EQ(_PrevBGColor.a, 127);
  EXPECT_FALSE(sameRgb(gxHostXfbPixel(xfb, 10, 10), red));
  gleClear3f(1, 0, 0);
  EXPECT_FALSE(sameRgb(gxHostXfbPixel(xfb, 10, 10), red)) << "the same colour made a copy";
  gleClear3f(0, 0, 1);
  EXPECT_TRUE(sameRgb(gxHostXfbPixel(xfb, 10, 10), red));
}

TEST_F(FrameTest, DividerHoldsAQuickFrameForTwoRetraces) {
  auto swap = [] {
    const u32 before = VIGetRetraceCount();
    DEMOSwapBuffers();
    return VIGetRetraceCount() - before;
  };
  EXPECT_EQ(swap(), 1u);
  gleSetTVFramerateDivider(2);
  swap();
  EXPECT_EQ(swap(), 2u) << "a frame within one retrace waits for a second";
  VIWaitForRetrace();
  EXPECT_EQ(swap(), 1u) << "a slower frame is not delayed further";
}

TEST_F(FrameTest, FirstSwapShowsThePicture) {
  int black = 0, shown = 0;
  host::addFrameSink([&](const host::Frame& f) { (f.rgb ? shown : black)++; });
  VIWaitForRetrace();
  EXPECT_EQ(black, 1);
  void* drawn = DemoCurrentBuffer;
  gleFlip();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(DemoFirstFrame);
  EXPECT_EQ(VIGetCurrentFrameBuffer(), drawn);
  EXPECT_NE(DemoCurrentBuffer, drawn);
}

TEST_F(FrameTest, SizesAndProjection) {
  EXPECT_FLOAT_EQ(ORTHO_W, 448.0f * 4 / 3);
  setAspectRatio(16.0f / 9.0f);
  EXPECT_NEAR(ORTHO_W, 796.44f, 0.01f);
  EXPECT_EQ(ORTHO_H, 448.0f);
  setAspectRatio(4.0f / 3.0f);
  const eMatrix4 m = gleSetupOrthoProjection(1, -1, -1, 1, -1, 1);
  EXPECT_EQ(m.e[0], 1.0f);
  EXPECT_EQ(m.e[5], 1.0f);
  EXPECT_EQ(_projection.e[15], 1.0f);
}

TEST_F(FrameTest, FrameTimeIsClamped) {
  const struct {
    double seconds;
    float dt;
  } cases[] = {{0.0, 0.0001f}, {0.5, 1.0f / 15.0f}, {1.0 / 30.0, 1.0f / 30.0f}};
  for (auto c : cases) {
    gleRestartTime();
    host::setNow(host::now() + static_cast<u64>(c.seconds * host::kTicksPerSecond));
    EXPECT_NEAR(gleFrameTime(), c.dt, 1e-6f) << c.seconds;
  }
}

// Counts what the loop calls.
struct CountingApp : PlainLoop {
  int pre = 0, ticks = 0, post = 0, frames = 0;
  void preTick() override { ++pre; }
  void tick(float dt) override {
    ++ticks;
    lastDt = dt;
    PlainLoop::tick(dt);
  }
  void postTick() override {
    ++post;
    PlainLoop::postTick();
  }
  void postFrame() override { ++frames; }
  float lastDt = 0;
};

TEST_F(FrameTest, LoopFreezesTheGameWhileTheHomeMenuIsOpen) {
  CountingApp app;
  gleRestartTime();
  mainLoop(app, 3);
  EXPECT_FALSE(_DoLoop);
  EXPECT_EQ(app.ticks, 3);
  EXPECT_NEAR(app.lastDt, 1.0f / 60.0f, 1e-6f) << "one retrace a frame";
  _DoLoop = true;
  beginHomeMenu();
  mainLoopFrame(app);
  EXPECT_TRUE(isHomeMenuActive());
  EXPECT_EQ(app.ticks, 3);
  EXPECT_EQ(app.pre, 4);
  EXPECT_EQ(app.post, 4);
  EXPECT_EQ(app.frames, 4);
}

}  // namespace
