// Texture unit: every format decoded from the console's tiled big-endian layout,
// TLUTs, wrap modes and filters, the decode cache and the TEV stages over textures.
#include <cstring>
#include <functional>

#include "sdk/gx/tests/gxfixture.h"

namespace {

using gxtest::efb;
using gxtest::GxFixture;
using gxtest::Rgba;

// Tiles raw texel values the way the console lays them out (test-side writer).
struct TiledImage {
  int tileW, tileH, bits;
  int width, height;
  std::vector<u8> bytes;

  TiledImage(int tw, int th, int bitsPerTexel, int w, int h)
      : tileW(tw), tileH(th), bits(bitsPerTexel), width(w), height(h) {
    int tiles = ((w + tw - 1) / tw) * ((h + th - 1) / th);
    bytes.assign(std::size_t(tiles) * std::size_t(tw * th * bits / 8), 0);
  }
  // Byte offset of texel (x, y) inside the image, in bits.
  std::size_t bitOffset(int x, int y) const {
    int tilesX = (width + tileW - 1) / tileW;
    int tile = (y / tileH) * tilesX + x / tileW;
    int inTile = (y % tileH) * tileW + x % tileW;
    return std::size_t(tile) * std::size_t(tileW * tileH * bits) + std::size_t(inTile * bits);
  }
  void put(int x, int y, u32 raw) {
    std::size_t bit = bitOffset(x, y);
    u8* p = &bytes[bit / 8];
    if (bits == 4)
      *p = u8(bit % 8 ? (*p & 0xF0) | (raw & 15) : (*p & 0x0F) | (raw & 15) << 4);
    else if (bits == 8)
      *p = u8(raw);
    else {
      p[0] = u8(raw >> 8);
      p[1] = u8(raw);
    }
  }
};

Rgba gray(int i, int a) { return {u8(i), u8(i), u8(i), u8(a)}; }
int x5(int v) { return v << 3 | v >> 2; }
int x6(int v) { return v << 2 | v >> 4; }
Rgba from565(u16 v) { return {u8(x5(v >> 11)), u8(x6((v >> 5) & 63)), u8(x5(v & 31)), 255}; }
Rgba from5a3(u16 v) {
  if (v & 0x8000) return {u8(x5((v >> 10) & 31)), u8(x5((v >> 5) & 31)), u8(x5(v & 31)), 255};
  int a = (v >> 12) & 7;
  return {u8(((v >> 8) & 15) * 17), u8(((v >> 4) & 15) * 17), u8((v & 15) * 17), u8(a << 5 | a << 2 | a >> 1)};
}

struct FormatCase {
  const char* name;
  u32 format;
  int tileW, tileH, bits;
  std::function<u32(int, int)> raw;     // raw texel (or index) at (x, y)
  std::function<Rgba(u32)> expect;       // what a raw value decodes to
  int tlutFormat = -1;                    // colour-indexed formats
  std::function<u16(int)> tlutEntry = {};
};

u16 ci565(int i) { return u16((i * 2) << 11 | (63 - i * 3) << 5 | i); }
u16 ci5a3(int i) { return u16(i & 1 ? 0x8000 | i << 5 | (31 - i % 32) : (i % 8) << 12 | (i % 16) << 8 | 0x5A); }
u16 ciIa8(int i) { return u16((255 - i) << 8 | i); }

const FormatCase kFormats[] = {
    {"I4", GX_TF_I4, 8, 8, 4, [](int x, int y) { return u32((x + 3 * y) & 15); },
     [](u32 r) { return gray(int(r) * 17, int(r) * 17); }},
    {"I8", GX_TF_I8, 8, 4, 8, [](int x, int y) { return u32((x * 29 + y * 7) & 255); },
     [](u32 r) { return gray(int(r), int(r)); }},
    {"IA4", GX_TF_IA4, 8, 4, 8, [](int x, int y) { return u32(((x * 3) & 15) << 4 | ((y * 5) & 15)); },
     [](u32 r) { return gray(int(r & 15) * 17, int(r >> 4) * 17); }},
    {"IA8", GX_TF_IA8, 4, 4, 16, [](int x, int y) { return u32((x * 30 & 255) << 8 | (y * 31 + 1)); },
     [](u32 r) { return gray(int(r & 255), int(r >> 8)); }},
    {"RGB565", GX_TF_RGB565, 4, 4, 16, [](int x, int y) { return u32((x * 2) << 11 | (y * 8) << 5 | (x + y)); },
     [](u32 r) { return from565(u16(r)); }},
    {"RGB5A3", GX_TF_RGB5A3, 4, 4, 16,
     [](int x, int y) { return x & 1 ? u32(0x8000 | (x * 2) << 10 | (y * 4) << 5 | (x + y)) : u32(y << 12 | x << 8 | 0x9C); },
     [](u32 r) { return from5a3(u16(r)); }},
    {"C4/RGB565", GX_TF_C4, 8, 8, 4, [](int x, int y) { return u32((x + y) & 15); },
     [](u32 r) { return from565(ci565(int(r))); }, GX_TL_RGB565, ci565},
    {"C8/IA8", GX_TF_C8, 8, 4, 8, [](int x, int y) { return u32(x * 8 + y); },
     [](u32 r) { return gray(int(r), 255 - int(r)); }, GX_TL_IA8, ciIa8},
    {"C8/RGB5A3", GX_TF_C8, 8, 4, 8, [](int x, int y) { return u32(x * 9 + y * 3); },
     [](u32 r) { return from5a3(ci5a3(int(r))); }, GX_TL_RGB5A3, ci5a3},
};

class GxTexture : public GxFixture {
 protected:
  void SetUp() override {
    GxFixture::SetUp();
    textured();
  }

