// The vertex transform in eight AVX2 lanes (gxtransformlanes.h). Everything here
// is compiled for AVX2 without FMA, so every product is rounded before its sum,
// as in the four-lane transform; beginTransform picks it only where the
// processor has AVX2.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "sdk/gx/gxtransform.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace gx {
namespace {

typedef float F8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));

struct Lanes8 {
  using F = F8;
  using I = I8;
  static constexpr int kLanes = 8;
  static F all(float f) { return F{f, f, f, f, f, f, f, f}; }
  static F root(F v) { return F(_mm256_sqrt_ps(__m256(v))); }
  // Four vectors of eight components become eight vectors of one vertex each.
  static void transpose(F a, F b, F c, F d, __m128 v[8]) {
    const __m256 ab0 = _mm256_unpacklo_ps(__m256(a), __m256(b)), ab1 = _mm256_unpackhi_ps(__m256(a), __m256(b));
    const __m256 cd0 = _mm256_unpacklo_ps(__m256(c), __m256(d)), cd1 = _mm256_unpackhi_ps(__m256(c), __m256(d));
    const __m256 r[4] = {_mm256_shuffle_ps(ab0, cd0, 0x44), _mm256_shuffle_ps(ab0, cd0, 0xEE),
                         _mm256_shuffle_ps(ab1, cd1, 0x44), _mm256_shuffle_ps(ab1, cd1, 0xEE)};
    for (int j = 0; j < 4; ++j) {
      v[j] = _mm256_castps256_ps128(r[j]);
      v[4 + j] = _mm256_extractf128_ps(r[j], 1);
    }
  }
};

}  // namespace
}  // namespace gx

#include "sdk/gx/gxtransformlanes.h"

namespace gx {

void transformRun8(const Transform& t, const VertexRun& in, int n, Vtx* out) { transformLanes<Lanes8>(t, in, n, out); }

}  // namespace gx

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
