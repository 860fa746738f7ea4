// The pixel pipeline in four SSE2 lanes, and the resolution of a batch's state.
//
// The batch's state is resolved once (resolveBatch): TEV inputs become indices
// into one table of lane vectors, konst colours and registers are looked up,
// and a pixel routine specialised for the depth placement, fog, blend type and
// for a single stage that multiplies two inputs (above all the usual texture
// times vertex colour) is picked: the eight-lane one where the processor has
// AVX2, else the four-lane one of this file, which shades a Fragments' eight
// pixels as two parts of four.
#include "sdk/gx/gxpixel.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "sdk/host/host.h"

namespace gx {
namespace {

// ---- Four SSE2 lanes -------------------------------------------------------------------
using F4 = __m128;
using I4 = __m128i;

inline F4 broadcast(F4, float v) { return _mm_set1_ps(v); }
inline I4 broadcast(I4, int v) { return _mm_set1_epi32(v); }
inline F4 add(F4 a, F4 b) { return _mm_add_ps(a, b); }
inline F4 sub(F4 a, F4 b) { return _mm_sub_ps(a, b); }
inline F4 mul(F4 a, F4 b) { return _mm_mul_ps(a, b); }
inline F4 div(F4 a, F4 b) { return _mm_div_ps(a, b); }
inline F4 minimum(F4 a, F4 b) { return _mm_min_ps(a, b); }
inline F4 maximum(F4 a, F4 b) { return _mm_max_ps(a, b); }
inline F4 lessThan(F4 a, F4 b) { return _mm_cmplt_ps(a, b); }
inline F4 notEqual(F4 a, F4 b) { return _mm_cmpneq_ps(a, b); }
inline F4 ordered(F4 a, F4 b) { return _mm_cmpord_ps(a, b); }
inline F4 band(F4 a, F4 b) { return _mm_and_ps(a, b); }
inline F4 bor(F4 a, F4 b) { return _mm_or_ps(a, b); }
inline F4 bandnot(F4 a, F4 b) { return _mm_andnot_ps(a, b); }  // ~a & b
inline I4 truncate(F4 v) { return _mm_cvttps_epi32(v); }
inline F4 toFloat(I4 v) { return _mm_cvtepi32_ps(v); }
inline I4 asInt(F4 v) { return _mm_castps_si128(v); }
inline I4 add(I4 a, I4 b) { return _mm_add_epi32(a, b); }
inline I4 sub(I4 a, I4 b) { return _mm_sub_epi32(a, b); }
inline I4 band(I4 a, I4 b) { return _mm_and_si128(a, b); }
inline I4 bor(I4 a, I4 b) { return _mm_or_si128(a, b); }
inline I4 bandnot(I4 a, I4 b) { return _mm_andnot_si128(a, b); }
inline I4 bxor(I4 a, I4 b) { return _mm_xor_si128(a, b); }
inline I4 shiftLeft(I4 v, int n) { return _mm_slli_epi32(v, n); }
inline I4 shiftRight(I4 v, int n) { return _mm_srli_epi32(v, n); }
inline I4 shiftRightSigned(I4 v, int n) { return _mm_srai_epi32(v, n); }
inline I4 equal(I4 a, I4 b) { return _mm_cmpeq_epi32(a, b); }
inline I4 greater(I4 a, I4 b) { return _mm_cmpgt_epi32(a, b); }
inline I4 less(I4 a, I4 b) { return _mm_cmplt_epi32(a, b); }
inline I4 madd16(I4 a, I4 b) { return _mm_madd_epi16(a, b); }
inline int moveMask(I4 v) { return _mm_movemask_ps(_mm_castsi128_ps(v)); }

struct Lanes4 {
  using F = F4;
  using I = I4;
  static constexpr int kLanes = 4;
  static constexpr bool kByteShuffle = false;  // quads, not cornerPairs
  static constexpr bool kMulLow = false;       // no mulLow: SSE2 has no 32-bit multiply
  static F fset(float v) { return _mm_set1_ps(v); }
  static I iset(int v) { return _mm_set1_epi32(v); }
  static void store(int* to, I v) { _mm_storeu_si128(reinterpret_cast<I*>(to), v); }
  // Lanes part * 4 .. part * 4 + 3 of f, their pixels' columns and rows, and
  // the covered ones.
  static void positions(const Fragments& f, int part, I& x, I& y, I& live) {
    x = _mm_load_si128(reinterpret_cast<const I*>(f.x + 4 * part));
    y = _mm_load_si128(reinterpret_cast<const I*>(f.y + 4 * part));
    live = _mm_cmpgt_epi32(_mm_set1_epi32(f.count - 4 * part), _mm_set_epi32(3, 2, 1, 0));
  }
  static I loadPixels(const u32* buffer, const Fragments&, I at) {
    alignas(16) int i[4];
    store(i, at);
    return _mm_set_epi32(int(buffer[i[3]]), int(buffer[i[2]]), int(buffer[i[1]]), int(buffer[i[0]]));
  }
  // Writes the live lanes of v.
  static void storePixels(u32* buffer, const Fragments&, I at, I live, I v) {
    alignas(16) int i[4], value[4];
    store(i, at);
    store(value, v);
    for (unsigned m = unsigned(moveMask(live)); m; m &= m - 1) {
      const int lane = __builtin_ctz(m);
      buffer[i[lane]] = u32(value[lane]);
    }
  }
  __attribute__((always_inline)) static I gather(const u32* texels, const int at[4]) {
    return _mm_set_epi32(int(texels[at[3]]), int(texels[at[2]]), int(texels[at[1]]), int(texels[at[0]]));
  }
  __attribute__((always_inline)) static I gatherAt(const u32* texels, I offsets) {
    alignas(16) int at[4];
    store(at, offsets);
    return gather(texels, at);
  }
  // The four u32 at offsets[i], for each lane, as four vectors: the first of
  // each lane's four, the second ...
  __attribute__((always_inline)) static void quads(const u32* from, I offsets, I q[4]) {
    alignas(16) int at[4];
    store(at, offsets);
    const auto quad = [from](int i) { return _mm_loadu_si128(reinterpret_cast<const I*>(from + i)); };
    transpose(quad(at[0]), quad(at[1]), quad(at[2]), quad(at[3]), q);
  }
  static void transpose(I q0, I q1, I q2, I q3, I q[4]) {
    const I a = _mm_unpacklo_epi32(q0, q1), b = _mm_unpacklo_epi32(q2, q3);
    const I c = _mm_unpackhi_epi32(q0, q1), d = _mm_unpackhi_epi32(q2, q3);
    q[0] = _mm_unpacklo_epi64(a, b);
    q[1] = _mm_unpackhi_epi64(a, b);
    q[2] = _mm_unpacklo_epi64(c, d);
    q[3] = _mm_unpackhi_epi64(c, d);
  }
  // The eight pixels as two parts of four.
  template <int (*kShade)(const Batch&, const Fragments&, int, const float*, bool)>
  static int routine(const Batch& b, const Fragments& f, const float* attrs, bool planes) {
    const int written = kShade(b, f, 0, attrs, planes);
    return f.count > 4 ? written + kShade(b, f, 1, attrs, planes) : written;
  }
};

}  // namespace
}  // namespace gx