  static void load(GXTexObj& obj, const void* image, int w, int h, u32 fmt, GXTexWrapMode wrap, bool nearest) {
    GXInitTexObj(&obj, image, u16(w), u16(h), fmt, wrap, wrap, GX_FALSE);
    if (nearest) GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
  }
};

// Whole tiles, and sides that end in part tiles (the image still holds whole tiles).
TEST_F(GxTexture, EveryFormatDecodesFromItsTiles) {
  for (auto [w, h] : {std::pair{16, 8}, {6, 6}, {12, 4}, {4, 10}}) {
    for (const FormatCase& f : kFormats) {
      SCOPED_TRACE(testing::Message() << f.name << " " << w << "x" << h);
      clear({0, 0, 0, 0});
      TiledImage img(f.tileW, f.tileH, f.bits, w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.put(x, y, f.raw(x, y));
      GXTexObj obj;
      std::vector<u8> tlut;
      if (f.tlutFormat >= 0) {
        tlut.resize(512);
        for (int i = 0; i < 256; ++i) {
          u16 e = f.tlutEntry(i);
          tlut[2 * i] = u8(e >> 8);
          tlut[2 * i + 1] = u8(e);
        }
        GXTlutObj t;
        GXInitTlutObj(&t, tlut.data(), GXTlutFmt(f.tlutFormat), 256);
        GXLoadTlut(&t, GX_TLUT3);
        GXInitTexObjCI(&obj, img.bytes.data(), w, h, GXCITexFmt(f.format), GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
      } else {
        load(obj, img.bytes.data(), w, h, f.format, GX_CLAMP, true);
      }
      EXPECT_EQ(GXGetTexBufferSize(w, h, f.format, GX_FALSE, 0), img.bytes.size());
      texQuad(0, 0, float(w), float(h), 0, 0, 1, 1);
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          Rgba want = f.expect(f.raw(x, y));
          if (efb(x, y) != want && ++wrong <= 3) ADD_FAILURE() << x << "," << y << ": " << efb(x, y) << " not " << want;
        }
    }
  }
}

// CMPR: 8 x 8 tiles of four DXT1 blocks with big-endian endpoints; c0 > c1 gives
// four colours, otherwise three and transparent.
TEST_F(GxTexture, CompressedTilesDecodeBothBlockModes) {
  alignas(32) u8 tile[32] = {};
  const u16 c0 = 0xF800, c1 = 0x001F;  // red > blue: four colours
  for (int blk = 0; blk < 4; ++blk) {
    u8* b = tile + blk * 8;
    u16 e0 = blk == 1 ? c1 : c0, e1 = blk == 1 ? c0 : c1;  // block 1: c0 <= c1
    b[0] = u8(e0 >> 8), b[1] = u8(e0), b[2] = u8(e1 >> 8), b[3] = u8(e1);
    for (int row = 0; row < 4; ++row) b[4 + row] = 0b00011011;  // indices 0, 1, 2, 3 left to right
  }
  GXTexObj obj;
  load(obj, tile, 8, 8, GX_TF_CMPR, GX_CLAMP, true);
  texQuad(0, 0, 8, 8, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(efb(1, 0), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(efb(2, 0), (Rgba{170, 0, 85, 255}));
  EXPECT_EQ(efb(3, 0), (Rgba{85, 0, 170, 255}));
  EXPECT_EQ(efb(4, 0), (Rgba{0, 0, 255, 255})) << "block 1 starts with blue";
  EXPECT_EQ(efb(6, 1), (Rgba{127, 0, 127, 255}));
  EXPECT_EQ(efb(7, 3), (Rgba{127, 0, 127, 0})) << "transparent";
  EXPECT_EQ(efb(2, 4), (Rgba{170, 0, 85, 255})) << "block 2, bottom left";
}

TEST_F(GxTexture, RGBA8KeepsAlphaRedThenGreenBlue) {
  alignas(32) u8 tile[64] = {};
  tile[0] = 10, tile[1] = 20, tile[32] = 30, tile[33] = 40;    // texel (0, 0)
  tile[10] = 50, tile[11] = 60, tile[42] = 70, tile[43] = 80;  // texel (1, 1)
  GXTexObj obj;
  load(obj, tile, 4, 4, GX_TF_RGBA8, GX_CLAMP, true);
  texQuad(0, 0, 4, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0), (Rgba{20, 30, 40, 10}));
  EXPECT_EQ(efb(1, 1), (Rgba{60, 70, 80, 50}));
}

struct WrapCase {
  GXTexWrapMode mode;
  float s0, s1;
  int texel[8];  // texel column sampled by pixels 0..7
};

class GxWrap : public GxTexture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(GxWrap, CoordinatesOutsideTheTextureWrap) {
  const WrapCase& c = GetParam();
  alignas(32) u8 img[32];
  for (int i = 0; i < 32; ++i) img[i] = u8((i % 8) * 10);  // I8 8 x 4: column x is 10 x
  GXTexObj obj;
  GXInitTexObj(&obj, img, 4, 4, GX_TF_I8, c.mode, c.mode, GX_FALSE);  // the left half of the tile
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  texQuad(0, 0, 8, 1, c.s0, 0, c.s1, 0.1f);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(efb(x, 0).r, c.texel[x] * 10) << "pixel " << x;
}

INSTANTIATE_TEST_SUITE_P(Modes, GxWrap,
                         ::testing::Values(WrapCase{GX_CLAMP, -0.5f, 1.5f, {0, 0, 0, 1, 2, 3, 3, 3}},
                                           WrapCase{GX_REPEAT, -0.5f, 1.5f, {2, 3, 0, 1, 2, 3, 0, 1}},
                                           WrapCase{GX_MIRROR, -0.5f, 1.5f, {1, 0, 0, 1, 2, 3, 3, 2}}));

TEST_F(GxTexture, BilinearFilterWeighsTheFourNearestTexels) {
  alignas(32) u8 img[32];
  for (int i = 0; i < 32; ++i) img[i] = u8((i % 8) * 32);
  GXTexObj obj;
  load(obj, img, 8, 4, GX_TF_I8, GX_CLAMP, false);
  texQuad(0, 0, 16, 8, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 0);    // left of the first texel centre: clamped
  EXPECT_EQ(efb(2, 0).r, 24);   // 3/4 of texel 1
  EXPECT_EQ(efb(3, 0).r, 40);   // texel 1 and a quarter of texel 2
  EXPECT_EQ(efb(15, 0).r, 224);
}

TEST_F(GxTexture, TexelsAreReadAgainAfterTheCacheIsDropped) {
  alignas(32) u8 img[32];
  std::memset(img, 50, sizeof img);
  GXTexObj obj;
  load(obj, img, 8, 4, GX_TF_I8, GX_CLAMP, true);
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 50);

  std::memset(img, 60, sizeof img);
  host::dcFlushed(img + 31, 1);  // a data-cache flush over the image's last byte
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 60);

  std::memset(img, 70, sizeof img);
  GXInvalidateTexAll();
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 70);

