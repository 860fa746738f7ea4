// Texture sampling for the pixel routines: a block of lanes at a time, nearest
// or bilinear, with the texture's wrap modes. Part of the lane-generic shading
// code (gxshade.h), which includes it: the lane type L and its operations are
// declared by the file that includes that one.
//
//   typename L::I rgba[4];
//   sampling::sampleBlock<L>(unit, s, t, rgba);  // s, t in 0..1 texture space; 0..255 per lane
#pragma once

#include "sdk/gx/gxpixel.h"

namespace gx {
namespace {  // compiled once per lane width, each copy for its own instruction set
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
      return i < 0 ? 0 : (i < n ? i : n - 1);  // (std::clamp stays a call in the sanitizer build)
  }
}

// floor for lanes within +-2^22, where truncation is exact.
template <class F>
inline F floorLanes(F v) {
  const F t = toFloat(truncate(v));
  return sub(t, band(lessThan(v, t), broadcast(v, 1.f)));
}

// Texel coordinates of the lanes, kept within a range where float-to-int
// conversion is defined; NaN reads 0.
template <class F>
inline F texelCoords(F c, int size) {
  const F v = mul(c, broadcast(c, float(size)));
  return band(ordered(v, v), minimum(broadcast(c, 1048576.f), maximum(broadcast(c, -1048576.f), v)));
}

template <class I>
inline I texelChan(I t, int c) { return band(shiftRight(t, 8 * c), broadcast(t, 255)); }

// Channel c of each lane moved to bits 16..23 (with other bytes around it).
template <class I>
inline I shiftChan(I t, int c) {
  switch (c) {
    case 0: return shiftLeft(t, 16);
    case 1: return shiftLeft(t, 8);
    case 2: return t;
    default: return shiftRight(t, 8);
  }
}

// The corners of the lanes' bilinear samples, q[0..3] the top left, top right,
// bottom left and bottom right texels, as channel pairs: top[c] holds channel c
// of the top left texel in its low 16 bits and of the top right one in its
// high 16 bits, bot[c] likewise for the bottom row.
template <class I>
inline void pairCorners(const I q[4], I top[4], I bot[4]) {
  const I high = broadcast(q[0], 0xFF0000);
  for (int c = 0; c < 4; ++c) {
    top[c] = bor(texelChan(q[0], c), band(shiftChan(q[1], c), high));
    bot[c] = bor(texelChan(q[2], c), band(shiftChan(q[3], c), high));
  }
}

// Texel offsets y * w + x of the lanes, the products under 2^24: exact in floats
// where the lanes have no 32-bit multiply.
template <class L>
__attribute__((always_inline)) inline typename L::I texelOffsets(typename L::I x, typename L::I y, int w) {
  if constexpr (L::kMulLow)
    return add(mulLow(y, L::iset(w)), x);
  else
    return add(truncate(mul(toFloat(y), L::fset(float(w)))), x);
}