#include "sdk/gx/gxshade.h"

namespace gx {
namespace {

// ---- Resolving a batch ---------------------------------------------------------------
constexpr u8 kColorBase[16] = {0, 3, 4, 7, 8, 11, 12, 15, kTevTex, kTevTex + 3, kTevRas, kTevRas + 3, kTevOne, kTevHalf, kTevKonst, kTevZero};
constexpr u8 kColorStep[16] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0};
constexpr u8 kAlphaIndex[8] = {3, 7, 11, 15, kTevTex + 3, kTevRas + 3, kTevKonst + 3, kTevZero};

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

// Whether every alpha 0..255 passes the alpha compare. Each comparison is
// constant below its reference, at it and above it, so the pair is constant
// between the values tried here and each stretch holds one of them.
bool alwaysPasses(const u8 comp[2], const u8 ref[2], int op) {
  for (int r = 0; r < 2; ++r)
    for (int a : {0, ref[r] - 1, int(ref[r]), ref[r] + 1, 255})
      if (a >= 0 && a <= 255 && !alphaPass(op, compareOne(comp[0], u32(a), ref[0]), compareOne(comp[1], u32(a), ref[1])))
        return false;
  return true;
}

// The wide inputs and the form of one combine from its table indices.
void combineShape(const u8 in[4], u8& wide, u8& form) {
  wide = 0;
  for (int k = 0; k < 3; ++k)
    if (in[k] < kTevTex) wide = u8(wide | 1 << k);  // registers; the other inputs are bytes
  form = in[2] == kTevZero ? 1 : in[2] == kTevOne ? 2 : in[0] == kTevZero ? 3 : 0;
}

// One stage whose every component is b * c of two byte inputs (texture,
// rasterised colour or konst) into PREV: a is zero, d is zero, no bias or scale.
// The general combine gives (b * c + 127) / 255 there, inside 0..255, so both
// clamps leave it as it is.
bool isProduct(const Batch& b) {
  if (b.numStages != 1) return false;
  const StageProgram& p = b.stages[0];
  const auto bytes = [](const u8 in[4]) {
    return in[0] == kTevZero && in[3] == kTevZero && in[1] >= kTevTex && in[1] < kTevOne && in[2] >= kTevTex && in[2] < kTevOne;
  };
  for (int w = 0; w < 2; ++w)
    if (p.op[w] != GX_TEV_ADD || p.bias[w] != GX_TB_ZERO || p.scale[w] != GX_CS_SCALE_1 || p.out[w] != 0)
      return false;
  return bytes(p.cin[0]) && bytes(p.cin[1]) && bytes(p.cin[2]) && bytes(p.ain);
}

// A product batch whose stage multiplies texture component k by rasterised
// colour component k, for each k, from a colour channel the vertices carry and
// a texture it samples: both swap tables are the identity.
bool isModulate(const Batch& b) {
  const StageProgram& p = b.stages[0];
  if (p.coord < 0 || p.ras < 0 || p.ras >= b.nChans) return false;
  for (int k = 0; k < 4; ++k) {
    const u8* in = k < 3 ? p.cin[k] : p.ain;
    const bool texRas = in[1] == kTevTex + k && in[2] == kTevRas + k;
    const bool rasTex = in[1] == kTevRas + k && in[2] == kTevTex + k;
    if (!(texRas || rasTex) || p.rasSwap[k] != k || p.texSwap[k] != k) return false;
  }
  return true;
}

// Drops the stages whose results no later stage reads and that do not reach
// PREV's final colour or alpha: each writes its colour to one register and its
// alpha to one, and the shading starts every pixel from the same registers.
void dropDeadStages(Batch& b) {
  // Live register parts: bit 2r for register r's colour, bit 2r + 1 for its alpha.
  const auto part = [](int in) { return 1u << (2 * (in / 4) + (in % 4 == 3 ? 1 : 0)); };
  unsigned live = 3;  // PREV, the result
  bool keep[kMaxStages] = {};
  for (int i = b.numStages - 1; i >= 0; --i) {
    const StageProgram& p = b.stages[i];
    const unsigned colourOut = 1u << (2 * p.out[0]), alphaOut = 1u << (2 * p.out[1] + 1);
    if (!(live & (colourOut | alphaOut))) continue;
    keep[i] = true;
    live &= ~(colourOut | alphaOut);
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) {
        const int in = c < 3 ? p.cin[c][k] : p.ain[k];
        if (in < kTevTex) live |= part(in);
      }
  }
  int n = 0;
  for (int i = 0; i < b.numStages; ++i)
    if (keep[i]) {
      if (n != i) b.stages[n] = b.stages[i];
      ++n;
    }
  // The slots left over as resolveBatch left them: zeros, so batches still compare.
  for (int i = n; i < b.numStages; ++i) std::memset(static_cast<void*>(&b.stages[i]), 0, sizeof b.stages[i]);
  b.numStages = n;
}

