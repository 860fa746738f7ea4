#include "minigames/rhythm/barPictures.h"

#include <algorithm>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"

namespace barPictures {

namespace {

std::vector<u8> picture(const u8 (&rgba)[4], bool ring) {
  eRef<eBitmap> b = new eBitmap(32, 32, eBitmap::RGBA8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const bool on = edge >= 3 && (!ring || edge < 7);
      for (int c = 0; c < 4; ++c) b->pixels[4 * (32 * y + x) + c] = on ? rgba[c] : 0;
    }
  return sceneArchiveBytes(b.get());
}

}  // namespace

std::vector<File> all() {
  const struct {
    const char* name;
    u8 rgba[4];
    bool ring;
  } kAll[] = {{"musicBox/left", {230, 60, 60, 255}, false},
              {"musicBox/right", {60, 200, 60, 255}, false},
              {"musicBox/rightAlternative", {60, 120, 230, 255}, false},
              {"musicBox/leftAlternative", {230, 200, 40, 255}, false},
              {"musicBox/timeBar", {240, 240, 240, 255}, false},
              {"Common/loading", {200, 200, 200, 255}, true},
              {"Common/loading_bar", {250, 150, 30, 255}, false},
              {"Common/tanczenie/pasek", {90, 70, 140, 255}, false},
              {"Common/tanczenie/kolko", {250, 250, 250, 255}, true}};
  std::vector<File> out;
  for (const auto& p : kAll)
    out.push_back({std::string("menu/UserInterface/") + p.name + ".ebt", picture(p.rgba, p.ring)});
  return out;
}

}  // namespace barPictures
