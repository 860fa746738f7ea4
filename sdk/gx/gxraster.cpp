// The rasteriser: clipping, triangle, line and point scan conversion, and the
// pixel pipeline (TEV, alpha compare, depth, fog, blending and write masks).
//
// Screen positions are snapped to 1/16 pixel and triangles are filled with
// integer edge functions under the top-left rule, sampling at pixel centres.
// Attributes are interpolated perspective-correctly in float. Everything runs
// on one thread in a fixed order, so the same calls give the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdk/gx/gxinternal.h"

namespace gx {
namespace {

constexpr float kGuard = 8.f;  // clip x and y at eight times the viewport's half size
constexpr int kMaxAttrs = 2 + 4 * 2 + 3 * kNumTexCoords;

// TEV inputs live in one table of four-component vectors: the registers PREV,
// REG0..REG2, then TEX, RAS, KONST, ONE, HALF and ZERO. A colour input reads
// components base + comp * step (step 0 broadcasts an alpha); an alpha input
// reads one entry.
enum : int { kTex = 16, kRas = 20, kKonst = 24, kOne = 28, kHalf = 32, kZero = 36, kTable = 40 };

// One TEV stage resolved for a batch: where each input sits in the table.
struct StageProgram {
  int ras;                 // colour channel 0 or 1, -1 for none
  int map, coord;          // the sampled map (-1 for none) and its coordinate
  const u8* rasSwap;
  const u8* texSwap;
  u8 cin[3][4];            // table index of each colour input, per component
  u8 ain[4];               // table index of each alpha input
  int konst[4];            // the selected konst colour and alpha
};

// Per-batch state resolved once before the primitives of a GXBegin run.
struct Batch {
  int nChans = 0, nTex = 0, nAttrs = 2;
  bool dstAlpha = false;
  const Decoded* maps[kNumMaps] = {};
  StageProgram stages[kMaxStages];
  int tev[kTable];  // the TEV input table every pixel starts from: registers and constants
};
Batch batch;

inline bool compare(int fn, u32 a, u32 b) {
  switch (fn) {
    case GX_NEVER:
      return false;
    case GX_LESS:
      return a < b;
    case GX_EQUAL:
      return a == b;
    case GX_LEQUAL:
      return a <= b;
    case GX_GREATER:
      return a > b;
    case GX_NEQUAL:
      return a != b;
    case GX_GEQUAL:
      return a >= b;
    default:
      return true;
  }
}

inline int toByte(float v) { return v >= 255.f ? 255 : v > 0.f ? int(v + 0.5f) : 0; }

// ---- TEV ---------------------------------------------------------------------------
// n/8 reads n × 32, except 8/8, which reads 255.
int konstFraction(int sel) { return sel == 0 ? 255 : (8 - sel) * 32; }

int konstChannel(int sel, int comp) {
  const State& s = state();
  if (sel < 8) return konstFraction(sel);
  if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) {
    const GXColor& k = s.konst[sel - GX_TEV_KCSEL_K0];
    const u8 v[3] = {k.r, k.g, k.b};
    return v[comp];
  }
  if (sel >= GX_TEV_KCSEL_K0_R) {
    const GXColor& k = s.konst[sel & 3];
    const u8 v[4] = {k.r, k.g, k.b, k.a};
    return v[(sel - GX_TEV_KCSEL_K0_R) >> 2];
  }
  return 255;
}

int konstAlpha(int sel) {
  if (sel < 8) return konstFraction(sel);
  if (sel >= GX_TEV_KASEL_K0_R) {
    const GXColor& k = state().konst[sel & 3];
    const u8 v[4] = {k.r, k.g, k.b, k.a};
    return v[(sel - GX_TEV_KASEL_K0_R) >> 2];
  }
  return 255;
}

inline int combine(int a, int b, int c, int d, const TevStage& st, int which) {
  a = std::clamp(a, 0, 255);
  b = std::clamp(b, 0, 255);
  c = std::clamp(c, 0, 255);
  int v = (a * (255 - c) + b * c + 127) / 255;  // d + (1 - c) a + c b, c in 0..1
  v = st.op[which] == GX_TEV_SUB ? d - v : d + v;
  if (st.bias[which] == GX_TB_ADDHALF) v += 128;
  if (st.bias[which] == GX_TB_SUBHALF) v -= 128;
  switch (st.scale[which]) {
    case GX_CS_SCALE_2:
      v *= 2;
      break;
    case GX_CS_SCALE_4:
      v *= 4;
      break;
    case GX_CS_DIVIDE_2:
      v >>= 1;
      break;
    default:
      break;
  }
  return st.clamp[which] ? std::clamp(v, 0, 255) : std::clamp(v, -1024, 1023);
}

struct Fragment {
  int ras[2][4];
  float tex[kNumTexCoords][2];
};

inline void swizzle(const int in[4], const u8 table[4], int out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = in[table[i]];
}

constexpr u8 kColorBase[16] = {0, 3, 4, 7, 8, 11, 12, 15, kTex, kTex + 3, kRas, kRas + 3, kOne, kHalf, kKonst, kZero};
constexpr u8 kColorStep[16] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0};
constexpr u8 kAlphaIndex[8] = {3, 7, 11, 15, kTex + 3, kRas + 3, kKonst + 3, kZero};

