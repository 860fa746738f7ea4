// Texture sampling for the pixel routines: four lanes at a time, nearest or
// bilinear, with the texture's wrap modes. Included where the pixel routines are
// compiled, so that sampling is inlined into them.
//
//   __m128i rgba[4];
//   sampling::sampleQuad(unit, s, t, rgba);  // s, t in 0..1 texture space; 0..255 per lane
#pragma once
#include <algorithm>

#include "sdk/gx/gxpixel.h"

namespace gx {
namespace sampling {

inline int wrap(int i, int n, u32 mode) {
  switch (mode) {
    case GX_REPEAT:
      if ((n & (n - 1)) == 0) return i & (n - 1);  // the same for powers of two
      i %= n;
      return i < 0 ? i + n : i;
    case GX_MIRROR: {
      int p = i % (2 * n);
      if (p < 0) p += 2 * n;
      return p < n ? p : 2 * n - 1 - p;
    }
    default:
      return std::clamp(i, 0, n - 1);
  }
}

// floor for lanes within +-2^22, where truncation is exact.
inline __m128 floorLanes(__m128 v) {
  const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
  return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, v), _mm_set1_ps(1.f)));
}

// Texel coordinates of four lanes, kept within a range where float-to-int
// conversion is defined; NaN reads 0.
inline __m128 texelCoords(__m128 c, int size) {
  const __m128 v = _mm_mul_ps(c, _mm_set1_ps(float(size)));
  const __m128 lo = _mm_set1_ps(-1048576.f), hi = _mm_set1_ps(1048576.f);
  const __m128 lt = _mm_cmplt_ps(v, lo), gt = _mm_cmplt_ps(hi, v);
  const __m128 clamped = _mm_or_ps(_mm_and_ps(lt, lo), _mm_andnot_ps(lt, _mm_or_ps(_mm_and_ps(gt, hi), _mm_andnot_ps(gt, v))));
  return _mm_and_ps(_mm_cmpord_ps(v, v), clamped);
}

inline __m128i texelChan(__m128i t, int c) { return _mm_and_si128(_mm_srli_epi32(t, 8 * c), _mm_set1_epi32(255)); }

// Channel c of each lane moved to bits 16..23 (with other bytes around it).
inline __m128i shiftChan(__m128i t, int c) {
  switch (c) {
    case 0: return _mm_slli_epi32(t, 16);
    case 1: return _mm_slli_epi32(t, 8);
    case 2: return t;
    default: return _mm_srli_epi32(t, 8);
  }
}

inline __m128i gather(const u32* texels, const int at[4]) {
  return _mm_set_epi32(int(texels[at[3]]), int(texels[at[2]]), int(texels[at[1]]), int(texels[at[0]]));
}