  std::memset(img, 80, sizeof img);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 80);
}

// A picture bound again, frame after frame, and a paletted one drawn with two
// palettes in turn are decoded once each; changed bytes are decoded again.
TEST_F(GxTexture, ADecodeServesWhileItsImageAndPaletteStay) {
  alignas(32) u8 img[32];
  std::memset(img, 50, sizeof img);
  GXTexObj obj;
  const u64 before = gxHostStats().decodes;
  for (int frame = 0; frame < 3; ++frame) {
    GXInvalidateTexAll();
    load(obj, img, 8, 4, GX_TF_I8, GX_CLAMP, true);
    texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  }
  EXPECT_EQ(gxHostStats().decodes - before, 1u);
  img[0] = 90;
  GXInvalidateTexAll();
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 90);
  EXPECT_EQ(gxHostStats().decodes - before, 2u);

  alignas(32) u8 indices[32] = {};
  alignas(32) u8 red[512] = {}, green[512] = {};
  red[0] = 0xF8, green[0] = 0x07, green[1] = 0xE0;  // entry 0, RGB565 big-endian
  GXTlutObj tRed, tGreen;
  GXInitTlutObj(&tRed, red, GX_TL_RGB565, 256);
  GXInitTlutObj(&tGreen, green, GX_TL_RGB565, 256);
  GXTexObj ci;
  GXInitTexObjCI(&ci, indices, 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
  GXInitTexObjLOD(&ci, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  for (int i = 0; i < 4; ++i) {
    const bool isRed = i % 2 == 0;
    GXLoadTlut(isRed ? &tRed : &tGreen, GX_TLUT0);
    GXLoadTexObj(&ci, GX_TEXMAP0);
    texQuad(0, 0, 8, 4, 0, 0, 1, 1);
    EXPECT_EQ(efb(0, 0), isRed ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 255, 0, 255})) << "draw " << i;
  }
  EXPECT_EQ(gxHostStats().decodes - before, 4u);
}

