// Vertex transform: the state a primitive's vertices need, resolved once, and
// the four-lane SSE2 transform (gxtransformlanes.h); where the processor has
// AVX2 and host::Settings::rasterAvx2 allows, the eight-lane one of
// gxtransform8.cpp runs instead, with the same results.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "sdk/gx/gxtransform.h"
#include "sdk/host/host.h"

namespace gx {
namespace {

typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

struct Lanes4 {
  using F = F4;
  using I = I4;
  static constexpr int kLanes = 4;
  static F all(float f) { return F{f, f, f, f}; }
  static F root(F v) { return F(_mm_sqrt_ps(__m128(v))); }
  // Four vectors of four components become four vectors of one vertex each.
  static void transpose(F a, F b, F c, F d, __m128 v[4]) {
    __m128 w = __m128(a), x = __m128(b), y = __m128(c), z = __m128(d);
    _MM_TRANSPOSE4_PS(w, x, y, z);
    v[0] = w, v[1] = x, v[2] = y, v[3] = z;
  }
};

Transform& transform() {
  static Transform t;
  return t;
}

bool sameLighting(const Channel& a, const Channel& b) {
  return a.enable == b.enable && a.lightMask == b.lightMask && a.diffFn == b.diffFn && a.attnFn == b.attnFn;
}

// Whether vertices go to the eight-lane transform.
bool wideLanes() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && host::settings().rasterAvx2;
}

}  // namespace
}  // namespace gx

#include "sdk/gx/gxtransformlanes.h"

namespace gx {

u32 beginTransform() {
  const State& s = state();
  Transform& t = transform();
  const int slot = int(s.currentMtx);
  std::memcpy(t.pos, s.posMtx[slot], sizeof t.pos);
  std::memcpy(t.nrm, s.nrmMtx[slot], sizeof t.nrm);
  std::memcpy(t.proj, s.proj, sizeof t.proj);
  t.ortho = s.ortho;
  t.wide = wideLanes();
  t.numChans = s.numChans;
  t.numTexGens = s.numTexGens;
  t.normals = false;
  u32 reads = 1u << GX_VA_POS;
  for (int c = 0; c < t.numChans; ++c) {
    const GXColor& matReg = s.matColor[c];
    const GXColor& ambReg = s.ambColor[c];
    const u8 mat[4] = {matReg.r, matReg.g, matReg.b, matReg.a};
    const u8 amb[4] = {ambReg.r, ambReg.g, ambReg.b, ambReg.a};
    for (int k : {c, 2 + c}) {
      const Channel& src = s.chan[k];
      Transform::Chan& ch = t.chan[k];
      ch.lit = src.enable;
      ch.matVtx = src.matSrc == GX_SRC_VTX;
      ch.ambVtx = src.ambSrc == GX_SRC_VTX;
      ch.diffFn = src.diffFn;
      ch.attnFn = src.attnFn;
      ch.sharesSum = k == 2 + c && ch.lit && sameLighting(src, s.chan[c]);
      for (int i = 0; i < 4; ++i) {
        ch.mat[i] = float(mat[i]);
        ch.amb[i] = float(amb[i]) / 255.f;
      }
      ch.numLights = 0;
      if (ch.lit) {
        for (int i = 0; i < 8; ++i) {
          if (!(src.lightMask & (1 << i))) continue;
          const GXLightObj& l = s.lights[i];
          Transform::Light& o = ch.lights[ch.numLights++];
          std::copy(l.pos, l.pos + 3, o.pos);
          std::copy(l.dir, l.dir + 3, o.dir);
          std::copy(l.a, l.a + 3, o.a);
          std::copy(l.k, l.k + 3, o.k);
          const u8 col[4] = {l.color.r, l.color.g, l.color.b, l.color.a};
          for (int j = 0; j < 4; ++j) o.col[j] = float(col[j]) / 255.f;
        }
        if (ch.numLights && ch.diffFn != GX_DF_NONE) t.normals = true;
      }
      if (ch.matVtx || (ch.lit && ch.ambVtx)) reads |= 1u << (GX_VA_CLR0 + c);
    }
  }
  if (t.normals) reads |= 1u << GX_VA_NRM;
  for (int i = 0; i < t.numTexGens; ++i) {
    const TexGen& g = s.texGen[i];
    Transform::Gen& o = t.gen[i];
    o.type = g.type;
    o.src = g.src;
    o.mtx = g.mtx >= GX_TEXMTX0 && g.mtx < GX_IDENTITY;
    if (o.mtx) std::memcpy(o.m, s.texMtx[(g.mtx - GX_TEXMTX0) / 3], sizeof o.m);
    if (g.type == GX_TG_SRTG) continue;
    if (g.src == GX_TG_NRM) reads |= 1u << GX_VA_NRM;
    if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) reads |= 1u << (GX_VA_TEX0 + g.src - GX_TG_TEX0);
  }
  return reads;
}

const Transform& currentTransform() { return transform(); }

void transformRun(const VertexRun& in, int n, Vtx* out) { transformRun(transform(), in, n, out); }

void transformRun(const Transform& t, const VertexRun& in, int n, Vtx* out) {
  if (t.wide)
    transformRun8(t, in, n, out);
  else
    transformLanes<Lanes4>(t, in, n, out);
}

}  // namespace gx