// A konst input of 0 or 255 reads the ZERO or ONE entry instead, which holds
// the same value, so that the combine takes a short form: a or b alone where
// the weight c is 0 or 255, which the general one gives exactly for those
// weights; and where a is zero and b is one, c alone ((255 c + 127) / 255 is c
// for c in 0..255, clamped first where wide), which it then reads as b with a
// weight of one. Only for the general stages: the product routines read no ONE
// or ZERO entry.
void foldKonstWeights(Batch& b) {
  for (int i = 0; i < b.numStages; ++i) {
    StageProgram& p = b.stages[i];
    for (int c = 0; c < 4; ++c) {
      u8* in = c < 3 ? p.cin[c] : p.ain;
      for (int k = 0; k < 3; ++k) {
        if (in[k] < kTevKonst || in[k] >= kTevOne) continue;
        const int v = p.konst[in[k] - kTevKonst];
        if (v != 0 && v != 255) continue;
        in[k] = v == 0 ? kTevZero : kTevOne;
        b.tableInit |= u64(1) << in[k];
      }
      if (in[0] == kTevZero && in[1] == kTevOne && in[2] != kTevZero && in[2] != kTevOne) {
        in[1] = in[2];
        in[2] = kTevOne;
      }
      combineShape(in, p.wide[c], p.form[c]);
    }
  }
}

