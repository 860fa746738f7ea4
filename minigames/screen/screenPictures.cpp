#include "minigames/screen/screenPictures.h"

#include "foundation/unitByte.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace screenPictures {

namespace {

using flowPictures::bitmapBytes;
using flowPictures::framed;
using flowPictures::kClear;
using flowPictures::Rgba;
using flowPictures::Shade;
using flowPictures::solid;

// An arrow pointing up (or down).
Shade arrow(Rgba c, bool up) {
  return [=](float x, float y) {
    const float t = up ? y : 1 - y;
    return std::fabs(x - 0.5f) < 0.45f * t && t > 0.1f && t < 0.9f ? c : kClear;
  };
}

// A disc with a ribbon above it.
Shade medal(Rgba metal) {
  return [=](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.62f;
    if (dx * dx + dy * dy < 0.12f) return metal;
    return y < 0.35f && std::fabs(dx) < 0.15f ? Rgba{200, 40, 40, 255} : kClear;
  };
}

// A battery: an outlined body, a red quarter charge.
Shade battery(Rgba body) {
  return [=](float x, float y) {
    if (y < 0.3f || y > 0.7f || x < 0.1f || x > 0.9f) return x > 0.9f && x < 0.97f && std::fabs(y - 0.5f) < 0.08f ? body : kClear;
    const bool edge = x < 0.15f || x > 0.85f || y < 0.35f || y > 0.65f;
    return edge ? body : x < 0.35f ? Rgba{230, 40, 30, 255} : kClear;
  };
}

// Brighter toward the centre: the light burst.
Shade burst() {
  return [](float x, float y) {
    const float r = std::hypot(x - 0.5f, y - 0.5f);
    const u8 v = byteClamped(1.0f - 1.6f * r);
    return Rgba{v, v, u8(v * 0.8f), 255};
  };
}

// Sky over sand with a finish flag: the first mini-game's background.
Shade dashBackground() {
  return [](float x, float y) {
    if (x > 0.8f && x < 0.81f && y > 0.4f && y < 0.75f) return Rgba{60, 40, 30, 255};
    if (x > 0.81f && x < 0.88f && y > 0.4f && y < 0.5f)
      return (int(x * 100) + int(y * 100)) % 2 ? Rgba{20, 20, 20, 255} : Rgba{240, 240, 240, 255};
    return y < 0.7f ? Rgba{u8(90 + 80 * y), u8(150 + 60 * y), 230, 255} : Rgba{220, 190, 120, 255};
  };
}

// A wooden frame round a green board with a chalk circle: the shapes game's
// background.
Shade shapesBackground() {
  return [](float x, float y) {
    if (x < 0.05f || x > 0.95f || y < 0.05f || y > 0.95f) return Rgba{130, 90, 50, 255};
    const float r = std::hypot(x - 0.5f, y - 0.5f);
    return std::fabs(r - 0.25f) < 0.015f ? Rgba{235, 235, 225, 255} : Rgba{40, 80, 55, 255};
  };
}

}  // namespace

std::vector<flowPictures::File> all() {
  const std::string ui = "menu/UserInterface/";
  const std::string common = ui + "tutorials/common/";
  std::vector<flowPictures::File> files;
  auto add = [&](const std::string& path, int w, int h, const Shade& s) { files.push_back({path + ".ebt", bitmapBytes(w, h, s)}); };
  add(common + "box", 64, 64, framed({60, 45, 35, 235}, {120, 80, 40, 255}, 0.06f));
  add(common + "boxMask", 64, 64, framed(kClear, {120, 80, 40, 255}, 0.04f));
  add(common + "bar", 64, 16, framed({60, 90, 150, 230}, {240, 200, 60, 255}, 0.1f));
  for (const char* state : {"", "Hovered", "Pressed"}) {
    const u8 v = state[0] == 'H' ? 255 : state[0] == 'P' ? 150 : 210;
    add(common + "btnUp" + state, 16, 16, arrow({v, v, 60, 255}, true));
    add(common + "btnDown" + state, 16, 16, arrow({v, v, 60, 255}, false));
  }
  add(ui + "tutorials/dash/backgr", 64, 64, dashBackground());
  add(ui + "tutorials/shapes/backgr", 64, 64, shapesBackground());
  add(ui + "tutorials/end_of_level/black", 8, 8, solid({0, 0, 0, 255}));
  add(ui + "tutorials/end_of_level/light", 32, 32, burst());
  const Rgba metals[4] = {{240, 200, 40, 255}, {200, 200, 210, 255}, {190, 120, 60, 255}, {110, 110, 120, 255}};
  for (int i = 0; i < 4; ++i) add(ui + "medale/medal" + std::to_string(i + 1), 32, 32, medal(metals[i]));
  add(ui + "medale/verticalBorder", 4, 32, solid({240, 200, 60, 255}));
  add(ui + "medale/horizontalBorder", 32, 4, solid({240, 200, 60, 255}));
  add(ui + "worldMap/hallOfFame", 64, 64, framed({40, 30, 70, 220}, {240, 200, 60, 255}, 0.05f));
  add(ui + "lowBattery1", 32, 32, battery({250, 250, 250, 255}));
  add(ui + "lowBattery2", 32, 32, battery({120, 200, 250, 255}));
  return files;
}

}  // namespace screenPictures
