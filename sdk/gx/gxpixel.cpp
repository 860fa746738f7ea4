// The pixel pipeline: TEV, alpha compare, depth, fog, blending and write masks,
// four pixels at a time in SSE2 lanes.
//
// The batch's state is resolved once (resolveBatch): TEV inputs become indices
// into one table of lane vectors, konst colours and registers are broadcast, and
// a pixel routine specialised for the depth placement, fog, blend type and for
// a single stage that multiplies two inputs (the usual texture times vertex
// colour) is picked. Every lane does the integer and float operations of the one-pixel
// pipeline in the same order, so a pixel comes out the same whichever lane and
// quad it is shaded in.
#include "sdk/gx/gxpixel.h"

#include <algorithm>
#include <cstring>

#include "sdk/gx/gxsample.h"

namespace gx {
namespace {

// ---- Lane helpers ------------------------------------------------------------------
inline __m128i splat(int v) { return _mm_set1_epi32(v); }
inline __m128i select(__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
inline __m128 select(__m128 m, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
inline __m128i minI(__m128i a, __m128i b) { return select(_mm_cmplt_epi32(a, b), a, b); }
inline __m128i maxI(__m128i a, __m128i b) { return select(_mm_cmpgt_epi32(a, b), a, b); }
inline __m128i clampI(__m128i v, int lo, int hi) { return minI(maxI(v, splat(lo)), splat(hi)); }

// std::clamp as the one-pixel pipeline calls it: a NaN stays NaN.
inline __m128 clampF(__m128 v, __m128 lo, __m128 hi) {
  return select(_mm_cmplt_ps(v, lo), lo, select(_mm_cmplt_ps(hi, v), hi, v));
}

// 255 above 255, v + 0.5 truncated above 0, else (and for NaN) 0. The min
// keeps a NaN (its second operand), which converts to the most negative int, as
// everything below -0.5 converts to a negative one; those become 0.
inline __m128i toByte(__m128 v) {
  const __m128i t = _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_set1_ps(255.f), v), _mm_set1_ps(0.5f)));
  return _mm_andnot_si128(_mm_srai_epi32(t, 31), t);
}

// x / 255 for 0 <= x < 65535.
inline __m128i div255(__m128i x) {
  return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, splat(1)), _mm_srli_epi32(x, 8)), 8);
}

// a * wa + b * wb for lanes in 0..32767.
inline __m128i mulAdd(__m128i a, __m128i wa, __m128i b, __m128i wb) {
  return _mm_madd_epi16(_mm_or_si128(a, _mm_slli_epi32(b, 16)), _mm_or_si128(wa, _mm_slli_epi32(wb, 16)));
}

struct LaneMasks {
  __m128i m[16];
  LaneMasks() {
    for (unsigned i = 0; i < 16; ++i)
      m[i] = _mm_set_epi32(-int(i >> 3 & 1), -int(i >> 2 & 1), -int(i >> 1 & 1), -int(i & 1));
  }
};
const LaneMasks kLaneMasks;

inline __m128i laneMask(unsigned mask) { return kLaneMasks.m[mask & 15]; }

inline int lanes(__m128i live) { return __builtin_popcount(unsigned(_mm_movemask_ps(_mm_castsi128_ps(live)))); }
inline bool any(__m128i live) { return _mm_movemask_ps(_mm_castsi128_ps(live)) != 0; }

// Lanes hold values well inside the signed range, so signed compares serve.
inline __m128i compare(int fn, __m128i a, __m128i b) {
  switch (fn) {
    case GX_NEVER:
      return _mm_setzero_si128();
    case GX_LESS:
      return _mm_cmplt_epi32(a, b);
    case GX_EQUAL:
      return _mm_cmpeq_epi32(a, b);
    case GX_LEQUAL:
      return _mm_xor_si128(_mm_cmpgt_epi32(a, b), splat(-1));
    case GX_GREATER:
      return _mm_cmpgt_epi32(a, b);
    case GX_NEQUAL:
      return _mm_xor_si128(_mm_cmpeq_epi32(a, b), splat(-1));
    case GX_GEQUAL:
      return _mm_xor_si128(_mm_cmplt_epi32(a, b), splat(-1));
    default:
      return splat(-1);
  }
}

inline bool compareOne(int fn, u32 a, u32 b) {
  switch (fn) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    default: return true;
  }
}

inline bool alphaPass(int op, bool r0, bool r1) {
  return op == GX_AOP_AND ? (r0 && r1) : op == GX_AOP_OR ? (r0 || r1) : op == GX_AOP_XOR ? (r0 != r1) : (r0 == r1);
}

