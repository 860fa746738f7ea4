// The pixel pipeline written once for any lane width: TEV, alpha compare,
// depth, fog, blending and write masks over a few pixels, one lane each.
//
// The file that includes this one declares, before it, a lane type L and the
// operations on its vectors as overloads (add, mul, lessThan, band, truncate,
// madd16 ...; see gxpixel.cpp for four SSE2 lanes, gxpixel8.cpp for eight AVX2
// ones), and compiles this code for its instruction set. Every lane does the
// integer and float operations of the one-pixel pipeline in the same order, so
// a pixel comes out the same whichever routine, lane and block shades it.
//
// L gives: F and I (float and int vectors), kLanes, fset/iset (broadcast),
// kMulLow (whether mulLow, the low 32 bits of products, is declared),
// store (lanes to ints), positions (a part of a Fragments' lanes: their columns,
// rows and which are covered), loadPixels/storePixels (the lanes' pixels in a
// buffer, given their Fragments), gather and either quads or, with kByteShuffle, cornerPairs (texels;
// gxsample.h) and routine (a shader of parts as a PixelRoutine).
//
//   PixelRoutine r = pickRoutine<L>(depth, fog, tev, kind);
#pragma once
#include <array>
#include <cstring>
#include <utility>

#include "sdk/gx/gxpixel.h"

namespace gx {
namespace {  // compiled once per lane width, each copy for its own instruction set

// The TEV input table: the registers PREV, REG0..REG2, then TEX, RAS, KONST, ONE,
// HALF and ZERO, four lane vectors each. A colour input reads components base +
// comp * step (step 0 broadcasts an alpha); an alpha input reads one entry.
enum : int {
  kTevTex = 16,
  kTevRas = 20,
  kTevKonst = 24,
  kTevOne = 28,
  kTevHalf = 32,
  kTevZero = 36,
  kTevTable = 40
};

enum DepthAt { kNoDepth, kEarlyDepth, kLateDepth };
enum BlendKind { kReplace, kBlend, kSubtractOrLogic };
// The stages as the routine runs them: any, the one stage of a product batch
// (isProduct), a product batch whose stage multiplies the texture's and the
// rasterised colour's components one for one (the usual modulate), or the one
// stage of a copy batch (isCopy), each of whose components is one byte input.
enum TevShape { kAnyTev, kProduct, kModulate, kCopy };

// ---- Lane helpers ------------------------------------------------------------------
// a where m is set, else b; each byte of m all ones or all zeros.
template <class V>
inline V select(V m, V a, V b) { return bor(band(m, a), bandnot(m, b)); }
template <class I>
inline I minInt(I a, I b) { return select(less(a, b), a, b); }
template <class I>
inline I maxInt(I a, I b) { return select(greater(a, b), a, b); }
template <class I>
inline I clampInt(I v, int lo, int hi) { return minInt(maxInt(v, broadcast(v, lo)), broadcast(v, hi)); }

// std::clamp as the one-pixel pipeline calls it: a NaN stays NaN. maximum and
// minimum give their second operand unless the first is greater (smaller).
template <class F>
inline F clampFloat(F v, F lo, F hi) { return minimum(hi, maximum(lo, v)); }

// 255 above 255, v + 0.5 truncated above 0, else (and for NaN) 0. The minimum
// keeps a NaN (its second operand), which converts to the most negative int, as
// everything below -0.5 converts to a negative one; those become 0.
template <class F>
inline auto toByte(F v) {
  const auto t = truncate(add(minimum(broadcast(v, 255.f), v), broadcast(v, 0.5f)));
  return bandnot(shiftRightSigned(t, 31), t);
}

// x / 255 for 0 <= x < 65535.
template <class I>
inline I div255(I x) {
  return shiftRight(add(add(x, broadcast(x, 1)), shiftRight(x, 8)), 8);
}

// a * wa + b * wb for lanes in 0..32767.
template <class I>
inline I mulAdd(I a, I wa, I b, I wb) {
  return madd16(bor(a, shiftLeft(b, 16)), bor(wa, shiftLeft(wb, 16)));
}

template <class I>
inline int lanes(I live) { return __builtin_popcount(unsigned(moveMask(live))); }
template <class I>
inline bool any(I live) { return moveMask(live) != 0; }

// Lanes hold values well inside the signed range, so signed compares serve.
template <class I>
__attribute__((always_inline)) inline I compare(int fn, I a, I b) {
  const I ones = broadcast(a, -1);
  switch (fn) {
    case GX_NEVER: return broadcast(a, 0);
    case GX_LESS: return less(a, b);
    case GX_EQUAL: return equal(a, b);
    case GX_LEQUAL: return bxor(greater(a, b), ones);
    case GX_GREATER: return greater(a, b);
    case GX_NEQUAL: return bxor(equal(a, b), ones);
    case GX_GEQUAL: return bxor(less(a, b), ones);
    default: return ones;
  }
}

template <class I>
inline I chan(I c, int i) { return band(shiftRight(c, 8 * i), broadcast(c, 255)); }
template <class I>
inline I pack(const I c[4]) {
  return bor(bor(c[0], shiftLeft(c[1], 8)), bor(shiftLeft(c[2], 16), shiftLeft(c[3], 24)));
}

}  // namespace
}  // namespace gx