__attribute__((always_inline)) inline void sampleQuad(const TexUnit& tex, __m128 s, __m128 t, __m128i out[4]) {
  const int w = tex.width, h = tex.height;
  const u32* texels = tex.texels;
  const __m128 fs = texelCoords(s, w), ft = texelCoords(t, h);
  alignas(16) int xs[4], ys[4];
  if (tex.nearest) {
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), _mm_cvttps_epi32(floorLanes(fs)));
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), _mm_cvttps_epi32(floorLanes(ft)));
    alignas(16) int at[4];
    for (int i = 0; i < 4; ++i) at[i] = wrap(ys[i], h, tex.wrapT) * w + wrap(xs[i], w, tex.wrapS);
    const __m128i c = gather(texels, at);
    for (int k = 0; k < 4; ++k) out[k] = texelChan(c, k);
    return;
  }
  // Bilinear weights in 1/256; every product and sum below is an integer under
  // 2^24, so float arithmetic gives the integer results exactly.
  const __m128 half = _mm_set1_ps(0.5f), w256 = _mm_set1_ps(256.f);
  const __m128 u = _mm_sub_ps(fs, half), v = _mm_sub_ps(ft, half);
  const __m128 fu = floorLanes(u), fv = floorLanes(v);
  const __m128 wx = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(u, fu), w256)));
  const __m128 wy = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(v, fv), w256)));
  _mm_store_si128(reinterpret_cast<__m128i*>(xs), _mm_cvttps_epi32(fu));
  _mm_store_si128(reinterpret_cast<__m128i*>(ys), _mm_cvttps_epi32(fv));
  __m128i t00, t10, t01, t11;
  if (tex.wrapS == GX_REPEAT && tex.wrapT == GX_REPEAT && !(w & (w - 1)) && !(h & (h - 1))) {
    // Repeating powers of two: wrapping is a mask, and each corner pair of a row
    // one load from the paired rows.
    const __m128i mx = _mm_set1_epi32(w - 1), my = _mm_set1_epi32(h - 1), one = _mm_set1_epi32(1);
    const __m128i shift = _mm_cvtsi32_si128(__builtin_ctz(unsigned(w)));
    const __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(xs));
    const __m128i y0 = _mm_load_si128(reinterpret_cast<const __m128i*>(ys));
    const __m128i xa = _mm_and_si128(x0, mx);
    const __m128i ya = _mm_and_si128(y0, my), yb = _mm_and_si128(_mm_add_epi32(y0, one), my);
    alignas(16) int at[2][4];  // rows ya and yb times width + 1, plus xa
    _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), _mm_add_epi32(_mm_add_epi32(_mm_sll_epi32(ya, shift), ya), xa));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_add_epi32(_mm_add_epi32(_mm_sll_epi32(yb, shift), yb), xa));
    const u32* pairs = tex.pairs;
    const auto pair = [pairs](int at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + at)); };
    __m128i left[2], right[2];
    for (int r = 0; r < 2; ++r) {
      const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[r][0]), pair(at[r][1])));
      const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(at[r][2]), pair(at[r][3])));
      left[r] = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
      right[r] = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    t00 = left[0], t10 = right[0], t01 = left[1], t11 = right[1];
  } else {
    // Texel offsets of the four corners: 00, 10, 01, 11.
    alignas(16) int at[4][4];
    for (int i = 0; i < 4; ++i) {
      const int xa = wrap(xs[i], w, tex.wrapS), xb = wrap(xs[i] + 1, w, tex.wrapS);
      const int ya = wrap(ys[i], h, tex.wrapT) * w, yb = wrap(ys[i] + 1, h, tex.wrapT) * w;
      at[0][i] = ya + xa;
      at[1][i] = ya + xb;
      at[2][i] = yb + xa;
      at[3][i] = yb + xb;
    }
    t00 = gather(texels, at[0]), t10 = gather(texels, at[1]);
    t01 = gather(texels, at[2]), t11 = gather(texels, at[3]);
  }
  const __m128 iwy = _mm_sub_ps(w256, wy);
  const __m128 round = _mm_set1_ps(32768.f), scale = _mm_set1_ps(1.f / 65536.f);
  // The row sums in integers: each lane pairs the left texel's channel with the
  // right one's as 16-bit halves against the weights 256 - wx and wx.
  const __m128i wxi = _mm_cvttps_epi32(wx);
  const __m128i weights = _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), wxi), _mm_slli_epi32(wxi, 16));
  const __m128i high = _mm_set1_epi32(0xFF0000);
  for (int c = 0; c < 4; ++c) {
    const __m128i top = _mm_or_si128(texelChan(t00, c), _mm_and_si128(shiftChan(t10, c), high));
    const __m128i bot = _mm_or_si128(texelChan(t01, c), _mm_and_si128(shiftChan(t11, c), high));
    const __m128 topSum = _mm_cvtepi32_ps(_mm_madd_epi16(top, weights));
    const __m128 botSum = _mm_cvtepi32_ps(_mm_madd_epi16(bot, weights));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(topSum, iwy), _mm_mul_ps(botSum, wy)), round);
    out[c] = _mm_cvttps_epi32(_mm_mul_ps(sum, scale));
  }
}

}  // namespace sampling
}  // namespace gx