bool usesTexture(const TevStage& st) {
  for (int k = 0; k < 4; ++k)
    if (st.cin[k] == GX_CC_TEXC || st.cin[k] == GX_CC_TEXA || st.ain[k] == GX_CA_TEXA) return true;
  return false;
}

void runTev(const Fragment& f, int out[4]) {
  const State& s = state();
  int v[kTable];
  std::memcpy(v, batch.tev, sizeof v);
  for (int i = 0; i < s.numStages; ++i) {
    const TevStage& st = s.stages[i];
    const StageProgram& p = batch.stages[i];
    static const int none[4] = {0, 0, 0, 0};
    swizzle(p.ras >= 0 ? f.ras[p.ras] : none, p.rasSwap, v + kRas);
    if (p.map >= 0) {
      u32 t = sample(*batch.maps[p.map], s.maps[p.map].obj, f.tex[p.coord][0], f.tex[p.coord][1]);
      const int texIn[4] = {chanOf(t, 0), chanOf(t, 1), chanOf(t, 2), chanOf(t, 3)};
      swizzle(texIn, p.texSwap, v + kTex);
    } else {
      std::fill(v + kTex, v + kTex + 4, 0);
    }
    std::memcpy(v + kKonst, p.konst, sizeof p.konst);
    int res[4];
    for (int c = 0; c < 3; ++c) {
      const u8* in = p.cin[c];
      res[c] = combine(v[in[0]], v[in[1]], v[in[2]], v[in[3]], st, 0);
    }
    res[3] = combine(v[p.ain[0]], v[p.ain[1]], v[p.ain[2]], v[p.ain[3]], st, 1);
    for (int c = 0; c < 3; ++c) v[st.out[0] * 4 + c] = res[c];
    v[st.out[1] * 4 + 3] = res[3];
  }
  for (int c = 0; c < 4; ++c) out[c] = std::clamp(v[c], 0, 255);
}

// ---- Blending ------------------------------------------------------------------------
inline int blendFactor(int f, bool src, const int s[4], const int d[4], int c) {
  switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return src ? d[c] : s[c];  // DSTCLR as a source factor
    case GX_BL_INVSRCCLR: return 255 - (src ? d[c] : s[c]);
    case GX_BL_SRCALPHA: return s[3];
    case GX_BL_INVSRCALPHA: return 255 - s[3];
    case GX_BL_DSTALPHA: return d[3];
    default: return 255 - d[3];
  }
}

inline int logic(int op, int s, int d) {
  switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d);
    case GX_LO_EQUIV: return ~(s ^ d);
    case GX_LO_INV: return ~d;
    case GX_LO_REVOR: return s | ~d;
    case GX_LO_INVCOPY: return ~s;
    case GX_LO_INVOR: return ~s | d;
    case GX_LO_NAND: return ~(s & d);
    default: return 255;
  }
}