// Two IA8 TLUTs over one C8 image carry a 32-bit palette; the swap tables and
// konst colours reassemble red, green, blue and alpha in two stages.
TEST_F(GxTexture, PalettePairReassemblesA32BitPalette) {
  const u8 palette[4][4] = {{10, 20, 30, 40}, {200, 150, 100, 50}, {255, 0, 128, 255}, {1, 2, 3, 4}};
  alignas(32) u8 tlut0[512] = {}, tlut1[512] = {};
  for (int i = 0; i < 4; ++i) {
    tlut0[2 * i] = palette[i][1], tlut0[2 * i + 1] = palette[i][0];  // (alpha, intensity) = (G, R)
    tlut1[2 * i] = palette[i][3], tlut1[2 * i + 1] = palette[i][2];  // (A, B)
  }
  alignas(32) u8 img[32] = {0, 1, 2, 3};
  GXTlutObj t0, t1;
  GXInitTlutObj(&t0, tlut0, GX_TL_IA8, 256);
  GXInitTlutObj(&t1, tlut1, GX_TL_IA8, 256);
  GXLoadTlut(&t0, GX_TLUT0);
  GXLoadTlut(&t1, GX_TLUT1);
  GXTexObj o0, o1;
  GXInitTexObjCI(&o0, img, 8, 4, GX_TF_C8, GX_REPEAT, GX_REPEAT, GX_FALSE, GX_TLUT0);
  GXInitTexObjCI(&o1, img, 8, 4, GX_TF_C8, GX_REPEAT, GX_REPEAT, GX_FALSE, GX_TLUT1);
  for (GXTexObj* o : {&o0, &o1}) GXInitTexObjLOD(o, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&o0, GX_TEXMAP0);
  GXLoadTexObj(&o1, GX_TEXMAP1);

  reassemble(GX_TEXCOORD0, GX_TEXMAP0, GX_TEXCOORD0, GX_TEXMAP1, false);

  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(efb(i, 0), (Rgba{palette[i][0], palette[i][1], palette[i][2], palette[i][3]})) << "entry " << i;

  // A TLUT load copies the entries: later edits show after the next load only.
  tlut0[1] = 99;
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 10);
  GXLoadTlut(&t0, GX_TLUT0);
  texQuad(0, 0, 8, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 99);
}

