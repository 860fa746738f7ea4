// Shared set-up for the GX tests: a 640 x 480 frame with a pixel-exact 2D
// projection, vertex-colour drawing and small drawing helpers.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"
#include "sdk/mtx/mtx.h"

namespace gxtest {

struct Rgba {
  u8 r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline Rgba efb(int x, int y) {
  GXColor c = gxHostEfbPixel(x, y);
  return {c.r, c.g, c.b, c.a};
}

struct GxFixture : ::testing::Test {
  alignas(32) static inline u8 fifo[4096];

  void SetUp() override {
    host::reset();
    GXInit(fifo, sizeof fifo);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    use2D();
    Mtx m;
    PSMTXIdentity(m);
    GXLoadPosMtxImm(m, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    vertexColour();
    clear({0, 0, 0, 0});
  }
  void TearDown() override { host::reset(); }

  // x and y in pixels from the top left; eye z in [-1, 0] maps to depth 1 .. 0.
  static void use2D() {
    Mtx44 p;
    C_MTXOrtho(p, 0, 480, 0, 640, 0, 1);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
  }

  // One stage passing the vertex colour; no lighting, no textures.
  static void vertexColour() {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  }

  // Colour, alpha and depth cleared through a clearing display copy.
  static void clear(GXColor c, u32 z = 0xFFFFFF) {
    GXSetCopyClear(c, z);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetDispCopySrc(0, 0, 640, 480);
    GXSetDispCopyDst(640, 480);
    static u8 scratch[640 * 528 * 2];
    GXCopyDisp(scratch, GX_TRUE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  }

  // An axis-aligned quad, clockwise as seen (a front face).
  static void quad(float x0, float y0, float x1, float y1, float z, GXColor c) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (auto& p : xy) {
      GXPosition3f32(p[0], p[1], z);
      GXColor4u8(c.r, c.g, c.b, c.a);
    }
  }

  // One stage replacing the colour with map 0 at texture coordinate 0, from TEX0.
  static void textured() {
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  }

  // A quad over pixels [x0, x1) x [y0, y1) with texture coordinates s0..s1, t0..t1.
  static void texQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float v[4][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}};
    for (auto& p : v) {
      GXPosition3f32(p[0], p[1], -0.5f);
      GXColor4u8(255, 255, 255, 255);
      GXTexCoord2f32(p[2], p[3]);
    }
  }

  // Two stages that put the intensity and alpha of two lookups back together as
  // (I0, A0, I1, A1), through swap tables and konst colours.
  static void reassemble(GXTexCoordID coord0, u32 map0, GXTexCoordID coord1, u32 map1, bool clampFirst) {
    GXSetTevKColor(GX_KCOLOR2, {255, 255, 0, 0});
    GXSetTevKColor(GX_KCOLOR1, {0, 0, 255, 255});
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetNumTevStages(2);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevOrder(GX_TEVSTAGE0, coord0, map0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clampFirst, GX_TEVPREV);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevOrder(GX_TEVSTAGE1, coord1, map1, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO);  // konst alpha reads 1.0
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }

  static int countPixels(Rgba c) {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += efb(x, y) == c;
    return n;
  }
};

}  // namespace gxtest
