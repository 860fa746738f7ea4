#include "minigames/pointer/eChunkPaletteLine.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eBitmap.h"
#include "foundation/saturatedInt.h"

const unsigned char eChunkPaletteLine::kPen[kPenSize][kPenSize] = {
    {0, 1, 1, 1, 1, 0},  //
    {1, 2, 3, 3, 2, 1},  //
    {1, 3, 5, 5, 3, 1},  //
    {1, 3, 5, 5, 3, 1},  //
    {1, 2, 3, 3, 2, 1},  //
    {0, 1, 1, 1, 1, 0},  //
};

void eChunkPaletteLine::putPixel(int x, int y) {
  if (!bitmap || !bitmap->pixels) return;
  x = std::min(std::max(x, 4), width - 4);
  y = std::min(std::max(y, 4), height - 4);
  for (int r = 0; r < kPenSize; ++r)
    for (int c = 0; c < kPenSize; ++c) {
      const int w = kPen[r][c];
      unsigned char* b = at(x - 3 + c, y - 4 + r);  // null only on a bitmap under 8 pixels
      if (w == 0 || !b) continue;
      const int coverage = std::min(15, w + (*b & 15));
      *b = static_cast<unsigned char>((color & ~15) + coverage);
    }
}

void eChunkPaletteLine::removePixel(int x, int y) {
  if (!bitmap || !bitmap->pixels) return;
  if (!(x + 4 < width && y + 4 < height && x - 4 >= 0 && y - 4 >= 0)) return;
  for (int r = 0; r < kPenSize; ++r)
    for (int c = 0; c < kPenSize; ++c) *at(x - 3 + c, y - 4 + r) = 0;
}

void eChunkPaletteLine::line(int x0, int y0, int x1, int y1, bool remove) {
  const int saved = color;
  const int ph = static_cast<short>(prevColor / 16), ch = static_cast<short>(saved / 16);
  const double length = std::hypot(static_cast<double>(x1) - x0, static_cast<double>(y1) - y0);
  bool first = true;
  trace(x0, y0, x1, y1, [&](int x, int y) {
    if (first) {
      color = prevColor;
      first = false;
    } else {
      const double t = std::hypot(static_cast<double>(x) - x0, static_cast<double>(y) - y0) / length;
      color = static_cast<short>(ph + saturatedInt(static_cast<float>(t * (ch - ph)))) * 16 + saved % 16;
    }
    if (remove)
      removePixel(x, y);
    else
      putPixel(x, y);
    color = saved;
  });
}