inline __m128i chan(__m128i c, int i) { return _mm_and_si128(_mm_srli_epi32(c, 8 * i), splat(255)); }
inline __m128i pack(const __m128i c[4]) {
  return _mm_or_si128(_mm_or_si128(c[0], _mm_slli_epi32(c[1], 8)),
                      _mm_or_si128(_mm_slli_epi32(c[2], 16), _mm_slli_epi32(c[3], 24)));
}

// ---- TEV ---------------------------------------------------------------------------
// The input table: the registers PREV, REG0..REG2, then TEX, RAS, KONST, ONE, HALF
// and ZERO, four lane vectors each. A colour input reads components base + comp *
// step (step 0 broadcasts an alpha); an alpha input reads one entry.
enum : int { kTex = 16, kRas = 20, kKonst = 24, kOne = 28, kHalf = 32, kZero = 36, kTable = 40 };
constexpr u8 kColorBase[16] = {0, 3, 4, 7, 8, 11, 12, 15, kTex, kTex + 3, kRas, kRas + 3, kOne, kHalf, kKonst, kZero};
constexpr u8 kColorStep[16] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0};
constexpr u8 kAlphaIndex[8] = {3, 7, 11, 15, kTex + 3, kRas + 3, kKonst + 3, kZero};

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

bool usesTexture(const TevStage& st) {
  for (int k = 0; k < 4; ++k)
    if (st.cin[k] == GX_CC_TEXC || st.cin[k] == GX_CC_TEXA || st.ain[k] == GX_CA_TEXA) return true;
  return false;
}

// d + (1 - c) a + c b with c in 0..1, then bias, scale and clamp. With c zero
// the sum is a and with c one it is b, exactly.
inline __m128i combine(__m128i a, __m128i b, __m128i c, __m128i d, const StageProgram& p, int which) {
  const int wide = p.wide[which];
  __m128i q;
  switch (p.form[which]) {
    case 1:
      q = wide & 1 ? clampI(a, 0, 255) : a;
      break;
    case 2:
      q = wide & 2 ? clampI(b, 0, 255) : b;
      break;
    default:
      if (wide & 1) a = clampI(a, 0, 255);
      if (wide & 2) b = clampI(b, 0, 255);
      if (wide & 4) c = clampI(c, 0, 255);
      q = div255(_mm_add_epi32(mulAdd(a, _mm_sub_epi32(splat(255), c), b, c), splat(127)));
      break;
  }
  __m128i v = p.op[which] == GX_TEV_SUB ? _mm_sub_epi32(d, q) : _mm_add_epi32(d, q);
  if (p.bias[which] == GX_TB_ADDHALF) v = _mm_add_epi32(v, splat(128));
  if (p.bias[which] == GX_TB_SUBHALF) v = _mm_sub_epi32(v, splat(128));
  switch (p.scale[which]) {
    case GX_CS_SCALE_2:
      v = _mm_slli_epi32(v, 1);
      break;
    case GX_CS_SCALE_4:
      v = _mm_slli_epi32(v, 2);
      break;
    case GX_CS_DIVIDE_2:
      v = _mm_srai_epi32(v, 1);
      break;
    default:
      break;
  }
  return p.clamp[which] ? clampI(v, 0, 255) : clampI(v, -1024, 1023);
}

// The wide inputs and the form of one combine from its table indices.
void combineShape(const u8 in[4], u8& wide, u8& form) {
  wide = 0;
  for (int k = 0; k < 3; ++k)
    if (in[k] < kTex) wide = u8(wide | 1 << k);  // registers; the other inputs are bytes
  form = in[2] == kZero ? 1 : in[2] == kOne ? 2 : 0;
}

