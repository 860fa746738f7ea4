// Copies out of the embedded frame buffer: the display copy into an external
// frame buffer (YUV 4:2:2 as on the console, with an RGB image kept beside it for
// presentation), the texture copy, and the clear that may follow either. A clear
// that covers whole tiles stays pending there until the tile is drawn or read:
// a frame's untouched background is never written, and its copy converts one
// run of the clear colour for many.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxinternal.h"
#include "sdk/host/capture.h"

namespace gx {
namespace {

// The largest display copy: 640 x 528 pixels of two bytes, the size of an XFB.
constexpr int kMaxXfbWidth = 640;
constexpr int kMaxXfbLines = 528;

struct XfbImage {
  int width = 0, height = 0;
  std::vector<u8> rgb;
};

std::map<const void*, XfbImage>& xfbImages() {
  static std::map<const void*, XfbImage> m;
  return m;
}

struct CopyRect {
  int x, y, w, h;
};

CopyRect clampToEfb(const int r[4]) {
  int x = std::clamp(r[0], 0, kEfbWidth), y = std::clamp(r[1], 0, kEfbHeight);
  return {x, y, std::clamp(r[2], 0, kEfbWidth - x), std::clamp(r[3], 0, kEfbHeight - y)};
}

// The tile's pixels within the EFB.
CopyRect tileRect(int tile) {
  const int x = tile % kTilesX * kTileWidth, y = tile / kTilesX * kTileHeight;
  return {x, y, kTileWidth, std::min(kTileHeight, kEfbHeight - y)};
}

// n copies of v from row on: a tile's width, as settling writes it, with no
// count to test.
inline void fillRow(u32* row, int n, u32 v) {
  if (n == kTileWidth)
    std::fill_n(row, kTileWidth, v);
  else
    std::fill_n(row, n, v);
}

// Writes colour and depth into the rectangle through the masks.
void fillRect(const CopyRect& r, u32 color, u32 mask, bool depth, u32 z) {
  State& s = state();
  for (int y = r.y; y < r.y + r.h; ++y) {
    u32* row = &s.efbColor[std::size_t(y) * kEfbWidth + std::size_t(r.x)];
    if (mask == 0xFFFFFFFFu)
      fillRow(row, r.w, color);
    else if (mask)
      for (int x = 0; x < r.w; ++x) row[x] = (row[x] & ~mask) | (color & mask);
    if (depth) fillRow(&s.efbDepth[std::size_t(y) * kEfbWidth + std::size_t(r.x)], r.w, z);
  }
}

// Clears the rectangle through the write masks. Tiles it covers whole keep the
// clear pending (a later clear folds into it); the others are written now.
void clearRect(const CopyRect& r) {
  State& s = state();
  const bool alpha = s.alphaUpdate && s.pixelFmt == GX_PF_RGBA6_Z24;
  const u32 color = packRGBA(s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a);
  const u32 mask = (s.colorUpdate ? 0x00FFFFFFu : 0u) | (alpha ? 0xFF000000u : 0u);
  if (r.w <= 0 || r.h <= 0 || (!mask && !s.zUpdate)) return;
  for (int ty = r.y / kTileHeight; ty <= (r.y + r.h - 1) / kTileHeight; ++ty)
    for (int tx = r.x / kTileWidth; tx <= (r.x + r.w - 1) / kTileWidth; ++tx) {
      const int tile = ty * kTilesX + tx;
      const CopyRect t = tileRect(tile);
      const int x0 = std::max(r.x, t.x), x1 = std::min(r.x + r.w, t.x + t.w);
      const int y0 = std::max(r.y, t.y), y1 = std::min(r.y + r.h, t.y + t.h);
      if (x0 != t.x || x1 != t.x + t.w || y0 != t.y || y1 != t.y + t.h) {
        settleTile(tile);
        fillRect({x0, y0, x1 - x0, y1 - y0}, color, mask, s.zUpdate, s.clearZ);
        continue;
      }
      PendingClear& p = s.pendingClear[tile];
      if (!p.pending) p = {};
      p.color = (p.color & ~mask) | (color & mask);
      p.mask |= mask;
      if (s.zUpdate) p.depth = true, p.z = s.clearZ;
      p.pending = true;
    }
}

// The n pixels of EFB row y from x on as they stand with pending clears applied:
// the EFB itself where none is pending, else a copy in scratch.
const u32* settledRow(const State& s, int x, int y, int n, u32* scratch) {
  const u32* efb = &s.efbColor[std::size_t(y) * kEfbWidth + std::size_t(x)];
  if (n <= 0) return efb;
  const PendingClear* tiles = &s.pendingClear[y / kTileHeight * kTilesX];
  const int first = x / kTileWidth, last = (x + n - 1) / kTileWidth;
  bool any = false;
  for (int tx = first; tx <= last; ++tx) any |= tiles[tx].pending;
  if (!any) return efb;
  for (int tx = first; tx <= last; ++tx) {
    const int a = std::max(x, tx * kTileWidth) - x, b = std::min(x + n, tx * kTileWidth + kTileWidth) - x;
    const PendingClear& p = tiles[tx];
    if (!p.pending || !p.mask)
      std::copy(efb + a, efb + b, scratch + a);
    else if (p.mask == 0xFFFFFFFFu)
      std::fill(scratch + a, scratch + b, p.color);
    else
      for (int i = a; i < b; ++i) scratch[i] = (efb[i] & ~p.mask) | p.color;
  }
  return scratch;
}

// The red, green and blue bytes of n pixels.
void toRgb(const u32* in, int n, u8* out) {
  int x = 0;
  for (; x + 4 <= n; x += 4, out += 12) {
    const u64 lo = (in[x] & 0xFFFFFFu) | u64(in[x + 1] & 0xFFFFFFu) << 24 | u64(in[x + 2] & 0xFFFFu) << 48;
    const u32 hi = (in[x + 2] >> 16 & 0xFFu) | (in[x + 3] & 0xFFFFFFu) << 8;
    std::memcpy(out, &lo, 8);
    std::memcpy(out + 8, &hi, 4);
  }
  for (; x < n; ++x, out += 3) {
    out[0] = chanOf(in[x], 0);
    out[1] = chanOf(in[x], 1);
    out[2] = chanOf(in[x], 2);
  }
}

// BT.601 studio-range luma and chroma, as the video encoder takes them: each
// pair of pixels becomes Y0 U Y1 V, U and V the pair's mean. Lanes pair the
// red and blue (and the green and alpha) bytes of a pixel as 16-bit halves.
inline __m128i yuvLane(__m128i rb, __m128i ga, int kr, int kb, int kg, int bias) {
  const __m128i a = _mm_madd_epi16(rb, _mm_set1_epi32(int(u32(u16(kr)) | u32(u16(kb)) << 16)));
  const __m128i b = _mm_madd_epi16(ga, _mm_set1_epi32(int(u16(kg))));
  return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(a, b), _mm_set1_epi32(bias)), 8);
}

