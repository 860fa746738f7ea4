// The texture unit: texture and TLUT objects, decoding of the console's tiled
// big-endian formats into a cache, sampling with wrap and filter, and encoding
// for texture copies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxinternal.h"
#include "sdk/gx/gxpixel.h"

namespace gx {
namespace {

struct TileShape {
  int w, h, bytes;
};

TileShape tileShape(u32 fmt) {
  switch (fmt) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
      return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
      return {8, 4, 32};
    case GX_TF_RGBA8:
      return {4, 4, 64};
    default:
      return {4, 4, 32};
  }
}

std::size_t imageBytes(u32 fmt, int w, int h) {
  TileShape t = tileShape(fmt);
  return std::size_t((w + t.w - 1) / t.w) * std::size_t((h + t.h - 1) / t.h) * std::size_t(t.bytes);
}

u32 expand(int r5, int g6, int b5, int a) {
  return packRGBA(u32(r5 << 3 | r5 >> 2), u32(g6 << 2 | g6 >> 4), u32(b5 << 3 | b5 >> 2), u32(a));
}

u32 rgb565(u16 v) { return expand(v >> 11, (v >> 5) & 63, v & 31, 255); }

u32 rgb5a3(u16 v) {
  if (v & 0x8000) {
    int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return packRGBA(u32(r << 3 | r >> 2), u32(g << 3 | g >> 2), u32(b << 3 | b >> 2), 255);
  }
  int a = (v >> 12) & 7;
  return packRGBA(u32(((v >> 8) & 15) * 17), u32(((v >> 4) & 15) * 17), u32((v & 15) * 17),
                  u32(a << 5 | a << 2 | a >> 1));
}

u32 intensity(u32 i, u32 a) { return packRGBA(i, i, i, a); }

u32 tlutEntry(const Tlut& t, u32 index) {
  if (index >= t.entries.size()) return 0;
  u16 v = t.entries[index];
  switch (t.format) {
    case GX_TL_RGB565:
      return rgb565(v);
    case GX_TL_RGB5A3:
      return rgb5a3(v);
    default:
      return intensity(v & 0xFF, v >> 8);  // (alpha, intensity)
  }
}

// One 4 x 4 block of a CMPR tile; `out` receives 16 texels in row order.
void decodeDxt1(const u8* b, u32 out[16]) {
  u16 c0 = be16(b), c1 = be16(b + 2);
  u32 pal[4];
  pal[0] = rgb565(c0);
  pal[1] = rgb565(c1);
  auto mix = [&](int w0, int w1, int div) {
    u32 r = 0;
    for (int c = 0; c < 3; ++c) r |= u32((chanOf(pal[0], c) * w0 + chanOf(pal[1], c) * w1) / div) << (8 * c);
    return r | 0xFF000000u;
  };
  if (c0 > c1) {
    pal[2] = mix(2, 1, 3);
    pal[3] = mix(1, 2, 3);
  } else {
    pal[2] = mix(1, 1, 2);
    pal[3] = pal[2] & 0x00FFFFFFu;  // transparent
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) out[y * 4 + x] = pal[(b[4 + y] >> (6 - 2 * x)) & 3];
}

// The texel at (x, y) inside one tile.
u32 tileTexel(const u8* tile, u32 fmt, int x, int y, const Tlut* tlut) {
  switch (fmt) {
    case GX_TF_I4: {
      u8 b = tile[y * 4 + x / 2];
      u32 i = (x & 1) ? (b & 15) : (b >> 4);
      return intensity(i * 17, i * 17);
    }
    case GX_TF_I8:
      return intensity(tile[y * 8 + x], tile[y * 8 + x]);
    case GX_TF_IA4: {
      u8 b = tile[y * 8 + x];
      return intensity(u32(b & 15) * 17, u32(b >> 4) * 17);
    }
    case GX_TF_IA8: {
      const u8* p = tile + (y * 4 + x) * 2;
      return intensity(p[1], p[0]);
    }
    case GX_TF_RGB565:
      return rgb565(be16(tile + (y * 4 + x) * 2));
    case GX_TF_RGB5A3:
      return rgb5a3(be16(tile + (y * 4 + x) * 2));
    case GX_TF_RGBA8: {
      const u8* ar = tile + (y * 4 + x) * 2;
      const u8* gb = ar + 32;
      return packRGBA(ar[1], gb[0], gb[1], ar[0]);
    }
    case GX_TF_C4: {
      u8 b = tile[y * 4 + x / 2];
      return tlutEntry(*tlut, (x & 1) ? (b & 15) : (b >> 4));
    }
    case GX_TF_C8:
      return tlutEntry(*tlut, tile[y * 8 + x]);
    case GX_TF_C14X2:
      return tlutEntry(*tlut, be16(tile + (y * 4 + x) * 2) & 0x3FFF);
    default:
      return 0;
  }
}

void decode(Decoded& d, const Tlut* tlut) {
  const int w = d.width, h = d.height;
  d.texels.assign(std::size_t(w) * std::size_t(h), 0);
  TileShape ts = tileShape(d.format);
  const int tilesX = (w + ts.w - 1) / ts.w, tilesY = (h + ts.h - 1) / ts.h;
  const u8* tile = d.image;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx, tile += ts.bytes) {
      if (d.format == GX_TF_CMPR) {
        for (int blk = 0; blk < 4; ++blk) {
          u32 texels[16];
          decodeDxt1(tile + blk * 8, texels);
          int bx = tx * 8 + (blk & 1) * 4, by = ty * 8 + (blk >> 1) * 4;
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
              if (bx + x < w && by + y < h) d.texels[std::size_t(by + y) * w + bx + x] = texels[y * 4 + x];
        }
        continue;
      }
      for (int y = 0; y < ts.h; ++y)
        for (int x = 0; x < ts.w; ++x) {
          int px = tx * ts.w + x, py = ty * ts.h + y;
          if (px < w && py < h) d.texels[std::size_t(py) * w + px] = tileTexel(tile, d.format, x, y, tlut);
        }
    }
  }
  d.pairs.resize(std::size_t(w + 1) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    const u32* row = &d.texels[std::size_t(y) * w];
    u32* out = &d.pairs[std::size_t(y) * (w + 1)];
    std::copy(row, row + w, out);
    out[w] = row[0];
  }
}