// ---- The pixel pipeline ----------------------------------------------------------------
// attrs: [0] screen depth (0..1), [1] 1/w, then colour and texture coordinates times 1/w.
void shade(int x, int y, const float* attrs) {
  State& s = state();
  const std::size_t idx = std::size_t(y) * kEfbWidth + std::size_t(x);
  const float depth = std::clamp(attrs[0], 0.f, 1.f);
  const u32 z = u32(depth * 16777215.f + 0.5f);
  u32& zbuf = s.efbDepth[idx];
  if (s.zEnable && s.zBeforeTex) {
    if (!compare(s.zFunc, z, zbuf)) return;
    if (s.zUpdate) zbuf = z;
  }

  const float rw = 1.f / attrs[1];
  Fragment f;
  const float* a = attrs + 2;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 4; ++i) f.ras[c][i] = c < batch.nChans ? toByte(a[i] * rw) : 0;
    if (c < batch.nChans) a += 4;
  }
  for (int t = 0; t < batch.nTex; ++t, a += 3) {
    float q = a[2] * rw;
    float inv = q != 0.f ? 1.f / q : 0.f;
    f.tex[t][0] = a[0] * rw * inv;
    f.tex[t][1] = a[1] * rw * inv;
  }
  int col[4];
  runTev(f, col);

  bool r0 = compare(s.alphaComp[0], u32(col[3]), s.alphaRef[0]);
  bool r1 = compare(s.alphaComp[1], u32(col[3]), s.alphaRef[1]);
  bool pass = s.alphaOp == GX_AOP_AND ? (r0 && r1) : s.alphaOp == GX_AOP_OR ? (r0 || r1)
              : s.alphaOp == GX_AOP_XOR ? (r0 != r1) : (r0 == r1);
  if (!pass) return;

  if (s.zEnable && !s.zBeforeTex) {
    if (!compare(s.zFunc, z, zbuf)) return;
    if (s.zUpdate) zbuf = z;
  }

  if (s.fogType != GX_FOG_NONE) {
    float ze;
    if (s.fogType == GX_FOG_ORTHO_LIN)
      ze = s.fogNear + depth * (s.fogFar - s.fogNear);
    else if (!s.ortho)
      ze = rw;
    else
      ze = s.fogNear * s.fogFar / (s.fogFar - depth * (s.fogFar - s.fogNear));
    float range = s.fogEnd - s.fogStart;
    float k = range != 0.f ? std::clamp((ze - s.fogStart) / range, 0.f, 1.f) : (ze < s.fogStart ? 0.f : 1.f);
    const int fc[3] = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
    for (int c = 0; c < 3; ++c) col[c] = toByte(float(col[c]) + float(fc[c] - col[c]) * k);
  }

  u32& dst = s.efbColor[idx];
  int d[4] = {chanOf(dst, 0), chanOf(dst, 1), chanOf(dst, 2), batch.dstAlpha ? chanOf(dst, 3) : 255};
  int out[4];
  switch (s.blendType) {
    case GX_BM_BLEND:
      for (int c = 0; c < 4; ++c) {
        int v = col[c] * blendFactor(s.blendSrc, true, col, d, c) + d[c] * blendFactor(s.blendDst, false, col, d, c);
        out[c] = std::min(255, (v + 127) / 255);
      }
      break;
    case GX_BM_SUBTRACT:
      for (int c = 0; c < 4; ++c) out[c] = std::max(0, d[c] - col[c]);
      break;
    case GX_BM_LOGIC:
      for (int c = 0; c < 4; ++c) out[c] = logic(s.logicOp, col[c], d[c]) & 255;
      break;
    default:
      std::memcpy(out, col, sizeof out);
      break;
  }
  u32 v = dst;
  if (s.colorUpdate) v = (v & 0xFF000000u) | packRGBA(u32(out[0]), u32(out[1]), u32(out[2]), 0);
  if (s.alphaUpdate && batch.dstAlpha) v = (v & 0x00FFFFFFu) | u32(out[3]) << 24;
  dst = v;
  ++s.pixels;
}