// Four pixels to eight bytes Y0 U Y1 V Y2 U Y3 V, as 16-bit words in 32-bit lanes.
inline __m128i yuvWords(__m128i px) {
  const __m128i low = _mm_set1_epi32(0x00FF00FF);
  const __m128i rb = _mm_and_si128(px, low), ga = _mm_and_si128(_mm_srli_epi32(px, 8), low);
  const __m128i y = yuvLane(rb, ga, 66, 25, 129, 128 + 4096);
  const __m128i u = yuvLane(rb, ga, -38, 112, -74, 128 + 32768);
  const __m128i v = yuvLane(rb, ga, 112, -18, -94, 128 + 32768);
  // Each lane's pair sum: lanes 0 + 1 and 2 + 3.
  const __m128i us = _mm_add_epi32(u, _mm_shuffle_epi32(u, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i vs = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i even = _mm_set_epi32(0, -1, 0, -1);
  const __m128i c = _mm_srli_epi32(_mm_or_si128(_mm_and_si128(even, us), _mm_andnot_si128(even, vs)), 1);
  return _mm_or_si128(y, _mm_slli_epi32(c, 8));
}

void toYuv(const u32* in, int n, u8* out) {
  int x = 0;
  for (; x + 8 <= n; x += 8, out += 16) {
    const __m128i a = yuvWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)));
    const __m128i b = yuvWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4)));
    // Words below 2^16 sign-extended, so that the saturating pack keeps them.
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
  }
  for (; x + 2 <= n; x += 2, out += 4) {
    alignas(16) u32 pair[4] = {in[x], in[x + 1], 0, 0};
    alignas(16) u32 w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), yuvWords(_mm_load_si128(reinterpret_cast<const __m128i*>(pair))));
    for (int i = 0; i < 2; ++i) {
      out[2 * i] = u8(w[i]);
      out[2 * i + 1] = u8(w[i] >> 8);
    }
  }
}

