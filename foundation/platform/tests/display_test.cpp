#include <cstring>
#include <vector>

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

// The box's faces as GX receives them, recorded into a display list: each
// primitive is its opcode, a 16-bit count and the raw position bytes.
TEST_F(FrameTest, BoxesAndSpheresDrawTheCubesCornersFaceByFace) {
  struct Prim {
    u8 opcode;
    std::vector<ePoint3> corners;
  };
  auto record = [](auto draw) {
    alignas(32) static u8 list[512];
    GXBeginDisplayList(list, sizeof list);
    draw();
    EXPECT_NE(GXEndDisplayList(), 0u);
    std::vector<Prim> prims;
    for (const u8* p = list; prims.size() < 6; p += 3 + 4 * 12) {
      Prim prim{p[0], {}};
      EXPECT_EQ((p[1] << 8) | p[2], 4);
      for (int v = 0; v < 4; ++v) {
        float xyz[3];
        std::memcpy(xyz, p + 3 + 12 * v, sizeof xyz);
        prim.corners.emplace_back(xyz[0], xyz[1], xyz[2]);
      }
      prims.push_back(prim);
    }
    return prims;
  };
  // Corners 0 to 7 of the unit cube's signs; faces drawn from the last to the first.
  const ePoint3 corner[8] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
                             {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {1, 1, -1}};
  const int faces[6][4] = {{7, 4, 0, 3}, {5, 6, 2, 1}, {4, 5, 1, 0}, {7, 6, 5, 4}, {3, 2, 6, 7}, {0, 1, 2, 3}};
  const struct {
    const char* what;
    std::vector<Prim> prims;
    u8 opcode;
    ePoint3 center;
    float half;
  } cases[] = {
      {"box", record([] { drawBox(4.0f, GX_LINESTRIP, ePoint3(10, 20, 30)); }), GX_LINESTRIP, {10, 20, 30}, 2.0f},
      {"sphere", record([] { gleSphere(ePoint3(-1, 0, 5), 3.0f, true); }), GX_QUADS, {-1, 0, 5}, 1.5f},
  };
  for (const auto& c : cases)
    for (int f = 0; f < 6; ++f)
      for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(testing::Message() << c.what << " primitive " << f << " vertex " << v);
        EXPECT_EQ(c.prims[f].opcode, c.opcode);
        const ePoint3 expected = c.center + corner[faces[f][v]] * c.half;
        EXPECT_EQ(c.prims[f].corners[v].x, expected.x);
        EXPECT_EQ(c.prims[f].corners[v].y, expected.y);
        EXPECT_EQ(c.prims[f].corners[v].z, expected.z);
      }
}

}  // namespace