// Fills the stage's texture, rasterised colour and konst entries of the input
// table, as far as the stage reads them.
__attribute__((always_inline)) inline void stageInputs(const Batch& b, const StageProgram& p, const __m128i ras[2][4],
                                                       const __m128* attrs, __m128 rw, __m128i* v) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
  if (p.reads & 1)
    for (int k = 0; k < 4; ++k) v[kRas + k] = p.ras >= 0 ? ras[p.ras][p.rasSwap[k]] : _mm_setzero_si128();
  if (p.coord >= 0) {
    __m128 st[2] = {zero, zero};
    if (p.coord < b.nTex) {
      const __m128* a = attrs + 2 + 4 * b.nChans + 3 * p.coord;
      const __m128 q = _mm_mul_ps(a[2], rw);
      const __m128 inv = _mm_and_ps(_mm_cmpneq_ps(q, zero), _mm_div_ps(one, q));
      st[0] = _mm_mul_ps(_mm_mul_ps(a[0], rw), inv);
      st[1] = _mm_mul_ps(_mm_mul_ps(a[1], rw), inv);
    }
    __m128i t[4];
    sampling::sampleQuad(p.tex, st[0], st[1], t);
    for (int k = 0; k < 4; ++k) v[kTex + k] = t[p.texSwap[k]];
  } else if (p.reads & 2) {
    for (int k = 0; k < 4; ++k) v[kTex + k] = _mm_setzero_si128();
  }
  if (p.reads & 4)
    for (int k = 0; k < 4; ++k) v[kKonst + k] = p.konst[k];
}

// Runs the batch's stages over four lanes; col receives the clamped result.
void runTev(const Batch& b, const __m128i ras[2][4], const __m128* attrs, __m128 rw, __m128i col[4]) {
  __m128i v[kTable];
  for (u64 init = b.tableInit; init; init &= init - 1) {
    const int i = __builtin_ctzll(init);
    v[i] = i < kTex ? b.regs[i] : splat(i < kHalf ? 255 : i < kZero ? 128 : 0);
  }
  for (int i = 0; i < b.numStages; ++i) {
    const StageProgram& p = b.stages[i];
    stageInputs(b, p, ras, attrs, rw, v);
    __m128i res[4];
    for (int c = 0; c < 3; ++c) {
      const u8* in = p.cin[c];
      res[c] = combine(v[in[0]], v[in[1]], v[in[2]], v[in[3]], p, 0);
    }
    res[3] = combine(v[p.ain[0]], v[p.ain[1]], v[p.ain[2]], v[p.ain[3]], p, 1);
    for (int c = 0; c < 3; ++c) v[p.out[0] * 4 + c] = res[c];
    v[p.out[1] * 4 + 3] = res[3];
  }
  for (int c = 0; c < 4; ++c) col[c] = clampI(v[c], 0, 255);
}

// One stage whose every component is b * c of two byte inputs (texture,
// rasterised colour or konst) into PREV: a is zero, d is zero, no bias or scale.
// The general combine gives (b * c + 127) / 255 there, inside 0..255, so both
// clamps leave it as it is.
bool isProduct(const Batch& b) {
  if (b.numStages != 1) return false;
  const StageProgram& p = b.stages[0];
  const auto bytes = [](const u8 in[4]) {
    return in[0] == kZero && in[3] == kZero && in[1] >= kTex && in[1] < kOne && in[2] >= kTex && in[2] < kOne;
  };
  for (int w = 0; w < 2; ++w)
    if (p.op[w] != GX_TEV_ADD || p.bias[w] != GX_TB_ZERO || p.scale[w] != GX_CS_SCALE_1 || p.out[w] != 0)
      return false;
  return bytes(p.cin[0]) && bytes(p.cin[1]) && bytes(p.cin[2]) && bytes(p.ain);
}

__attribute__((always_inline)) inline void runProduct(const Batch& b, const __m128i ras[2][4], const __m128* attrs,
                                                      __m128 rw, __m128i col[4]) {
  const StageProgram& p = b.stages[0];
  __m128i v[kOne];
  stageInputs(b, p, ras, attrs, rw, v);
  for (int c = 0; c < 4; ++c) {
    const u8* in = c < 3 ? p.cin[c] : p.ain;
    col[c] = div255(_mm_add_epi32(_mm_madd_epi16(v[in[1]], v[in[2]]), splat(127)));
  }
}

// ---- Blending ------------------------------------------------------------------------
inline __m128i blendFactor(int f, bool src, const __m128i s[4], const __m128i d[4], int c) {
  switch (f) {
    case GX_BL_ZERO: return _mm_setzero_si128();
    case GX_BL_ONE: return splat(255);
    case GX_BL_SRCCLR: return src ? d[c] : s[c];  // DSTCLR as a source factor
    case GX_BL_INVSRCCLR: return _mm_sub_epi32(splat(255), src ? d[c] : s[c]);
    case GX_BL_SRCALPHA: return s[3];
    case GX_BL_INVSRCALPHA: return _mm_sub_epi32(splat(255), s[3]);
    case GX_BL_DSTALPHA: return d[3];
    default: return _mm_sub_epi32(splat(255), d[3]);
  }
}

