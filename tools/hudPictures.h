// The HUD's own pictures on a test disc, for the disc tool of the menus to
// call: the panes behind the timer and the score counter, and the timer's
// alarm clock as an image list of four frames (its hand a quarter turn
// further in each).
//
//   if (!hudPictures::write("menudisc", media)) return 1;
//
// Each picture is a bitmap archive (".ebt") where the game reads ".tga".
#pragma once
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

inline bool write(const char* tool, const std::filesystem::path& media) {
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
