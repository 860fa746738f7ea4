#include "minigames/pointer/eBresenhamLine.h"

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
  trace(x0, y0, x1, y1, [&](int x, int y) {
    if (remove)
      removePixel(x, y);
    else
      putPixel(x, y);
  });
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
