// The HUD's own pictures on a test disc, for the disc tool of the menus to
// call: the panes behind the timer and the score counter, and the timer's
// alarm clock as an image list of four frames (its hand a quarter turn
// further in each). Then the widgets' pictures the test level's hero
// declares: the energy bar's frame, the compass's dial, needle and target
// marker, the bullet, the heart of its lives, the speedometer's parts and
// the three states of the "ok" button; the key, the two characters'
// portraits, the aura ring's frame and the three icons of the hall's HUD
// board. And the radar's dial and target marker ("menu/ui/radar.tga",
// "menu/uiMP/point.tga"), round dots of green and red.
//
//   if (!hudPictures::write("menudisc", media)) return 1;
//
// Each picture is a bitmap archive (".ebt") where the game reads ".tga".
#pragma once
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "tools/discTool.h"

namespace hudPictures {

// A size x size RGBA bitmap whose texel (x, y) is texel(x, y, rgba).
template <class F>
std::vector<u8> picture(int size, F&& texel) {
  eRef<eBitmap> b = new eBitmap(size, size, eBitmap::RGBA8);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) texel(x, y, b->pixels + 4 * (y * size + x));
  return sceneArchiveBytes(b);
}

inline void put(u8* t, u8 r, u8 g, u8 b, u8 a) { t[0] = r, t[1] = g, t[2] = b, t[3] = a; }

// A dark translucent panel with a lighter rim, its light from the left (or
// the right, mirrored).
inline std::vector<u8> pane(bool mirrored) {
  return picture(64, [mirrored](int x, int y, u8* t) {
    const int edge = std::min(std::min(x, 63 - x), std::min(y, 63 - y));
    const int lit = mirrored ? 63 - x : x;
    if (edge < 2)
      put(t, 200, 200, 210, 230);
    else
      put(t, u8(30 + lit / 4), u8(34 + lit / 4), u8(48 + lit / 4), 170);
  });
}

// The clock's face with its hand at a quarter turn times frame.
inline std::vector<u8> clock(int frame) {
  return picture(32, [frame](int x, int y, u8* t) {
    const float dx = x - 15.5f, dy = y - 15.5f, r = std::sqrt(dx * dx + dy * dy);
    const float hx = frame == 1 ? 1.0f : frame == 3 ? -1.0f : 0.0f, hy = frame == 0 ? -1.0f : frame == 2 ? 1.0f : 0.0f;
    const float along = dx * hx + dy * hy, across = std::fabs(dx * hy - dy * hx);
    if (r > 15.5f)
      put(t, 0, 0, 0, 0);
    else if (r > 13.5f)
      put(t, 220, 60, 40, 255);
    else if (along > 0 && along < 11 && across < 1.5f)
      put(t, 20, 20, 20, 255);
    else
      put(t, 245, 240, 225, 255);
  });
}

// A widget picture of one colour, 32 x 32: 0 a square with a darker rim,
// 1 a frame (a ring of the square), 2 an upright needle, 3 a round dot.
inline std::vector<u8> widget(int shape, u8 r, u8 g, u8 b) {
  return picture(32, [=](int x, int y, u8* t) {
    const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
    const float dx = x - 15.5f, dy = y - 15.5f;
    bool on = false, rim = false;
    if (shape == 0) on = edge >= 1, rim = edge < 4;
    if (shape == 1) on = edge >= 1 && edge < 5;
    if (shape == 2) on = std::fabs(dx) < 2.0f - y / 32.0f && y >= 2 && y <= 29;
    if (shape == 3) on = dx * dx + dy * dy < 12.0f * 12.0f;
    if (!on)
      put(t, 0, 0, 0, 0);
    else if (rim)
      put(t, u8(r * 3 / 4), u8(g * 3 / 4), u8(b * 3 / 4), 255);
    else
      put(t, r, g, b, 255);
  });
}

inline bool writeWidgets(const char* tool, const std::filesystem::path& media) {
  const struct {
    const char* name;
    int shape;
    u8 r, g, b;
  } widgets[] = {{"buttons/ok", 0, 60, 170, 60},          {"buttons/okHovered", 0, 90, 220, 90},
                 {"buttons/okPressed", 0, 30, 110, 30},   {"Common/barFrame", 1, 230, 230, 230},
                 {"Common/barExtension", 1, 230, 200, 60}, {"Common/speedometer", 3, 50, 50, 70},
                 {"Common/needle", 2, 240, 60, 40},       {"Common/hub", 3, 200, 200, 200},
                 {"Common/compass", 1, 200, 170, 110},    {"Common/compassNeedle", 2, 220, 40, 40},
                 {"Common/compassTarget", 3, 40, 200, 240}, {"Common/bullet", 3, 240, 200, 40},
                 {"Common/heart", 3, 220, 50, 60},        {"Common/key", 0, 230, 190, 50},
                 {"Common/portrait0", 0, 60, 90, 200},    {"Common/portrait1", 0, 70, 180, 90},
                 {"Common/aura", 1, 90, 220, 230},        {"Common/boardIcon1", 3, 230, 120, 40},
                 {"Common/boardIcon2", 0, 230, 120, 40},   {"Common/boardIcon3", 2, 230, 120, 40}};
  for (const auto& w : widgets)
    if (!discTool::write(tool, media / "menu/UserInterface" / (std::string(w.name) + ".ebt"),
                         widget(w.shape, w.r, w.g, w.b)))
      return false;
  return true;
}

inline bool write(const char* tool, const std::filesystem::path& media) {
  if (!writeWidgets(tool, media)) return false;
  if (!discTool::write(tool, media / "menu/ui/radar.ebt", widget(3, 40, 110, 60))) return false;
  if (!discTool::write(tool, media / "menu/uiMP/point.ebt", widget(3, 230, 50, 40))) return false;
  const std::filesystem::path ui = media / "menu/UserInterface/Common";
  if (!discTool::write(tool, ui / "pane.ebt", pane(false))) return false;
  if (!discTool::write(tool, ui / "paneMirrored.ebt", pane(true))) return false;
  std::string list;
  for (int f = 0; f < 4; ++f) {
    const std::string name = "zegar_0" + std::to_string(f + 1);
    if (!discTool::write(tool, ui / "zegar" / (name + ".ebt"), clock(f))) return false;
    list += name + ".tga\r\n";
  }
  return discTool::write(tool, ui / "zegar/zegar_01.ifl", std::vector<u8>(list.begin(), list.end()));
}

}  // namespace hudPictures
