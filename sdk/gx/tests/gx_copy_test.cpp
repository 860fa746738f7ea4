// Copies out of the embedded frame buffer: the display copy with its clear and
// write masks, the frame handed to presentation, and texture copies.
#include "sdk/gx/tests/gxfixture.h"
#include "sdk/gx/tests/randomScene.h"
#include "sdk/host/capture.h"
#include "sdk/host/tests/tempdir.h"

namespace {

using gxtest::efb;
using gxtest::GxFixture;
using gxtest::Rgba;

struct GxCopy : GxFixture {
  alignas(32) static inline u8 xfb[640 * 528 * 2];
  static void copyDisp(bool clear) {
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, u16(GXSetDispCopyYScale(GXGetYScaleFactor(480, 480))));
    GXCopyDisp(xfb, clear);
  }
};

TEST_F(GxCopy, DisplayCopyFeedsPresentationAndClears) {
  quad(0, 0, 2, 1, -0.5f, {255, 255, 255, 255});
  quad(10, 20, 30, 40, -0.5f, {200, 100, 50, 255});
  GXSetCopyClear({1, 2, 3, 127}, 0xFFFFFF);
  copyDisp(true);

  GXColor c = gxHostXfbPixel(xfb, 15, 25);
  EXPECT_EQ((Rgba{c.r, c.g, c.b, c.a}), (Rgba{200, 100, 50, 255}));
  EXPECT_EQ(xfb[0], 235) << "white in studio-range luma";
  EXPECT_EQ(xfb[1], 128);
  EXPECT_EQ(xfb[3], 128);
  EXPECT_EQ(efb(15, 25), (Rgba{1, 2, 3, 127})) << "cleared after the copy";

  host::Frame shown{};
  host::addFrameSink([&](const host::Frame& f) { shown = f; });
  host::present(xfb, false);
  ASSERT_NE(shown.rgb, nullptr);
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 480);
  const u8* p = shown.rgb + (25 * 640 + 15) * 3;
  EXPECT_EQ(p[0], 200);
  EXPECT_EQ(p[1], 100);
  EXPECT_EQ(p[2], 50);

  u8 other[16];
  EXPECT_EQ(gxHostFrame(other).rgb, nullptr) << "a buffer never copied to";
}

// A headless run told to draw only the captured frames draws a frame only
// when the capture writes its presentation (every second one here, or a
// requested one); a run in a window draws every frame.
TEST_F(GxCopy, DrawingOnlyTheCapturedFramesDrawsTheFramesTheCaptureWrites) {
  const TempDir dir;
  host::settings().captureDir = dir.path.string();
  host::settings().captureEvery = 2;
  host::settings().drawCapturedOnly = true;
  struct Frame {
    bool headless, requested, drawn;
  } const frames[] = {
      {true, false, true},   // frame 0: captured
      {true, false, false},  // frame 1
      {true, false, true},   // frame 2: captured
      {true, true, true},    // frame 3: requested
      {true, false, true},   // frame 4: captured
      {false, false, true},  // frame 5, in a window
  };
  int index = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(index++);
    host::settings().headless = f.headless;
    if (f.requested) host::requestCapture();
    quad(10, 20, 30, 40, -0.5f, {200, 100, 50, 255});
    EXPECT_EQ(efb(15, 25), f.drawn ? (Rgba{200, 100, 50, 255}) : (Rgba{0, 0, 0, 0}));
    copyDisp(true);
    host::present(xfb, false);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.path / "frame_000004.png"));
}

// At half rate each drawn frame stays for two retraces: it is drawn when the
// capture writes either of them.
TEST_F(GxCopy, AFrameShownForTwoRetracesIsDrawnWhenTheCaptureWritesEither) {
  const TempDir dir;
  host::settings().captureDir = dir.path.string();
  host::settings().captureEvery = 3;
  host::settings().drawCapturedOnly = true;
  host::settings().headless = true;
  // Presented frames 0-1, 2-3, 4-5, 6-7, 8-9; captured: 0, 3, 6, 9.
  const bool drawn[] = {true, true, false, true, true};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    quad(10, 20, 30, 40, -0.5f, {200, 100, 50, 255});
    EXPECT_EQ(efb(15, 25), drawn[k] ? (Rgba{200, 100, 50, 255}) : (Rgba{0, 0, 0, 0}));
    copyDisp(true);
    host::present(xfb, false);
    host::present(xfb, false);
  }
}

// The copied line count follows the source height and the vertical scale,
// whichever is set first; 528 lines fill the XFB exactly.
TEST_F(GxCopy, LineCountFollowsSourceAndScale) {
  GXSetDispCopyYScale(GXGetYScaleFactor(528, 528));
  GXSetDispCopySrc(0, 0, 640, 528);
  GXSetDispCopyDst(640, 528);
  GXCopyDisp(xfb, GX_FALSE);
  EXPECT_EQ(gxHostFrame(xfb).height, 528);
  EXPECT_EQ(gxHostFrame(xfb).width, 640);
}