// Sampling, which uses the lane helpers above.
#include "sdk/gx/gxsample.h"

namespace gx {
namespace {

// ---- TEV ---------------------------------------------------------------------------
// d + (1 - c) a + c b with c in 0..1, then bias, scale and clamp. With c zero
// the sum is a and with c one it is b, exactly.
template <class I>
inline I combine(I a, I b, I c, I d, const StageProgram& p, int which, int comp) {
  const int wide = p.wide[comp];
  I q;
  switch (p.form[comp]) {
    case 1:
      q = wide & 1 ? clampInt(a, 0, 255) : a;
      break;
    case 2:
      q = wide & 2 ? clampInt(b, 0, 255) : b;
      break;
    default:
      if (wide & 1) a = clampInt(a, 0, 255);
      if (wide & 2) b = clampInt(b, 0, 255);
      if (wide & 4) c = clampInt(c, 0, 255);
      q = div255(add(mulAdd(a, sub(broadcast(a, 255), c), b, c), broadcast(a, 127)));
      break;
  }
  if (p.plain[which]) return p.clamp[which] ? clampInt(add(d, q), 0, 255) : clampInt(add(d, q), -1024, 1023);
  I v = p.op[which] == GX_TEV_SUB ? sub(d, q) : add(d, q);
  if (p.bias[which] == GX_TB_ADDHALF) v = add(v, broadcast(v, 128));
  if (p.bias[which] == GX_TB_SUBHALF) v = sub(v, broadcast(v, 128));
  switch (p.scale[which]) {
    case GX_CS_SCALE_2:
      v = shiftLeft(v, 1);
      break;
    case GX_CS_SCALE_4:
      v = shiftLeft(v, 2);
      break;
    case GX_CS_DIVIDE_2:
      v = shiftRightSigned(v, 1);
      break;
    default:
      break;
  }
  return p.clamp[which] ? clampInt(v, 0, 255) : clampInt(v, -1024, 1023);
}

// One combine of a plain stage (StageProgram::plain: an add, no bias, no scale) in the form
// kForm (StageProgram::form), clamped to lo .. hi: combine's result, without its
// branches on the form.
template <class L, int kForm>
__attribute__((always_inline)) inline typename L::I plainCombine(const typename L::I* v, const u8 in[4], int wide,
                                                                 typename L::I lo, typename L::I hi) {
  using I = typename L::I;
  I q;
  if constexpr (kForm == 1) {
    q = wide & 1 ? clampInt(v[in[0]], 0, 255) : v[in[0]];
  } else if constexpr (kForm == 2) {
    q = wide & 2 ? clampInt(v[in[1]], 0, 255) : v[in[1]];
  } else if constexpr (kForm == 3) {
    // a zero: b * c, both in 0..255, as the general sum gives it.
    I b = v[in[1]], c = v[in[2]];
    if (wide & 2) b = clampInt(b, 0, 255);
    if (wide & 4) c = clampInt(c, 0, 255);
    q = div255(add(madd16(b, c), L::iset(127)));
  } else {
    I a = v[in[0]], b = v[in[1]], c = v[in[2]];
    if (wide & 1) a = clampInt(a, 0, 255);
    if (wide & 2) b = clampInt(b, 0, 255);
    if (wide & 4) c = clampInt(c, 0, 255);
    q = div255(add(mulAdd(a, sub(L::iset(255), c), b, c), L::iset(127)));
  }
  return minInt(maxInt(add(v[in[3]], q), lo), hi);
}

// Runs one stage over the input table v once its inputs are in it.
template <class L>
using StageKernel = void (*)(const StageProgram& p, typename L::I* v);

// A stage whose two combines are plain, its components' forms kR, kG, kB, kA.
template <class L, int kR, int kG, int kB, int kA>
void plainStage(const StageProgram& p, typename L::I* v) {
  using I = typename L::I;
  const I clo = L::iset(p.clamp[0] ? 0 : -1024), chi = L::iset(p.clamp[0] ? 255 : 1023);
  const I alo = L::iset(p.clamp[1] ? 0 : -1024), ahi = L::iset(p.clamp[1] ? 255 : 1023);
  const I r = plainCombine<L, kR>(v, p.cin[0], p.wide[0], clo, chi);
  const I g = plainCombine<L, kG>(v, p.cin[1], p.wide[1], clo, chi);
  const I b = plainCombine<L, kB>(v, p.cin[2], p.wide[2], clo, chi);
  const I a = plainCombine<L, kA>(v, p.ain, p.wide[3], alo, ahi);
  I* colour = v + p.out[0] * 4;
  colour[0] = r;
  colour[1] = g;
  colour[2] = b;
  v[p.out[1] * 4 + 3] = a;
}

// Any stage.
template <class L>
void anyStage(const StageProgram& p, typename L::I* v) {
  typename L::I res[4];
  for (int c = 0; c < 3; ++c) {
    const u8* in = p.cin[c];
    res[c] = combine(v[in[0]], v[in[1]], v[in[2]], v[in[3]], p, 0, c);
  }
  res[3] = combine(v[p.ain[0]], v[p.ain[1]], v[p.ain[2]], v[p.ain[3]], p, 1, 3);
  for (int c = 0; c < 3; ++c) v[p.out[0] * 4 + c] = res[c];
  v[p.out[1] * 4 + 3] = res[3];
}

// The kernels by StageProgram::kernel: the plain stages' by their forms, then anyStage.
template <class L, int k>
constexpr StageKernel<L> plainKernel() { return plainStage<L, k / 64, k / 16 % 4, k / 4 % 4, k % 4>; }
template <class L, int... k>
constexpr std::array<StageKernel<L>, kAnyStageKernel + 1> kernelTable(std::integer_sequence<int, k...>) {
  return {plainKernel<L, k>()..., anyStage<L>};
}
template <class L>
constexpr std::array<StageKernel<L>, kAnyStageKernel + 1> kStageKernels =
    kernelTable<L>(std::make_integer_sequence<int, kAnyStageKernel>());

// The texture coordinates (s, t) the stage samples at (p.coord >= 0).
template <class L>
__attribute__((always_inline)) inline void stageCoords(const Batch& b, const StageProgram& p,
                                                       const typename L::F* attrs, typename L::F rw,
                                                       typename L::F st[2]) {
  using F = typename L::F;
  const F zero = L::fset(0.f), one = L::fset(1.f);
  st[0] = st[1] = zero;
  if (p.coord < b.nTex) {
    const F* a = attrs + 2 + 4 * b.nChans + 3 * p.coord;
    const F q = mul(a[2], rw);
    const F inv = band(notEqual(q, zero), div(one, q));
    st[0] = mul(mul(a[0], rw), inv);
    st[1] = mul(mul(a[1], rw), inv);
  }
}

// The texels the stage samples (p.coord >= 0), before its swap table.
template <class L>
__attribute__((always_inline)) inline void stageTexels(const Batch& b, const StageProgram& p,
                                                       const typename L::F* attrs, typename L::F rw,
                                                       typename L::I t[4]) {
  typename L::F st[2];
  stageCoords<L>(b, p, attrs, rw, st);
  sampling::sampleBlock<L>(p.tex, st[0], st[1], t);
}

// Fills the stage's texture, rasterised colour and konst entries of the input
// table, as far as the stage reads them; st holds the coordinates of a stage
// that samples, t its texels: sampled here unless the stage has the texels of
// the sampling stage before it (sameTexels), which t holds then.
template <class L>
__attribute__((always_inline)) inline void stageInputs(const StageProgram& p, const typename L::I ras[2][4],
                                                       const typename L::F st[2], typename L::I t[4],
                                                       typename L::I* v) {
  if (p.reads & 1)
    for (int k = 0; k < 4; ++k) v[kTevRas + k] = p.ras >= 0 ? ras[p.ras][p.rasSwap[k]] : L::iset(0);
  if (p.coord >= 0) {
    if (!p.sameTexels) sampling::sampleBlock<L>(p.tex, st[0], st[1], t);
    for (int k = 0; k < 4; ++k) v[kTevTex + k] = t[p.texSwap[k]];
  } else if (p.reads & 2) {
    for (int k = 0; k < 4; ++k) v[kTevTex + k] = L::iset(0);
  }
  if (p.reads & 4)
    for (int k = 0; k < 4; ++k) v[kTevKonst + k] = L::iset(p.konst[k]);
}

// Runs the batch's stages over the lanes; col receives the clamped result.
template <class L>
void runTev(const Batch& b, const typename L::I ras[2][4], const typename L::F* attrs, typename L::F rw,
            typename L::I col[4]) {
  using I = typename L::I;
  I v[kTevTable];
  for (u64 init = b.tableInit; init; init &= init - 1) {
    const int i = __builtin_ctzll(init);
    v[i] = L::iset(i < kTevTex ? b.regs[i] : i < kTevHalf ? 255 : i < kTevZero ? 128 : 0);
  }
  // Each texture coordinate's (s, t), worked out by the first stage that
  // samples at it: stages that sample two maps at one coordinate share them.
  typename L::F coords[kNumTexCoords][2];
  unsigned made = 0;
  I texels[4];
  for (int i = 0; i < b.numStages; ++i) {
    const StageProgram& p = b.stages[i];
    const int at = p.coord >= 0 ? p.coord : 0;
    if (p.coord >= 0 && !(made >> at & 1)) {
      stageCoords<L>(b, p, attrs, rw, coords[at]);
      made |= 1u << at;
    }
    stageInputs<L>(p, ras, coords[at], texels, v);
    if (!p.noCombine) kStageKernels<L>[p.kernel](p, v);
  }
  for (int c = 0; c < 4; ++c) col[c] = clampInt(v[c], 0, 255);
}

// The inputs of a one-stage batch's stage: its texture coordinates when it
// samples, then its input table.
template <class L>
__attribute__((always_inline)) inline void oneStageInputs(const Batch& b, const typename L::I ras[2][4],
                                                          const typename L::F* attrs, typename L::F rw,
                                                          typename L::I v[kTevOne]) {
  const StageProgram& p = b.stages[0];
  typename L::I t[4];
  typename L::F st[2];
  if (p.coord >= 0) stageCoords<L>(b, p, attrs, rw, st);
  stageInputs<L>(p, ras, st, t, v);
}

// The one stage of a product batch (isProduct): b * c of two byte inputs, whose
// general combine gives (b * c + 127) / 255, inside 0..255.
template <class L>
__attribute__((always_inline)) inline void runProduct(const Batch& b, const typename L::I ras[2][4],
                                                      const typename L::F* attrs, typename L::F rw,
                                                      typename L::I col[4]) {
  const StageProgram& p = b.stages[0];
  typename L::I v[kTevOne];
  oneStageInputs<L>(b, ras, attrs, rw, v);
  for (int c = 0; c < 4; ++c) {
    const u8* in = c < 3 ? p.cin[c] : p.ain;
    col[c] = div255(add(madd16(v[in[1]], v[in[2]]), L::iset(127)));
  }
}

// The one stage of a copy batch (isCopy): each component one byte input.
template <class L>
__attribute__((always_inline)) inline void runCopy(const Batch& b, const typename L::I ras[2][4],
                                                   const typename L::F* attrs, typename L::F rw,
                                                   typename L::I col[4]) {
  typename L::I v[kTevOne];
  oneStageInputs<L>(b, ras, attrs, rw, v);
  for (int c = 0; c < 4; ++c) {
    const int in = b.copied[c];
    col[c] = in < kTevOne ? v[in] : L::iset(in == kTevOne ? 255 : in == kTevHalf ? 128 : 0);
  }
}

// ---- Blending ------------------------------------------------------------------------
template <class I>
inline I blendFactor(int f, bool src, const I s[4], const I d[4], int c) {
  const I full = broadcast(s[0], 255);
  switch (f) {
    case GX_BL_ZERO: return broadcast(s[0], 0);
    case GX_BL_ONE: return full;
    case GX_BL_SRCCLR: return src ? d[c] : s[c];  // DSTCLR as a source factor
    case GX_BL_INVSRCCLR: return sub(full, src ? d[c] : s[c]);
    case GX_BL_SRCALPHA: return s[3];
    case GX_BL_INVSRCALPHA: return sub(full, s[3]);
    case GX_BL_DSTALPHA: return d[3];
    default: return sub(full, d[3]);
  }
}

template <class I>
inline I logic(int op, I s, I d) {
  const I ones = broadcast(s, -1);
  switch (op) {
    case GX_LO_CLEAR: return broadcast(s, 0);
    case GX_LO_AND: return band(s, d);
    case GX_LO_REVAND: return bandnot(d, s);
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return bandnot(s, d);
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return bxor(s, d);
    case GX_LO_OR: return bor(s, d);
    case GX_LO_NOR: return bxor(bor(s, d), ones);
    case GX_LO_EQUIV: return bxor(bxor(s, d), ones);
    case GX_LO_INV: return bxor(d, ones);
    case GX_LO_REVOR: return bor(s, bxor(d, ones));
    case GX_LO_INVCOPY: return bxor(s, ones);
    case GX_LO_INVOR: return bor(bxor(s, ones), d);
    case GX_LO_NAND: return bxor(band(s, d), ones);
    default: return broadcast(s, 255);
  }
}

// ---- The pixel routines -------------------------------------------------------------
// Tests the lanes' depth against the buffer, narrowing live; writes the passing
// lanes when depth updates are on. False when no lane passes.
template <class L>
inline bool depthTest(const Batch& b, const Fragments& f, u32* buffer, typename L::I at, typename L::I z,
                      typename L::I& live) {
  const typename L::I old = L::loadPixels(buffer, f, at);
  live = band(live, compare(b.zFunc, z, old));
  if (!any(live)) return false;
  if (b.zUpdate) L::storePixels(buffer, f, at, live, z);
  return true;
}

// The attributes at the lanes' pixel centres (px, py) from the planes in.
template <class L>
__attribute__((always_inline)) inline void planeValues(const Batch& b, const float* in, typename L::I px,
                                                       typename L::I py, typename L::F* attrs) {
  using F = typename L::F;
  const int n = b.nAttrs;
  const F half = L::fset(0.5f);
  const F cx = add(toFloat(px), half), cy = add(toFloat(py), half);
  for (int k = 0; k < n; ++k)
    attrs[k] = add(add(L::fset(in[k]), mul(L::fset(in[2 * n + k]), cy)), mul(L::fset(in[n + k]), cx));
}

// The depth attribute clamped to 0..1, and as the buffer holds it.
template <class L>
__attribute__((always_inline)) inline void depthOf(const typename L::F* attrs, typename L::F& depth,
                                                   typename L::I& z) {
  depth = clampFloat(attrs[0], L::fset(0.f), L::fset(1.f));
  // A NaN depth converts to 0, as the one-pixel conversion to u32 gives.
  z = band(truncate(add(mul(depth, L::fset(16777215.f)), L::fset(0.5f))), asInt(ordered(depth, depth)));
}

// The TEV's result for the lanes' attributes, rw being 1 / their 1/w.
template <class L, int kTev>
__attribute__((always_inline)) inline void shadeTev(const Batch& b, const typename L::F* attrs, typename L::F rw,
                                                    typename L::I col[4]) {
  using I = typename L::I;
  I ras[2][4];
  if constexpr (kTev == kModulate) {
    // Texture times rasterised colour, component for component, straight from
    // the lanes: the product batch's combine without its input table.
    const StageProgram& p = b.stages[0];
    I t[4];
    stageTexels<L>(b, p, attrs, rw, t);
    const typename L::F* c = attrs + 2 + 4 * p.ras;
    for (int i = 0; i < 4; ++i) col[i] = div255(add(madd16(t[i], toByte(mul(c[i], rw))), L::iset(127)));
  } else {
    // Only the channels the stages read.
    for (int c = 0; c < 2; ++c)
      if (b.rasUsed >> c & 1)
        for (int i = 0; i < 4; ++i)
          ras[c][i] = c < b.nChans ? toByte(mul(attrs[2 + 4 * c + i], rw)) : L::iset(0);
    if constexpr (kTev == kProduct)
      runProduct<L>(b, ras, attrs, rw, col);
    else if constexpr (kTev == kCopy)
      runCopy<L>(b, ras, attrs, rw, col);
    else
      runTev<L>(b, ras, attrs, rw, col);
  }
}

// The lanes whose alpha passes the alpha compare.
template <class L>
__attribute__((always_inline)) inline typename L::I alphaPasses(const Batch& b, typename L::I alpha) {
  const typename L::I r0 = compare(b.alphaComp[0], alpha, L::iset(b.alphaRef[0]));
  const typename L::I r1 = compare(b.alphaComp[1], alpha, L::iset(b.alphaRef[1]));
  switch (b.alphaOp) {
    case GX_AOP_AND: return band(r0, r1);
    case GX_AOP_OR: return bor(r0, r1);
    case GX_AOP_XOR: return bxor(r0, r1);
    default: return bxor(bxor(r0, r1), L::iset(-1));
  }
}

// Fog over the colour of lanes at depth (0..1) and 1/w rw.
template <class L>
__attribute__((always_inline)) inline void applyFog(const Batch& b, typename L::F depth, typename L::F rw,
                                                    typename L::I col[4]) {
  using F = typename L::F;
  const F zero = L::fset(0.f), one = L::fset(1.f);
  const F fn = L::fset(b.fogNear), ff = L::fset(b.fogFar);
  F ze;
  if (b.fogType == GX_FOG_ORTHO_LIN)
    ze = add(fn, mul(depth, sub(ff, fn)));
  else if (!b.ortho)
    ze = rw;
  else
    ze = div(mul(fn, ff), sub(ff, mul(depth, sub(ff, fn))));
  const float range = b.fogEnd - b.fogStart;
  const F start = L::fset(b.fogStart);
  F k;
  if (range != 0.f)
    k = clampFloat(div(sub(ze, start), L::fset(range)), zero, one);
  else
    k = select(lessThan(ze, start), zero, one);
  for (int c = 0; c < 3; ++c) {
    const F diff = toFloat(sub(L::iset(b.fogColor[c]), col[c]));
    col[c] = toByte(add(toFloat(col[c]), mul(diff, k)));
  }
}

// Blends col with the frame buffer and writes the live lanes through the
// write masks; returns how many were written.
template <class L, int kBlendKind>
__attribute__((always_inline)) inline int writeColour(const Batch& b, const Fragments& f, typename L::I at,
                                                      typename L::I live, const typename L::I col[4]) {
  using I = typename L::I;
  u32* cp = state().efbColor.data();
  const I dst = L::loadPixels(cp, f, at);
  I d[4] = {chan(dst, 0), chan(dst, 1), chan(dst, 2), b.dstAlpha ? chan(dst, 3) : L::iset(255)};
  I out[4];
  if constexpr (kBlendKind == kBlend) {
    for (int c = 0; c < 4; ++c) {
      const I v = mulAdd(col[c], blendFactor(b.blendSrc, true, col, d, c), d[c],
                         blendFactor(b.blendDst, false, col, d, c));
      // Sums of 65,280 and more give 256 or more, clamped to 255.
      out[c] = minInt(div255(minInt(add(v, L::iset(127)), L::iset(65280))), L::iset(255));
    }
  } else if constexpr (kBlendKind == kSubtractOrLogic) {
    for (int c = 0; c < 4; ++c)
      out[c] = b.blendType == GX_BM_SUBTRACT ? maxInt(sub(d[c], col[c]), L::iset(0))
                                             : band(logic(b.logicOp, col[c], d[c]), L::iset(255));
  } else {
    std::memcpy(static_cast<void*>(out), col, sizeof out);
  }
  I v = dst;
  const I packed = pack(out);
  if (b.colorUpdate) v = select(L::iset(0x00FFFFFF), packed, v);
  if (b.alphaUpdate && b.dstAlpha) v = select(L::iset(int(0xFF000000u)), packed, v);
  L::storePixels(cp, f, at, live, v);
  return lanes(live);
}

// The buffer index of the lanes' pixels.
template <class I>
inline I pixelIndex(I px, I py) {
  static_assert(kEfbWidth == 640, "buffer index by shifts");
  return add(add(shiftLeft(py, 9), shiftLeft(py, 7)), px);
}

// Shades part of f: lanes part * L::kLanes on.
template <class L, int kDepth, bool kFog, int kBlendKind, int kTev>
int shadeLanes(const Batch& b, const Fragments& f, int part, const float* in, bool planes) {
  using F = typename L::F;
  using I = typename L::I;
  I px, py, live;
  L::positions(f, part, px, py, live);
  const I at = pixelIndex(px, py);
  F attrs[kMaxAttrs];
  if (planes)
    planeValues<L>(b, in, px, py, attrs);
  else
    for (int k = 0; k < b.nAttrs; ++k) attrs[k] = L::fset(in[k]);
  F depth;
  I z;
  depthOf<L>(attrs, depth, z);
  u32* zp = state().efbDepth.data();
  if constexpr (kDepth == kEarlyDepth)
    if (!depthTest<L>(b, f, zp, at, z, live)) return 0;

  const F rw = div(L::fset(1.f), attrs[1]);
  I col[4];
  shadeTev<L, kTev>(b, attrs, rw, col);
  if (!b.alphaAlways) {
    live = band(live, alphaPasses<L>(b, col[3]));
    if (!any(live)) return 0;
  }
  if constexpr (kDepth == kLateDepth)
    if (!depthTest<L>(b, f, zp, at, z, live)) return 0;
  if constexpr (kFog) applyFog<L>(b, depth, rw, col);
  return writeColour<L, kBlendKind>(b, f, at, live, col);
}

// What every pixel of a flat triangle (Batch::flatFront) shades to: its depth,
// its colour and whether it passes the alpha compare, from the planes at the
// pixel (x, y), the same operations as shadeLanes'.
template <class L, bool kFog, int kTev>
void flatFront(const Batch& b, const float* planes, int x, int y, FlatPixel& out) {
  using F = typename L::F;
  using I = typename L::I;
  F attrs[kMaxAttrs];
  planeValues<L>(b, planes, L::iset(x), L::iset(y), attrs);
  F depth;
  I z;
  depthOf<L>(attrs, depth, z);
  const F rw = div(L::fset(1.f), attrs[1]);
  I col[4];
  shadeTev<L, kTev>(b, attrs, rw, col);
  out.alphaPass = b.alphaAlways || (moveMask(alphaPasses<L>(b, col[3])) & 1);
  if constexpr (kFog) applyFog<L>(b, depth, rw, col);
  alignas(32) int lane[L::kLanes];
  L::store(lane, z);
  out.z = u32(lane[0]);
  for (int c = 0; c < 4; ++c) {
    L::store(lane, col[c]);
    out.col[c] = lane[0];
  }
}

// Part of f shaded as a flat triangle's pixels p (shadeLanes with the front
// worked out once).
template <class L, int kDepth, int kBlendKind>
int shadeFlatLanes(const Batch& b, const Fragments& f, int part, const FlatPixel& p) {
  using I = typename L::I;
  I px, py, live;
  L::positions(f, part, px, py, live);
  const I at = pixelIndex(px, py);
  const I z = L::iset(int(p.z));
  u32* zp = state().efbDepth.data();
  if constexpr (kDepth == kEarlyDepth)
    if (!depthTest<L>(b, f, zp, at, z, live)) return 0;
  if (!p.alphaPass) return 0;
  if constexpr (kDepth == kLateDepth)
    if (!depthTest<L>(b, f, zp, at, z, live)) return 0;
  const I col[4] = {L::iset(p.col[0]), L::iset(p.col[1]), L::iset(p.col[2]), L::iset(p.col[3])};
  return writeColour<L, kBlendKind>(b, f, at, live, col);
}

template <class L, int kDepth, int kBlendKind>
int flatRoutine(const Batch& b, const Fragments& f, const FlatPixel& p) {
  int written = 0;
  for (int part = 0; part * L::kLanes < f.count; ++part) written += shadeFlatLanes<L, kDepth, kBlendKind>(b, f, part, p);
  return written;
}

template <class L, int kDepth, bool kFog, int kTev>
PixelRoutine pickBlend(int kind) {
  switch (kind) {
    case kBlend: return L::template routine<shadeLanes<L, kDepth, kFog, kBlend, kTev>>;
    case kSubtractOrLogic: return L::template routine<shadeLanes<L, kDepth, kFog, kSubtractOrLogic, kTev>>;
    default: return L::template routine<shadeLanes<L, kDepth, kFog, kReplace, kTev>>;
  }
}

template <class L, int kDepth, bool kFog>
PixelRoutine pickTev(int tev, int kind) {
  switch (tev) {
    case kModulate: return pickBlend<L, kDepth, kFog, kModulate>(kind);
    case kProduct: return pickBlend<L, kDepth, kFog, kProduct>(kind);
    case kCopy: return pickBlend<L, kDepth, kFog, kCopy>(kind);
    default: return pickBlend<L, kDepth, kFog, kAnyTev>(kind);
  }
}

template <class L, int kDepth>
PixelRoutine pickFog(bool fog, int tev, int kind) {
  return fog ? pickTev<L, kDepth, true>(tev, kind) : pickTev<L, kDepth, false>(tev, kind);
}

template <class L>
PixelRoutine pickRoutine(int depth, bool fog, int tev, int kind) {
  switch (depth) {
    case kEarlyDepth: return pickFog<L, kEarlyDepth>(fog, tev, kind);
    case kLateDepth: return pickFog<L, kLateDepth>(fog, tev, kind);
    default: return pickFog<L, kNoDepth>(fog, tev, kind);
  }
}

template <class L, bool kFog>
FlatFront pickFlatFront(int tev) {
  switch (tev) {
    case kModulate: return flatFront<L, kFog, kModulate>;
    case kProduct: return flatFront<L, kFog, kProduct>;
    case kCopy: return flatFront<L, kFog, kCopy>;
    default: return flatFront<L, kFog, kAnyTev>;
  }
}

template <class L, int kDepth>
FlatRoutine pickFlatBlend(int kind) {
  switch (kind) {
    case kBlend: return flatRoutine<L, kDepth, kBlend>;
    case kSubtractOrLogic: return flatRoutine<L, kDepth, kSubtractOrLogic>;
    default: return flatRoutine<L, kDepth, kReplace>;
  }
}

// The routines of a flat triangle's pixels for a batch of that shape.
template <class L>
FlatRoutines pickFlat(int depth, bool fog, int tev, int kind) {
  FlatRoutines r;
  r.front = fog ? pickFlatFront<L, true>(tev) : pickFlatFront<L, false>(tev);
  r.shade = depth == kEarlyDepth ? pickFlatBlend<L, kEarlyDepth>(kind)
            : depth == kLateDepth ? pickFlatBlend<L, kLateDepth>(kind)
                                  : pickFlatBlend<L, kNoDepth>(kind);
  return r;
}

}  // namespace
}  // namespace gx