// The one input whose value a component of a plain stage takes, else 0xFF: d
// with a zero a (where c is zero) or b (where c is one), or that input with a
// zero d.
u8 copiedInput(const u8 in[4]) {
  if (in[2] != kTevZero && in[2] != kTevOne) return 0xFF;
  const u8 picked = in[2] == kTevZero ? in[0] : in[1];  // the combine's a or b
  return in[3] == kTevZero ? picked : picked == kTevZero ? in[3] : u8(0xFF);
}

// One stage into PREV whose every component is one byte input (texture,
// rasterised colour, konst or a constant) alone. The plain add of a byte to
// zero is that byte, which both clamps leave as it is. Sets copied.
bool isCopy(Batch& b) {
  if (b.numStages != 1) return false;
  const StageProgram& p = b.stages[0];
  for (int w = 0; w < 2; ++w)
    if (!p.plain[w] || p.out[w] != 0) return false;
  for (int c = 0; c < 4; ++c) {
    const u8 only = copiedInput(c < 3 ? p.cin[c] : p.ain);
    if (only < kTevTex || only == 0xFF) return false;  // a register, or two inputs added
    b.copied[c] = only;
  }
  return true;
}

// Where a plain stage's component only copies a byte input into a register
// (copiedInput), later stages read that input instead of the register, while
// the input's entry still holds it: a stage's own texture, rasterised colour
// and konst entries replace the earlier ones as it runs. A stage whose results
// nobody reads then runs no combine (noCombine); it still fills its inputs,
// which later stages may read now.
void forwardCopies(Batch& b) {
  u8 alias[kTevTex];  // per register entry, the byte input it holds a copy of, else 0xFF
  std::memset(alias, 0xFF, sizeof alias);
  for (int i = 0; i < b.numStages; ++i) {
    StageProgram& p = b.stages[i];
    // The entries this stage fills before its combine.
    const auto refilled = [&p](int in) {
      return (in >= kTevTex && in < kTevRas && (p.coord >= 0 || (p.reads & 2))) ||
             (in >= kTevRas && in < kTevKonst && (p.reads & 1)) || (in >= kTevKonst && in < kTevOne && (p.reads & 4));
    };
    for (u8& a : alias)
      if (a != 0xFF && refilled(a)) a = 0xFF;
    for (int c = 0; c < 4; ++c) {
      u8* in = c < 3 ? p.cin[c] : p.ain;
      for (int k = 0; k < 4; ++k)
        if (in[k] < kTevTex && alias[in[k]] != 0xFF) in[k] = alias[in[k]];
      combineShape(in, p.wide[c], p.form[c]);
    }
    for (int c = 0; c < 4; ++c) {
      const int w = c < 3 ? 0 : 1;
      const u8 only = p.plain[w] ? copiedInput(c < 3 ? p.cin[c] : p.ain) : u8(0xFF);
      alias[p.out[w] * 4 + c] = only >= kTevTex ? only : u8(0xFF);
    }
  }
  // The stages whose results are read by none after them and do not reach
  // PREV's final colour or alpha.
  const auto part = [](int in) { return 1u << (2 * (in / 4) + (in % 4 == 3 ? 1 : 0)); };
  unsigned live = 3;
  for (int i = b.numStages - 1; i >= 0; --i) {
    StageProgram& p = b.stages[i];
    const unsigned colourOut = 1u << (2 * p.out[0]), alphaOut = 1u << (2 * p.out[1] + 1);
    p.noCombine = !(live & (colourOut | alphaOut));
    if (p.noCombine) continue;
    live &= ~(colourOut | alphaOut);
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) {
        const int in = c < 3 ? p.cin[c][k] : p.ain[k];
        if (in < kTevTex) live |= part(in);
      }
  }
  // The entries the table starts with: the registers a stage reads before any
  // stage writes them, the constants read, and PREV where no stage writes it.
  u64 init = 0, written = 0;
  for (int i = 0; i < b.numStages; ++i) {
    const StageProgram& p = b.stages[i];
    if (p.noCombine) continue;
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) {
        const int in = c < 3 ? p.cin[c][k] : p.ain[k];
        if ((in < kTevTex && !(written >> in & 1)) || in >= kTevOne) init |= u64(1) << in;
      }
    written |= u64(7) << (p.out[0] * 4) | u64(8) << (p.out[1] * 4);
  }
  b.tableInit = init | (0xF & ~written);
}

