#include "shell/build/groundColour.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eBitmap.h"
#include "engine/render/eTexture.h"

u32 eTexture_getPixel(eTexture* texture, float u, float v) {
  eBitmap* bitmap = texture ? texture->getTexImage() : nullptr;
  if (!bitmap || !bitmap->pixels || bitmap->width <= 0 || bitmap->height <= 0) return 0;
  const float x = u * float(bitmap->width), y = v * float(bitmap->height);
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const bool wrapU = !(texture->flags & eTexture::kClampU), wrapV = !(texture->flags & eTexture::kClampV);
  const u32 p00 = bitmap->getPixel(x0, y0, wrapU, wrapV), p01 = bitmap->getPixel(x0, y0 + 1, wrapU, wrapV);
  const u32 p10 = bitmap->getPixel(x0 + 1, y0, wrapU, wrapV), p11 = bitmap->getPixel(x0 + 1, y0 + 1, wrapU, wrapV);
  const s64 fx = s64(2048.0f * (x - float(x0))), fy = s64(2048.0f * (y - float(y0)));
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto byte = [shift](u32 p) { return s64((p >> shift) & 0xFF); };
    const s64 mix = ((byte(p00) * (2048 - fy) + byte(p01) * fy) * (2048 - fx) +
                     (byte(p10) * (2048 - fy) + byte(p11) * fy) * fx) >> 22;
    out |= u32(mix & 0xFF) << shift;
  }
  return out;
}

void rgb2hls(float* hls, const float* rgb) {
  const float mx = std::max({rgb[0], rgb[1], rgb[2]}), mn = std::min({rgb[0], rgb[1], rgb[2]});
  const float l = 0.5f * (mx + mn);
  hls[1] = l;
  if (mx == mn) {
    hls[0] = hls[2] = 0.0f;
    return;
  }
  const float delta = mx - mn;
  hls[2] = l <= 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
  float h;
  if (rgb[0] == mx)
    h = (rgb[1] - rgb[2]) / delta;
  else if (rgb[1] == mx)
    h = 2.0f + (rgb[2] - rgb[0]) / delta;
  else
    h = 4.0f + (rgb[0] - rgb[1]) / delta;
  h *= 60.0f;
  if (h < 0.0f) h += 360.0f;
  hls[0] = h;
}

float hls2rgb_value(float m1, float m2, float hue) {
  if (hue > 360.0f) hue -= 360.0f;
  if (hue < 0.0f) hue += 360.0f;
  if (hue < 60.0f) return m1 + (m2 - m1) * hue / 60.0f;
  if (hue < 180.0f) return m2;
  if (hue < 240.0f) return m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
  return m1;
}

void hls2rgb(float* rgb, const float* hls) {
  const float h = hls[0], l = hls[1], s = hls[2];
  if (s == 0.0f) {
    rgb[0] = rgb[1] = rgb[2] = l;
    return;
  }
  const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float m1 = 2.0f * l - m2;
  rgb[0] = hls2rgb_value(m1, m2, h + 120.0f);
  rgb[1] = hls2rgb_value(m1, m2, h);
  rgb[2] = hls2rgb_value(m1, m2, h - 120.0f);
}