// A clearing copy clears only what the write masks let through.
TEST_F(GxCopy, ClearFollowsTheWriteMasks) {
  GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
  quad(0, 0, 4, 4, -0.5f, {50, 60, 70, 80});
  GXSetCopyClear({1, 2, 3, 4}, 0x123456);
  GXSetColorUpdate(GX_FALSE);
  copyDisp(true);
  EXPECT_EQ(efb(1, 1), (Rgba{50, 60, 70, 4}));
  EXPECT_EQ(gxHostEfbDepth(1, 1), 0x123456u);

  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
  GXSetCopyClear({9, 9, 9, 9}, 0xFFFFFF);
  copyDisp(true);
  EXPECT_EQ(efb(1, 1), (Rgba{9, 9, 9, 4}));
  EXPECT_EQ(gxHostEfbDepth(1, 1), 0x123456u);
}

TEST_F(GxCopy, TextureCopyEncodesTheFrame) {
  quad(0, 0, 4, 4, -0.5f, {10, 20, 30, 40});
  quad(4, 0, 8, 4, -0.5f, {200, 150, 100, 250});
  alignas(32) static u8 full[8 * 4 * 4], half[4 * 4 * 4];
  GXSetTexCopySrc(0, 0, 8, 4);
  GXSetTexCopyDst(8, 4, GX_TF_RGBA8, GX_FALSE);
  GXCopyTex(full, GX_FALSE);
  EXPECT_EQ(full[0], 40);   // alpha
  EXPECT_EQ(full[1], 10);   // red
  EXPECT_EQ(full[32], 20);  // green
  EXPECT_EQ(full[33], 30);  // blue
  EXPECT_EQ(full[64 + 1], 200) << "second tile";

  // Half size averages 2 x 2 blocks.
  GXSetTexCopySrc(3, 0, 8, 8);
  GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_FALSE);
  GXCopyTex(half, GX_FALSE);
  EXPECT_EQ(half[1], 105);  // (10 + 200) / 2 over texel (0, 0)
  EXPECT_EQ(half[2 * 8 + 1], 0) << "texel (0, 2) averages the empty rows 4 and 5";

  // The copy draws back as a texture.
  textured();
  GXTexObj obj;
  GXInitTexObj(&obj, full, 8, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  texQuad(100, 100, 108, 104, 0, 0, 1, 1);
  EXPECT_EQ(efb(101, 101), (Rgba{10, 20, 30, 40}));
  EXPECT_EQ(efb(106, 103), (Rgba{200, 150, 100, 250}));
}

// The frame as clears through any rectangle and write masks, mixed with drawing,
// leave it: colour and depth per pixel.
struct FrameModel {
  std::vector<u32> color = std::vector<u32>(640 * 528, 0), depth = std::vector<u32>(640 * 528, 0xFFFFFF);
  u32 pixel(int x, int y) const { return color[std::size_t(y) * 640 + std::size_t(x)]; }
  void fill(int x0, int y0, int w, int h, u32 c, u32 mask, bool writeDepth, u32 z) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        u32& p = color[std::size_t(y) * 640 + std::size_t(x)];
        p = (p & ~mask) | (c & mask);
        if (writeDepth) depth[std::size_t(y) * 640 + std::size_t(x)] = z;
      }
  }
};

// Whether out holds the pair of pixels as the video encoder takes them: studio-range
// luma of each and the pair's mean chroma.
bool yuvOf(const u8* out, u32 p0, u32 p1) {
  const auto ch = [](u32 p, int i) { return int(p >> (8 * i) & 0xFF); };
  const auto luma = [&](u32 p) { return (66 * ch(p, 0) + 129 * ch(p, 1) + 25 * ch(p, 2) + 4224) >> 8; };
  const auto cb = [&](u32 p) { return (-38 * ch(p, 0) - 74 * ch(p, 1) + 112 * ch(p, 2) + 32896) >> 8; };
  const auto cr = [&](u32 p) { return (112 * ch(p, 0) - 94 * ch(p, 1) - 18 * ch(p, 2) + 32896) >> 8; };
  return out[0] == luma(p0) && out[1] == (cb(p0) + cb(p1)) >> 1 && out[2] == luma(p1) && out[3] == (cr(p0) + cr(p1)) >> 1;
}

