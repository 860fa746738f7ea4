// The command stream: display lists replay what immediate drawing draws, with
// the console's size profile, and vertex arrays are read when a draw executes.
#include <cstring>

#include "sdk/gx/tests/gxfixture.h"

namespace {

using gxtest::efb;
using gxtest::GxFixture;
using gxtest::Rgba;

struct GxStream : GxFixture {
  // Positions and colours of a small indexed mesh: two quads as a strip of four
  // triangles, plus a fan.
  float pos[8][3] = {{10, 10, -0.5f}, {10, 60, -0.5f}, {60, 10, -0.5f}, {60, 60, -0.5f},
                     {110, 10, -0.5f}, {110, 60, -0.5f}, {200, 100, -0.5f}, {150, 150, -0.5f}};
  u8 clr[8][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255},
                  {0, 255, 255, 255}, {255, 0, 255, 255}, {90, 90, 90, 255}, {30, 60, 90, 255}};

  void indexed() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetArray(GX_VA_POS, pos, 12);
    GXSetArray(GX_VA_CLR0, clr, 4);
  }
  void drawIndexed() {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 6);
    for (u8 i = 0; i < 6; ++i) {
      GXPosition1x8(i);
      GXColor1x16(i);
    }
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (u8 i : {6, 7, 3}) {
      GXPosition1x8(i);
      GXColor1x16(i);
    }
  }
  static std::vector<u32> snapshot() {
    std::vector<u32> px;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 240; ++x) {
        GXColor c = gxHostEfbPixel(x, y);
        px.push_back(u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24);
      }
    return px;
  }
};

TEST_F(GxStream, DisplayListReplaysImmediateDrawing) {
  indexed();
  drawIndexed();
  std::vector<u32> immediate = snapshot();
  EXPECT_NE(efb(30, 30), (Rgba{0, 0, 0, 0}));

  clear({0, 0, 0, 0});
  alignas(32) static u8 list[1024];
  GXBeginDisplayList(list, sizeof list);
  drawIndexed();
  EXPECT_EQ(efb(30, 30), (Rgba{0, 0, 0, 0})) << "recorded, not drawn";
  u32 size = GXEndDisplayList();
  // Per GXBegin an opcode and a 16-bit count, then 3 bytes per vertex; padded to 32.
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(list[0], GX_TRIANGLESTRIP);  // vertex format 0
  EXPECT_EQ(list[1], 0);
  EXPECT_EQ(list[2], 6);
  GXCallDisplayList(list, size);
  EXPECT_EQ(snapshot(), immediate);

  // Replays read the arrays and formats current at call time.
  clr[0][0] = 7;
  clr[0][1] = 7;
  clr[0][2] = 7;
  clr[1][0] = 7;
  clr[1][1] = 7;
  clr[1][2] = 7;
  clr[2][0] = 7;
  clr[2][1] = 7;
  clr[2][2] = 7;
  GXCallDisplayList(list, size);
  EXPECT_EQ(efb(15, 20), (Rgba{7, 7, 7, 255}));
}

TEST_F(GxStream, DirectVerticesRecordTheirBytes) {
  alignas(32) static u8 list[256];
  GXBeginDisplayList(list, sizeof list);
  quad(0, 0, 8, 8, -0.5f, {1, 2, 3, 4});
  EXPECT_EQ(GXEndDisplayList(), 96u) << "3 + 4 x 16 bytes, padded";
  GXCallDisplayList(list, 96);
  EXPECT_EQ(countPixels({1, 2, 3, 4}), 64);
}

TEST_F(GxStream, OverflowingListReportsZero) {
  alignas(32) static u8 list[64];
  GXBeginDisplayList(list, sizeof list);
  quad(0, 0, 8, 8, -0.5f, {1, 2, 3, 4});  // 67 bytes
  EXPECT_EQ(GXEndDisplayList(), 0u);
  EXPECT_EQ(countPixels({1, 2, 3, 4}), 0);

  // Exactly full is not an overflow; an empty list is 0 bytes.
  GXBeginDisplayList(list, sizeof list);
  GXBegin(GX_POINTS, GX_VTXFMT0, 3);
  for (int i = 0; i < 3; ++i) {
    GXPosition3f32(1, 1, -0.5f);
    GXColor4u8(1, 1, 1, 1);
  }
  EXPECT_EQ(GXEndDisplayList(), 64u);
  GXBeginDisplayList(list, sizeof list);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 0);
  EXPECT_EQ(GXEndDisplayList(), 32u);
  GXBeginDisplayList(list, sizeof list);
  EXPECT_EQ(GXEndDisplayList(), 0u);
}

