// The raster threads: pictures do not depend on how many threads draw them, and
// queued drawing sees the textures as they were when it was submitted.
#include <algorithm>

#include "sdk/gx/tests/gxfixture.h"
#include "sdk/gx/tests/randomScene.h"
#include "sdk/os/os.h"

namespace {

using gxtest::efb;
using gxtest::GxFixture;
using gxtest::Rgba;

// What one drawing left: its picture's fingerprint and the triangles and
// pixels it added to the counters since `before`.
struct Drawn {
  u64 print, triangles, pixels;
};
Drawn drawnSince(const GXHostStats& before) {
  const GXHostStats after = gxHostStats();
  return {gxtest::efbFingerprint(), after.triangles - before.triangles, after.pixels - before.pixels};
}
// The drawing at one thread and at eight alike, picture and counters.
void expectAlike(const Drawn (&d)[2]) {
  EXPECT_EQ(d[0].print, d[1].print);
  EXPECT_EQ(d[0].triangles, d[1].triangles);
  EXPECT_EQ(d[0].pixels, d[1].pixels);
}

struct GxThreads : GxFixture {
  static void restart(int threads) {
    host::reset();
    host::settings().rasterThreads = threads;
    GXInit(fifo, sizeof fifo);
    GXSetCopyClear({10, 20, 30, 127}, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, 640, 528);
    GXSetDispCopyDst(640, 528);
    static u8 scratch[640 * 528 * 2];
    GXCopyDisp(scratch, GX_TRUE);
  }
  // Flat 2D triangles of vertex colour blended over the frame, no depth, no culling.
  static void restartBlending2D(int threads) {
    restart(threads);
    vertexColour();
    use2D();
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
  }
};

TEST_F(GxThreads, RandomScenesDrawTheSameAtOneAndEightThreads) {
  for (u32 seed = 1; seed <= 16; ++seed) {
    u64 print[2];
    for (int i = 0; i < 2; ++i) {
      restart(i ? 8 : 1);
      gxtest::drawRandomScene(seed);
      print[i] = gxtest::efbFingerprint();
    }
    EXPECT_EQ(print[0], print[1]) << "seed " << seed;
  }
}

// Enough batches to fill several work sets, each under its own viewport,
// scissor and cull mode, with lines and points among large triangles that cross
// many tiles and a read of the frame halfway: the threads set every primitive up
// as it stood when it was submitted.
TEST_F(GxThreads, BatchesAcrossManyWorkSetsDrawTheSameAtOneAndEightThreads) {
  u64 print[2];
  for (int i = 0; i < 2; ++i) {
    restart(i ? 8 : 1);
    vertexColour();
    use2D();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    gxtest::SceneRandom r(99);
    const auto vertex = [&r] {
      GXPosition3f32(r.range(-60, 700), r.range(-60, 590), r.range(-1, 0));
      GXColor4u8(r.byte(), r.byte(), r.byte(), 255);
    };
    for (int batch = 0; batch < 80; ++batch) {
      GXSetViewport(r.range(-40, 40), r.range(-40, 40), r.range(560, 700), r.range(420, 560), 0, 1);
      GXSetScissor(u32(r.below(100)), u32(r.below(100)), u32(400 + r.below(240)), u32(300 + r.below(228)));
      GXSetCullMode(GXCullMode(r.below(4)));
      GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 40);
      for (int v = 0; v < 40; ++v) vertex();
      GXBegin(batch % 2 ? GX_LINES : GX_POINTS, GX_VTXFMT0, 4);
      for (int v = 0; v < 4; ++v) vertex();
      if (batch == 40) (void)gxHostEfbPixel(320, 240);
    }
    print[i] = gxtest::efbFingerprint();
  }
  EXPECT_EQ(print[0], print[1]);
}