bool isCI(u32 fmt) { return fmt == GX_TF_C4 || fmt == GX_TF_C8 || fmt == GX_TF_C14X2; }

std::vector<std::unique_ptr<Decoded>>& cache() {
  static std::vector<std::unique_ptr<Decoded>> c;
  return c;
}

u32 nextTlutVersion = 0;

// Drops the cached decodes that `drop` selects; maps resolve again at their next draw.
template <class Pred>
void dropWhere(Pred drop) {
  finishDrawing();  // queued batches read the decodes
  auto& c = cache();
  c.erase(std::remove_if(c.begin(), c.end(), [&](const std::unique_ptr<Decoded>& d) { return drop(*d); }), c.end());
  for (TexMap& m : state().maps) m.decoded = nullptr;
}

int wrap(int i, int n, u32 mode) {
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

}  // namespace

const Decoded* resolveMap(int map) {
  TexMap& m = state().maps[map];
  if (!m.loaded || !m.obj.image || !m.obj.width || !m.obj.height) return nullptr;
  if (m.decoded) return m.decoded;
  const GXTexObj& o = m.obj;
  const Tlut* tlut = nullptr;
  int tlutSlot = -1;
  if (isCI(o.format)) {
    tlutSlot = int(o.tlut % kNumTluts);
    tlut = &state().tluts[tlutSlot];
  }
  // A decode made with an older load of the same TLUT is decoded again in place.
  Decoded* found = nullptr;
  for (auto& d : cache())
    if (d->image == o.image && d->format == o.format && d->width == o.width && d->height == o.height &&
        d->tlut == tlutSlot)
      found = d.get();
  const u32 version = tlut ? tlut->version : 0;
  if (found && found->tlutVersion == version) return m.decoded = found;
  if (found) finishDrawing();  // queued batches read the decode made over again here
  if (!found) {
    cache().push_back(std::make_unique<Decoded>());
    found = cache().back().get();
    found->image = static_cast<const u8*>(o.image);
    found->format = o.format;
    found->width = o.width;
    found->height = o.height;
    found->bytes = imageBytes(o.format, o.width, o.height);
    found->tlut = tlutSlot;
  }
  found->tlutVersion = version;
  decode(*found, tlut);
  return m.decoded = found;
}