template <class L>
__attribute__((always_inline)) inline void sampleBlock(const TexUnit& tex, typename L::F s, typename L::F t,
                                                       typename L::I out[4]) {
  using F = typename L::F;
  using I = typename L::I;
  constexpr int n = L::kLanes;
  const int w = tex.width, h = tex.height;
  const u32* texels = tex.texels;
  const F fs = texelCoords(s, w), ft = texelCoords(t, h);
  alignas(32) int xs[n], ys[n];
  const bool clamped = tex.wrapS == GX_CLAMP && tex.wrapT == GX_CLAMP;
  if (tex.nearest && clamped) {
    // Clamping in the lanes: wrap()'s clamp is clampInt's.
    const I x = clampInt(truncate(floorLanes(fs)), 0, w - 1), y = clampInt(truncate(floorLanes(ft)), 0, h - 1);
    const I c = L::gatherAt(texels, texelOffsets<L>(x, y, w));
    for (int k = 0; k < 4; ++k) out[k] = texelChan(c, k);
    return;
  }
  if (tex.nearest) {
    L::store(xs, truncate(floorLanes(fs)));
    L::store(ys, truncate(floorLanes(ft)));
    alignas(32) int at[n];
    for (int i = 0; i < n; ++i) at[i] = wrap(ys[i], h, tex.wrapT) * w + wrap(xs[i], w, tex.wrapS);
    const I c = L::gather(texels, at);
    for (int k = 0; k < 4; ++k) out[k] = texelChan(c, k);
    return;
  }
  // Bilinear weights in 1/256; every product and sum below is an integer under
  // 2^24, so float arithmetic gives the integer results exactly.
  const F half = L::fset(0.5f), w256 = L::fset(256.f);
  const F u = sub(fs, half), v = sub(ft, half);
  const F fu = floorLanes(u), fv = floorLanes(v);
  const I wxi = truncate(mul(sub(u, fu), w256)), wyi = truncate(mul(sub(v, fv), w256));
  I top[4], bot[4];  // per channel, the left corner's in the low 16 bits and the right one's in the high
  if (const int shift = tex.repeatShift; shift >= 0) {
    // Repeating powers of two: wrapping is a mask, and the four corners one
    // load from the texel's quad.
    const I mx = L::iset(w - 1), my = L::iset(h - 1);
    const I xa = band(truncate(fu), mx), ya = band(truncate(fv), my);
    const I at = shiftLeft(add(shiftLeft(ya, shift), xa), 2);
    if constexpr (L::kByteShuffle) {
      L::cornerPairs(tex.quads, at, top, bot);
    } else {
      I q[4];
      L::quads(tex.quads, at, q);
      pairCorners(q, top, bot);
    }
  } else if (clamped) {
    const I x = truncate(fu), y = truncate(fv);
    const I xa = clampInt(x, 0, w - 1), xb = clampInt(add(x, L::iset(1)), 0, w - 1);
    const I ya = clampInt(y, 0, h - 1), yb = clampInt(add(y, L::iset(1)), 0, h - 1);
    const I q[4] = {L::gatherAt(texels, texelOffsets<L>(xa, ya, w)), L::gatherAt(texels, texelOffsets<L>(xb, ya, w)),
                    L::gatherAt(texels, texelOffsets<L>(xa, yb, w)), L::gatherAt(texels, texelOffsets<L>(xb, yb, w))};
    pairCorners(q, top, bot);
  } else {
    L::store(xs, truncate(fu));
    L::store(ys, truncate(fv));
    // Texel offsets of the four corners: 00, 10, 01, 11.
    alignas(32) int at[4][n];
    for (int i = 0; i < n; ++i) {
      const int xa = wrap(xs[i], w, tex.wrapS), xb = wrap(xs[i] + 1, w, tex.wrapS);
      const int ya = wrap(ys[i], h, tex.wrapT) * w, yb = wrap(ys[i] + 1, h, tex.wrapT) * w;
      at[0][i] = ya + xa;
      at[1][i] = ya + xb;
      at[2][i] = yb + xa;
      at[3][i] = yb + xb;
    }
    const I q[4] = {L::gather(texels, at[0]), L::gather(texels, at[1]), L::gather(texels, at[2]),
                    L::gather(texels, at[3])};
    pairCorners(q, top, bot);
  }
  // The row sums in integers: the corner pairs against the weights 256 - wx
  // and wx.
  const I weights = bor(sub(L::iset(256), wxi), shiftLeft(wxi, 16));
  for (int c = 0; c < 4; ++c) {
    const I topSum = madd16(top[c], weights), botSum = madd16(bot[c], weights);
    if constexpr (L::kMulLow) {
      // Every product and sum under 2^24, as in floats below: the same values.
      const I sum = add(add(mulLow(topSum, sub(L::iset(256), wyi)), mulLow(botSum, wyi)), L::iset(32768));
      out[c] = shiftRight(sum, 16);
    } else {
      const F wy = toFloat(wyi), iwy = sub(w256, wy);
      const F sum = add(add(mul(toFloat(topSum), iwy), mul(toFloat(botSum), wy)), L::fset(32768.f));
      out[c] = truncate(mul(sum, L::fset(1.f / 65536.f)));
    }
  }
}

}  // namespace sampling
}  // namespace
}  // namespace gx
