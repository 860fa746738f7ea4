// Copies out of the embedded frame buffer: the display copy with its clear and
// write masks, the frame handed to presentation, and texture copies.
#include "sdk/gx/tests/gxfixture.h"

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

}  // namespace
