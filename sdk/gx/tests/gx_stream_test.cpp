// The command stream: display lists replay what immediate drawing draws, with
// the console's size profile, and vertex arrays are read when a draw executes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "sdk/gx/tests/gxfixture.h"
#include "sdk/gx/tests/randomScene.h"
#include "sdk/host/host.h"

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

// Each draw decodes with the descriptors, formats and arrays set before it.
TEST_F(GxStream, EachDrawReadsTheVertexDescriptionOfItsTime) {
  indexed();
  drawIndexed();
  EXPECT_NE(efb(15, 20), (Rgba{60, 60, 60, 60}));
  u8 other[8][4];
  std::fill(&other[0][0], &other[0][0] + sizeof other, u8(60));
  GXSetArray(GX_VA_CLR0, other, 4);
  drawIndexed();
  EXPECT_EQ(efb(15, 20), (Rgba{60, 60, 60, 60})) << "another array";
  GXSetVtxDesc(GX_VA_CLR0, GX_NONE);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  for (u8 i : {0, 1, 2}) GXPosition1x8(i);
  EXPECT_EQ(efb(15, 20), (Rgba{255, 255, 255, 255})) << "no colour";
}

TEST_F(GxStream, DirectVerticesRecordTheirBytes) {
  alignas(32) static u8 list[256];
  GXBeginDisplayList(list, sizeof list);
  quad(0, 0, 8, 8, -0.5f, {1, 2, 3, 4});
  EXPECT_EQ(GXEndDisplayList(), 96u) << "3 + 4 x 16 bytes, padded";
  GXCallDisplayList(list, 96);
  EXPECT_EQ(countPixels({1, 2, 3, 4}), 64);
}