// Registers start every pixel at their set values; a stage's result feeds the
// later stages; bias, scale and subtraction follow the stage formula.
TEST_F(GxTexture, TevRegistersAndOperations) {
  GXSetNumTexGens(0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
  GXSetTevColor(GX_TEVREG0, {100, 50, 200, 128});
  GXSetTevColor(GX_TEVREG2, {10, 20, 30, 64});
  GXSetNumTevStages(3);
  // Stage 0: REG1 = (vertex colour + REG2) * 2, alpha = vertex alpha x A0.
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ONE, GX_CC_RASC, GX_CC_C2);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_A0, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVREG1);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
  // Stage 1: PREV = REG0 - REG1 / 2 ... as REG0 - (REG1 x half) + half, halved.
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_C1, GX_CC_HALF, GX_CC_C0);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  // Stage 2: PREV x konst 1/2 (the default alpha konst reads 1.0).
  GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_1_2);
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

  quad(0, 0, 4, 4, -0.5f, {40, 60, 80, 200});
  // REG1 = ((40, 60, 80) + (10, 20, 30)) x 2 = (100, 160, 220); alpha 200 x 128/255 -> 100.
  // PREV = ((100, 50, 200) - REG1 / 2 + 128) / 2 = (89, 49, 109); then x 128/255.
  Rgba c = efb(1, 1);
  EXPECT_EQ(c, (Rgba{45, 25, 55, 100}));
}

// The konst fractions read as the hardware's: n/8 is n x 32, 8/8 is 255.
TEST_F(GxTexture, KonstFractions) {
  GXSetNumTexGens(0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  const struct {
    GXTevKColorSel c;
    GXTevKAlphaSel a;
    u8 expected;
  } cases[] = {
      {GX_TEV_KCSEL_8_8, GX_TEV_KASEL_8_8, 255}, {GX_TEV_KCSEL_7_8, GX_TEV_KASEL_7_8, 224},
      {GX_TEV_KCSEL_3_4, GX_TEV_KASEL_3_4, 192}, {GX_TEV_KCSEL_5_8, GX_TEV_KASEL_5_8, 160},
      {GX_TEV_KCSEL_1_2, GX_TEV_KASEL_1_2, 128}, {GX_TEV_KCSEL_3_8, GX_TEV_KASEL_3_8, 96},
      {GX_TEV_KCSEL_1_4, GX_TEV_KASEL_1_4, 64},  {GX_TEV_KCSEL_1_8, GX_TEV_KASEL_1_8, 32},
  };
  for (const auto& k : cases) {
    GXSetTevKColorSel(GX_TEVSTAGE0, k.c);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, k.a);
    quad(0, 0, 4, 4, -0.5f, {0, 0, 0, 0});
    EXPECT_EQ(efb(1, 1), (Rgba{k.expected, k.expected, k.expected, k.expected})) << "selector " << int(k.c);
  }
}

// A stage whose results are all overwritten before anything reads them
// changes nothing; one whose register a later stage reads does, through a
// colour or an alpha input, whichever register its colour and alpha went to.
TEST_F(GxTexture, OnlyTheStagesALaterOneReadsReachTheResult) {
  GXSetNumTexGens(0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
  GXSetTevColor(GX_TEVREG1, {1, 2, 3, 4});
  GXSetTevColor(GX_TEVREG2, {5, 6, 7, 8});
  GXSetTevKColor(GX_KCOLOR0, {40, 50, 60, 70});
  GXSetNumTevStages(3);
  // Stage 0: REG1's colour and REG2's alpha from konst 0.
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG2);
  // Stage 1: the vertex colour into PREV, which stage 2 overwrites unread.
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2);
  GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  const struct {
    GXTevColorArg d;
    Rgba expected;
  } cases[] = {
      {GX_CC_C1, {40, 50, 60, 70}},  // REG1's colour
      {GX_CC_A2, {70, 70, 70, 70}},  // REG2's alpha
      {GX_CC_C2, {5, 6, 7, 70}},     // REG2's colour, as the registers were set
  };
  for (const auto& c : cases) {
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c.d);
    quad(0, 0, 4, 4, -0.5f, {200, 201, 202, 203});
    EXPECT_EQ(efb(1, 1), c.expected) << "input " << int(c.d);
  }
}