TEST_F(GxCopy, ClearsMixedWithDrawingReadAsTheFrameHoldsThem) {
  for (int threads : {1, 8}) {
    for (u32 seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << threads << " threads, seed " << seed);
      GxFixture::SetUp();
      host::settings().rasterThreads = threads;
      FrameModel model;
      gxtest::SceneRandom r(seed);
      for (int op = 0; op < 14; ++op) {
        if (r.below(3)) {  // a clearing copy, often of the whole frame, or some rectangle
          const bool whole = r.below(3) == 0;
          const int x = whole ? 0 : r.below(600), y = whole ? 0 : r.below(500);
          const int w = whole ? 640 : 2 + r.below(640 - x - 1), h = whole ? 480 : 1 + r.below(528 - y);
          const GXColor c{r.byte(), r.byte(), r.byte(), r.byte()};
          const u32 z = r.next() & 0xFFFFFF;
          const bool colour = r.below(4), alpha = r.below(3), depth = r.below(3);
          GXSetCopyClear(c, z);
          GXSetColorUpdate(colour);
          GXSetAlphaUpdate(alpha);
          GXSetZMode(GX_TRUE, GX_ALWAYS, depth);
          GXSetDispCopySrc(u16(x), u16(y), u16(w), u16(h));
          GXSetDispCopyDst(u16(w), u16(h));
          GXCopyDisp(xfb, GX_TRUE);
          model.fill(x, y, w, h, u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24,
                     (colour ? 0x00FFFFFFu : 0u) | (alpha ? 0xFF000000u : 0u), depth, z);
        } else {  // a quad, its colour as the EFB takes it
          GXSetColorUpdate(GX_TRUE);
          GXSetAlphaUpdate(GX_TRUE);
          GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
          const int x = r.below(600), y = r.below(500), w = 1 + r.below(200), h = 1 + r.below(100);
          quad(float(x), float(y), float(std::min(x + w, 640)), float(std::min(y + h, 480)), -0.5f,
               {r.byte(), r.byte(), r.byte(), r.byte()});
          const GXColor c = gxHostEfbPixel(x, y);
          model.fill(x, y, std::min(w, 640 - x), std::min(h, 480 - y), u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24,
                     0xFFFFFFFFu, false, 0);
        }
      }
      // A texture copy and the display copy of the whole EFB read what the model holds.
      alignas(32) static u8 texels[8 * 4 * 4];
      const int tx = r.below(632), ty = r.below(524);
      GXSetTexCopySrc(u16(tx), u16(ty), 8, 4);
      GXSetTexCopyDst(8, 4, GX_TF_RGBA8, GX_FALSE);
      GXCopyTex(texels, GX_FALSE);
      const u32 corner = model.pixel(tx, ty);
      EXPECT_EQ((Rgba{texels[1], texels[32], texels[33], texels[0]}),
                (Rgba{u8(corner), u8(corner >> 8), u8(corner >> 16), u8(corner >> 24)})) << "texture copy";

      GXSetDispCopySrc(0, 0, 640, 528);
      GXSetDispCopyDst(640, 528);
      GXCopyDisp(xfb, GX_FALSE);
      const host::Frame f = gxHostFrame(xfb);
      ASSERT_EQ(f.height, 528);
      int wrong = 0;
      for (int y = 0; y < 528 && wrong < 5; ++y)
        for (int x = 0; x < 640 && wrong < 5; x += 2) {
          const u32 p0 = model.pixel(x, y), p1 = model.pixel(x + 1, y);
          const u8* rgb = f.rgb + (std::size_t(y) * 640 + std::size_t(x)) * 3;
          const bool ok = rgb[0] == u8(p0) && rgb[1] == u8(p0 >> 8) && rgb[2] == u8(p0 >> 16) && rgb[3] == u8(p1) &&
                          rgb[4] == u8(p1 >> 8) && rgb[5] == u8(p1 >> 16) &&
                          yuvOf(xfb + std::size_t(y) * 1280 + std::size_t(x) * 2, p0, p1);
          if (!ok) ADD_FAILURE() << "display copy at (" << x << ", " << y << ")";
          wrong += !ok;
        }
      for (int y = 0; y < 528 && wrong < 5; ++y)
        for (int x = 0; x < 640 && wrong < 5; ++x) {
          const GXColor c = gxHostEfbPixel(x, y);
          const u32 p = model.pixel(x, y), z = model.depth[std::size_t(y) * 640 + std::size_t(x)];
          const bool ok = u32(c.r) == (p & 0xFF) && u32(c.g) == (p >> 8 & 0xFF) && u32(c.b) == (p >> 16 & 0xFF) &&
                          u32(c.a) == p >> 24 && gxHostEfbDepth(x, y) == z;
          if (!ok) ADD_FAILURE() << "EFB at (" << x << ", " << y << ")";
          wrong += !ok;
        }
    }
  }
}

}  // namespace
