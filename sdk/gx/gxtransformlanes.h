// The vertex transform written once for any lane width: position and normal
// matrices, projection, the two lighting channels and the texture coordinate
// generators over a run of vertices, one vector lane each.
//
// The file that includes this one declares, before it, a lane type L:
//   F, I          float and int vectors of kLanes lanes (GCC vector types, so
//                 that + - * / < ?: work lane by lane)
//   all(f)        f in every lane
//   root(v)       the square root of each lane, correctly rounded
//   transpose(a, b, c, d, v)  four vectors of kLanes components become kLanes
//                 vectors of four, one vertex each
// and compiles this code for its instruction set (gxtransform.cpp: four SSE2
// lanes; gxtransform8.cpp: eight AVX2 lanes, without FMA). Every lane does the
// operations of the one-vertex formulas in the same order: products are summed
// left to right, a matrix's fourth column is added as it stands (it multiplies
// a 1), and colours round half to even, so a vertex's values do not depend on
// its lane, its run or the lane width.
//
//   transformLanes<Lanes8>(t, run, n, out);  // t from beginTransform
#pragma once
#include <xmmintrin.h>

#include <algorithm>
#include <cstring>

#include "sdk/gx/gxtransform.h"

namespace gx {
namespace {  // compiled once per lane width, each copy for its own instruction set

// A generated coordinate (s, t, q; the fourth lane is not stored).
inline void storeCoord(float* to, __m128 v) {
  _mm_storel_pi(reinterpret_cast<__m64*>(to), v);
  _mm_store_ss(to + 2, _mm_movehl_ps(v, v));
}

template <class L>
struct Ops {
  using F = typename L::F;
  using I = typename L::I;