// ---- Clipping --------------------------------------------------------------------------
float planeDist(const Vtx& v, int plane) {
  const float* c = v.clip;
  switch (plane) {
    case 0: return c[2] + c[3];  // near: z >= -w
    case 1: return -c[2];        // far: z <= 0
    case 2: return kGuard * c[3] - c[0];
    case 3: return kGuard * c[3] + c[0];
    case 4: return kGuard * c[3] - c[1];
    default: return kGuard * c[3] + c[1];
  }
}

int outcode(const Vtx& v) {
  int code = 0;
  for (int p = 0; p < 6; ++p)
    if (!(planeDist(v, p) >= 0.f)) code |= 1 << p;
  return code;
}

Vtx lerp(const Vtx& a, const Vtx& b, float t) {
  static_assert(sizeof(Vtx) % sizeof(float) == 0);
  constexpr int n = sizeof(Vtx) / sizeof(float);
  float fa[n], fb[n], fr[n];
  std::memcpy(fa, &a, sizeof a);
  std::memcpy(fb, &b, sizeof b);
  for (int i = 0; i < n; ++i) fr[i] = fa[i] + (fb[i] - fa[i]) * t;
  Vtx r;
  std::memcpy(&r, fr, sizeof r);
  return r;
}

// ---- Screen mapping ----------------------------------------------------------------------
struct ScreenVtx {
  float x, y;       // pixels
  s64 fx, fy;       // 1/16 pixel
  float attrs[kMaxAttrs];
};

bool toScreen(const Vtx& v, ScreenVtx& o) {
  const State& s = state();
  if (!(v.clip[3] > 0.f)) return false;
  const float iw = 1.f / v.clip[3];
  o.x = s.vp[0] + s.vp[2] * 0.5f * (1.f + v.clip[0] * iw);
  o.y = s.vp[1] + s.vp[3] * 0.5f * (1.f - v.clip[1] * iw);
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || std::fabs(o.x) > 1e6f || std::fabs(o.y) > 1e6f) return false;
  o.fx = std::lround(o.x * 16.f);
  o.fy = std::lround(o.y * 16.f);
  float* a = o.attrs;
  a[0] = s.vp[5] + v.clip[2] * iw * (s.vp[5] - s.vp[4]);
  a[1] = iw;
  a += 2;
  for (int c = 0; c < batch.nChans; ++c, a += 4)
    for (int i = 0; i < 4; ++i) a[i] = v.clr[c][i] * iw;
  for (int t = 0; t < batch.nTex; ++t, a += 3)
    for (int i = 0; i < 3; ++i) a[i] = v.tex[t][i] * iw;
  return true;
}

struct Rect {
  int x0, y0, x1, y1;  // inclusive
};

Rect scissorRect() {
  const State& s = state();
  return {std::max(s.scissor[0], 0), std::max(s.scissor[1], 0),
          std::min(s.scissor[0] + s.scissor[2], kEfbWidth) - 1, std::min(s.scissor[1] + s.scissor[3], kEfbHeight) - 1};
}