// Vertex colours in every format: packed channels widen to eight bits by
// repeating their high bits, alpha is 255 where the format has none, and each
// vertex takes just its format's bytes.
TEST_F(GxStream, VertexColourFormatsUnpackToEightBits) {
  const struct {
    const char* name;
    GXCompType type;
    std::vector<u8> bytes;
    Rgba expected;
  } cases[] = {
      {"RGB565 red", GX_RGB565, {0xF8, 0x00}, {255, 0, 0, 255}},
      {"RGB565 green", GX_RGB565, {0x07, 0xE0}, {0, 255, 0, 255}},
      {"RGB565 middle", GX_RGB565, {0x84, 0x10}, {132, 130, 132, 255}},
      {"RGBA4", GX_RGBA4, {0xF0, 0xA5}, {255, 0, 170, 85}},
      {"RGBA6", GX_RGBA6, {0xFC, 0x08, 0x10}, {255, 0, 130, 65}},
      {"RGB8", GX_RGB8, {1, 2, 3}, {1, 2, 3, 255}},
      {"RGBX8", GX_RGBX8, {1, 2, 3, 9}, {1, 2, 3, 255}},
      {"RGBA8", GX_RGBA8, {1, 2, 3, 9}, {1, 2, 3, 9}},
  };
  for (const auto& c : cases) {
    clear({0, 0, 0, 0});
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, c.type, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (const auto& [x, y] : {std::pair{10.f, 10.f}, {50.f, 10.f}, {50.f, 50.f}, {10.f, 50.f}}) {
      GXPosition3f32(x, y, -0.5f);
      gxWriteBytes(c.bytes.data(), u32(c.bytes.size()));
    }
    EXPECT_EQ(efb(30, 30), c.expected) << c.name;
    EXPECT_EQ(countPixels(c.expected), 40 * 40) << c.name;
  }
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

// Bytes written with no primitive open or past the announced vertices are
// dropped, a primitive cut short by the next GXBegin draws nothing, and a
// display list takes no byte past its size or its end.
TEST_F(GxStream, StrayBytesAreDropped) {
  GXPosition3f32(100, 100, -0.5f);  // before any GXBegin
  GXColor4u8(9, 9, 9, 9);
  quad(0, 0, 8, 8, -0.5f, {1, 2, 3, 4});
  EXPECT_EQ(countPixels({1, 2, 3, 4}), 64) << "after writes with nothing open";

  // The last vertex and more in one write: the rest does not start the next primitive.
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3f32(20, 0, -0.5f);
  GXColor4u8(5, 6, 7, 8);
  GXPosition3f32(28, 0, -0.5f);
  GXColor4u8(5, 6, 7, 8);
  struct {
    float pos[3];
    u8 clr[4];
    float more[4];
  } last = {{28, 8, -0.5f}, {5, 6, 7, 8}, {40, 40, -0.5f, 0}};
  gxWriteBytes(&last, sizeof last);
  quad(40, 0, 48, 8, -0.5f, {2, 2, 2, 2});
  EXPECT_EQ(countPixels({5, 6, 7, 8}), 36) << "the triangle";
  EXPECT_EQ(countPixels({2, 2, 2, 2}), 64) << "the quad after it";

  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(60, 0, -0.5f);
  GXColor4u8(3, 3, 3, 3);
  quad(70, 0, 78, 8, -0.5f, {4, 4, 4, 4});
  EXPECT_EQ(countPixels({3, 3, 3, 3}), 0) << "cut short";
  EXPECT_EQ(countPixels({4, 4, 4, 4}), 64) << "the next primitive";

  alignas(32) static u8 list[128];
  std::memset(list, 0xCC, sizeof list);
  GXBeginDisplayList(list, 64);
  quad(0, 0, 8, 8, -0.5f, {1, 2, 3, 4});  // 67 bytes
  EXPECT_EQ(GXEndDisplayList(), 0u);
  EXPECT_EQ(std::count(list + 64, list + 128, 0xCC), 64) << "past the list's size";

  std::memset(list, 0xCC, sizeof list);
  GXBeginDisplayList(list, sizeof list);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 0);
  ASSERT_EQ(GXEndDisplayList(), 32u);
  GXPosition3f32(1, 1, -0.5f);
  GXColor4u8(1, 1, 1, 1);
  EXPECT_EQ(std::count(list + 32, list + 128, 0xCC), 96) << "after the list's end";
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

// ---- Random vertex formats under random lighting ---------------------------------------
// Each attribute given directly or through an array (8- or 16-bit indices, padded
// strides), in every component type with fractional bits; lights with spot and
// distance attenuation; channels lit from the vertex or the registers; texture
// coordinates generated from positions, normals, coordinates and colours through
// matrices. Primitives run past the transform's batches of 64 vertices.
namespace {

struct Encoder {
  gxtest::SceneRandom& r;
  // v as one component of the given type and fraction, appended to out.
  static void put(std::vector<u8>& out, float v, u8 type, u8 frac) {
    const float scaled = std::ldexp(v, frac);
    const auto clampTo = [&](float lo, float hi) { return std::lround(std::clamp(scaled, lo, hi)); };
    u8 b[4];
    int n = 1;
    switch (type) {
      case GX_U8: b[0] = u8(clampTo(0, 255)); break;
      case GX_S8: b[0] = u8(s8(clampTo(-128, 127))); break;
      case GX_U16: { u16 x = u16(clampTo(0, 65535)); std::memcpy(b, &x, 2); n = 2; break; }
      case GX_S16: { s16 x = s16(clampTo(-32768, 32767)); std::memcpy(b, &x, 2); n = 2; break; }
      default: std::memcpy(b, &v, 4); n = 4; break;
    }
    out.insert(out.end(), b, b + n);
  }
};

struct RandomFormat {
  static constexpr int kAttrs[] = {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2};
  static constexpr int kArray = 200;  // elements per array
  u8 desc[GX_VA_MAX_ATTR] = {}, type[GX_VA_MAX_ATTR] = {}, cnt[GX_VA_MAX_ATTR] = {}, frac[GX_VA_MAX_ATTR] = {};
  std::vector<u8> arrays[GX_VA_MAX_ATTR];
  u8 stride[GX_VA_MAX_ATTR] = {};

  static int comps(int a, u8 cnt) { return a == GX_VA_POS ? 2 + cnt : a == GX_VA_NRM ? 3 : 1 + cnt; }
  static bool colour(int a) { return a == GX_VA_CLR0 || a == GX_VA_CLR1; }

  // One attribute's data: a point in a box, a unit-ish normal, random colour bytes.
  void element(gxtest::SceneRandom& r, int a, std::vector<u8>& out) const {
    if (colour(a)) {
      const int size = type[a] == GX_RGB565 || type[a] == GX_RGBA4 ? 2 : type[a] == GX_RGB8 || type[a] == GX_RGBA6 ? 3 : 4;
      for (int i = 0; i < size; ++i) out.push_back(r.byte());
      return;
    }
    for (int c = 0; c < comps(a, cnt[a]); ++c) {
      const float v = a == GX_VA_POS ? r.range(-2.5f, 2.5f) : a == GX_VA_NRM ? r.range(-1, 1) : r.range(-2, 3);
      Encoder::put(out, v, type[a], frac[a]);
    }
  }

  explicit RandomFormat(gxtest::SceneRandom& r) {
    for (int a : kAttrs) {
      // Positions and the first coordinate are always there, so a colour is never
      // the last attribute of a vertex.
      desc[a] = u8(a == GX_VA_POS || a == GX_VA_TEX0 ? 1 + r.below(3) : r.below(4));
      if (colour(a)) {
        type[a] = u8(r.below(6));
      } else {
        type[a] = u8(r.below(5) == 0 ? GX_F32 : r.below(4));
        frac[a] = type[a] == GX_F32 ? 0 : u8(type[a] <= GX_S8 ? r.below(6) : r.below(13));
      }
      cnt[a] = u8(r.below(4) != 0);
      GXSetVtxDesc(GXAttr(a), GXAttrType(desc[a]));
      GXSetVtxAttrFmt(GX_VTXFMT3, GXAttr(a), GXCompCnt(cnt[a]), GXCompType(type[a]), frac[a]);
      if (desc[a] >= GX_INDEX8) {
        std::vector<u8> one;
        element(r, a, one);
        stride[a] = u8(one.size() + std::size_t(r.below(3)) * 2);
        arrays[a].resize(std::size_t(stride[a]) * kArray);
        for (int i = 0; i < kArray; ++i) {
          one.clear();
          element(r, a, one);
          std::copy(one.begin(), one.end(), arrays[a].begin() + i * stride[a]);
        }
        GXSetArray(GXAttr(a), arrays[a].data(), stride[a]);
      }
    }
  }

  void vertex(gxtest::SceneRandom& r) const {
    for (int a : kAttrs) {
      std::vector<u8> bytes;
      if (desc[a] == GX_DIRECT) {
        element(r, a, bytes);
      } else if (desc[a] == GX_INDEX8) {
        bytes.push_back(u8(r.below(kArray)));
      } else if (desc[a] == GX_INDEX16) {
        const u16 i = u16(r.below(kArray));
        bytes.resize(2);
        std::memcpy(bytes.data(), &i, 2);
      }
      if (!bytes.empty()) gxWriteBytes(bytes.data(), u32(bytes.size()));
    }
  }
};

void randomLighting(gxtest::SceneRandom& r) {
  for (int i = 0; i < 8; ++i) {
    // The draws run from the last argument to the first: the stored pictures
    // were made that way.
    GXLightObj l{};
    const float pz = r.range(-12, 4), py = r.range(-10, 10), px = r.range(-10, 10);
    GXInitLightPos(&l, px, py, pz);
    const float dz = r.range(-1, 1), dy = r.range(-1, 1), dx = r.range(-1, 1);
    GXInitLightDir(&l, dx, dy, dz);
    GXInitLightColor(&l, r.color());
    const float a2 = r.range(-1, 1), a1 = r.range(-1, 1), a0 = r.range(-1, 1);
    GXInitLightAttnA(&l, a0, a1, a2);
    const float k2 = r.below(2) ? r.range(0, 0.05f) : 0, k1 = r.range(0, 0.3f), k0 = r.below(6) ? r.range(0, 1) : 0;
    GXInitLightAttnK(&l, k0, k1, k2);
    GXLoadLightObjImm(&l, GXLightID(1 << i));
  }
  GXSetNumChans(u8(r.below(3)));
  const GXChannelID ids[] = {GX_COLOR0, GX_COLOR1, GX_ALPHA0, GX_ALPHA1, GX_COLOR0A0, GX_COLOR1A1};
  for (int k = 0; k < 4; ++k) {
    const GXAttnFn attn = GXAttnFn(r.below(3));
    const GXDiffuseFn diffuse = GXDiffuseFn(r.below(3));
    const u32 lights = r.byte();
    const GXColorSrc mat = GXColorSrc(r.below(2)), amb = GXColorSrc(r.below(2));
    const GXBool enable = GXBool(r.below(4) != 0);
    GXSetChanCtrl(ids[r.below(6)], enable, amb, mat, lights, diffuse, attn);
  }
  for (GXChannelID c : {GX_COLOR0A0, GX_COLOR1A1}) {
    GXSetChanAmbColor(c, r.color());
    GXSetChanMatColor(c, r.color());
  }
}

// Texture coordinates and the stages that show them: each stage adds the
// channel's colour times its lookup to the previous stage's.
void randomTexturing(gxtest::SceneRandom& r) {
  alignas(32) static u8 texels[16 * 16 * 4];
  static GXTexObj obj;
  for (u8& b : texels) b = r.byte();
  GXInitTexObj(&obj, texels, 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  for (u32 m : {GX_TEXMTX0, GX_TEXMTX1}) {
    Mtx t;
    for (auto& row : t)
      for (float& v : row) v = r.range(-1.5f, 1.5f);
    GXLoadTexMtxImm(t, m, GX_MTX3x4);
  }
  const int gens = r.below(5);
  GXSetNumTexGens(u8(gens));
  const GXTexGenSrc srcs[] = {GX_TG_POS, GX_TG_NRM, GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX5, GX_TG_COLOR0, GX_TG_COLOR1};
  const u32 mtxs[] = {GX_IDENTITY, GX_TEXMTX0, GX_TEXMTX1, GX_PNMTX1};
  for (int t = 0; t < gens; ++t) {
    const GXTexGenType type = r.below(6) == 0 ? GX_TG_SRTG : r.below(2) ? GX_TG_MTX2x4 : GX_TG_MTX3x4;
    const u32 mtx = mtxs[r.below(4)];
    GXSetTexCoordGen(GXTexCoordID(t), type, srcs[r.below(8)], mtx);
  }
  const int stages = std::max(gens, 1);
  GXSetNumTevStages(u8(stages));
  for (int s = 0; s < stages; ++s) {
    const GXTevStageID st = GXTevStageID(s);
    GXSetTevOrder(st, gens ? GXTexCoordID(s) : GX_TEXCOORD_NULL, gens ? GX_TEXMAP0 : GX_TEXMAP_NULL,
                  s % 2 ? GX_COLOR1A1 : GX_COLOR0A0);
    GXSetTevColorIn(st, GX_CC_ZERO, gens ? GX_CC_TEXC : GX_CC_ONE, GX_CC_RASC, s ? GX_CC_CPREV : GX_CC_ZERO);
    GXSetTevAlphaIn(st, GX_CA_ZERO, gens ? GX_CA_TEXA : GX_CA_KONST, GX_CA_RASA, s ? GX_CA_APREV : GX_CA_ZERO);
    GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  }
}

// Draws the scene of `seed`; `format` keeps the arrays it reads.
void drawRandomVertices(u32 seed, std::unique_ptr<RandomFormat>& format) {
  gxtest::SceneRandom r(seed);
  Mtx44 p;
  C_MTXPerspective(p, 60, 4.f / 3.f, 1, 40);
  GXSetProjection(p, GX_PERSPECTIVE);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetCullMode(GX_CULL_NONE);
  const u32 slot = u32(r.below(3)) * 3;
  Mtx mv, nm;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      mv[i][j] = (i == j ? 1.f : 0.f) + r.range(-0.3f, 0.3f);
      nm[i][j] = r.range(-1, 1);
    }
  mv[2][3] = -7;
  GXLoadPosMtxImm(mv, slot);
  GXLoadNrmMtxImm(nm, slot);
  GXSetCurrentMtx(slot);
  randomLighting(r);
  randomTexturing(r);
  GXClearVtxDesc();
  format = std::make_unique<RandomFormat>(r);
  const RandomFormat& f = *format;
  const GXPrimitive kinds[] = {GX_TRIANGLES, GX_TRIANGLESTRIP, GX_QUADS, GX_TRIANGLEFAN, GX_LINES, GX_POINTS};
  for (int k = 0; k < 4; ++k) {
    const GXPrimitive kind = kinds[r.below(6)];
    const int n = r.below(3) ? 3 + r.below(70) : 64 + r.below(90);
    GXBegin(kind, GX_VTXFMT3, u16(n));
    for (int i = 0; i < n; ++i) f.vertex(r);
  }
}

// Pictures of the random scenes as this stand-in first drew them, one vertex at
// a time; immediate drawing and display lists both draw them.
TEST_F(GxStream, RandomVertexFormatsAndLightingDrawAsBefore) {
  const std::pair<u32, u64> cases[] = {
      {1, 0xc574f754a6d6522bull}, {2, 0x451bff132f90ac58ull}, {3, 0xd7f00337fe854383ull},
      {4, 0xdf0f03f8fe854383ull}, {5, 0xe90e924973cdca45ull}, {6, 0x22d0edb3f2fdbb5cull},
      {7, 0x5e496ab8fe854383ull}, {8, 0xe6dd6c45dde8e3cfull}, {9, 0xb7c96c8c0acdf4b6ull},
      {10, 0xad9cabdb68914383ull}, {11, 0x1e065ecc391ee117ull}, {12, 0xa656323925b1da7eull},
  };
  alignas(32) static u8 list[64 * 1024];
  // The colour and depth of every pixel.
  const auto picture = [] {
    u64 h = 1469598103934665603ull;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const GXColor c = gxHostEfbPixel(x, y);
        h = (h ^ (u64(c.r) | u64(c.g) << 8 | u64(c.b) << 16 | u64(c.a) << 24 | u64(gxHostEfbDepth(x, y)) << 32)) *
            1099511628211ull;
      }
    return h;
  };
  std::unique_ptr<RandomFormat> format;
  // Vertices four to a vector and, where the processor has AVX2, eight.
  for (const bool wide : {false, true}) {
    host::settings().rasterAvx2 = wide;
    const char* lanes = wide ? " (wide)" : " (four lanes)";
    for (const auto& [seed, expected] : cases) {
      clear({0, 0, 0, 0});
      drawRandomVertices(seed, format);
      const u64 immediate = picture();
      EXPECT_EQ(immediate, expected) << "seed " << seed << lanes;

      clear({0, 0, 0, 0});
      GXBeginDisplayList(list, sizeof list);
      drawRandomVertices(seed, format);
      const u32 size = GXEndDisplayList();
      ASSERT_NE(size, 0u) << "seed " << seed << lanes;
      GXCallDisplayList(list, size);
      EXPECT_EQ(picture(), immediate) << "seed " << seed << " from a display list" << lanes;
    }
  }
}

}  // namespace
