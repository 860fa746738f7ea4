#include "ui/menu/menuPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/menu/eMenu.h"

namespace menuPictures {

const char* const kPlayerCursors[2] = {"comics_player1.tga", "comics_player2.tga"};
const std::string kCursors = "UserInterface/cursors/";

namespace {

struct Rgba {
  int r, g, b, a;
};
using Painter = std::function<Rgba(float u, float v)>;  // u, v: 0..1 across the texel centres

// Quantised to steps of 16 so that the paletted formats hold every colour.
int level(float x) { return std::clamp(int(std::lround(x * 15)) * 17, 0, 255); }

eRef<eBitmap> paint(int w, int h, bool alpha, const Painter& f) {
  eRef<eBitmap> b = new eBitmap(w, h, alpha ? eBitmap::RGBA8 : eBitmap::RGBX8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = f((x + 0.5f) / w, (y + 0.5f) / h);
      u8* p = b->pixels + 4 * (size_t(y) * w + x);
      p[0] = u8(c.r), p[1] = u8(c.g), p[2] = u8(c.b), p[3] = u8(alpha ? c.a : 255);
    }
  return b;
}

Rgba grey(float k, float a = 1) { return {level(k), level(k), level(k), level(a)}; }

// A soft quarter disc in the top-left corner (the renderer mirrors it).
Rgba corner(float u, float v) {
  const float d = std::hypot(1 - u, 1 - v);
  return grey(1, d < 1 ? 1 : 0);
}

// The pointer: an arrow with a dark rim, tinted.
Painter arrow(Rgba tint) {
  return [tint](float u, float v) -> Rgba {
    const bool inside = u < v * 0.75f && v < 0.9f - 0.2f * u;
    const bool rim = u < v * 0.75f + 0.08f && v < 0.98f - 0.2f * u;
    if (inside) return tint;
    if (rim) return {0, 0, 0, 255};
    return {0, 0, 0, 0};
  };
}

}  // namespace

std::vector<Picture> all() {
  const Rgba orange{255, 170, 34, 255};
  std::vector<Picture> out;
  const auto add = [&](const char* name, int w, int h, const Painter& f) {
    const std::string n(name);
    out.push_back({n, paint(w, h, n.ends_with(".tga"), f)});
  };
  for (int i = 1; i < eMenu::MM_COUNT; ++i) {
    const char* name = eMenu::kMaterialFiles[i];
    switch (i) {
      case eMenu::MM_SELECTION:  // a bar that fades out to the right
        add(name, 64, 16, [](float u, float v) { return Rgba{255, 187, 34, level((1 - u) * (1 - std::fabs(2 * v - 1)))}; });
        break;
      case eMenu::MM_BAR_V:
        add(name, 16, 64, [](float u, float) { return Rgba{level(0.3f), level(0.5f), level(1), level(1 - std::fabs(2 * u - 1))}; });
        break;
      case eMenu::MM_CORNER:
      case eMenu::MM_BACKGROUND_CORNER:
        add(name, 32, 32, corner);
        break;
      case eMenu::MM_BACKGROUND:
        add(name, 64, 64, [](float, float v) { return Rgba{level(0.1f), level(0.2f + 0.2f * v), level(0.5f), 255}; });
        break;
      case eMenu::MM_DOOR_CLOSED:
        add(name, 32, 64, [](float u, float v) {
          const bool knob = std::hypot(u - 0.8f, v - 0.55f) < 0.08f;
          return knob ? Rgba{255, 221, 68, 255} : Rgba{136, 85, 34, 255};
        });
        break;
      case eMenu::MM_DOOR_OPEN:
        add(name, 64, 64, [](float u, float v) {
          const bool frame = u < 0.12f || u > 0.88f || v < 0.08f;
          return frame ? Rgba{136, 85, 34, 255} : Rgba{255, 238, 170, 255};
        });
        break;
      case eMenu::MM_LEGEND:
        add(name, 64, 16, [](float, float) { return grey(0.2f, 0.75f); });
        break;
      case eMenu::MM_BAR_ORANGE:
        add(name, 16, 16, [&](float, float) { return orange; });
        break;
      case eMenu::MM_BAR_BLACK:
        add(name, 16, 16, [](float, float) { return grey(0); });
        break;
      case eMenu::MM_GRADIENT:
        add(name, 64, 16, [](float u, float) { return grey(1, u); });
        break;
      default:  // strips and frames: white, solid in the middle
        add(name, 16, 16, [](float u, float v) { return grey(1, 1 - 0.5f * std::max(std::fabs(2 * u - 1), std::fabs(2 * v - 1))); });
        break;
    }
  }
  // The material table names corner_02 twice: one file.
  std::stable_sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
  out.erase(std::unique(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.name == b.name; }),
            out.end());
  out.push_back(menuCursor());
  out.push_back({kCursors + kPlayerCursors[0], paint(32, 32, true, arrow({102, 170, 255, 255}))});
  out.push_back({kCursors + kPlayerCursors[1], paint(32, 32, true, arrow({255, 119, 119, 255}))});
  return out;
}

Picture menuCursor() {
  return {kCursors + "comics.tga", paint(32, 32, true, arrow({255, 255, 255, 255}))};
}

std::string archiveName(const std::string& name) {
  const std::string stem = name.substr(0, name.size() - 4);
  return stem + (name.ends_with(".bmp") ? ".ebb" : ".ebt");
}

}  // namespace menuPictures