// A row's red, green and blue bytes and its YUV bytes (when yuv is not null).
// Runs of eight equal pixels, as clears leave them, reuse the bytes of the last
// such run.
void convertRow(const u32* in, int n, u8* rgb, u8* yuv) {
  u32 runPixel = 0;
  bool haveRun = false;
  u8 runRgb[24] = {}, runYuv[16] = {};
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m128i pixel = _mm_set1_epi32(int(in[x]));
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), pixel),
                                       _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4)), pixel));
    const bool run = _mm_movemask_epi8(same) == 0xFFFF;
    u8* r = rgb + std::size_t(x) * 3;
    u8* y = yuv ? yuv + std::size_t(x) * 2 : nullptr;
    if (run && haveRun && runPixel == in[x]) {
      std::memcpy(r, runRgb, sizeof runRgb);
      if (y) std::memcpy(y, runYuv, sizeof runYuv);
      continue;
    }
    toRgb(in + x, 8, r);
    if (y) toYuv(in + x, 8, y);
    if (run) {
      haveRun = true;
      runPixel = in[x];
      std::memcpy(runRgb, r, sizeof runRgb);
      if (y) std::memcpy(runYuv, y, sizeof runYuv);
    }
  }
  toRgb(in + x, n - x, rgb + std::size_t(x) * 3);
  if (yuv) toYuv(in + x, n - x, yuv + std::size_t(x) * 2);
}

}  // namespace

void copyImagesClear() { xfbImages().clear(); }

void settleTile(int tile) {
  PendingClear& p = state().pendingClear[tile];
  if (!p.pending) return;
  fillRect(tileRect(tile), p.color, p.mask, p.depth, p.z);
  p.pending = false;
}

void settleRect(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, kEfbWidth - 1), y1 = std::min(y1, kEfbHeight - 1);
  if (x0 > x1 || y0 > y1) return;
  for (int ty = y0 / kTileHeight; ty <= y1 / kTileHeight; ++ty)
    for (int tx = x0 / kTileWidth; tx <= x1 / kTileWidth; ++tx) settleTile(ty * kTilesX + tx);
}

void copyFrameSourceInstall() {
  host::setFrameSource([](const void* xfb) { return gxHostFrame(xfb); });
  host::installCapture();
}

}  // namespace gx

using gx::state;