inline __m128i logic(int op, __m128i s, __m128i d) {
  const __m128i ones = splat(-1);
  switch (op) {
    case GX_LO_CLEAR: return _mm_setzero_si128();
    case GX_LO_AND: return _mm_and_si128(s, d);
    case GX_LO_REVAND: return _mm_andnot_si128(d, s);
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return _mm_andnot_si128(s, d);
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return _mm_xor_si128(s, d);
    case GX_LO_OR: return _mm_or_si128(s, d);
    case GX_LO_NOR: return _mm_xor_si128(_mm_or_si128(s, d), ones);
    case GX_LO_EQUIV: return _mm_xor_si128(_mm_xor_si128(s, d), ones);
    case GX_LO_INV: return _mm_xor_si128(d, ones);
    case GX_LO_REVOR: return _mm_or_si128(s, _mm_xor_si128(d, ones));
    case GX_LO_INVCOPY: return _mm_xor_si128(s, ones);
    case GX_LO_INVOR: return _mm_or_si128(_mm_xor_si128(s, ones), d);
    case GX_LO_NAND: return _mm_xor_si128(_mm_and_si128(s, d), ones);
    default: return splat(255);
  }
}

// ---- The pixel routines -------------------------------------------------------------
enum DepthAt { kNoDepth, kEarlyDepth, kLateDepth };
enum BlendKind { kReplace, kBlend, kSubtractOrLogic };

// Tests the lanes' depth against the buffer, narrowing live; writes the passing
// lanes when depth updates are on. False when no lane passes.
inline bool depthTest(const Batch& b, u32* zp, __m128i z, __m128i& live) {
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp));
  live = _mm_and_si128(live, compare(b.zFunc, z, old));
  if (!any(live)) return false;
  if (b.zUpdate) _mm_storeu_si128(reinterpret_cast<__m128i*>(zp), select(live, z, old));
  return true;
}

