// Rasteriser and pixel pipeline: coverage, shading, depth, blending, fog,
// lighting and the destination-alpha counting of the shadow pass.
#include <cmath>
#include <vector>

#include "sdk/gx/tests/gxfixture.h"

namespace {

using gxtest::efb;
using gxtest::GxFixture;
using gxtest::Rgba;

using GxRaster = GxFixture;

TEST_F(GxRaster, FlatQuadCoversExactlyItsPixels) {
  quad(10, 30, 20, 40, -0.5f, {255, 0, 0, 255});
  EXPECT_EQ(countPixels({255, 0, 0, 255}), 100);
  EXPECT_EQ(efb(10, 30), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(efb(19, 39), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(efb(20, 39), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(efb(19, 40), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(efb(9, 30), (Rgba{0, 0, 0, 0}));
}

// Shared edges are filled exactly once: additive drawing shows any overlap, and
// both diagonal splits of one quadrilateral cover the same pixels.
TEST_F(GxRaster, SharedEdgesAreFilledOnce) {
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
  quad(10.25f, 10.5f, 30.5f, 40.75f, -0.5f, {100, 0, 0, 0});
  quad(30.5f, 10.5f, 50.f, 40.75f, -0.5f, {100, 0, 0, 0});
  EXPECT_EQ(countPixels({100, 0, 0, 0}), 2 * 20 * 31);

  const float corner[4][2] = {{60, 10}, {90.3f, 13.1f}, {71.6f, 47.2f}, {55.1f, 44.9f}};
  int covered[2];
  for (int split = 0; split < 2; ++split) {
    clear({0, 0, 0, 0});
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
      const float* p = corner[(i + split) % 4];
      GXPosition3f32(p[0], p[1], -0.5f);
      GXColor4u8(100, 0, 0, 0);
    }
    EXPECT_EQ(countPixels({200, 0, 0, 0}), 0) << "split " << split;
    covered[split] = countPixels({100, 0, 0, 0});
  }
  EXPECT_GT(covered[0], 800);  // the quadrilateral's area is 839
  EXPECT_EQ(covered[0], covered[1]);
}

TEST_F(GxRaster, GouraudTriangleInterpolatesVertexColours) {
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(100, 100, -0.5f);
  GXColor4u8(255, 0, 0, 255);
  GXPosition3f32(400, 100, -0.5f);
  GXColor4u8(0, 255, 0, 255);
  GXPosition3f32(100, 400, -0.5f);
  GXColor4u8(0, 0, 255, 255);
  Rgba near0 = efb(100, 100), near1 = efb(398, 100), near2 = efb(100, 398);
  EXPECT_GE(near0.r, 250);
  EXPECT_GE(near1.g, 250);
  EXPECT_GE(near2.b, 250);
  // At pixel centre (200.5, 200.5) the weights are 1/3 + 1/600 each way.
  Rgba mid = efb(200, 200);
  double wg = (200.5 - 100) / 300, wb = (200.5 - 100) / 300, wr = 1 - wg - wb;
  EXPECT_NEAR(mid.r, 255 * wr, 1.0);
  EXPECT_NEAR(mid.g, 255 * wg, 1.0);
  EXPECT_NEAR(mid.b, 255 * wb, 1.0);
}

struct CullCase {
  GXCullMode mode;
  bool clockwise;
  bool drawn;
};

class GxCull : public GxFixture, public ::testing::WithParamInterface<CullCase> {};

// Front faces run clockwise as seen; GX_CULL_FRONT removes them.
TEST_P(GxCull, FacingFollowsWinding) {
  const CullCase& c = GetParam();
  GXSetCullMode(c.mode);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  const float cw[3][2] = {{10, 10}, {50, 10}, {10, 50}};
  for (int i = 0; i < 3; ++i) {
    const float* p = cw[c.clockwise ? i : (3 - i) % 3];
    GXPosition3f32(p[0], p[1], -0.5f);
    GXColor4u8(9, 9, 9, 9);
  }
  EXPECT_EQ(efb(15, 15) == (Rgba{9, 9, 9, 9}), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Modes, GxCull,
                         ::testing::Values(CullCase{GX_CULL_NONE, true, true}, CullCase{GX_CULL_NONE, false, true},
                                           CullCase{GX_CULL_FRONT, true, false}, CullCase{GX_CULL_FRONT, false, true},
                                           CullCase{GX_CULL_BACK, true, true}, CullCase{GX_CULL_BACK, false, false}));

TEST_F(GxRaster, StripKeepsTheWindingOfItsFirstTriangle) {
  GXSetCullMode(GX_CULL_BACK);
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);  // (x, y), (x + w, y), (x, y + h), (x + w, y + h)
  const float p[4][2] = {{0, 0}, {40, 0}, {0, 40}, {40, 40}};
  for (auto& v : p) {
    GXPosition3f32(v[0], v[1], -0.5f);
    GXColor4u8(1, 2, 3, 4);
  }
  EXPECT_EQ(countPixels({1, 2, 3, 4}), 1600);
}

TEST_F(GxRaster, DepthOrdersOverlappingQuads) {
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  quad(0, 0, 100, 100, -0.25f, {255, 0, 0, 255});  // nearer
  quad(50, 50, 150, 150, -0.75f, {0, 0, 255, 255});
  EXPECT_EQ(efb(75, 75), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(efb(125, 125), (Rgba{0, 0, 255, 255}));
  EXPECT_NEAR(double(gxHostEfbDepth(75, 75)), 0.25 * 0xFFFFFF, 2);

  GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
  quad(60, 60, 80, 80, -0.9f, {0, 255, 0, 255});
  EXPECT_EQ(efb(75, 75), (Rgba{0, 255, 0, 255}));
  EXPECT_NEAR(double(gxHostEfbDepth(75, 75)), 0.25 * 0xFFFFFF, 2) << "depth written with updates off";
}

TEST_F(GxRaster, AlphaCompareKillsPixelsBeforeTheirDepthIsWritten) {
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(GX_FALSE);
  quad(0, 0, 10, 10, -0.5f, {255, 255, 255, 128});  // cut
  quad(10, 0, 20, 10, -0.5f, {255, 255, 255, 129});
  EXPECT_EQ(efb(5, 5), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(gxHostEfbDepth(5, 5), 0xFFFFFFu);
  EXPECT_EQ(efb(15, 5), (Rgba{255, 255, 255, 129}));

  // Testing depth before texturing writes it even for pixels the alpha test kills.
  GXSetZCompLoc(GX_TRUE);
  quad(0, 0, 10, 10, -0.5f, {255, 255, 255, 0});
  EXPECT_EQ(efb(5, 5), (Rgba{0, 0, 0, 0}));
  EXPECT_LT(gxHostEfbDepth(5, 5), 0xFFFFFFu);
}

struct BlendCase {
  const char* name;
  GXBlendMode mode;
  GXBlendFactor src, dst;
  GXLogicOp op;
  GXColor dstColor, srcColor;
  Rgba expected;
};

class GxBlend : public GxFixture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GxBlend, CombinesColourAndAlpha) {
  const BlendCase& c = GetParam();
  quad(0, 0, 4, 4, -0.5f, c.dstColor);
  GXSetBlendMode(c.mode, c.src, c.dst, c.op);
  quad(0, 0, 4, 4, -0.5f, c.srcColor);
  EXPECT_EQ(efb(1, 1), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GxBlend,
    ::testing::Values(
        BlendCase{"none", GX_BM_NONE, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, {10, 20, 30, 40}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // 200 * 128/255 + 100 * 127/255 = 150.2; alpha 128 * 128/255 + 40 * 127/255 = 84.2
        BlendCase{"alpha", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY,
                  {100, 100, 100, 40}, {200, 0, 255, 128}, {150, 50, 178, 84}},
        BlendCase{"additive", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY,
                  {100, 200, 0, 10}, {200, 200, 200, 128}, {200, 255, 100, 74}},
        BlendCase{"add", GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, {127, 127, 127, 127}, {4, 4, 4, 4},
                  {131, 131, 131, 131}},
        BlendCase{"subtract", GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, {2, 131, 255, 127},
                  {4, 4, 4, 4}, {0, 127, 251, 123}},
        BlendCase{"and", GX_BM_LOGIC, GX_BL_ZERO, GX_BL_ZERO, GX_LO_AND, {255, 255, 131, 127},
                  {0, 0, 0, 128}, {0, 0, 0, 0}},
        BlendCase{"invdstalpha", GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVDSTALPHA, GX_LO_COPY,
                  {200, 100, 0, 128}, {0, 0, 0, 0}, {100, 50, 0, 64}}));

TEST_F(GxRaster, WriteMasksAndPixelFormatLimitWrites) {
  quad(0, 0, 4, 4, -0.5f, {10, 20, 30, 40});
  GXSetColorUpdate(GX_FALSE);
  quad(0, 0, 4, 4, -0.5f, {1, 1, 1, 1});
  EXPECT_EQ(efb(1, 1), (Rgba{10, 20, 30, 1}));
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  quad(0, 0, 4, 4, -0.5f, {2, 2, 2, 2});
  EXPECT_EQ(efb(1, 1), (Rgba{2, 2, 2, 1}));

  // Without destination alpha, alpha is not written and reads as 255.
  GXSetAlphaUpdate(GX_TRUE);
  GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_DSTALPHA, GX_LO_COPY);
  quad(0, 0, 4, 4, -0.5f, {9, 9, 9, 9});
  EXPECT_EQ(efb(1, 1), (Rgba{2, 2, 2, 1}));
}

TEST_F(GxRaster, ScissorAndViewportPlaceTheDrawing) {
  GXSetScissor(10, 10, 5, 5);
  quad(0, 0, 100, 100, -0.5f, {7, 7, 7, 7});
  EXPECT_EQ(countPixels({7, 7, 7, 7}), 25);
  EXPECT_EQ(efb(10, 10), (Rgba{7, 7, 7, 7}));
  EXPECT_EQ(efb(15, 15), (Rgba{0, 0, 0, 0}));

  // A bottom-right quarter viewport squeezes the full frame into 320 x 240.
  GXSetScissor(0, 0, 640, 480);
  GXSetViewport(320, 240, 320, 240, 0, 1);
  quad(0, 0, 640, 480, -0.5f, {8, 8, 8, 8});
  EXPECT_EQ(countPixels({8, 8, 8, 8}), 320 * 240);
  EXPECT_EQ(efb(320, 240), (Rgba{8, 8, 8, 8}));
}

TEST_F(GxRaster, LinesAndPointsArePixelWide) {
  GXBegin(GX_LINES, GX_VTXFMT0, 2);
  GXPosition3f32(10, 10.5f, -0.5f);
  GXColor4u8(5, 5, 5, 5);
  GXPosition3f32(20, 10.5f, -0.5f);
  GXColor4u8(5, 5, 5, 5);
  EXPECT_EQ(countPixels({5, 5, 5, 5}), 10);
  EXPECT_EQ(efb(10, 10), (Rgba{5, 5, 5, 5}));

  GXBegin(GX_LINESTRIP, GX_VTXFMT0, 3);
  const float strip[3][2] = {{100.25f, 100.25f}, {100.25f, 110.25f}, {110.25f, 110.25f}};
  for (auto& p : strip) {
    GXPosition3f32(p[0], p[1], -0.5f);
    GXColor4u8(6, 6, 6, 6);
  }
  EXPECT_EQ(countPixels({6, 6, 6, 6}), 20);

  GXBegin(GX_POINTS, GX_VTXFMT0, 2);
  GXPosition3f32(300.5f, 200.5f, -0.5f);
  GXColor4u8(4, 4, 4, 4);
  GXPosition3f32(-5, 200.5f, -0.5f);  // off screen
  GXColor4u8(4, 4, 4, 4);
  EXPECT_EQ(countPixels({4, 4, 4, 4}), 1);
  EXPECT_EQ(efb(300, 200), (Rgba{4, 4, 4, 4}));
}

// Perspective set-up shared by the fog, clipping and lighting tests.
struct Perspective {
  Perspective(float n = 1, float f = 1000) {
    Mtx44 p;
    C_MTXPerspective(p, 90, 640.f / 480.f, n, f);
    GXSetProjection(p, GX_PERSPECTIVE);
  }
};

TEST_F(GxRaster, LinearFogBlendsTowardsTheFogColourByEyeDepth) {
  Perspective persp;
  GXSetFog(GX_FOG_PERSP_LIN, 100, 300, 1, 1000, {255, 255, 255, 255});
  // Quads at eye depths 50, 150, 200 and 400 across the screen.
  const float depths[4] = {50, 150, 200, 400};
  for (int i = 0; i < 4; ++i) {
    float d = depths[i];
    float x0 = (-1 + i * 0.5f) * d * 4.f / 3.f, x1 = x0 + 0.4f * d * 4.f / 3.f;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float xy[4][2] = {{x0, 0.2f * d}, {x1, 0.2f * d}, {x1, -0.2f * d}, {x0, -0.2f * d}};
    for (auto& p : xy) {
      GXPosition3f32(p[0], p[1], -d);
      GXColor4u8(0, 100, 200, 77);
    }
  }
  const int expectedR[4] = {0, 64, 128, 255}, expectedG[4] = {100, 139, 178, 255};
  const int cx[4] = {40, 200, 360, 520};
  for (int i = 0; i < 4; ++i) {
    Rgba c = efb(cx[i], 240);
    EXPECT_NEAR(c.r, expectedR[i], 1) << "depth " << depths[i];
    EXPECT_NEAR(c.g, expectedG[i], 1) << "depth " << depths[i];
    EXPECT_EQ(c.a, 77) << "fog leaves alpha";
  }
}

TEST_F(GxRaster, NearPlaneClipsTrianglesThroughTheEye) {
  Perspective persp(1, 100);
  // A floor from in front of the eye to behind it.
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(-50, -1, 10);
  GXColor4u8(3, 3, 3, 3);
  GXPosition3f32(50, -1, 10);
  GXColor4u8(3, 3, 3, 3);
  GXPosition3f32(0, -1, -50);
  GXColor4u8(3, 3, 3, 3);
  EXPECT_GT(countPixels({3, 3, 3, 3}), 1000);
  EXPECT_EQ(efb(320, 479), (Rgba{3, 3, 3, 3})) << "cut at the near plane, the floor fills the bottom row";
  for (int x = 0; x < 640; ++x) EXPECT_NE(efb(x, 200), (Rgba{3, 3, 3, 3})) << "above the horizon at x " << x;
}

// A sphere of radius 100 at eye (0, 0, -300) seen orthographically, lit by a
// directional and a point light; pixels follow material x clamp(ambient + lights).
TEST_F(GxRaster, LitSphereFollowsTheLightingFormula) {
  Mtx44 p;
  C_MTXOrtho(p, 240, -240, -320, 320, 1, 1000);
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  Mtx mv;
  PSMTXIdentity(mv);
  mv[2][3] = -300;
  GXLoadPosMtxImm(mv, GX_PNMTX0);
  Mtx nrm;
  PSMTXIdentity(nrm);
  GXLoadNrmMtxImm(nrm, GX_PNMTX0);

  const float dir[3] = {0.6f, 0.f, 0.8f};  // towards the light
  GXLightObj sun{}, lamp{};
  GXInitLightPos(&sun, dir[0] * 1e9f, dir[1] * 1e9f, dir[2] * 1e9f);
  GXInitLightColor(&sun, {200, 100, 50, 255});
  GXInitLightAttnK(&sun, 1, 0, 0);
  GXInitLightSpot(&sun, 90, GX_SP_OFF);
  GXLoadLightObjImm(&sun, GX_LIGHT0);
  const float lampPos[3] = {-150, 100, -200};
  GXInitLightPos(&lamp, lampPos[0], lampPos[1], lampPos[2]);
  GXInitLightColor(&lamp, {0, 150, 255, 255});
  GXInitLightAttnK(&lamp, 0.5f, 0.004f, 0);
  GXInitLightSpot(&lamp, 90, GX_SP_OFF);
  GXLoadLightObjImm(&lamp, GX_LIGHT7);
  GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT7, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCullMode(GX_CULL_BACK);  // the near side runs clockwise as seen

  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  const int rings = 48, segs = 96;
  const float r = 100;
  auto vertex = [&](int i, int j) {
    float th = 3.14159265f * float(i) / rings, ph = 2 * 3.14159265f * float(j) / segs;
    float n[3] = {std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
    GXPosition3f32(r * n[0], r * n[1], r * n[2]);
    GXNormal3f32(n[0], n[1], n[2]);
    GXColor4u8(20, 20, 20, 255);  // ambient
  };
  for (int i = 0; i < rings; ++i) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, u16(2 * (segs + 1)));
    for (int j = 0; j <= segs; ++j) {
      vertex(i, j);
      vertex(i + 1, j);
    }
  }

  auto expected = [&](int px, int py) {
    float nx = (float(px) + 0.5f - 320) / r, ny = (240 - float(py) - 0.5f) / r;
    float nz = std::sqrt(1 - nx * nx - ny * ny);
    float pos[3] = {r * nx, r * ny, -300 + r * nz};
    float n[3] = {nx, ny, nz};
    float sum[3] = {20 / 255.f, 20 / 255.f, 20 / 255.f};
    float sunDiff = std::max(0.f, n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2]);
    float L[3] = {lampPos[0] - pos[0], lampPos[1] - pos[1], lampPos[2] - pos[2]};
    float d = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
    float lampDiff = std::max(0.f, (n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) / d) / (0.5f + 0.004f * d);
    const float sunC[3] = {200, 100, 50}, lampC[3] = {0, 150, 255};
    Rgba out{};
    u8* o[3] = {&out.r, &out.g, &out.b};
    for (int c = 0; c < 3; ++c)
      *o[c] = u8(std::lround(255 * std::min(1.f, sum[c] + sunC[c] / 255 * sunDiff + lampC[c] / 255 * lampDiff)));
    return out;
  };
  const int samples[][2] = {{320, 240}, {380, 240}, {290, 200}, {250, 260}, {320, 300}, {360, 180}};
  for (auto& s : samples) {
    Rgba got = efb(s[0], s[1]), want = expected(s[0], s[1]);
    EXPECT_NEAR(got.r, want.r, 4) << s[0] << "," << s[1];
    EXPECT_NEAR(got.g, want.g, 4) << s[0] << "," << s[1];
    EXPECT_NEAR(got.b, want.b, 4) << s[0] << "," << s[1];
    EXPECT_EQ(got.a, 255);
  }
  EXPECT_EQ(efb(100, 100), (Rgba{0, 0, 0, 0})) << "outside the sphere";
}

// The shadow pass counts volume faces in destination alpha: front faces that
// pass the depth test add 4, back faces subtract 4; bit 7 marks the shadow.
TEST_F(GxRaster, DestinationAlphaCountsShadowVolumes) {
  clear({200, 200, 200, 127});
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  quad(0, 0, 640, 480, -0.5f, {200, 200, 200, 0});  // the floor, depth 0.5

  auto volume = [](float x0, float y0, float x1, float y1, float zFront, float zBack) {
    quad(x0, y0, x1, y1, zFront, {4, 4, 4, 4});  // clockwise: a front face
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);            // the back face runs anticlockwise
    const float xy[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    for (auto& p : xy) {
      GXPosition3f32(p[0], p[1], zBack);
      GXColor4u8(4, 4, 4, 4);
    }
  };
  auto volumes = [&] {
    volume(100, 100, 200, 200, -0.2f, -0.8f);  // straddles the floor: shadow
    volume(150, 150, 250, 250, -0.3f, -0.9f);  // overlaps the first: still one shadow
    volume(400, 100, 500, 200, -0.1f, -0.3f);  // wholly in front of the floor: none
  };
  GXSetColorUpdate(GX_FALSE);
  GXSetAlphaUpdate(GX_TRUE);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
  GXSetCullMode(GX_CULL_BACK);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
  volumes();
  GXSetCullMode(GX_CULL_FRONT);
  GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
  volumes();
  EXPECT_EQ(efb(120, 120).a, 131);
  EXPECT_EQ(efb(175, 175).a, 135);
  EXPECT_EQ(efb(450, 150).a, 127);
  EXPECT_EQ(efb(10, 10).a, 127);

  GXSetCullMode(GX_CULL_NONE);
  GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ONE, GX_LO_AND);
  quad(0, 0, 640, 480, -0.01f, {0, 0, 0, 128});
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVDSTALPHA, GX_LO_COPY);
  quad(0, 0, 640, 480, -0.01f, {0, 0, 0, 0});
  EXPECT_EQ(efb(120, 120), (Rgba{100, 100, 100, 128}));
  EXPECT_EQ(efb(175, 175), (Rgba{100, 100, 100, 128}));
  EXPECT_EQ(efb(450, 150), (Rgba{200, 200, 200, 0}));
  EXPECT_EQ(efb(10, 10), (Rgba{200, 200, 200, 0}));
}

}  // namespace

namespace {

// The presets take the rasterised colour on stage 0 and the previous stage's
// result on later stages.
TEST_F(GxRaster, TevPresetsChainAfterTheFirstStage) {
  GXSetTevKColor(GX_KCOLOR0, {50, 60, 70, 80});
  GXSetNumTevStages(2);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
  quad(0, 0, 4, 4, -0.5f, {10, 20, 30, 40});
  EXPECT_EQ(efb(1, 1), (Rgba{50, 60, 70, 80}));
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  quad(0, 0, 4, 4, -0.5f, {10, 20, 30, 40});
  EXPECT_EQ(efb(1, 1), (Rgba{10, 20, 30, 40}));
}

// A quad whose vertices share every attribute has the same depth and colour at
// each pixel; it shades its pixels as points of its vertices' attributes do,
// one by one, over a background of every colour, alpha and depth: through
// depth tests before and after the alpha compare, with and without depth
// writes, alpha compares that pass and fail, blending, logic ops, subtraction,
// write masks and fog. Its columns start and end inside a block of eight.
struct FlatCase {
  const char* name;
  GXBlendMode mode;
  GXBlendFactor src, dst;
  GXLogicOp op;
  bool colourUpdate, alphaUpdate, earlyDepth, depthUpdate;
  GXCompare alphaComp;
  GXFogType fog;
};

class GxFlat : public GxFixture, public ::testing::WithParamInterface<FlatCase> {};

TEST_P(GxFlat, FlatQuadShadesAsPointsOfItsColour) {
  const FlatCase& c = GetParam();
  constexpr int kX0 = 13, kY0 = 7, kX1 = 203, kY1 = 61;
  constexpr float kZ = -0.5f;
  constexpr GXColor kColour = {200, 90, 17, 128};
  // Each pass's colour and depth over the background, and the pixels it wrote.
  std::vector<u64> drawn[2];
  for (int points = 0; points < 2; ++points) {
    clear({0, 0, 0, 0});
    // The background: colour, alpha and depth across the range.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetFog(GX_FOG_NONE, 0, 1, 0.1f, 1, {0, 0, 0, 0});
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float corner[4][3] = {{0, 0, -0.1f}, {240, 0, -0.9f}, {240, 80, -0.2f}, {0, 80, -0.8f}};
    const GXColor shade[4] = {{255, 0, 40, 0}, {0, 255, 90, 255}, {30, 60, 255, 120}, {255, 255, 255, 200}};
    for (int i = 0; i < 4; ++i) {
      GXPosition3f32(corner[i][0], corner[i][1], corner[i][2]);
      GXColor4u8(shade[i].r, shade[i].g, shade[i].b, shade[i].a);
    }
    GXSetZMode(GX_TRUE, GX_LEQUAL, GXBool(c.depthUpdate));
    GXSetZCompLoc(GXBool(c.earlyDepth));
    GXSetAlphaCompare(c.alphaComp, 128, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(c.mode, c.src, c.dst, c.op);
    GXSetColorUpdate(GXBool(c.colourUpdate));
    GXSetAlphaUpdate(GXBool(c.alphaUpdate));
    GXSetFog(c.fog, 0.2f, 0.9f, 0.1f, 1.f, {10, 250, 60, 0});
    const u64 before = gxHostStats().pixels;
    if (points) {
      for (int y = kY0; y < kY1; ++y) {
        GXBegin(GX_POINTS, GX_VTXFMT0, u16(kX1 - kX0));
        for (int x = kX0; x < kX1; ++x) {
          GXPosition3f32(float(x) + 0.5f, float(y) + 0.5f, kZ);
          GXColor4u8(kColour.r, kColour.g, kColour.b, kColour.a);
        }
      }
    } else {
      quad(kX0, kY0, kX1, kY1, kZ, kColour);
    }
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 240; ++x) {
        const Rgba p = efb(x, y);
        drawn[points].push_back(u64(p.r) | u64(p.g) << 8 | u64(p.b) << 16 | u64(p.a) << 24 |
                                u64(gxHostEfbDepth(x, y)) << 32);
      }
    drawn[points].push_back(gxHostStats().pixels - before);
  }
  EXPECT_EQ(drawn[0].back(), drawn[1].back()) << c.name << ": pixels written";
  EXPECT_TRUE(drawn[0] == drawn[1]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    States, GxFlat,
    ::testing::Values(
        FlatCase{"replace", GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, true, true, false, true, GX_ALWAYS, GX_FOG_NONE},
        FlatCase{"inverse destination alpha", GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVDSTALPHA, GX_LO_COPY, true, false, true,
                 false, GX_ALWAYS, GX_FOG_NONE},
        FlatCase{"alpha blend, fog", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY, true, true, false, true,
                 GX_ALWAYS, GX_FOG_ORTHO_LIN},
        FlatCase{"logic and into alpha", GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_AND, false, true, true, false,
                 GX_ALWAYS, GX_FOG_NONE},
        FlatCase{"subtract", GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, true, true, false, false, GX_ALWAYS,
                 GX_FOG_NONE},
        // Depth written before the alpha compare kills every pixel, colour never.
        FlatCase{"alpha fails after early depth", GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, true, true, true,
                 true, GX_GREATER, GX_FOG_NONE},
        FlatCase{"alpha fails before late depth", GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, true, true, false,
                 true, GX_GREATER, GX_FOG_NONE},
        FlatCase{"alpha passes", GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, true, true, true, true, GX_GEQUAL,
                 GX_FOG_PERSP_LIN}));

}  // namespace
