// The pixel pipeline in eight AVX2 lanes: a Fragments' eight pixels in one
// pass. Everything here is compiled for AVX2 (without FMA, so every product is
// rounded before its sum, as in the four-lane routines); resolveBatch picks
// these routines only where the processor has it.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sdk/gx/gxpixel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace gx {
namespace {

using F8 = __m256;
using I8 = __m256i;

inline F8 broadcast(F8, float v) { return _mm256_set1_ps(v); }
inline I8 broadcast(I8, int v) { return _mm256_set1_epi32(v); }
inline F8 add(F8 a, F8 b) { return _mm256_add_ps(a, b); }
inline F8 sub(F8 a, F8 b) { return _mm256_sub_ps(a, b); }
inline F8 mul(F8 a, F8 b) { return _mm256_mul_ps(a, b); }
inline F8 div(F8 a, F8 b) { return _mm256_div_ps(a, b); }
inline F8 minimum(F8 a, F8 b) { return _mm256_min_ps(a, b); }
inline F8 maximum(F8 a, F8 b) { return _mm256_max_ps(a, b); }
inline F8 lessThan(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
inline F8 notEqual(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
inline F8 ordered(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_ORD_Q); }
inline F8 band(F8 a, F8 b) { return _mm256_and_ps(a, b); }
inline I8 truncate(F8 v) { return _mm256_cvttps_epi32(v); }
inline F8 toFloat(I8 v) { return _mm256_cvtepi32_ps(v); }
inline I8 asInt(F8 v) { return _mm256_castps_si256(v); }
inline I8 add(I8 a, I8 b) { return _mm256_add_epi32(a, b); }
inline I8 sub(I8 a, I8 b) { return _mm256_sub_epi32(a, b); }
inline I8 band(I8 a, I8 b) { return _mm256_and_si256(a, b); }
inline I8 bor(I8 a, I8 b) { return _mm256_or_si256(a, b); }
inline I8 bandnot(I8 a, I8 b) { return _mm256_andnot_si256(a, b); }
inline I8 bxor(I8 a, I8 b) { return _mm256_xor_si256(a, b); }
inline I8 shiftLeft(I8 v, int n) { return _mm256_slli_epi32(v, n); }
inline I8 shiftRight(I8 v, int n) { return _mm256_srli_epi32(v, n); }
inline I8 shiftRightSigned(I8 v, int n) { return _mm256_srai_epi32(v, n); }
inline I8 equal(I8 a, I8 b) { return _mm256_cmpeq_epi32(a, b); }
inline I8 greater(I8 a, I8 b) { return _mm256_cmpgt_epi32(a, b); }
inline I8 less(I8 a, I8 b) { return _mm256_cmpgt_epi32(b, a); }
inline I8 madd16(I8 a, I8 b) { return _mm256_madd_epi16(a, b); }
inline I8 mulLow(I8 a, I8 b) { return _mm256_mullo_epi32(a, b); }
// The lane helpers of gxshade.h where AVX2 has them in one instruction.
inline I8 select(I8 m, I8 a, I8 b) { return _mm256_blendv_epi8(b, a, m); }
inline F8 select(F8 m, F8 a, F8 b) { return _mm256_blendv_ps(b, a, m); }
inline I8 minInt(I8 a, I8 b) { return _mm256_min_epi32(a, b); }
inline I8 maxInt(I8 a, I8 b) { return _mm256_max_epi32(a, b); }
inline int moveMask(I8 v) { return _mm256_movemask_ps(_mm256_castsi256_ps(v)); }

struct Lanes8 {
  using F = F8;
  using I = I8;
  static constexpr int kLanes = 8;
  static constexpr bool kByteShuffle = true;  // cornerPairs, not quads
  static constexpr bool kMulLow = true;
  static F fset(float v) { return _mm256_set1_ps(v); }
  static I iset(int v) { return _mm256_set1_epi32(v); }
  static void store(int* to, I v) { _mm256_storeu_si256(reinterpret_cast<I*>(to), v); }
  // The lanes of f, their pixels' columns and rows, and the covered ones.
  static void positions(const Fragments& f, int, I& x, I& y, I& live) {
    x = _mm256_load_si256(reinterpret_cast<const I*>(f.x));
    y = _mm256_load_si256(reinterpret_cast<const I*>(f.y));
    live = _mm256_cmpgt_epi32(_mm256_set1_epi32(f.count), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
  }
  // The lanes' pixels: one load where they are one run of eight.
  static I loadPixels(const u32* buffer, const Fragments& f, I at) {
    if (f.nRuns == 1 && f.runs[0].lanes == 0xFF)
      return _mm256_loadu_si256(reinterpret_cast<const I*>(buffer + f.runs[0].origin));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(buffer), at, 4);
  }
  // Writes the live lanes of v, one masked store per run.
  static void storePixels(u32* buffer, const Fragments& f, I, I live, I v) {
    const I bits = _mm256_set_epi32(128, 64, 32, 16, 8, 4, 2, 1);
    for (int r = 0; r < f.nRuns; ++r) {
      const Fragments::Run run = f.runs[r];
      const I lanes = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(run.lanes)), bits), bits);
      // The run's first pixel less its first lane may lie before the buffer;
      // the lanes below it are not stored.
      const auto to = reinterpret_cast<std::uintptr_t>(buffer) + std::uintptr_t(std::intptr_t(run.origin) * 4);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(to), _mm256_and_si256(lanes, live), v);
    }
  }
  __attribute__((always_inline)) static I gather(const u32* texels, const int at[8]) {
    return _mm256_set_epi32(int(texels[at[7]]), int(texels[at[6]]), int(texels[at[5]]), int(texels[at[4]]),
                            int(texels[at[3]]), int(texels[at[2]]), int(texels[at[1]]), int(texels[at[0]]));
  }
  __attribute__((always_inline)) static I gatherAt(const u32* texels, I offsets) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), offsets, 4);
  }
  // The u32 at i .. i + 3 in the lower half, at j .. j + 3 in the upper.
  static I twoQuads(const u32* from, int i, int j) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + j)), 1);
  }
  // Each half a four by four transpose: its lanes' vectors in, their first
  // u32s, second ... out.
  static void transpose(I q0, I q1, I q2, I q3, I q[4]) {
    const I a = _mm256_unpacklo_epi32(q0, q1), b = _mm256_unpacklo_epi32(q2, q3);
    const I c = _mm256_unpackhi_epi32(q0, q1), d = _mm256_unpackhi_epi32(q2, q3);
    q[0] = _mm256_unpacklo_epi64(a, b);
    q[1] = _mm256_unpackhi_epi64(a, b);
    q[2] = _mm256_unpacklo_epi64(c, d);
    q[3] = _mm256_unpackhi_epi64(c, d);
  }
  // The bilinear corner pairs (sampling::pairCorners) of the quads at
  // offsets[i]: each lane's quad shuffled to its four channel pairs, then
  // transposed to one vector per channel.
  __attribute__((always_inline)) static void cornerPairs(const u32* from, I offsets, I top[4], I bot[4]) {
    alignas(32) int at[8];
    store(at, offsets);
    const I q0 = twoQuads(from, at[0], at[4]), q1 = twoQuads(from, at[1], at[5]);
    const I q2 = twoQuads(from, at[2], at[6]), q3 = twoQuads(from, at[3], at[7]);
    // Channel c of the first and second texel to the 16-bit halves of u32 c;
    // of the third and fourth.
    const I topRow = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                                      0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const I bottomRow = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1,  //
                                         8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    const auto shuffled = [&](I row, I q[4]) {
      transpose(_mm256_shuffle_epi8(q0, row), _mm256_shuffle_epi8(q1, row), _mm256_shuffle_epi8(q2, row),
                _mm256_shuffle_epi8(q3, row), q);
    };
    shuffled(topRow, top);
    shuffled(bottomRow, bot);
  }
  template <int (*kShade)(const Batch&, const Fragments&, int, const float*, bool)>
  static int routine(const Batch& b, const Fragments& f, const float* attrs, bool planes) {
    return kShade(b, f, 0, attrs, planes);
  }
};

}  // namespace
}  // namespace gx

#include "sdk/gx/gxshade.h"

namespace gx {

PixelRoutine pickWideRoutine(int depth, bool fog, int tev, int blendKind) {
  return pickRoutine<Lanes8>(depth, fog, tev, blendKind);
}

FlatRoutines pickWideFlat(int depth, bool fog, int tev, int blendKind) {
  return pickFlat<Lanes8>(depth, fog, tev, blendKind);
}

}  // namespace gx

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
