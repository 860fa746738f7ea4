#include "minigames/pointer/eBresenhamLine.h"

#include <cstdint>
#include <cstring>

#include "engine/render/eBitmap.h"

unsigned char* eBresenhamLine::at(int x, int y) const {
  if (!bitmap || !bitmap->pixels || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
  return bitmap->pixels + static_cast<std::size_t>(y) * width + x;
}

void eBresenhamLine::clear() {
  if (bitmap && bitmap->pixels && width > 0 && height > 0)
    std::memset(bitmap->pixels, 0, static_cast<std::size_t>(width) * height);
}

void eBresenhamLine::putPixel(int x, int y) {
  if (unsigned char* p = at(x, y)) *p = static_cast<unsigned char>(color);
}

void eBresenhamLine::removePixel(int x, int y) {
  if (unsigned char* p = at(x, y)) *p = 0;
}

void eBresenhamLine::line(int x0, int y0, int x1, int y1, bool remove) {
  // 64-bit steps: ends anywhere in the int range neither overflow nor wrap.
  std::int64_t x = x0, y = y0;
  const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const std::int64_t ax = 2 * (dx < 0 ? -dx : dx), ay = 2 * (dy < 0 ? -dy : dy);
  auto plot = [&] {
    if (remove)
      removePixel(static_cast<int>(x), static_cast<int>(y));
    else
      putPixel(static_cast<int>(x), static_cast<int>(y));
  };
  plot();
  if (ax > ay) {
    std::int64_t err = ay - ax / 2;
    while (x != x1) {
      if (err >= 0) y += sy, err -= ax;
      x += sx, err += ay;
      plot();
    }
  } else {
    std::int64_t err = ax - ay / 2;
    while (y != y1) {
      if (err >= 0) x += sx, err -= ay;
      y += sy, err += ax;
      plot();
    }
  }
}

const unsigned char eBresenhamLineSmoothed::kStamp[kStampSize][kStampSize] = {
    {5, 15, 20, 20, 15, 10},   //
    {12, 12, 25, 25, 12, 5},   //
    {20, 25, 60, 60, 25, 12},  //
    {20, 25, 60, 60, 25, 20},  //
    {12, 20, 25, 25, 20, 12},  //
    {10, 15, 20, 20, 12, 5},   //
};

void eBresenhamLineSmoothed::stamp(int x, int y, int sign) {
  if (!bitmap || !bitmap->pixels) return;
  if (!(x - 4 >= 0 && y - 4 >= 0 && x + 4 < width && y + 4 < height)) return;
  for (int r = 0; r < kStampSize; ++r)
    for (int c = 0; c < kStampSize; ++c) {
      unsigned char& b = bitmap->pixels[static_cast<std::size_t>(y - 4 + r) * width + (x - 3 + c)];
      const int v = b + sign * kStamp[r][c];
      b = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}