TEST_F(GxStream, CorruptListsStopWithoutReadingPastTheirEnd) {
  alignas(32) static u8 list[32];
  std::memset(list, 0, sizeof list);
  list[0] = GX_TRIANGLES;
  list[1] = 0xFF;  // far more vertices than the list holds
  list[2] = 0xFF;
  GXCallDisplayList(list, sizeof list);
  list[0] = 0x61;  // not a drawing command
  GXCallDisplayList(list, sizeof list);
  EXPECT_EQ(countPixels({0, 0, 0, 0}), 640 * 480);
}

// The second colour array starts two bytes into the first, so the last vertex
// reads two bytes past it; missing arrays are replaced by the positions with
// longer strides. Both read outside their blocks without stopping the program.
TEST_F(GxStream, ReadsPastArraysAreTolerated) {
  std::vector<u8> colours = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  std::vector<float> positions = {0, 0, -0.5f, 8, 0, -0.5f, 0, 8, -0.5f};
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
  GXSetVtxDesc(GX_VA_CLR1, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetArray(GX_VA_POS, positions.data(), 12);
  GXSetArray(GX_VA_CLR0, colours.data(), 4);
  GXSetArray(GX_VA_CLR1, colours.data() + 2, 4);
  GXSetArray(GX_VA_TEX0, positions.data(), 16);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  for (u8 i : {0, 1, 2}) {
    for (int k = 0; k < 4; ++k) GXPosition1x8(i);
  }
  SUCCEED();
}

}  // namespace

namespace {

TEST_F(GxStream, MatrixSlotsAndAttributeOrder) {
  Mtx shifted;
  PSMTXIdentity(shifted);
  shifted[0][3] = 100;
  GXLoadPosMtxImm(shifted, GX_PNMTX3);
  GXSetCurrentMtx(GX_PNMTX3);
  // Descriptors set in another order still take the data as POS, CLR0.
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 0);  // an empty primitive draws nothing
  quad(0, 0, 4, 4, -0.5f, {1, 2, 3, 4});
  EXPECT_EQ(efb(101, 1), (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(efb(1, 1), (Rgba{0, 0, 0, 0}));

  // Format 4 with two-component positions, as the Home menu draws.
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT4, 4);
  const float xy[4][2] = {{10, 10}, {14, 10}, {10, 14}, {14, 14}};
  for (auto& p : xy) {
    GXPosition2f32(p[0], p[1]);
    GXColor4u8(5, 6, 7, 8);
  }
  EXPECT_EQ(countPixels({5, 6, 7, 8}), 16);

  // Signed 16-bit positions with fractional bits.
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 2);
  GXBegin(GX_POINTS, GX_VTXFMT0, 1);
  GXPosition3s16(200 * 4 + 2, 100 * 4 + 2, -2);
  GXColor4u8(9, 9, 9, 9);
  EXPECT_EQ(efb(200, 100), (Rgba{9, 9, 9, 9}));
}

TEST(GxModes, RenderModesAndCopyScale) {
  EXPECT_EQ(GXNtsc480IntDf.fbWidth, 640);
  EXPECT_EQ(GXNtsc480IntDf.efbHeight, 480);
  EXPECT_EQ(GXPal528IntDf.xfbHeight, 528);
  for (const GXRenderModeObj* m : {&GXNtsc480IntDf, &GXPal528IntDf, &GXMpal480IntDf, &GXEurgb60Hz480IntDf})
    EXPECT_EQ(m->viTVmode & 1, 0u) << "interlaced";
  GXRenderModeObj out;
  GXAdjustForOverscan(&GXPal528IntDf, &out, 0, 0);
  EXPECT_EQ(std::memcmp(&out, &GXPal528IntDf, sizeof out), 0);
  EXPECT_EQ(GXGetYScaleFactor(480, 480), 1.f);
  alignas(32) static u8 fifo[64];
  GXInit(fifo, sizeof fifo);
  GXSetDispCopySrc(0, 0, 640, 528);
  EXPECT_EQ(GXSetDispCopyYScale(GXGetYScaleFactor(528, 528)), 528u);
}

}  // namespace