// Lit, indexed strips and fans of hundreds of vertices, under perspective, that
// cross the near plane and the guard band, each drawn from arrays rewritten
// right after it: the raster threads transform and clip the vertices as they
// were given, exactly as one thread does at once, and the counters agree.
TEST_F(GxThreads, LongLitIndexedPrimitivesDrawTheSameAtOneAndEightThreads) {
  constexpr int kVerts = 300;
  static float pos[kVerts * 3], nrm[kVerts * 3];
  Drawn drawn[2];
  for (int i = 0; i < 2; ++i) {
    restart(i ? 8 : 1);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Mtx44 p;
    C_MTXPerspective(p, 60, 4.f / 3.f, 1, 40);
    GXSetProjection(p, GX_PERSPECTIVE);
    Mtx m;
    PSMTXIdentity(m);
    GXLoadPosMtxImm(m, GX_PNMTX0);
    GXLoadNrmMtxImm(m, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXLightObj light{};
    GXInitLightPos(&light, 3, 4, 2);
    GXInitLightColor(&light, {255, 220, 180, 255});
    GXInitLightAttnK(&light, 1, 0.05f, 0);
    GXInitLightSpot(&light, 90, GX_SP_OFF);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChanAmbColor(GX_COLOR0A0, {40, 30, 20, 255});
    GXSetChanMatColor(GX_COLOR0A0, {250, 240, 230, 255});
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetArray(GX_VA_POS, pos, 12);
    GXSetArray(GX_VA_NRM, nrm, 12);
    gxtest::SceneRandom r(31);
    const GXHostStats before = gxHostStats();
    for (int batch = 0; batch < 12; ++batch) {
      // A ribbon winding from behind the eye to far beyond the sides.
      const float z0 = r.range(-8, 2), x0 = r.range(-6, 6), y0 = r.range(-4, 4);
      for (int v = 0; v < kVerts; ++v) {
        const float t = float(v / 2) / float(kVerts / 2);
        pos[3 * v] = x0 + 30 * (t - 0.5f) + r.range(-0.3f, 0.3f);
        pos[3 * v + 1] = y0 + (v % 2 ? 0.8f : -0.8f) + r.range(-0.3f, 0.3f);
        pos[3 * v + 2] = z0 - 12 * t + r.range(-0.3f, 0.3f);
        for (int c = 0; c < 3; ++c) nrm[3 * v + c] = r.range(-1, 1);
      }
      const bool fan = batch % 3 == 2;
      GXBegin(fan ? GX_TRIANGLEFAN : GX_TRIANGLESTRIP, GX_VTXFMT0, kVerts);
      for (int v = 0; v < kVerts; ++v) {
        GXPosition1x16(u16(v));
        GXPosition1x16(u16(v));
      }
      std::fill(std::begin(pos), std::end(pos), 0.f);  // nothing drawn reads these
      std::fill(std::begin(nrm), std::end(nrm), 1.f);
      GXSetCullMode(GXCullMode(batch % 3));
    }
    drawn[i] = drawnSince(before);
  }
  expectAlike(drawn);
  EXPECT_GT(drawn[0].pixels, 20000u) << "the ribbons cover a good part of the frame";
}

// Large batches that each fill a work set on their own, by turns in the left and
// right halves of the frame and blended over what is there: a tile is drawn by
// every other set and empty in the ones between, and still sees its sets in the
// order they were submitted.
TEST_F(GxThreads, SetsThatSkipATileDrawItInOrder) {
  u64 print[2];
  for (int i = 0; i < 2; ++i) {
    restartBlending2D(i ? 8 : 1);
    gxtest::SceneRandom r(7);
    for (int batch = 0; batch < 24; ++batch) {
      const float x0 = batch % 2 ? 330.f : 0.f;
      constexpr int kTriangles = 600;  // above what starts a set of its own
      GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * kTriangles);
      for (int t = 0; t < kTriangles; ++t) {
        const float x = x0 + r.range(0, 280), y = r.range(0, 500);
        const u8 c[3] = {r.byte(), r.byte(), r.byte()};
        for (int v = 0; v < 3; ++v) {
          GXPosition3f32(x + r.range(0, 30), y + r.range(0, 30), 0);
          GXColor4u8(c[0], c[1], c[2], 160);
        }
      }
    }
    print[i] = gxtest::efbFingerprint();
  }
  EXPECT_EQ(print[0], print[1]);
}

// Tiny blended draws each read back at once (drawn by the submitting thread)
// between large ones that keep sets waiting for the threads while more are
// filed: every pixel still sees its writes in submission order, and the
// counters agree.
TEST_F(GxThreads, SmallDrawsReadAtOnceBetweenLargeOnesDrawTheSame) {
  Drawn drawn[2];
  for (int i = 0; i < 2; ++i) {
    restartBlending2D(i ? 8 : 1);
    gxtest::SceneRandom r(23);
    const GXHostStats before = gxHostStats();
    for (int batch = 0; batch < 30; ++batch) {
      const int triangles = batch % 3 ? 3000 : 2;
      const float size = batch % 3 ? 24.f : 12.f;
      GXBegin(GX_TRIANGLES, GX_VTXFMT0, u16(3 * triangles));
      for (int t = 0; t < triangles; ++t) {
        const float x = r.range(0, 620), y = r.range(0, 500);
        const u8 c[3] = {r.byte(), r.byte(), r.byte()};
        for (int v = 0; v < 3; ++v) {
          GXPosition3f32(x + r.range(0, size), y + r.range(0, size), 0);
          GXColor4u8(c[0], c[1], c[2], 150);
        }
      }
      if (batch % 3 == 0) (void)gxHostEfbPixel(320, 240);
    }
    drawn[i] = drawnSince(before);
  }
  expectAlike(drawn);
}

