// Vertex transform: position and normal matrices, projection, the two lighting
// channels and the texture coordinate generators.
#include <algorithm>
#include <cmath>

#include "sdk/gx/gxinternal.h"

namespace gx {
namespace {

void mul34(const float m[3][4], const float v[4], float out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * v[3];
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Sum of the masked lights' diffuse contributions for one component range.
void lightSum(const Channel& ch, const float eye[3], const float n[3], float sum[4]) {
  const State& s = state();
  for (int i = 0; i < 8; ++i) {
    if (!(ch.lightMask & (1 << i))) continue;
    const GXLightObj& l = s.lights[i];
    float L[3] = {l.pos[0] - eye[0], l.pos[1] - eye[1], l.pos[2] - eye[2]};
    float d2 = dot3(L, L);
    float d = std::sqrt(d2);
    if (d > 0) {
      for (float& c : L) c /= d;
    }
    float diff = 1.f;
    if (ch.diffFn != GX_DF_NONE) {
      diff = dot3(n, L);
      if (ch.diffFn == GX_DF_CLAMP) diff = std::max(diff, 0.f);
    }
    float attn = 1.f;
    if (ch.attnFn == GX_AF_SPOT) {
      float cosa = -dot3(L, l.dir);
      float ang = std::max(l.a[0] + l.a[1] * cosa + l.a[2] * cosa * cosa, 0.f);
      float dist = l.k[0] + l.k[1] * d + l.k[2] * d2;
      attn = dist > 0 ? ang / dist : 0.f;
    }
    float f = diff * attn;
    const u8 col[4] = {l.color.r, l.color.g, l.color.b, l.color.a};
    for (int c = 0; c < 4; ++c) sum[c] += float(col[c]) / 255.f * f;
  }
}

// One lighting channel: material x clamp(ambient + lights), or the material alone
// when lighting is off. `first` and `last` select the components (rgb or alpha).
void channel(const Channel& ch, int idx, const u8 vtx[4], const float eye[3], const float n[3], int first,
             int last, float out[4]) {
  const State& s = state();
  const GXColor& matReg = s.matColor[idx];
  const GXColor& ambReg = s.ambColor[idx];
  const u8 matR[4] = {matReg.r, matReg.g, matReg.b, matReg.a};
  const u8 ambR[4] = {ambReg.r, ambReg.g, ambReg.b, ambReg.a};
  const u8* mat = ch.matSrc == GX_SRC_VTX ? vtx : matR;
  const u8* amb = ch.ambSrc == GX_SRC_VTX ? vtx : ambR;
  float sum[4] = {0, 0, 0, 0};
  if (ch.enable) lightSum(ch, eye, n, sum);
  for (int c = first; c < last; ++c) {
    float v = float(mat[c]);
    if (ch.enable) v *= std::clamp(float(amb[c]) / 255.f + sum[c], 0.f, 1.f);
    out[c] = std::nearbyint(v);
  }
}

}  // namespace

void transformVertex(const VertexIn& in, Vtx& out) {
  const State& s = state();
  const int slot = int(s.currentMtx);
  const float pos4[4] = {in.pos[0], in.pos[1], in.pos[2], 1.f};
  float eye[3];
  mul34(s.posMtx[slot], pos4, eye);

  const float* p = s.proj;
  if (s.ortho) {
    out.clip[0] = p[0] * eye[0] + p[1];
    out.clip[1] = p[2] * eye[1] + p[3];
    out.clip[3] = 1.f;
  } else {
    out.clip[0] = p[0] * eye[0] + p[1] * eye[2];
    out.clip[1] = p[2] * eye[1] + p[3] * eye[2];
    out.clip[3] = -eye[2];
  }
  out.clip[2] = p[4] * eye[2] + p[5];

  float n[3] = {0, 0, 0};
  const float(&nm)[3][3] = s.nrmMtx[slot];
  for (int r = 0; r < 3; ++r) n[r] = nm[r][0] * in.nrm[0] + nm[r][1] * in.nrm[1] + nm[r][2] * in.nrm[2];

  for (int c = 0; c < 2; ++c) {
    float* col = out.clr[c];
    if (c >= s.numChans) {
      col[0] = col[1] = col[2] = col[3] = 0;
      continue;
    }
    channel(s.chan[c], c, in.clr[c], eye, n, 0, 3, col);
    channel(s.chan[2 + c], c, in.clr[c], eye, n, 3, 4, col);
  }

  for (int t = 0; t < s.numTexGens; ++t) {
    const TexGen& g = s.texGen[t];
    float* tc = out.tex[t];
    if (g.type == GX_TG_SRTG) {
      const float* col = out.clr[g.src == GX_TG_COLOR1 ? 1 : 0];
      tc[0] = col[0] / 255.f;
      tc[1] = col[1] / 255.f;
      tc[2] = 1.f;
      continue;
    }
    float v[4] = {0, 0, 1, 1};
    if (g.src == GX_TG_POS) {
      std::copy(in.pos, in.pos + 3, v);
    } else if (g.src == GX_TG_NRM) {
      std::copy(in.nrm, in.nrm + 3, v);
    } else if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
      v[0] = in.tex[g.src - GX_TG_TEX0][0];
      v[1] = in.tex[g.src - GX_TG_TEX0][1];
    }
    if (g.mtx >= GX_TEXMTX0 && g.mtx < GX_IDENTITY) {
      float r[3];
      mul34(s.texMtx[(g.mtx - GX_TEXMTX0) / 3], v, r);
      std::copy(r, r + 3, tc);
    } else {
      std::copy(v, v + 3, tc);
    }
    if (g.type == GX_TG_MTX2x4) tc[2] = 1.f;
  }
}

}  // namespace gx