void GXCopyDisp(void* dest, GXBool clear) {
  gx::finishDrawing();
  gx::State& s = state();
  const gx::CopyRect src = gx::clampToEfb(s.dispSrc);
  const int width = std::min({src.w, s.dispDstWidth, gx::kMaxXfbWidth}) & ~1;
  const std::size_t stride = std::size_t(std::clamp(s.dispDstWidth, 0, gx::kMaxXfbWidth)) * 2;
  const int lines = std::clamp(int(std::lround(float(src.h) * s.yScale)), 0, gx::kMaxXfbLines);
  gx::XfbImage& img = gx::xfbImages()[dest];
  img.width = width;
  img.height = lines;
  img.rgb.resize(std::size_t(width) * std::size_t(lines) * 3);  // every byte is written below
  if (src.h <= 0 || lines <= 0) {
    if (clear) gx::clearRect(src);
    return;
  }
  // In bands of lines on the raster threads, which have just drawn the frame.
  struct Copy {
    const gx::State& s;
    gx::CopyRect src;
    int width, lines;
    std::size_t stride;
    u8* rgb;
    u8* yuv;
  } copy{s, src, width, lines, stride, img.rgb.data(), static_cast<u8*>(dest)};
  constexpr int kBand = 16;
  gx::runOnRasterThreads((lines + kBand - 1) / kBand, [](void* data, int band) {
    const Copy& c = *static_cast<const Copy*>(data);
    u32 scratch[gx::kEfbWidth];
    for (int y = band * kBand; y < std::min(c.lines, band * kBand + kBand); ++y) {
      const int sy = c.src.y + int(s64(y) * c.src.h / c.lines);
      const u32* row = gx::settledRow(c.s, c.src.x, sy, c.width, scratch);
      gx::convertRow(row, c.width, c.rgb + std::size_t(y) * c.width * 3, c.yuv ? c.yuv + std::size_t(y) * c.stride : nullptr);
    }
  }, &copy, std::size_t(width) * std::size_t(lines));
  if (clear) gx::clearRect(src);
  gx::frameCopied();
}

void GXCopyTex(void* dest, GXBool clear) {
  gx::finishDrawing();
  gx::State& s = state();
  const gx::CopyRect src = gx::clampToEfb(s.texSrc);
  gx::settleRect(src.x, src.y, src.x + src.w - 1, src.y + src.h - 1);
  // The destination is the source or half of it; never more texels than the source holds.
  const int w = std::min(s.texDstWidth, src.w), h = std::min(s.texDstHeight, src.h);
  if (dest && w > 0 && h > 0 && src.w > 0 && src.h > 0) {
    // A destination of half the source size is a 2 x 2 box-filtered copy.
    const bool half = w * 2 == src.w && h * 2 == src.h;
    std::vector<u32> rgba(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        u32 out;
        if (half) {
          out = 0;
          for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int k = 0; k < 4; ++k)
              sum += gx::chanOf(s.efbColor[std::size_t(src.y + 2 * y + k / 2) * gx::kEfbWidth + src.x + 2 * x + k % 2], c);
            out |= u32((sum + 2) / 4) << (8 * c);
          }
        } else {
          int sx = src.x + int(s64(x) * src.w / w), sy = src.y + int(s64(y) * src.h / h);
          out = s.efbColor[std::size_t(sy) * gx::kEfbWidth + std::size_t(sx)];
        }
        if (s.pixelFmt != GX_PF_RGBA6_Z24) out |= 0xFF000000u;
        rgba[std::size_t(y) * w + x] = out;
      }
    }
    gx::encodeTexture(static_cast<u8*>(dest), s.texDstFmt, w, h, rgba);
    gxHostInvalidateRange(dest, GXGetTexBufferSize(u16(w), u16(h), s.texDstFmt, GX_FALSE, 0));
  }
  if (clear) gx::clearRect(src);
}

host::Frame gxHostFrame(const void* xfb) {
  auto& images = gx::xfbImages();
  auto it = images.find(xfb);
  if (it == images.end() || it->second.rgb.empty()) return {};
  return {it->second.width, it->second.height, it->second.rgb.data()};
}

GXColor gxHostXfbPixel(const void* xfb, int x, int y) {
  host::Frame f = gxHostFrame(xfb);
  if (!f.rgb || x < 0 || y < 0 || x >= f.width || y >= f.height) return {0, 0, 0, 255};
  const u8* p = f.rgb + (std::size_t(y) * f.width + x) * 3;
  return {p[0], p[1], p[2], 255};
}