bool inside(const Rect& r, int x, int y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// ---- Triangles ----------------------------------------------------------------------------
void rasterTriangle(const Vtx& va, const Vtx& vb, const Vtx& vc) {
  State& s = state();
  ScreenVtx v[3];
  if (!toScreen(va, v[0]) || !toScreen(vb, v[1]) || !toScreen(vc, v[2])) return;
  s64 cross = (v[1].fx - v[0].fx) * (v[2].fy - v[0].fy) - (v[2].fx - v[0].fx) * (v[1].fy - v[0].fy);
  if (cross == 0) return;
  // Front faces run clockwise as seen (positive here, with y growing downwards).
  bool front = cross > 0;
  if (s.cull == GX_CULL_ALL || (s.cull == GX_CULL_FRONT && front) || (s.cull == GX_CULL_BACK && !front)) return;
  if (!front) std::swap(v[1], v[2]);
  ++s.triangles;

  Rect r = scissorRect();
  s64 minX = std::min({v[0].fx, v[1].fx, v[2].fx}), maxX = std::max({v[0].fx, v[1].fx, v[2].fx});
  s64 minY = std::min({v[0].fy, v[1].fy, v[2].fy}), maxY = std::max({v[0].fy, v[1].fy, v[2].fy});
  int x0 = int(std::max<s64>((minX - 8 + 15) >> 4, r.x0)), x1 = int(std::min<s64>((maxX - 8) >> 4, r.x1));
  int y0 = int(std::max<s64>((minY - 8 + 15) >> 4, r.y0)), y1 = int(std::min<s64>((maxY - 8) >> 4, r.y1));
  if (x0 > x1 || y0 > y1) return;

  // Edge functions at the first pixel centre, their steps and the top-left bias.
  s64 e[3], stepX[3], stepY[3];
  const s64 px = s64(x0) * 16 + 8, py = s64(y0) * 16 + 8;
  for (int i = 0; i < 3; ++i) {
    const ScreenVtx& a = v[i];
    const ScreenVtx& b = v[(i + 1) % 3];
    s64 dx = b.fx - a.fx, dy = b.fy - a.fy;
    bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    e[i] = dx * (py - a.fy) - dy * (px - a.fx) - (topLeft ? 0 : 1);
    stepX[i] = -dy * 16;
    stepY[i] = dx * 16;
  }

  // Attribute planes: value = base + ddx * x + ddy * y at pixel centres.
  const int n = batch.nAttrs;
  float ddx[kMaxAttrs], ddy[kMaxAttrs], base[kMaxAttrs];
  const float x10 = float(v[1].fx - v[0].fx) / 16.f, y10 = float(v[1].fy - v[0].fy) / 16.f;
  const float x20 = float(v[2].fx - v[0].fx) / 16.f, y20 = float(v[2].fy - v[0].fy) / 16.f;
  const float area = x10 * y20 - x20 * y10;
  const float ox = float(v[0].fx) / 16.f, oy = float(v[0].fy) / 16.f;
  for (int i = 0; i < n; ++i) {
    float a0 = v[0].attrs[i], d1 = v[1].attrs[i] - a0, d2 = v[2].attrs[i] - a0;
    ddx[i] = (d1 * y20 - d2 * y10) / area;
    ddy[i] = (d2 * x10 - d1 * x20) / area;
    base[i] = a0 - ddx[i] * ox - ddy[i] * oy;
  }

  float attrs[kMaxAttrs], row[kMaxAttrs];
  for (int y = y0; y <= y1; ++y) {
    s64 e0 = e[0], e1 = e[1], e2 = e[2];
    const float cy = float(y) + 0.5f;
    for (int i = 0; i < n; ++i) row[i] = base[i] + ddy[i] * cy;
    for (int x = x0; x <= x1; ++x) {
      if ((e0 | e1 | e2) >= 0) {
        const float cx = float(x) + 0.5f;
        for (int i = 0; i < n; ++i) attrs[i] = row[i] + ddx[i] * cx;
        shade(x, y, attrs);
      }
      e0 += stepX[0];
      e1 += stepX[1];
      e2 += stepX[2];
    }
    for (int i = 0; i < 3; ++i) e[i] += stepY[i];
  }
}

}  // namespace