namespace {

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

}  // namespace

void sampleQuad(const TexUnit& tex, __m128 s, __m128 t, __m128i out[4]) {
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

void dropTextureCache() {
  finishDrawing();
  cache().clear();
  for (TexMap& m : state().maps) m.decoded = nullptr;
}

void encodeTexture(u8* dest, u32 fmt, int w, int h, const std::vector<u32>& rgba) {
  TileShape ts = tileShape(fmt);
  const int tilesX = (w + ts.w - 1) / ts.w, tilesY = (h + ts.h - 1) / ts.h;
  u8* tile = dest;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx, tile += ts.bytes) {
      for (int y = 0; y < ts.h; ++y) {
        for (int x = 0; x < ts.w; ++x) {
          int px = std::min(tx * ts.w + x, w - 1), py = std::min(ty * ts.h + y, h - 1);
          u32 c = rgba[std::size_t(py) * w + px];
          u32 r = chanOf(c, 0), g = chanOf(c, 1), b = chanOf(c, 2), a = chanOf(c, 3);
          u8 lum = u8((r * 77 + g * 150 + b * 29 + 128) >> 8);
          int i = y * ts.w + x;
          switch (fmt) {
            case GX_TF_I8:
              tile[i] = lum;
              break;
            case GX_TF_IA8:
              tile[2 * i] = u8(a);
              tile[2 * i + 1] = lum;
              break;
            case GX_TF_RGB565:
              putBe16(tile + 2 * i, u16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
              break;
            case GX_TF_RGB5A3:
              putBe16(tile + 2 * i, a >= 224 ? u16(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                             : u16((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4));
              break;
            default:  // RGBA8
              tile[2 * i] = u8(a);
              tile[2 * i + 1] = u8(r);
              tile[32 + 2 * i] = u8(g);
              tile[32 + 2 * i + 1] = u8(b);
              break;
          }
        }
      }
    }
  }
}

}  // namespace gx

using gx::state;

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, u32 format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool) {
  *obj = GXTexObj{image, width, height, format, u32(wrapS), u32(wrapT), GX_LINEAR, GX_LINEAR, 0};
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlut) {
  GXInitTexObj(obj, image, width, height, u32(format), wrapS, wrapT, mipmap);
  obj->tlut = tlut;
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
  obj->wrapS = u32(s);
  obj->wrapT = u32(t);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32, f32, f32, GXBool, GXBool,
                     GXAnisotropy) {
  obj->minFilter = u32(minFilt);
  obj->magFilter = u32(magFilt);
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries) {
  *obj = GXTlutObj{lut, u32(format), entries};
}

// The TLUT is copied into texture memory here, as the console does.
void GXLoadTlut(const GXTlutObj* obj, u32 name) {
  gx::Tlut& t = state().tluts[name % gx::kNumTluts];
  const u8* p = static_cast<const u8*>(obj->data);
  t.entries.resize(p ? obj->entries : 0);
  for (std::size_t i = 0; i < t.entries.size(); ++i) t.entries[i] = gx::be16(p + 2 * i);
  t.format = obj->format;
  t.version = ++gx::nextTlutVersion;
  for (gx::TexMap& m : state().maps) m.decoded = nullptr;  // resolved again against the new entries
}

void GXLoadTexObj(const GXTexObj* obj, u32 map) {
  if (map >= gx::kNumMaps) return;
  const void* image = obj->image;
  gx::dropWhere([&](const gx::Decoded& d) { return d.image == image; });
  gx::TexMap& m = state().maps[map];
  m.obj = *obj;
  m.loaded = true;
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool, u8) {
  return u32(gx::imageBytes(format, width, height));
}

void gxHostInvalidateRange(const void* p, std::size_t size) {
  const auto lo = reinterpret_cast<std::uintptr_t>(p), hi = lo + size;
  gx::dropWhere([&](const gx::Decoded& d) {
    const auto begin = reinterpret_cast<std::uintptr_t>(d.image);
    return begin < hi && lo < begin + d.bytes;
  });
}
