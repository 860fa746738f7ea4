#include "sdk/tpl/tpl.h"

#include <gtest/gtest.h>

#include "sdk/gx/gxhost.h"
#include "sdk/tpl/tplwriter.h"

namespace {

u32 be32At(const std::vector<u8>& b, std::size_t at) {
  return u32(b[at]) << 24 | u32(b[at + 1]) << 16 | u32(b[at + 2]) << 8 | b[at + 3];
}

// A 56 x 56 RGB5A3 image (the icon's shape): opaque red left half, translucent
// blue right half; and an 8 x 4 C8 image over a 2-entry IA8 TLUT.
std::vector<u8> samplePalette() {
  TplImageSource icon;
  icon.width = icon.height = 56;
  icon.format = GX_TF_RGB5A3;
  icon.wrapS = GX_CLAMP;
  icon.wrapT = GX_REPEAT;
  icon.minFilter = icon.magFilter = GX_NEAR;
  for (int ty = 0; ty < 14; ++ty)
    for (int tx = 0; tx < 14; ++tx)
      for (int i = 0; i < 16; ++i) {
        u16 v = tx < 7 ? 0xFC00 : 0x300F;  // red; alpha 3/7, blue 15
        icon.data.push_back(u8(v >> 8));
        icon.data.push_back(u8(v));
      }
  TplImageSource ci;
  ci.width = 8;
  ci.height = 4;
  ci.format = GX_TF_C8;
  ci.data.assign(32, 1);
  ci.data[0] = 0;
  ci.tlutFormat = GX_TL_IA8;
  ci.tlut = {0xFF10, 0x80F0};
  return tplWrite({icon, ci});
}

TEST(Tpl, BindsWithoutRewritingThePalette) {
  std::vector<u8> bytes = samplePalette();
  const std::vector<u8> before = bytes;
  auto* pal = reinterpret_cast<TPLPalettePtr>(bytes.data());
  ASSERT_TRUE(TPLBind(pal, bytes.size()));
  EXPECT_EQ(bytes, before);

  TPLDescriptorPtr d = TPLGet(pal, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->textureHeader->width, 56);
  EXPECT_EQ(d->textureHeader->format, u32(GX_TF_RGB5A3));
  EXPECT_EQ(d->CLUTHeader, nullptr);
  EXPECT_EQ(TPLGet(pal, 2), nullptr);

  TPLDescriptorPtr c = TPLGet(pal, 1);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->CLUTHeader, nullptr);
  EXPECT_EQ(c->CLUTHeader->numEntries, 2);

  GXTexObj obj;
  TPLGetGXTexObjFromPalette(pal, &obj, 0);
  EXPECT_EQ(obj.image, d->textureHeader->data);
  EXPECT_EQ(obj.wrapS, u32(GX_CLAMP));
  EXPECT_EQ(obj.wrapT, u32(GX_REPEAT));
  EXPECT_EQ(obj.magFilter, u32(GX_NEAR));
}

TEST(Tpl, MalformedPalettesStayUnbound) {
  std::vector<u8> bytes = samplePalette();
  auto* pal = reinterpret_cast<TPLPalettePtr>(bytes.data());
  EXPECT_FALSE(TPLBind(pal, 100)) << "image data past the end";
  EXPECT_EQ(TPLGet(pal, 0), nullptr);
  bytes[3] ^= 1;
  EXPECT_FALSE(TPLBind(pal, bytes.size())) << "wrong magic";
  bytes[3] ^= 1;
  bytes[4] = 0x7F;  // an absurd image count
  EXPECT_FALSE(TPLBind(pal, bytes.size()));
  bytes[4] = 0;
  const std::size_t header = be32At(bytes, 12);
  bytes[header + 15] = 9;  // wrap mode 9
  EXPECT_FALSE(TPLBind(pal, bytes.size()));
  bytes[header + 15] = 0;
  ASSERT_TRUE(TPLBind(pal, bytes.size()));
  const u32 table = be32At(bytes, 8), clut = be32At(bytes, table + 12);
  bytes[clut + 7] = 12;  // TLUT format 12
  EXPECT_FALSE(TPLBind(pal, bytes.size()));
  EXPECT_EQ(TPLGet(pal, 1), nullptr);
  bytes[clut + 7] = 0;
  bytes[header] = bytes[header + 1] = bytes[header + 2] = bytes[header + 3] = 0xFF;  // 65535 x 65535 texels:
  EXPECT_FALSE(TPLBind(pal, bytes.size()));  // their size does not fit the 32 bits it is counted in
}

// The icon draws through GX with the texture object the palette gives.
TEST(Tpl, PaletteImagesDrawThroughGX) {
  alignas(32) static u8 fifo[256];
  GXInit(fifo, sizeof fifo);
  std::vector<u8> bytes = samplePalette();
  auto* pal = reinterpret_cast<TPLPalettePtr>(bytes.data());
  ASSERT_TRUE(TPLBind(pal, bytes.size()));
  GXTexObj icon, ci;
  GXTlutObj tlut;
  TPLGetGXTexObjFromPalette(pal, &icon, 0);
  TPLGetGXTexObjFromPaletteCI(pal, &ci, &tlut, GX_TLUT0, 1);
  GXLoadTlut(&tlut, GX_TLUT0);
  GXLoadTexObj(&icon, GX_TEXMAP0);
  GXLoadTexObj(&ci, GX_TEXMAP1);

  Mtx44 p;
  C_MTXOrtho(p, 0, 480, 0, 640, 0, 1);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  GXSetViewport(0, 0, 640, 480, 0, 1);
  GXSetScissor(0, 0, 640, 480);
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetCullMode(GX_CULL_NONE);
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  for (int map = 0; map < 2; ++map) {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, u32(map), GX_COLOR_NULL);
    const float x0 = map * 100.f, w = map ? 8.f : 56.f, h = map ? 4.f : 56.f;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float v[4][4] = {{x0, 0, 0, 0}, {x0 + w, 0, 1, 0}, {x0 + w, h, 1, 1}, {x0, h, 0, 1}};
    for (auto& q : v) {
      GXPosition2f32(q[0], q[1]);
      GXTexCoord2f32(q[2], q[3]);
    }
  }
  GXColor red = gxHostEfbPixel(10, 10), blue = gxHostEfbPixel(40, 50);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.a, 255);
  EXPECT_EQ(blue.b, 255);
  EXPECT_EQ(blue.a, 109);  // 3-bit alpha 3
  GXColor e0 = gxHostEfbPixel(100, 0), e1 = gxHostEfbPixel(101, 0);
  EXPECT_EQ(e0.r, 0x10);
  EXPECT_EQ(e0.a, 0xFF);
  EXPECT_EQ(e1.r, 0xF0);
  EXPECT_EQ(e1.a, 0x80);
}

}  // namespace
