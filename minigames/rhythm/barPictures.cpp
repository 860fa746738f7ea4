#include "minigames/rhythm/barPictures.h"

#include <algorithm>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"

namespace barPictures {

std::vector<u8> swatch(u8 r, u8 g, u8 b, bool ring) {
  const u8 rgba[4] = {r, g, b, 255};
  eRef<eBitmap> bm = new eBitmap(32, 32, eBitmap::RGBA8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const bool on = edge >= 3 && (!ring || edge < 7);
      for (int c = 0; c < 4; ++c) bm->pixels[4 * (32 * y + x) + c] = on ? rgba[c] : 0;
    }
  return sceneArchiveBytes(bm.get());
}

namespace {

struct Swatch {
  const char* name;  // below "menu/UserInterface/", without ".ebt"
  u8 rgb[3];
  bool ring;
};

template <std::size_t N>
std::vector<File> files(const Swatch (&list)[N]) {
  std::vector<File> out;
  for (const Swatch& p : list)
    out.push_back({std::string("menu/UserInterface/") + p.name + ".ebt", swatch(p.rgb[0], p.rgb[1], p.rgb[2], p.ring)});
  return out;
}

}  // namespace

std::vector<File> all() {
  const Swatch kAll[] = {{"musicBox/left", {230, 60, 60}, false},
              {"musicBox/right", {60, 200, 60}, false},
              {"musicBox/rightAlternative", {60, 120, 230}, false},
              {"musicBox/leftAlternative", {230, 200, 40}, false},
              {"musicBox/timeBar", {240, 240, 240}, false},
              {"Common/loading", {200, 200, 200}, true},
              {"Common/loading_bar", {250, 150, 30}, false},
              {"Common/tanczenie/pasek", {90, 70, 140}, false},
              {"Common/tanczenie/kolko", {250, 250, 250}, true}};
  return files(kAll);
}

std::vector<File> symbolBars() {
  const Swatch kSymbolBars[] = {{"Common/food1", {230, 60, 60}, false},
                     {"Common/food2", {60, 200, 60}, false},
                     {"Common/food3", {60, 120, 230}, false},
                     {"Common/food4", {230, 200, 40}, false},
                     {"Common/food5", {200, 80, 200}, false},
                     {"Common/shelf", {110, 80, 50}, false},
                     {"Common/frame", {250, 250, 120}, true},
                     {"cookingBox/acceptFill", {60, 90, 60}, false},
                     {"cookingBox/shaking", {240, 140, 40}, false}};
  return files(kSymbolBars);
}

}  // namespace barPictures