// A konst weight picks each component on its own: 0 keeps a, 255 takes b, and
// anything between mixes them, with registers beyond 0..255 clamped first.
TEST_F(GxTexture, KonstWeightsMixPerComponent) {
  GXSetNumTexGens(0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
  GXSetTevColorS10(GX_TEVREG0, {300, -40, 90, 20});   // a
  GXSetTevColorS10(GX_TEVREG1, {-70, 500, 200, 600});  // b
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_KONST, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_A0, GX_CA_A1, GX_CA_KONST, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
  GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
  // a and b clamped: (255, 0, 90, 20) and (0, 255, 200, 255).
  const struct {
    GXColor k;
    Rgba expected;
  } cases[] = {
      {{255, 0, 255, 0}, {0, 0, 200, 20}},
      {{0, 255, 0, 255}, {255, 255, 90, 255}},
      {{0, 0, 128, 255}, {255, 0, 145, 255}},  // (127 x 90 + 128 x 200 + 127) / 255
      {{255, 128, 0, 64}, {0, 128, 90, 79}},   // 128 x 255 / 255; (191 x 20 + 64 x 255 + 127) / 255
  };
  for (const auto& c : cases) {
    GXSetTevKColor(GX_KCOLOR0, c.k);
    quad(0, 0, 4, 4, -0.5f, {0, 0, 0, 0});
    EXPECT_EQ(efb(1, 1), c.expected) << "konst " << int(c.k.r) << " " << int(c.k.g) << " " << int(c.k.b) << " "
                                     << int(c.k.a);
  }
}

}  // namespace

namespace {

// Texture coordinates generated from the lit colour channels (SRTG) look up
// the 128 x 128 IA8 identity ramp on map 7; two stages put back red and green of
// both channels as (COLOR0 red, COLOR0 green, COLOR1 red, COLOR1 green).
TEST_F(GxTexture, ColourChannelsThroughTheRamp) {
  static std::vector<u8> ramp(128 * 128 * 2);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      std::size_t at = (std::size_t(y / 4) * 32 + std::size_t(x / 4)) * 32 + std::size_t((y % 4) * 4 + x % 4) * 2;
      ramp[at] = u8(y * 255 / 127);
      ramp[at + 1] = u8(x * 255 / 127);
    }
  GXTexObj rampObj;
  GXInitTexObj(&rampObj, ramp.data(), 128, 128, GX_TF_IA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  GXLoadTexObj(&rampObj, GX_TEXMAP7);

  GXSetNumChans(2);
  for (GXChannelID c : {GX_COLOR0, GX_COLOR1})
    GXSetChanCtrl(c, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_SPOT);
  GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
  GXSetChanMatColor(GX_COLOR1A1, {255, 255, 255, 255});
  GXSetNumTexGens(3);
  GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY);
  GXSetTexCoordGen(GX_TEXCOORD2, GX_TG_SRTG, GX_TG_COLOR1, GX_IDENTITY);
  reassemble(GX_TEXCOORD1, GX_TEXMAP7, GX_TEXCOORD2, GX_TEXMAP7, true);

  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  const float xy[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  for (auto& p : xy) {
    GXPosition3f32(p[0], p[1], -0.5f);
    GXColor4u8(200, 50, 9, 255);
    GXColor4u8(100, 150, 9, 255);
  }
  Rgba c = efb(4, 4);
  EXPECT_NEAR(c.r, 200, 2);
  EXPECT_NEAR(c.g, 50, 2);
  EXPECT_NEAR(c.b, 100, 2);
  EXPECT_NEAR(c.a, 150, 2);
}

// Texture matrices: 2 x 4 over the vertex coordinates, 3 x 4 over the model
// normal (environment mapping).
TEST_F(GxTexture, TextureMatricesTransformTheSource) {
  alignas(32) u8 img[64];  // I8 8 x 8: texel (x, y) = 10 x + 100 (y >= 4)
  for (int i = 0; i < 64; ++i) {
    int tile = i / 32, x = i % 8, y = tile * 4 + (i % 32) / 8;
    img[i] = u8(10 * x + (y >= 4 ? 100 : 0));
  }
  GXTexObj obj;
  load(obj, img, 8, 8, GX_TF_I8, GX_REPEAT, true);

  Mtx shift;
  PSMTXIdentity(shift);
  shift[0][3] = 0.5f;  // s + 0.5
  GXLoadTexMtxImm(shift, GX_TEXMTX0, GX_MTX2x4);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
  texQuad(0, 0, 8, 8, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0).r, 40);
  EXPECT_EQ(efb(5, 0).r, 10);

