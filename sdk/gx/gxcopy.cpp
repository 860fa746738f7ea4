// Copies out of the embedded frame buffer: the display copy into an external
// frame buffer (YUV 4:2:2 as on the console, with an RGB image kept beside it for
// presentation), the texture copy, and the clear that may follow either.
#include <algorithm>
#include <cmath>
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

void clearRect(const CopyRect& r) {
  State& s = state();
  const bool alpha = s.alphaUpdate && s.pixelFmt == GX_PF_RGBA6_Z24;
  const u32 c = packRGBA(s.clearColor.r, s.clearColor.g, s.clearColor.b, s.clearColor.a);
  const u32 mask = (s.colorUpdate ? 0x00FFFFFFu : 0u) | (alpha ? 0xFF000000u : 0u);
  for (int y = r.y; y < r.y + r.h; ++y) {
    u32* row = &s.efbColor[std::size_t(y) * kEfbWidth];
    u32* zrow = &s.efbDepth[std::size_t(y) * kEfbWidth];
    for (int x = r.x; x < r.x + r.w; ++x) {
      row[x] = (row[x] & ~mask) | (c & mask);
      if (s.zUpdate) zrow[x] = s.clearZ;
    }
  }
}

u8 clampByte(int v) { return u8(std::clamp(v, 0, 255)); }

// BT.601 studio-range luma and chroma, as the video encoder takes them.
void toYuv(const u8* rgb, int& y, int& u, int& v) {
  int r = rgb[0], g = rgb[1], b = rgb[2];
  y = (66 * r + 129 * g + 25 * b + 128 + 4096) >> 8;
  u = (-38 * r - 74 * g + 112 * b + 128 + 32768) >> 8;
  v = (112 * r - 94 * g - 18 * b + 128 + 32768) >> 8;
}

}  // namespace

void copyImagesClear() { xfbImages().clear(); }

void copyFrameSourceInstall() {
  host::setFrameSource([](const void* xfb) { return gxHostFrame(xfb); });
  host::installCapture();
}

}  // namespace gx

using gx::state;

void GXCopyDisp(void* dest, GXBool clear) {
  gx::State& s = state();
  const gx::CopyRect src = gx::clampToEfb(s.dispSrc);
  const int width = std::min({src.w, s.dispDstWidth, gx::kMaxXfbWidth}) & ~1;
  const std::size_t stride = std::size_t(std::clamp(s.dispDstWidth, 0, gx::kMaxXfbWidth)) * 2;
  const int lines = std::clamp(int(std::lround(float(src.h) * s.yScale)), 0, gx::kMaxXfbLines);
  gx::XfbImage& img = gx::xfbImages()[dest];
  img.width = width;
  img.height = lines;
  img.rgb.assign(std::size_t(width) * std::size_t(lines) * 3, 0);
  for (int y = 0; y < lines && src.h > 0; ++y) {
    const int sy = src.y + int(s64(y) * src.h / lines);
    const u32* row = &s.efbColor[std::size_t(sy) * gx::kEfbWidth + std::size_t(src.x)];
    u8* out = &img.rgb[std::size_t(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      out[3 * x] = gx::chanOf(row[x], 0);
      out[3 * x + 1] = gx::chanOf(row[x], 1);
      out[3 * x + 2] = gx::chanOf(row[x], 2);
    }
    if (!dest) continue;
    u8* yuv = static_cast<u8*>(dest) + std::size_t(y) * stride;
    for (int x = 0; x < width; x += 2) {
      int y0, u0, v0, y1, u1, v1;
      gx::toYuv(out + 3 * x, y0, u0, v0);
      gx::toYuv(out + 3 * x + 3, y1, u1, v1);
      yuv[2 * x] = gx::clampByte(y0);
      yuv[2 * x + 1] = gx::clampByte((u0 + u1) / 2);
      yuv[2 * x + 2] = gx::clampByte(y1);
      yuv[2 * x + 3] = gx::clampByte((v0 + v1) / 2);
    }
  }
  if (clear) gx::clearRect(src);
}

void GXCopyTex(void* dest, GXBool clear) {
  gx::State& s = state();
  const gx::CopyRect src = gx::clampToEfb(s.texSrc);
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