// The eight-lane routines shade what the four-lane ones do, pixel for pixel.
TEST_F(GxThreads, RandomScenesDrawTheSameInFourAndEightLanes) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here: only the four-lane routines run";
  for (u32 seed = 1; seed <= 16; ++seed) {
    u64 print[2];
    for (int i = 0; i < 2; ++i) {
      restart(1);
      host::settings().rasterAvx2 = i == 1;
      gxtest::drawRandomScene(seed);
      print[i] = gxtest::efbFingerprint();
    }
    EXPECT_EQ(print[0], print[1]) << "seed " << seed;
  }
}

// A fan of thin triangles from the middle of the buffer to every seventh pixel
// of its border, added up with blending: each pixel is covered by exactly one
// triangle. The routines pack the short spans of several rows into one pass and
// the eight-lane ones store each row's run with a masked store (on the top row
// a run may start in a late lane, its store's origin before the buffer; on the
// bottom row one may end at the buffer's end); the tiles' seams cut the spans
// again at eight threads. Every pixel is written once, in each routine.
TEST_F(GxThreads, ThinTrianglesWriteEveryPixelOnceInEveryRoutine) {
  constexpr int kW = 640, kH = 528, kStep = 7;
  std::vector<std::pair<float, float>> rim;
  for (int x = 0; x < kW; x += kStep) rim.emplace_back(float(x), 0.f);
  for (int y = 0; y < kH; y += kStep) rim.emplace_back(float(kW), float(y));
  for (int x = kW; x > 0; x -= kStep) rim.emplace_back(float(x), float(kH));
  for (int y = kH; y > 0; y -= kStep) rim.emplace_back(0.f, float(y));
  rim.push_back(rim.front());
  for (int threads : {1, 8})
    for (bool wide : {false, true}) {
      if (wide && !__builtin_cpu_supports("avx2")) continue;
      SCOPED_TRACE(testing::Message() << threads << " threads, " << (wide ? "eight" : "four") << " lanes");
      restart(threads);
      host::settings().rasterAvx2 = wide;
      vertexColour();
      Mtx44 p;
      C_MTXOrtho(p, 0, kH, 0, kW, 0, 1);
      GXSetProjection(p, GX_ORTHOGRAPHIC);
      GXSetViewport(0, 0, kW, kH, 0, 1);
      GXSetScissor(0, 0, kW, kH);
      Mtx m;
      PSMTXIdentity(m);
      GXLoadPosMtxImm(m, GX_PNMTX0);
      GXSetCurrentMtx(GX_PNMTX0);
      GXSetCullMode(GX_CULL_NONE);
      GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
      GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
      static u8 scratch[kW * kH * 2];
      GXCopyDisp(scratch, GX_TRUE);
      const u64 before = gxHostStats().pixels;
      GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, u16(rim.size() + 1));
      for (std::size_t i = 0; i <= rim.size(); ++i) {
        const auto [x, y] = i ? rim[i - 1] : std::pair{kW / 2.f, kH / 2.f};
        GXPosition3f32(x, y, -0.5f);
        GXColor4u8(8, 8, 8, 8);
      }
      int wrong = 0;  // the colour counts the writes; the format keeps no alpha
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if (const Rgba c = efb(x, y); (c.r != 8 || c.g != 8 || c.b != 8) && wrong++ < 5)
            ADD_FAILURE() << "pixel " << x << ", " << y << ": " << c;
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(gxHostStats().pixels - before, u64(kW) * kH);
    }
}