// The colour channels the stages read, and the stages that sample the texture
// the sampling stage before them sampled, at the same coordinate.
void noteInputs(Batch& b) {
  const StageProgram* sampled = nullptr;
  for (int i = 0; i < b.numStages; ++i) {
    StageProgram& p = b.stages[i];
    if ((p.reads & 1) && p.ras >= 0) b.rasUsed = u8(b.rasUsed | 1 << p.ras);
    if (p.coord < 0) continue;
    p.sameTexels = sampled && sampled->coord == p.coord &&
                   std::memcmp(&sampled->tex, &p.tex, sizeof p.tex) == 0;
    sampled = &p;
  }
}

// Whether blocks go to the eight-lane routines.
bool wideLanes() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && host::settings().rasterAvx2;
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
  b.alphaAlways = alwaysPasses(b.alphaComp, b.alphaRef, b.alphaOp);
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
    for (int c = 0; c < 4; ++c) b.regs[r * 4 + c] = s.tevReg[r][c];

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
        p.tex.quads = d->quads.data();
        p.tex.width = d->width;
        p.tex.height = d->height;
        p.tex.wrapS = o.wrapS;
        p.tex.wrapT = o.wrapT;
        p.tex.nearest = o.magFilter == GX_NEAR;
        const bool powers = !(d->width & (d->width - 1)) && !(d->height & (d->height - 1));
        p.tex.repeatShift = o.wrapS == GX_REPEAT && o.wrapT == GX_REPEAT && powers ? __builtin_ctz(unsigned(d->width)) : -1;
      }
    }
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 4; ++k) p.cin[c][k] = u8(kColorBase[st.cin[k]] + c * kColorStep[st.cin[k]]);
    for (int k = 0; k < 4; ++k) p.ain[k] = kAlphaIndex[st.ain[k]];
    for (int c = 0; c < 3; ++c) combineShape(p.cin[c], p.wide[c], p.form[c]);
    combineShape(p.ain, p.wide[3], p.form[3]);
    // What the stage reads of the input table.
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) {
        const int in = c < 3 ? p.cin[c][k] : p.ain[k];
        if (in < kTevTex || in >= kTevOne) b.tableInit |= u64(1) << in;
        p.reads = u8(p.reads | (in >= kTevRas && in < kTevKonst ? 1 : 0) | (in >= kTevTex && in < kTevRas ? 2 : 0) |
                     (in >= kTevKonst && in < kTevOne ? 4 : 0));
      }
    for (int w = 0; w < 2; ++w) {
      p.op[w] = st.op[w];
      p.bias[w] = st.bias[w];
      p.scale[w] = st.scale[w];
      p.clamp[w] = st.clamp[w];
      p.out[w] = st.out[w];
      p.plain[w] = st.op[w] == GX_TEV_ADD && st.bias[w] == GX_TB_ZERO && st.scale[w] == GX_CS_SCALE_1;
    }
    for (int c = 0; c < 3; ++c) p.konst[c] = konstChannel(st.kcsel, c);
    p.konst[3] = konstAlpha(st.kasel);
  }

  b.tableInit |= 0xF;  // PREV is the result
  dropDeadStages(b);
  const int depth = !s.zEnable ? kNoDepth : s.zBeforeTex ? kEarlyDepth : kLateDepth;
  const int kind = s.blendType == GX_BM_BLEND ? kBlend : s.blendType == GX_BM_NONE ? kReplace : kSubtractOrLogic;
  const bool fog = s.fogType != GX_FOG_NONE;
  noteInputs(b);
  int tev = !isProduct(b) ? kAnyTev : isModulate(b) ? kModulate : kProduct;
  if (tev == kAnyTev) {
    foldKonstWeights(b);
    if (isCopy(b))
      tev = kCopy;
    else
      forwardCopies(b);
    for (int i = 0; i < b.numStages; ++i) {
      StageProgram& p = b.stages[i];
      p.kernel = p.plain[0] && p.plain[1] ? u16(p.form[0] * 64 + p.form[1] * 16 + p.form[2] * 4 + p.form[3])
                                          : u16(kAnyStageKernel);
    }
  }
  b.shade = wideLanes() ? pickWideRoutine(depth, fog, tev, kind) : pickRoutine<Lanes4>(depth, fog, tev, kind);
  b.flat = wideLanes() ? pickWideFlat(depth, fog, tev, kind) : pickFlat<Lanes4>(depth, fog, tev, kind);
}

}  // namespace gx
