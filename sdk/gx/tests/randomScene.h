// Random scenes for the GX stand-in: from a seed, batches of triangles, strips,
// quads, fans, lines and points drawn under random pixel state (depth, alpha
// compare, blending, logic ops, fog, write masks, scissor, up to four TEV stages
// with random inputs, swaps, konst colours and registers, textures of every
// format with random wraps and filters). The same seed draws the same calls.
//
//   GXInit(fifo, sizeof fifo);
//   gxtest::drawRandomScene(7);               // or (7, adjust): adjust(r) after each batch's state
//   u64 h = gxtest::efbFingerprint();   // colour, depth and pixel count
#pragma once
#include <cstdint>
#include <vector>

#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"
#include "sdk/mtx/mtx.h"

namespace gxtest {

class SceneRandom {
 public:
  explicit SceneRandom(u32 seed) : s_(seed * 2654435761u + 1) {}
  u32 next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  int below(int n) { return int(next() % u32(n)); }
  float range(float lo, float hi) { return lo + (hi - lo) * float(next() % 65536) / 65535.f; }
  u8 byte() { return u8(next() >> 7); }
  GXColor color() { return {byte(), byte(), byte(), byte()}; }

 private:
  u32 s_;
};

// Texture images of every format the stand-in decodes, filled with random bytes
// (every byte pattern is a valid texel); they live as long as the program.
struct RandomTextures {
  struct Image {
    u32 format;
    u16 width, height;
    std::vector<u8> bytes;
  };
  std::vector<Image> images;
  std::vector<u8> tlut;

