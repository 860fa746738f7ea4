#include "ui/menus/menusPictures.h"

#include <algorithm>

namespace menusPictures {

std::vector<menuPictures::Picture> all() {
  // A light-blue key cap with a bright rim, fading out at its corners.
  constexpr int kSize = 32;
  eRef<eBitmap> b = new eBitmap(kSize, kSize, eBitmap::RGBA8);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int edge = std::min(std::min(x, kSize - 1 - x), std::min(y, kSize - 1 - y));
      u8* p = b->pixels + 4 * (y * kSize + x);
      const bool rim = edge < 2;
      p[0] = rim ? 255 : 102, p[1] = rim ? 255 : 170, p[2] = 255, p[3] = rim ? 255 : 187;
    }
  return {{"UserInterface/virtualKeyboard/selection.tga", b}};
}

}  // namespace menusPictures