// The stage count: one, or two where the first stage wrote REG0 and a
// second passes REG0 on unchanged.
void passOnFromRegister(bool viaRegister) {
  GXSetNumTevStages(viaRegister ? 2 : 1);
  if (!viaRegister) return;
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// One stage that multiplies two byte inputs (texture, rasterised colour, konst,
// any swap) is shaded by a shorter path, and texture times rasterised colour
// component for component (either order, swaps the identity or not, a channel
// the vertices may lack) by a shorter one still; the general combine, reached
// by leaving the product in REG0 for a second stage to pass on, gives the same
// pixels.
void productStage(gxtest::SceneRandom& r, bool viaRegister, bool modulate) {
  const GXTevColorArg colour[] = {GX_CC_TEXC, GX_CC_RASC, GX_CC_TEXA, GX_CC_RASA, GX_CC_KONST};
  const GXTevAlphaArg alpha[] = {GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST};
  const int kinds = modulate ? 2 : 5;
  const int first = r.below(kinds), firstAlpha = r.below(modulate ? 2 : 3);
  const GXTevColorArg cb = colour[first], cc = colour[modulate ? 1 - first : r.below(kinds)];
  const GXTevAlphaArg ab = alpha[firstAlpha], ac = alpha[modulate ? 1 - firstAlpha : r.below(3)];
  const GXBool clamp = GXBool(r.below(2));
  const GXTevRegID out = viaRegister ? GX_TEVREG0 : GX_TEVPREV;
  if (modulate) {
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumChans(u8(1 + r.below(2)));
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, u32(r.below(4)), r.below(4) ? GX_COLOR0A0 : GX_COLOR1A1);
    const bool identity = r.below(2);
    GXSetTevSwapMode(GX_TEVSTAGE0, identity ? GX_TEV_SWAP0 : GXTevSwapSel(r.below(4)),
                     identity ? GX_TEV_SWAP0 : GXTevSwapSel(r.below(4)));
  }
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, cb, cc, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, ab, ac, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, out);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, out);
  passOnFromRegister(viaRegister);
}

// One stage each of whose components is one byte input alone (texture,
// rasterised colour, konst or a constant, as a with c zero, as b with c one, or
// as d), also a shorter path; in REG0 and passed on by a second stage, the
// general combine.
void copyStage(gxtest::SceneRandom& r, bool viaRegister) {
  const GXTevColorArg colour[] = {GX_CC_TEXC, GX_CC_RASC, GX_CC_TEXA, GX_CC_RASA, GX_CC_KONST, GX_CC_ONE, GX_CC_HALF, GX_CC_ZERO};
  const GXTevAlphaArg alpha[] = {GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO};
  const GXTevColorArg c = colour[r.below(8)];
  const GXTevAlphaArg a = alpha[r.below(4)];
  switch (r.below(3)) {
    case 0: GXSetTevColorIn(GX_TEVSTAGE0, c, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO); break;
    case 1: GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, c, GX_CC_ONE, GX_CC_ZERO); break;
    default: GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c); break;
  }
  switch (r.below(2)) {
    case 0: GXSetTevAlphaIn(GX_TEVSTAGE0, a, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO); break;
    default: GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a); break;
  }
  const GXBool clamp = GXBool(r.below(2));
  const GXTevRegID out = viaRegister ? GX_TEVREG0 : GX_TEVPREV;
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, out);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, out);
  passOnFromRegister(viaRegister);
}

TEST_F(GxThreads, ProductAndCopyStagesDrawAsTheGeneralCombine) {
  using Adjust = void (*)(gxtest::SceneRandom&);
  struct Shape {
    const char* name;
    Adjust single, viaRegister;
  };
  const Shape shapes[] = {
      {"any product", [](gxtest::SceneRandom& r) { productStage(r, false, false); },
       [](gxtest::SceneRandom& r) { productStage(r, true, false); }},
      {"texture times colour", [](gxtest::SceneRandom& r) { productStage(r, false, true); },
       [](gxtest::SceneRandom& r) { productStage(r, true, true); }},
      {"one input copied", [](gxtest::SceneRandom& r) { copyStage(r, false); },
       [](gxtest::SceneRandom& r) { copyStage(r, true); }},
  };
  for (const Shape& shape : shapes)
    for (u32 seed = 1; seed <= 6; ++seed) {
      u64 print[2];
      for (int i = 0; i < 2; ++i) {
        restart(1);
        gxtest::drawRandomScene(seed, i ? shape.viaRegister : shape.single);
        print[i] = gxtest::efbFingerprint();
      }
      EXPECT_EQ(print[0], print[1]) << shape.name << ", seed " << seed;
    }
}