template <int kDepth, bool kFog, int kBlendKind, bool kProduct>
int shadeQuad(const Batch& b, int x, int y, unsigned mask, const __m128* attrs) {
  State& s = state();
  const std::size_t idx = std::size_t(y) * kEfbWidth + std::size_t(x);
  __m128i live = laneMask(mask);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f);
  const __m128 depth = clampF(attrs[0], zero, one);
  // A NaN depth converts to 0, as the one-pixel conversion to u32 gives.
  const __m128i z = _mm_and_si128(
      _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(depth, _mm_set1_ps(16777215.f)), _mm_set1_ps(0.5f))),
      _mm_castps_si128(_mm_cmpord_ps(depth, depth)));
  u32* zp = s.efbDepth.data() + idx;
  if constexpr (kDepth == kEarlyDepth)
    if (!depthTest(b, zp, z, live)) return 0;

  const __m128 rw = _mm_div_ps(one, attrs[1]);
  __m128i ras[2][4];
  __m128i col[4];
  if constexpr (kProduct) {
    // Only the channel the one stage reads.
    const StageProgram& p = b.stages[0];
    if ((p.reads & 1) && p.ras >= 0)
      for (int i = 0; i < 4; ++i)
        ras[p.ras][i] = p.ras < b.nChans ? toByte(_mm_mul_ps(attrs[2 + 4 * p.ras + i], rw)) : _mm_setzero_si128();
    runProduct(b, ras, attrs, rw, col);
  } else {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 4; ++i)
        ras[c][i] = c < b.nChans ? toByte(_mm_mul_ps(attrs[2 + 4 * c + i], rw)) : _mm_setzero_si128();
    runTev(b, ras, attrs, rw, col);
  }

  if (!b.alphaAlways) {
    const __m128i r0 = compare(b.alphaComp[0], col[3], splat(b.alphaRef[0]));
    const __m128i r1 = compare(b.alphaComp[1], col[3], splat(b.alphaRef[1]));
    __m128i pass;
    switch (b.alphaOp) {
      case GX_AOP_AND:
        pass = _mm_and_si128(r0, r1);
        break;
      case GX_AOP_OR:
        pass = _mm_or_si128(r0, r1);
        break;
      case GX_AOP_XOR:
        pass = _mm_xor_si128(r0, r1);
        break;
      default:
        pass = _mm_xor_si128(_mm_xor_si128(r0, r1), splat(-1));
        break;
    }
    live = _mm_and_si128(live, pass);
    if (!any(live)) return 0;
  }

  if constexpr (kDepth == kLateDepth)
    if (!depthTest(b, zp, z, live)) return 0;

  if constexpr (kFog) {
    const __m128 fn = _mm_set1_ps(b.fogNear), ff = _mm_set1_ps(b.fogFar);
    __m128 ze;
    if (b.fogType == GX_FOG_ORTHO_LIN)
      ze = _mm_add_ps(fn, _mm_mul_ps(depth, _mm_sub_ps(ff, fn)));
    else if (!b.ortho)
      ze = rw;
    else
      ze = _mm_div_ps(_mm_mul_ps(fn, ff), _mm_sub_ps(ff, _mm_mul_ps(depth, _mm_sub_ps(ff, fn))));
    const float range = b.fogEnd - b.fogStart;
    const __m128 start = _mm_set1_ps(b.fogStart);
    __m128 k;
    if (range != 0.f)
      k = clampF(_mm_div_ps(_mm_sub_ps(ze, start), _mm_set1_ps(range)), zero, one);
    else
      k = select(_mm_cmplt_ps(ze, start), zero, one);
    for (int c = 0; c < 3; ++c) {
      const __m128 diff = _mm_cvtepi32_ps(_mm_sub_epi32(splat(b.fogColor[c]), col[c]));
      col[c] = toByte(_mm_add_ps(_mm_cvtepi32_ps(col[c]), _mm_mul_ps(diff, k)));
    }
  }

  __m128i* cp = reinterpret_cast<__m128i*>(s.efbColor.data() + idx);
  const __m128i dst = _mm_loadu_si128(cp);
  __m128i d[4] = {chan(dst, 0), chan(dst, 1), chan(dst, 2), b.dstAlpha ? chan(dst, 3) : splat(255)};
  __m128i out[4];
  if constexpr (kBlendKind == kBlend) {
    for (int c = 0; c < 4; ++c) {
      const __m128i v = mulAdd(col[c], blendFactor(b.blendSrc, true, col, d, c), d[c],
                               blendFactor(b.blendDst, false, col, d, c));
      // Sums of 65,280 and more give 256 or more, clamped to 255.
      out[c] = minI(div255(minI(_mm_add_epi32(v, splat(127)), splat(65280))), splat(255));
    }
  } else if constexpr (kBlendKind == kSubtractOrLogic) {
    for (int c = 0; c < 4; ++c)
      out[c] = b.blendType == GX_BM_SUBTRACT ? maxI(_mm_sub_epi32(d[c], col[c]), _mm_setzero_si128())
                                             : _mm_and_si128(logic(b.logicOp, col[c], d[c]), splat(255));
  } else {
    std::memcpy(out, col, sizeof out);
  }
  __m128i v = dst;
  const __m128i packed = pack(out);
  if (b.colorUpdate) v = select(splat(0x00FFFFFF), packed, v);
  if (b.alphaUpdate && b.dstAlpha) v = select(splat(int(0xFF000000u)), packed, v);
  _mm_storeu_si128(cp, select(live, v, dst));
  return lanes(live);
}

template <int kDepth, bool kFog, bool kProduct>
PixelRoutine pickBlend(int kind) {
  switch (kind) {
    case kBlend: return shadeQuad<kDepth, kFog, kBlend, kProduct>;
    case kSubtractOrLogic: return shadeQuad<kDepth, kFog, kSubtractOrLogic, kProduct>;
    default: return shadeQuad<kDepth, kFog, kReplace, kProduct>;
  }
}

template <int kDepth, bool kFog>
PixelRoutine pickTev(bool product, int kind) {
  return product ? pickBlend<kDepth, kFog, true>(kind) : pickBlend<kDepth, kFog, false>(kind);
}

template <int kDepth>
PixelRoutine pickFog(bool fog, bool product, int kind) {
  return fog ? pickTev<kDepth, true>(product, kind) : pickTev<kDepth, false>(product, kind);
}

PixelRoutine pickRoutine(int depth, bool fog, bool product, int kind) {
  switch (depth) {
    case kEarlyDepth: return pickFog<kEarlyDepth>(fog, product, kind);
    case kLateDepth: return pickFog<kLateDepth>(fog, product, kind);
    default: return pickFog<kNoDepth>(fog, product, kind);
  }
}

}  // namespace