  Mtx env = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 0, 1}};
  GXLoadTexMtxImm(env, GX_TEXMTX1, GX_MTX3x4);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX1);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);  // normal (0.8, -0.4, 0.45): s = 0.9, t = 0.7
  const float xy[4][2] = {{20, 0}, {28, 0}, {28, 8}, {20, 8}};
  for (auto& p : xy) {
    GXPosition3f32(p[0], p[1], -0.5f);
    GXNormal3f32(0.8f, -0.4f, 0.45f);
    GXColor4u8(0, 0, 0, 0);
  }
  EXPECT_EQ(efb(24, 4).r, 170);  // texel (7, 5)
}

}  // namespace

namespace {

// A floor receding from eye depth 2 to 6 with s running 0..1 along it: each row
// samples at its own depth (perspective-correct), not at its screen fraction.
TEST_F(GxTexture, CoordinatesArePerspectiveCorrect) {
  Mtx44 p;
  C_MTXPerspective(p, 90, 4.f / 3.f, 1, 100);
  GXSetProjection(p, GX_PERSPECTIVE);
  alignas(32) u8 img[32];
  for (int i = 0; i < 32; ++i) img[i] = u8((i % 8) * 30);
  GXTexObj obj;
  load(obj, img, 8, 4, GX_TF_I8, GX_CLAMP, true);
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  const float v[4][4] = {{-1, -2, 0, 0}, {1, -2, 0, 0}, {1, -6, 1, 0}, {-1, -6, 1, 0}};  // x, z, s, t
  for (auto& q : v) {
    GXPosition3f32(q[0], -1, q[1]);
    GXColor4u8(255, 255, 255, 255);
    GXTexCoord2f32(q[2], q[3]);
  }
  for (int row : {290, 300, 320, 350}) {
    double depth = 240.0 / (row + 0.5 - 240);
    int texel = int((depth - 2) / 4 * 8);
    EXPECT_EQ(efb(320, row).r, texel * 30) << "row " << row << " at depth " << depth;
  }
}

}  // namespace

namespace {

// Alpha-tested materials: texels at or below the reference are cut, and with the
// depth test after texturing they leave the depth buffer alone.
TEST_F(GxTexture, AlphaCompareCutsTexels) {
  alignas(32) u8 img[32];
  for (int i = 0; i < 16; ++i) {  // RGB5A3 4 x 4: opaque white on even columns, alpha 3/7 (109) on odd
    u16 v = (i % 2) == 0 ? 0xFFFF : 0x3FFF;
    img[2 * i] = u8(v >> 8);
    img[2 * i + 1] = u8(v);
  }
  GXTexObj obj;
  load(obj, img, 4, 4, GX_TF_RGB5A3, GX_CLAMP, true);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(GX_FALSE);
  texQuad(0, 0, 4, 4, 0, 0, 1, 1);
  EXPECT_EQ(efb(0, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(efb(1, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_LT(gxHostEfbDepth(0, 0), 0xFFFFFFu);
  EXPECT_EQ(gxHostEfbDepth(1, 0), 0xFFFFFFu);
}

}  // namespace
