#include "minigames/rhythm/barPictures.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// A picture of w x h texels, each the colour `texel` gives at its centre
// (u, v from -1 to 1 across, v down).
template <class Texel>
std::vector<u8> painted(int w, int h, Texel texel) {
  eRef<eBitmap> bm = new eBitmap(w, h, eBitmap::RGBA8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::array<u8, 4> c = texel(2 * (x + 0.5f) / float(w) - 1, 2 * (y + 0.5f) / float(h) - 1);
      std::copy(c.begin(), c.end(), bm->pixels + 4 * (w * y + x));
    }
  return sceneArchiveBytes(bm.get());
}

// The plate: white in its well, a grey rim round it with a shadowed edge,
// the outline smoothed over a texel.
std::array<u8, 4> plate(float u, float v) {
  const float r = std::hypot(u, v), edge = 1.0f - 1.5f / 48.0f;
  const u8 a = u8(255 * std::clamp((1.0f - r) * 48.0f / 1.5f, 0.0f, 1.0f));
  if (r > edge) return {150, 155, 165, a};
  if (r > 0.74f) {
    const u8 g = u8(225 - 20 * v);  // the rim lit from above
    return {g, g, u8(g + 10), 255};
  }
  if (r > 0.70f) return {185, 190, 200, 255};
  return {250, 250, 248, 255};
}

// The hand: a palm, four fingers and a thumb, outlined in dark brown.
std::array<u8, 4> hand(float u, float v) {
  const auto inside = [](float x, float y) {
    const bool palm = std::fabs(x - 0.05f) < 0.5f && y > -0.15f && y < 0.8f;
    const float tops[4] = {-0.55f, -0.8f, -0.75f, -0.5f};
    bool finger = false;
    for (int k = 0; k < 4; ++k) finger |= std::fabs(x - (-0.33f + 0.25f * k)) < 0.1f && y > tops[k] && y < 0.0f;
    const bool thumb = std::fabs((x + 0.55f) - 0.6f * (y - 0.35f)) < 0.12f && y > -0.1f && y < 0.45f;
    return palm || finger || thumb;
  };
  if (inside(u, v)) return {250, 215, 175, 255};
  const float d = 2.0f / 32.0f;
  for (float dx : {-d, 0.0f, d})
    for (float dy : {-d, 0.0f, d})
      if (inside(u + dx, v + dy)) return {70, 40, 25, 255};
  return {0, 0, 0, 0};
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
  std::vector<File> out = files(kSymbolBars);
  out.push_back({"menu/UserInterface/Common/plate1.ebt", painted(128, 96, plate)});
  out.push_back({"menu/UserInterface/cursors/hand.ebt", painted(32, 32, hand)});
  return out;
}

}  // namespace barPictures
