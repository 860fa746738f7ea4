// Vertex transform: position and normal matrices, projection, the two lighting
// channels and the texture coordinate generators.
//
// beginTransform copies what a primitive needs out of the state (the current
// matrices, each channel's lights with their colours already scaled to 0..1,
// the generators' sources and matrices); transformRun then works four vertices
// at a time, one vector lane each. Every lane does the operations of the one-
// vertex formulas in the same order: products are summed left to right, a
// matrix's fourth column is added as it stands (it multiplies a 1), and colours
// round half to even, so a vertex's values do not depend on its lane or run.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "sdk/gx/gxinternal.h"

namespace gx {
namespace {

typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

inline F4 load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
inline F4 all(float f) { return F4{f, f, f, f}; }
inline F4 select(I4 m, F4 a, F4 b) { return m ? a : b; }
// Where v < 0, zero; else v (a NaN stays), as std::max(v, 0.f).
inline F4 atLeastZero(F4 v) { return select(v < all(0), all(0), v); }
inline F4 sqrt4(F4 v) { return F4(_mm_sqrt_ps(__m128(v))); }
// std::nearbyint for 0 <= v < 2^23 and NaN in the default rounding mode: adding
// and taking away 2^23 rounds to an integer, half to even; the sign bit put back
// keeps -0.
inline F4 roundEven(F4 v) {
  const F4 r = (v + all(8388608.f)) - all(8388608.f);
  return F4(I4(r) | (I4(v) & I4{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}));
}

// Four vectors of four components become four vectors of one vertex each.
inline void transpose(F4 v[4]) {
  __m128 a = __m128(v[0]), b = __m128(v[1]), c = __m128(v[2]), d = __m128(v[3]);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  v[0] = F4(a), v[1] = F4(b), v[2] = F4(c), v[3] = F4(d);
}

struct Light {
  float pos[3], dir[3], a[3], k[3];
  float col[4];  // colour / 255
};

// One channel (colour or alpha of COLOR0 or COLOR1) as a primitive lights it.
struct Chan {
  bool lit = false;    // lighting enabled
  bool matVtx = false, ambVtx = false;
  bool sharesSum = false;  // an alpha channel whose lights' sum the colour channel computes
  u8 diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
  float mat[4] = {}, amb[4] = {};  // register colours: the material 0..255, the ambient / 255
  int numLights = 0;
  Light lights[8];
};

struct Gen {
  u8 type = GX_TG_MTX2x4, src = GX_TG_TEX0;
  bool mtx = false;
  float m[3][4];
};

struct Transform {
  float pos[3][4];
  float nrm[3][3];
  float proj[6];
  bool ortho = false, normals = false;
  int numChans = 0, numTexGens = 0;
  Chan chan[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
  Gen gen[kNumTexCoords];
};

Transform& transform() {
  static Transform t;
  return t;
}

bool sameLighting(const Channel& a, const Channel& b) {
  return a.enable == b.enable && a.lightMask == b.lightMask && a.diffFn == b.diffFn && a.attnFn == b.attnFn;
}

// The sum of a lit channel's lights for four vertices, components [first, last).
void lightSum(const Chan& ch, const F4 eye[3], const F4 n[3], int first, int last, F4 sum[4]) {
  for (int c = 0; c < 4; ++c) sum[c] = all(0);
  for (int i = 0; i < ch.numLights; ++i) {
    const Light& l = ch.lights[i];
    F4 L[3] = {all(l.pos[0]) - eye[0], all(l.pos[1]) - eye[1], all(l.pos[2]) - eye[2]};
    const F4 d2 = L[0] * L[0] + L[1] * L[1] + L[2] * L[2];
    const F4 d = sqrt4(d2);
    const I4 positive = d > all(0);
    for (F4& c : L) c = select(positive, c / d, c);
    F4 f = all(1);
    bool haveF = false;
    if (ch.diffFn != GX_DF_NONE) {
      f = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
      if (ch.diffFn == GX_DF_CLAMP) f = atLeastZero(f);
      haveF = true;
    }
    if (ch.attnFn == GX_AF_SPOT) {
      const F4 cosa = -(L[0] * all(l.dir[0]) + L[1] * all(l.dir[1]) + L[2] * all(l.dir[2]));
      const F4 ang = atLeastZero(all(l.a[0]) + all(l.a[1]) * cosa + all(l.a[2]) * cosa * cosa);
      const F4 dist = all(l.k[0]) + all(l.k[1]) * d + all(l.k[2]) * d2;
      const F4 attn = select(dist > all(0), ang / dist, all(0));
      f = haveF ? f * attn : attn;  // 1 * attn is attn
      haveF = true;
    }
    for (int c = first; c < last; ++c) sum[c] += haveF ? all(l.col[c]) * f : all(l.col[c]);
  }
}

// Components [first, last) of one channel for four vertices: the material times
// clamp(ambient + lights), rounded, or the material alone when lighting is off.
void channel(const Chan& ch, const F4 vtx[4], const F4 sum[4], int first, int last, F4 out[4]) {
  for (int c = first; c < last; ++c) {
    const F4 mat = ch.matVtx ? vtx[c] : all(ch.mat[c]);
    if (!ch.lit) {
      out[c] = mat;  // a whole number: rounding keeps it
      continue;
    }
    const F4 amb = ch.ambVtx ? vtx[c] / all(255.f) : all(ch.amb[c]);
    const F4 v = amb + sum[c];
    const F4 clamped = select(v < all(0), all(0), select(all(1) < v, all(1), v));
    out[c] = roundEven(mat * clamped);
  }
}

}  // namespace

u32 beginTransform() {
  const State& s = state();
  Transform& t = transform();
  const int slot = int(s.currentMtx);
  std::memcpy(t.pos, s.posMtx[slot], sizeof t.pos);
  std::memcpy(t.nrm, s.nrmMtx[slot], sizeof t.nrm);
  std::memcpy(t.proj, s.proj, sizeof t.proj);
  t.ortho = s.ortho;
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
      Chan& ch = t.chan[k];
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
          Light& o = ch.lights[ch.numLights++];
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
    Gen& o = t.gen[i];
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

void transformRun(const VertexRun& in, int n, Vtx* out) {
  const Transform& t = transform();
  for (int base = 0; base < n; base += 4) {
    const int lanes = std::min(4, n - base);
    const F4 pos[3] = {load(in.pos[0] + base), load(in.pos[1] + base), load(in.pos[2] + base)};
    F4 eye[3];
    for (int r = 0; r < 3; ++r)
      eye[r] = all(t.pos[r][0]) * pos[0] + all(t.pos[r][1]) * pos[1] + all(t.pos[r][2]) * pos[2] + all(t.pos[r][3]);

    const float* p = t.proj;
    F4 clip[4];
    if (t.ortho) {
      clip[0] = all(p[0]) * eye[0] + all(p[1]);
      clip[1] = all(p[2]) * eye[1] + all(p[3]);
      clip[3] = all(1);
    } else {
      clip[0] = all(p[0]) * eye[0] + all(p[1]) * eye[2];
      clip[1] = all(p[2]) * eye[1] + all(p[3]) * eye[2];
      clip[3] = -eye[2];
    }
    clip[2] = all(p[4]) * eye[2] + all(p[5]);

    F4 nrm[3] = {};
    if (t.normals) {
      const F4 v[3] = {load(in.nrm[0] + base), load(in.nrm[1] + base), load(in.nrm[2] + base)};
      for (int r = 0; r < 3; ++r)
        nrm[r] = all(t.nrm[r][0]) * v[0] + all(t.nrm[r][1]) * v[1] + all(t.nrm[r][2]) * v[2];
    }

    F4 clr[2][4];
    for (int c = 0; c < 2; ++c) {
      if (c >= t.numChans) {
        for (F4& v : clr[c]) v = all(0);
        continue;
      }
      F4 vtx[4];
      for (int k = 0; k < 4; ++k) vtx[k] = load(in.clr[c][k] + base);
      const Chan& colour = t.chan[c];
      const Chan& alpha = t.chan[2 + c];
      F4 sum[4] = {};
      if (colour.lit) lightSum(colour, eye, nrm, 0, alpha.sharesSum ? 4 : 3, sum);
      channel(colour, vtx, sum, 0, 3, clr[c]);
      if (alpha.lit && !alpha.sharesSum) lightSum(alpha, eye, nrm, 3, 4, sum);
      channel(alpha, vtx, sum, 3, 4, clr[c]);
    }

    F4 tex[kNumTexCoords][3];
    for (int i = 0; i < t.numTexGens; ++i) {
      const Gen& g = t.gen[i];
      F4* tc = tex[i];
      if (g.type == GX_TG_SRTG) {
        const F4* col = clr[g.src == GX_TG_COLOR1 ? 1 : 0];
        tc[0] = col[0] / all(255.f);
        tc[1] = col[1] / all(255.f);
        tc[2] = all(1);
        continue;
      }
      F4 v[3] = {all(0), all(0), all(1)};
      if (g.src == GX_TG_POS) {
        std::copy(pos, pos + 3, v);
      } else if (g.src == GX_TG_NRM) {
        for (int r = 0; r < 3; ++r) v[r] = load(in.nrm[r] + base);
      } else if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
        v[0] = load(in.tex[g.src - GX_TG_TEX0][0] + base);
        v[1] = load(in.tex[g.src - GX_TG_TEX0][1] + base);
      }
      if (g.mtx) {
        for (int r = 0; r < 3; ++r)
          tc[r] = all(g.m[r][0]) * v[0] + all(g.m[r][1]) * v[1] + all(g.m[r][2]) * v[2] + all(g.m[r][3]);
      } else {
        std::copy(v, v + 3, tc);
      }
      if (g.type == GX_TG_MTX2x4) tc[2] = all(1);
    }

    transpose(clip);
    transpose(clr[0]);
    transpose(clr[1]);
    for (int j = 0; j < lanes; ++j) {
      Vtx& o = out[base + j];
      store(o.clip, clip[j]);
      store(o.clr[0], clr[0][j]);
      store(o.clr[1], clr[1][j]);
      for (int i = 0; i < t.numTexGens; ++i)
        for (int k = 0; k < 3; ++k) o.tex[i][k] = tex[i][k][j];
    }
  }
}

}  // namespace gx