void resolveBatch(Batch& b) {
  std::memset(static_cast<void*>(&b), 0, sizeof b);
  const State& s = state();
  b.nChans = s.numChans;
  b.nTex = s.numTexGens;
  b.nAttrs = 2 + 4 * b.nChans + 3 * b.nTex;
  b.numStages = s.numStages;
  b.dstAlpha = s.pixelFmt == GX_PF_RGBA6_Z24;
  b.ortho = s.ortho;
  b.zUpdate = s.zUpdate;
  b.zFunc = s.zFunc;
  b.colorUpdate = s.colorUpdate;
  b.alphaUpdate = s.alphaUpdate;
  std::copy(s.alphaComp, s.alphaComp + 2, b.alphaComp);
  std::copy(s.alphaRef, s.alphaRef + 2, b.alphaRef);
  b.alphaOp = s.alphaOp;
  b.alphaAlways = true;
  for (u32 a = 0; a < 256; ++a)
    if (!alphaPass(b.alphaOp, compareOne(b.alphaComp[0], a, b.alphaRef[0]), compareOne(b.alphaComp[1], a, b.alphaRef[1])))
      b.alphaAlways = false;
  b.fogType = s.fogType;
  b.fogStart = s.fogStart;
  b.fogEnd = s.fogEnd;
  b.fogNear = s.fogNear;
  b.fogFar = s.fogFar;
  b.fogColor[0] = s.fogColor.r;
  b.fogColor[1] = s.fogColor.g;
  b.fogColor[2] = s.fogColor.b;
  b.blendType = s.blendType;
  b.blendSrc = s.blendSrc;
  b.blendDst = s.blendDst;
  b.logicOp = s.logicOp;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) b.regs[r * 4 + c] = splat(s.tevReg[r][c]);

  for (int i = 0; i < s.numStages; ++i) {
    const TevStage& st = s.stages[i];
    StageProgram& p = b.stages[i];
    p.ras = s8((st.chan == GX_COLOR0 || st.chan == GX_ALPHA0 || st.chan == GX_COLOR0A0)   ? 0
               : (st.chan == GX_COLOR1 || st.chan == GX_ALPHA1 || st.chan == GX_COLOR1A1) ? 1
                                                                                           : -1);
    std::copy(s.swap[st.rasSwap], s.swap[st.rasSwap] + 4, p.rasSwap);
    std::copy(s.swap[st.texSwap], s.swap[st.texSwap] + 4, p.texSwap);
    p.coord = -1;
    if (st.texMap < kNumMaps && usesTexture(st)) {
      if (const Decoded* d = resolveMap(st.texMap)) {
        const GXTexObj& o = s.maps[st.texMap].obj;
        p.coord = s8(st.texCoord < kNumTexCoords ? st.texCoord : 0);
        p.tex.texels = d->texels.data();
        p.tex.pairs = d->pairs.data();
        p.tex.width = d->width;
        p.tex.height = d->height;
        p.tex.wrapS = o.wrapS;
        p.tex.wrapT = o.wrapT;
        p.tex.nearest = o.magFilter == GX_NEAR;
      }
    }
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 4; ++k) p.cin[c][k] = u8(kColorBase[st.cin[k]] + c * kColorStep[st.cin[k]]);
    for (int k = 0; k < 4; ++k) p.ain[k] = kAlphaIndex[st.ain[k]];
    combineShape(p.cin[0], p.wide[0], p.form[0]);
    combineShape(p.ain, p.wide[1], p.form[1]);
    // What the stage reads of the input table.
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) {
        const int in = c < 3 ? p.cin[c][k] : p.ain[k];
        if (in < kTex || in >= kOne) b.tableInit |= u64(1) << in;
        p.reads = u8(p.reads | (in >= kRas && in < kKonst ? 1 : 0) | (in >= kTex && in < kRas ? 2 : 0) |
                     (in >= kKonst && in < kOne ? 4 : 0));
      }
    for (int w = 0; w < 2; ++w) {
      p.op[w] = st.op[w];
      p.bias[w] = st.bias[w];
      p.scale[w] = st.scale[w];
      p.clamp[w] = st.clamp[w];
      p.out[w] = st.out[w];
    }
    for (int c = 0; c < 3; ++c) p.konst[c] = splat(konstChannel(st.kcsel, c));
    p.konst[3] = splat(konstAlpha(st.kasel));
  }

  b.tableInit |= 0xF;  // PREV is the result
  const int depth = !s.zEnable ? kNoDepth : s.zBeforeTex ? kEarlyDepth : kLateDepth;
  const int kind = s.blendType == GX_BM_BLEND ? kBlend : s.blendType == GX_BM_NONE ? kReplace : kSubtractOrLogic;
  b.shade = pickRoutine(depth, s.fogType != GX_FOG_NONE, isProduct(b), kind);
}

}  // namespace gx