  explicit RandomTextures(SceneRandom& r) {
    const Image shapes[] = {{GX_TF_RGBA8, 16, 16, {}}, {GX_TF_CMPR, 16, 8, {}}, {GX_TF_IA8, 8, 4, {}},
                            {GX_TF_I8, 24, 12, {}},    {GX_TF_C8, 8, 8, {}},    {GX_TF_RGB5A3, 12, 20, {}},
                            {GX_TF_I4, 8, 8, {}},      {GX_TF_RGB565, 4, 4, {}}};
    for (const Image& s : shapes) {
      Image img = s;
      img.bytes.resize(GXGetTexBufferSize(s.width, s.height, s.format, GX_FALSE, 0));
      for (u8& b : img.bytes) b = r.byte();
      images.push_back(std::move(img));
    }
    tlut.resize(512);
    for (u8& b : tlut) b = r.byte();
  }
};

inline void randomTevStage(SceneRandom& r, GXTevStageID st, int numTexGens) {
  const GXTexCoordID coord = numTexGens ? GXTexCoordID(r.below(numTexGens)) : GX_TEXCOORD_NULL;
  // A stage samples only through a generated coordinate.
  const u32 map = numTexGens && r.below(4) ? u32(r.below(4)) : u32(GX_TEXMAP_NULL);
  const GXChannelID chans[] = {GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_NULL};
  GXSetTevOrder(st, coord, map, chans[r.below(3)]);
  {
    const auto d = GXTevColorArg(r.below(16)), c = GXTevColorArg(r.below(16)), b = GXTevColorArg(r.below(16)),
               a = GXTevColorArg(r.below(16));
    GXSetTevColorIn(st, a, b, c, d);
  }
  {
    const auto d = GXTevAlphaArg(r.below(8)), c = GXTevAlphaArg(r.below(8)), b = GXTevAlphaArg(r.below(8)),
               a = GXTevAlphaArg(r.below(8));
    GXSetTevAlphaIn(st, a, b, c, d);
  }
  for (const auto setOp : {GXSetTevColorOp, GXSetTevAlphaOp}) {
    const GXTevRegID out = GXTevRegID(r.below(4));
    const GXBool clamp = GXBool(r.below(2));
    const GXTevScale scale = GXTevScale(r.below(4));
    const GXTevBias bias = GXTevBias(r.below(3));
    setOp(st, GXTevOp(r.below(2)), bias, scale, clamp, out);
  }
  GXSetTevKColorSel(st, GXTevKColorSel(r.below(32)));
  GXSetTevKAlphaSel(st, GXTevKAlphaSel(r.below(32)));
  const GXTevSwapSel tex = GXTevSwapSel(r.below(4));
  GXSetTevSwapMode(st, GXTevSwapSel(r.below(4)), tex);
}

inline void randomState(SceneRandom& r, RandomTextures& tex) {
  // Where one call takes several draws, they run from the last argument to the
  // first: the stored pictures were made that way.
  GXSetCullMode(GXCullMode(r.below(3)));
  {
    const GXBool update = GXBool(r.below(3) != 0);
    const GXCompare func = GXCompare(r.below(8));
    GXSetZMode(GXBool(r.below(4) != 0), func, update);
  }
  GXSetZCompLoc(GXBool(r.below(2)));
  {
    const GXLogicOp op = GXLogicOp(r.below(16));
    const GXBlendFactor dst = GXBlendFactor(r.below(8)), src = GXBlendFactor(r.below(8));
    GXSetBlendMode(GXBlendMode(r.below(4)), src, dst, op);
  }
  if (r.below(2)) {
    const u8 ref1 = r.byte();
    const GXCompare comp1 = GXCompare(r.below(8));
    const GXAlphaOp op = GXAlphaOp(r.below(4));
    const u8 ref0 = r.byte();
    GXSetAlphaCompare(GXCompare(r.below(8)), ref0, op, comp1, ref1);
  } else {
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  }
  const GXFogType fogs[] = {GX_FOG_NONE, GX_FOG_PERSP_LIN, GX_FOG_ORTHO_LIN};
  const float start = r.range(-1, 5);
  {
    const GXColor colour = r.color();
    const float farZ = r.range(2, 20);
    const float end = r.below(8) ? start + r.range(0.1f, 10) : start;
    GXSetFog(fogs[r.below(3)], start, end, 0.5f, farZ, colour);
  }
  GXSetColorUpdate(GXBool(r.below(6) != 0));
  GXSetAlphaUpdate(GXBool(r.below(2)));
  GXSetPixelFmt(r.below(4) ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  if (r.below(3))
    GXSetScissor(0, 0, 640, 528);
  else {
    const u32 h = u32(r.below(300)), w = u32(r.below(400)), top = u32(r.below(240));
    GXSetScissor(u32(r.below(320)), top, w, h);
  }

  const int texGens = r.below(4);
  GXSetNumTexGens(u8(texGens));
  for (int t = 0; t < texGens; ++t) {
    const GXTexGenSrc src = r.below(2) ? GXTexGenSrc(GX_TG_TEX0 + t) : GX_TG_COLOR0;
    GXSetTexCoordGen(GXTexCoordID(t), r.below(5) ? GX_TG_MTX2x4 : GX_TG_SRTG, src, GX_IDENTITY);
  }
  GXSetNumChans(u8(r.below(3)));
  for (int m = 0; m < 4; ++m) {
    const auto& img = tex.images[std::size_t(r.below(int(tex.images.size())))];
    static GXTexObj obj[4];
    const GXTexWrapMode wrapT = GXTexWrapMode(r.below(3));
    GXInitTexObj(&obj[m], img.bytes.data(), img.width, img.height, img.format, GXTexWrapMode(r.below(3)), wrapT,
                 GX_FALSE);
    if (img.format == GX_TF_C8) {
      const GXTexWrapMode ciWrapT = GXTexWrapMode(r.below(3));
      GXInitTexObjCI(&obj[m], img.bytes.data(), img.width, img.height, GX_TF_C8, GXTexWrapMode(r.below(3)), ciWrapT,
                     GX_FALSE, GX_TLUT0);
    }
    if (r.below(3) == 0) GXInitTexObjLOD(&obj[m], GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj[m], u32(m));
  }
  const int stages = 1 + r.below(4);
  GXSetNumTevStages(u8(stages));
  for (int i = 0; i < stages; ++i) randomTevStage(r, GXTevStageID(i), texGens);
  for (int reg = 0; reg < 4; ++reg) {
    GXColor c = r.color();
    if (r.below(3))
      GXSetTevColor(GXTevRegID(reg), c);
    else
      GXSetTevColorS10(GXTevRegID(reg), {s16(r.below(2048) - 1024), s16(c.g), s16(-c.b), s16(c.a)});
    GXSetTevKColor(GXTevKColorID(reg), r.color());
  }
  for (int t = 1; t < 4; ++t) {
    const auto a = GXTevColorChan(r.below(4)), b = GXTevColorChan(r.below(4)), g = GXTevColorChan(r.below(4)),
               red = GXTevColorChan(r.below(4));
    GXSetTevSwapModeTable(GXTevSwapSel(t), red, g, b, a);
  }
}

// One primitive of random kind and size; vertices spread a little beyond the
// view and behind the eye, so clipping takes part.
inline void randomPrimitive(SceneRandom& r, bool perspective) {
  const GXPrimitive kinds[] = {GX_TRIANGLES, GX_TRIANGLESTRIP, GX_QUADS, GX_TRIANGLEFAN, GX_LINES, GX_LINESTRIP, GX_POINTS};
  const GXPrimitive kind = kinds[r.below(7)];
  const int n = kind == GX_QUADS ? 4 * (1 + r.below(3)) : 3 + r.below(6);
  const float cx = r.range(-1.2f, 1.2f), cy = r.range(-1.2f, 1.2f), size = r.below(8) ? r.range(0.01f, 0.2f) : r.range(0.2f, 1.5f);
  GXBegin(kind, GX_VTXFMT0, u16(n));
  for (int i = 0; i < n; ++i) {
    const float x = cx + r.range(-size, size), y = cy + r.range(-size, size);
    if (perspective) {
      const float z = r.below(20) ? -r.range(1.5f, 12) : r.range(-1, 0.5f);
      GXPosition3f32(x * -z, y * -z, z);
    } else {
      GXPosition3f32(x, y, -r.range(0, 1));
    }
    for (int c = 0; c < 2; ++c) {
      const u8 a = r.byte(), b = r.byte(), g = r.byte(), red = r.byte();
      GXColor4u8(red, g, b, a);
    }
    const float t = r.range(-2, 3);
    GXTexCoord2f32(r.range(-2, 3), t);
  }
}

// adjust, when given, changes the state of each batch after it is drawn at random.
inline void drawRandomScene(u32 seed, void (*adjust)(SceneRandom& r) = nullptr) {
  SceneRandom r(seed);
  static RandomTextures* textures = nullptr;
  if (!textures) {
    SceneRandom tr(12345);
    textures = new RandomTextures(tr);
  }
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, textures->tlut.data(), GX_TL_IA8, 256);
  GXLoadTlut(&tlut, GX_TLUT0);
  GXSetViewport(0, 0, 640, 480, 0, 1);
  Mtx m;
  PSMTXIdentity(m);
  GXLoadPosMtxImm(m, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  for (int batch = 0; batch < 24; ++batch) {
    const bool perspective = r.below(2);
    Mtx44 p;
    if (perspective)
      C_MTXPerspective(p, 60, 4.f / 3.f, 1, 20);
    else
      C_MTXOrtho(p, 1, -1, -1, 1, 0, 1);
    GXSetProjection(p, perspective ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC);
    randomState(r, *textures);
    if (adjust) adjust(r);
    for (int k = 1 + r.below(6); k > 0; --k) randomPrimitive(r, perspective);
  }
}

// A hash of the EFB's colour and depth and of the pixels written so far.
inline u64 efbFingerprint() {
  u64 h = 1469598103934665603ull;
  const auto mix = [&](u64 v) { h = (h ^ v) * 1099511628211ull; };
  for (int y = 0; y < 528; ++y)
    for (int x = 0; x < 640; ++x) {
      const GXColor c = gxHostEfbPixel(x, y);
      mix(u64(c.r) | u64(c.g) << 8 | u64(c.b) << 16 | u64(c.a) << 24 | u64(gxHostEfbDepth(x, y)) << 32);
    }
  mix(gxHostStats().pixels);
  mix(gxHostStats().triangles);
  return h;
}

}  // namespace gxtest