  static F load(const float* p) {
    F v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static F select(I m, F a, F b) { return m ? a : b; }
  // Where v < 0, zero; else v (a NaN stays), as std::max(v, 0.f).
  static F atLeastZero(F v) { return select(v < L::all(0), L::all(0), v); }
  // std::nearbyint for 0 <= v < 2^23 and NaN in the default rounding mode:
  // adding and taking away 2^23 rounds to an integer, half to even; the sign bit
  // put back keeps -0.
  static F roundEven(F v) {
    const F r = (v + L::all(8388608.f)) - L::all(8388608.f);
    return F(I(r) | (I(v) & I(L::all(-0.f))));
  }

  // The sum of a lit channel's lights, components [first, last).
  static void lightSum(const Transform::Chan& ch, const F eye[3], const F n[3], int first, int last, F sum[4]) {
    for (int c = 0; c < 4; ++c) sum[c] = L::all(0);
    for (int i = 0; i < ch.numLights; ++i) {
      const Transform::Light& l = ch.lights[i];
      F d2, d, Ld[3];
      {
        const F L0 = L::all(l.pos[0]) - eye[0], L1 = L::all(l.pos[1]) - eye[1], L2 = L::all(l.pos[2]) - eye[2];
        d2 = L0 * L0 + L1 * L1 + L2 * L2;
        d = L::root(d2);
        const I positive = d > L::all(0);
        Ld[0] = select(positive, L0 / d, L0);
        Ld[1] = select(positive, L1 / d, L1);
        Ld[2] = select(positive, L2 / d, L2);
      }
      F f = L::all(1);
      bool haveF = false;
      if (ch.diffFn != GX_DF_NONE) {
        f = n[0] * Ld[0] + n[1] * Ld[1] + n[2] * Ld[2];
        if (ch.diffFn == GX_DF_CLAMP) f = atLeastZero(f);
        haveF = true;
      }
      if (ch.attnFn == GX_AF_SPOT) {
        const F cosa = -(Ld[0] * L::all(l.dir[0]) + Ld[1] * L::all(l.dir[1]) + Ld[2] * L::all(l.dir[2]));
        const F ang = atLeastZero(L::all(l.a[0]) + L::all(l.a[1]) * cosa + L::all(l.a[2]) * cosa * cosa);
        const F dist = L::all(l.k[0]) + L::all(l.k[1]) * d + L::all(l.k[2]) * d2;
        const F attn = select(dist > L::all(0), ang / dist, L::all(0));
        f = haveF ? f * attn : attn;  // 1 * attn is attn
        haveF = true;
      }
      for (int c = first; c < last; ++c) sum[c] += haveF ? L::all(l.col[c]) * f : L::all(l.col[c]);
    }
  }

  // Components [first, last) of one channel: the material times clamp(ambient +
  // lights), rounded, or the material alone when lighting is off.
  static void channel(const Transform::Chan& ch, const F vtx[4], const F sum[4], int first, int last, F out[4]) {
    for (int c = first; c < last; ++c) {
      const F mat = ch.matVtx ? vtx[c] : L::all(ch.mat[c]);
      if (!ch.lit) {
        out[c] = mat;  // a whole number: rounding keeps it
        continue;
      }
      const F amb = ch.ambVtx ? vtx[c] / L::all(255.f) : L::all(ch.amb[c]);
      const F v = amb + sum[c];
      const F clamped = select(v < L::all(0), L::all(0), select(L::all(1) < v, L::all(1), v));
      out[c] = roundEven(mat * clamped);
    }
  }

  // The first `lanes` lanes' clip positions, colours and coordinates, one Vtx each.
  __attribute__((always_inline)) static void store(const F clip[4], const F clr[2][4], const F tex[][3],
                                                   int numTexGens, int lanes, Vtx* out) {
    __m128 c[L::kLanes], c0[L::kLanes], c1[L::kLanes];
    L::transpose(clip[0], clip[1], clip[2], clip[3], c);
    L::transpose(clr[0][0], clr[0][1], clr[0][2], clr[0][3], c0);
    L::transpose(clr[1][0], clr[1][1], clr[1][2], clr[1][3], c1);
    for (int j = 0; j < lanes; ++j) {
      _mm_storeu_ps(out[j].clip, c[j]);
      _mm_storeu_ps(out[j].clr[0], c0[j]);
      _mm_storeu_ps(out[j].clr[1], c1[j]);
    }
    for (int i = 0; i < numTexGens; ++i) {
      __m128 v[L::kLanes];
      L::transpose(tex[i][0], tex[i][1], tex[i][2], tex[i][2], v);
      for (int j = 0; j < lanes; ++j) storeCoord(out[j].tex[i], v[j]);
    }
  }

  static void run(const Transform& t, const VertexRun& in, int n, Vtx* out) {
    for (int base = 0; base < n; base += L::kLanes) {
      const int lanes = std::min(L::kLanes, n - base);
      const F pos[3] = {load(in.pos[0] + base), load(in.pos[1] + base), load(in.pos[2] + base)};
      F eye[3];
      for (int r = 0; r < 3; ++r)
        eye[r] = L::all(t.pos[r][0]) * pos[0] + L::all(t.pos[r][1]) * pos[1] + L::all(t.pos[r][2]) * pos[2] +
                 L::all(t.pos[r][3]);

      const float* p = t.proj;
      F clip[4];
      if (t.ortho) {
        clip[0] = L::all(p[0]) * eye[0] + L::all(p[1]);
        clip[1] = L::all(p[2]) * eye[1] + L::all(p[3]);
        clip[3] = L::all(1);
      } else {
        clip[0] = L::all(p[0]) * eye[0] + L::all(p[1]) * eye[2];
        clip[1] = L::all(p[2]) * eye[1] + L::all(p[3]) * eye[2];
        clip[3] = -eye[2];
      }
      clip[2] = L::all(p[4]) * eye[2] + L::all(p[5]);

      F nrm[3] = {};
      if (t.normals) {
        const F v[3] = {load(in.nrm[0] + base), load(in.nrm[1] + base), load(in.nrm[2] + base)};
        for (int r = 0; r < 3; ++r)
          nrm[r] = L::all(t.nrm[r][0]) * v[0] + L::all(t.nrm[r][1]) * v[1] + L::all(t.nrm[r][2]) * v[2];
      }

      F clr[2][4];
      for (int c = 0; c < 2; ++c) {
        if (c >= t.numChans) {
          for (F& v : clr[c]) v = L::all(0);
          continue;
        }
        F vtx[4];
        for (int k = 0; k < 4; ++k) vtx[k] = load(in.clr[c][k] + base);
        const Transform::Chan& colour = t.chan[c];
        const Transform::Chan& alpha = t.chan[2 + c];
        F sum[4];  // set by lightSum wherever channel reads it
        if (colour.lit) lightSum(colour, eye, nrm, 0, alpha.sharesSum ? 4 : 3, sum);
        channel(colour, vtx, sum, 0, 3, clr[c]);
        if (alpha.lit && !alpha.sharesSum) lightSum(alpha, eye, nrm, 3, 4, sum);
        channel(alpha, vtx, sum, 3, 4, clr[c]);
      }

      F tex[kNumTexCoords][3];
      for (int i = 0; i < t.numTexGens; ++i) {
        const Transform::Gen& g = t.gen[i];
        F* tc = tex[i];
        if (g.type == GX_TG_SRTG) {
          const F* col = clr[g.src == GX_TG_COLOR1 ? 1 : 0];
          tc[0] = col[0] / L::all(255.f);
          tc[1] = col[1] / L::all(255.f);
          tc[2] = L::all(1);
          continue;
        }
        F v[3] = {L::all(0), L::all(0), L::all(1)};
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
            tc[r] = L::all(g.m[r][0]) * v[0] + L::all(g.m[r][1]) * v[1] + L::all(g.m[r][2]) * v[2] + L::all(g.m[r][3]);
        } else {
          std::copy(v, v + 3, tc);
        }
        if (g.type == GX_TG_MTX2x4) tc[2] = L::all(1);
      }

      if (lanes == L::kLanes)  // the usual case, its stores unrolled
        store(clip, clr, tex, t.numTexGens, L::kLanes, out + base);
      else
        store(clip, clr, tex, t.numTexGens, lanes, out + base);
    }
  }
};

template <class L>
void transformLanes(const Transform& t, const VertexRun& in, int n, Vtx* out) {
  static_assert(VertexRun::kSize % L::kLanes == 0);
  Ops<L>::run(t, in, n, out);
}

}  // namespace
}  // namespace gx