void beginPrimitives() {
  const State& s = state();
  batch = Batch{};
  batch.nChans = s.numChans;
  batch.nTex = s.numTexGens;
  batch.nAttrs = 2 + 4 * batch.nChans + 3 * batch.nTex;
  batch.dstAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
  for (int c = 0; c < 4; ++c) {
    batch.tev[kOne + c] = 255;
    batch.tev[kHalf + c] = 128;
    batch.tev[kZero + c] = 0;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) batch.tev[r * 4 + c] = s.tevReg[r][c];
  for (int i = 0; i < s.numStages; ++i) {
    const TevStage& st = s.stages[i];
    StageProgram& p = batch.stages[i];
    p.ras = (st.chan == GX_COLOR0 || st.chan == GX_ALPHA0 || st.chan == GX_COLOR0A0)   ? 0
            : (st.chan == GX_COLOR1 || st.chan == GX_ALPHA1 || st.chan == GX_COLOR1A1) ? 1
                                                                                        : -1;
    p.rasSwap = s.swap[st.rasSwap];
    p.texSwap = s.swap[st.texSwap];
    p.map = -1;
    p.coord = st.texCoord < kNumTexCoords ? st.texCoord : 0;
    if (st.texMap < kNumMaps && usesTexture(st)) {
      if (!batch.maps[st.texMap]) batch.maps[st.texMap] = resolveMap(st.texMap);
      if (batch.maps[st.texMap]) p.map = st.texMap;
    }
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 4; ++k) p.cin[c][k] = u8(kColorBase[st.cin[k]] + c * kColorStep[st.cin[k]]);
    for (int k = 0; k < 4; ++k) p.ain[k] = kAlphaIndex[st.ain[k]];
    for (int c = 0; c < 3; ++c) p.konst[c] = konstChannel(st.kcsel, c);
    p.konst[3] = konstAlpha(st.kasel);
  }
}

void drawTriangle(const Vtx& a, const Vtx& b, const Vtx& c) {
  int codes[3] = {outcode(a), outcode(b), outcode(c)};
  if (codes[0] & codes[1] & codes[2]) return;
  if (!(codes[0] | codes[1] | codes[2])) {
    rasterTriangle(a, b, c);
    return;
  }
  // Sutherland-Hodgman against the planes the triangle crosses.
  Vtx buf[2][12];
  int n = 3;
  buf[0][0] = a;
  buf[0][1] = b;
  buf[0][2] = c;
  int cur = 0;
  const int crossed = codes[0] | codes[1] | codes[2];
  for (int p = 0; p < 6 && n >= 3; ++p) {
    if (!(crossed & (1 << p))) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vtx& u = buf[cur][i];
      const Vtx& w = buf[cur][(i + 1) % n];
      float du = planeDist(u, p), dw = planeDist(w, p);
      if (du >= 0) buf[cur ^ 1][m++] = u;
      if ((du >= 0) != (dw >= 0) && m < 12) buf[cur ^ 1][m++] = lerp(u, w, du / (du - dw));
    }
    cur ^= 1;
    n = m;
  }
  for (int i = 1; i + 1 < n; ++i) rasterTriangle(buf[cur][0], buf[cur][i], buf[cur][i + 1]);
}

void drawLine(const Vtx& a, const Vtx& b) {
  float t0 = 0, t1 = 1;
  for (int p = 0; p < 6; ++p) {
    float da = planeDist(a, p), db = planeDist(b, p);
    if (da < 0 && db < 0) return;
    if (da < 0) t0 = std::max(t0, da / (da - db));
    if (db < 0) t1 = std::min(t1, da / (da - db));
  }
  if (t0 > t1) return;
  ScreenVtx s0, s1;
  if (!toScreen(lerp(a, b, t0), s0) || !toScreen(lerp(a, b, t1), s1)) return;
  const Rect r = scissorRect();
  float dx = s1.x - s0.x, dy = s1.y - s0.y;
  int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
  float attrs[kMaxAttrs];
  for (int i = 0; i < steps; ++i) {
    float t = (float(i) + 0.5f) / float(steps);
    int x = int(std::floor(s0.x + dx * t)), y = int(std::floor(s0.y + dy * t));
    if (!inside(r, x, y)) continue;
    for (int k = 0; k < batch.nAttrs; ++k) attrs[k] = s0.attrs[k] + (s1.attrs[k] - s0.attrs[k]) * t;
    shade(x, y, attrs);
  }
}

void drawPoint(const Vtx& a) {
  if (outcode(a)) return;
  ScreenVtx sv;
  if (!toScreen(a, sv)) return;
  int x = int(std::floor(sv.x)), y = int(std::floor(sv.y));
  if (inside(scissorRect(), x, y)) shade(x, y, sv.attrs);
}

}  // namespace gx