// A stage that only copies a byte input (texture, rasterised colour, konst)
// into a register hands later stages that input in its place, while the input
// still holds it; a later stage that samples another map, reads another colour
// channel or konst refills it. The same copy as a subtraction of zero (not a
// plain add, so never handed on) draws the same pixels.
void copiedIntoRegister(gxtest::SceneRandom& r, bool subtract) {
  const GXTevColorArg colour[] = {GX_CC_TEXC, GX_CC_RASC, GX_CC_KONST, GX_CC_TEXA};
  const GXTevAlphaArg alpha[] = {GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST};
  const GXChannelID chans[] = {GX_COLOR0A0, GX_COLOR1A1};
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  GXSetNumChans(2);
  const GXTevColorArg c = colour[r.below(4)];
  const GXTevAlphaArg a = alpha[r.below(3)];
  const GXTevOp op = subtract ? GX_TEV_SUB : GX_TEV_ADD;
  for (int st = 0; st < 2; ++st) {  // the copy, then a stage that may refill its input
    const GXTevStageID id = GXTevStageID(st);
    GXSetTevOrder(id, GX_TEXCOORD0, u32(r.below(4)), chans[r.below(2)]);
    GXSetTevKColorSel(id, GXTevKColorSel(GX_TEV_KCSEL_K0 + r.below(4)));
    GXSetTevKAlphaSel(id, GXTevKAlphaSel(GX_TEV_KASEL_K0_A + r.below(4)));
    GXSetTevSwapMode(id, GX_TEV_SWAP0, GX_TEV_SWAP0);
  }
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a);
  GXSetTevColorOp(GX_TEVSTAGE0, op, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, op, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG0);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, colour[r.below(4)], GX_CC_HALF, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, alpha[r.below(3)], GX_CA_KONST, GX_CA_ZERO);
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_C0, GX_CC_CPREV, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_A0, GX_CA_APREV, GX_CA_ZERO);
  for (const GXTevStageID id : {GX_TEVSTAGE1, GX_TEVSTAGE2}) {
    GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
  GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetNumTevStages(3);
}

TEST_F(GxThreads, InputsCopiedIntoARegisterDrawAsTheRegister) {
  for (u32 seed = 1; seed <= 8; ++seed) {
    u64 print[2];
    for (int i = 0; i < 2; ++i) {
      restart(1);
      gxtest::drawRandomScene(seed, i ? +[](gxtest::SceneRandom& r) { copiedIntoRegister(r, true); }
                                      : +[](gxtest::SceneRandom& r) { copiedIntoRegister(r, false); });
      print[i] = gxtest::efbFingerprint();
    }
    EXPECT_EQ(print[0], print[1]) << "seed " << seed;
  }
}

// Between two draws the texture changes under GX; the first draw, still queued,
// shows the texels it was submitted with.
TEST_F(GxThreads, QueuedDrawsKeepTheTexturesTheyWereGiven) {
  struct Case {
    const char* name;
    void (*change)(u8* image, u8* tlut);
  };
  const Case cases[] = {
      {"image rewritten and flushed",
       [](u8* image, u8*) {
         std::fill_n(image, 32, u8(200));
         DCFlushRange(image, 32);
       }},
      {"palette loaded again",
       [](u8*, u8* tlut) {
         tlut[0] = 255, tlut[1] = 40;  // entry 0: alpha 255, intensity 40
         GXTlutObj t;
         GXInitTlutObj(&t, tlut, GX_TL_IA8, 256);
         GXLoadTlut(&t, GX_TLUT0);
       }},
      {"texture cache invalidated",
       [](u8* image, u8*) {
         std::fill_n(image, 32, u8(200));
         GXInvalidateTexAll();
       }},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 8}) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads");
      GxFixture::SetUp();
      host::settings().rasterThreads = threads;
      alignas(32) static u8 image[8 * 4];
      alignas(32) static u8 tlut[512];
      std::fill_n(image, sizeof image, u8(0));
      std::fill_n(tlut, sizeof tlut, u8(0));
      tlut[0] = 255, tlut[1] = 90;
      GXTlutObj t;
      GXInitTlutObj(&t, tlut, GX_TL_IA8, 256);
      GXLoadTlut(&t, GX_TLUT0);
      GXTexObj obj;
      GXInitTexObjCI(&obj, image, 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
      GXLoadTexObj(&obj, GX_TEXMAP0);
      textured();
      texQuad(0, 0, 8, 4, 0, 0, 1, 1);
      c.change(image, tlut);
      GXLoadTexObj(&obj, GX_TEXMAP0);
      texQuad(100, 0, 108, 4, 0, 0, 1, 1);
      EXPECT_EQ(efb(2, 2), (Rgba{90, 90, 90, 255})) << "the first quad";
      EXPECT_NE(efb(102, 2), (Rgba{90, 90, 90, 255})) << "the second quad";
    }
  }
}

}  // namespace
