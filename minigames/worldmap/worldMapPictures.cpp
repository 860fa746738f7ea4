#include "minigames/worldmap/worldMapPictures.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace worldMapPictures {

namespace {

using flowPictures::bitmapBytes;
using flowPictures::File;
using flowPictures::framed;
using flowPictures::kClear;
using flowPictures::Rgba;
using flowPictures::Shade;
using flowPictures::solid;

Shade ellipse(Rgba fill) {
  return [=](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f;
    return dx * dx + dy * dy <= 0.25f ? fill : kClear;
  };
}

// A colour around the circle of hues, h from 0 to 1.
Rgba hue(float h, u8 light) {
  const float r = 0.5f + 0.5f * std::cos(6.2832f * h), g = 0.5f + 0.5f * std::cos(6.2832f * (h - 0.333f)),
              b = 0.5f + 0.5f * std::cos(6.2832f * (h - 0.667f));
  const auto c = [&](float v) { return u8(float(light) * 0.4f + v * float(255 - light) * 0.6f + 60.0f * v); };
  return {c(r), c(g), c(b), 255};
}

// A frame picture: a hue field with `marks` white dots along its top, so
// that pictures of one world differ.
Shade numbered(Rgba fill, int marks) {
  return [=](float x, float y) {
    if (y > 0.1f && y < 0.25f) {
      const int slot = int(x * 10.0f);
      if (slot < marks && std::fmod(x * 10.0f, 1.0f) > 0.3f) return Rgba{255, 255, 255, 255};
    }
    return fill;
  };
}

std::vector<u8> text(const std::string& lines) { return {lines.begin(), lines.end()}; }

}  // namespace

std::vector<File> all() {
  const std::string folder = "menu/UserInterface/worldMap/";
  std::vector<File> files = {
      {"background.ebt", bitmapBytes(32, 32, [](float, float y) {
         return y > 0.8f ? Rgba{150, 120, 70, 255}
                         : Rgba{u8(90 + 60 * y), u8(150 + 50 * y), 230, 255};
       })},
      {"cloud.ebt", bitmapBytes(32, 16, ellipse({250, 250, 250, 220}))},
      {"perforacja.ebt", bitmapBytes(16, 32, [](float x, float y) {
         const bool hole = x > 0.3f && x < 0.7f && std::fmod(y * 4.0f, 1.0f) > 0.3f && std::fmod(y * 4.0f, 1.0f) < 0.7f;
         return hole ? kClear : Rgba{30, 30, 30, 255};
       })},
      {"cursor.ebt", bitmapBytes(32, 16, [](float x, float y) {
         return std::fabs(x - 0.5f) < 0.5f * (1.0f - y) && y > 0.1f ? Rgba{255, 220, 0, 255} : kClear;
       })},
      {"selection.ebt", bitmapBytes(32, 32, framed(kClear, {255, 240, 60, 255}, 0.1f))},
      {"map.ebt", bitmapBytes(32, 32, framed({220, 200, 150, 255}, {120, 80, 40, 255}, 0.08f))},
      {"boardTop.ebt", bitmapBytes(32, 8, solid({110, 70, 40, 255}))},
      {"boardStand.ebt", bitmapBytes(8, 32, solid({90, 60, 30, 255}))},
      {"boardBottom.ebt", bitmapBytes(32, 4, solid({110, 70, 40, 255}))},
      {"boardBackground.ebt", bitmapBytes(32, 32, framed({245, 240, 225, 255}, {110, 70, 40, 255}, 0.04f))},
      {"cameraPlaying.ebt", bitmapBytes(16, 32, [](float x, float y) {
         return y < 0.5f && x > 0.2f && x < 0.8f ? Rgba{40, 40, 40, 255} : y >= 0.5f && std::fabs(x - 0.5f) < 0.1f ? Rgba{90, 60, 30, 255} : kClear;
       })},
      {"frame.ebt", bitmapBytes(32, 32, framed(kClear, {20, 20, 20, 255}, 0.06f))},
      {"locked-texture.ebt", bitmapBytes(16, 16, [](float x, float y) {
         return std::fmod((x + y) * 4.0f, 1.0f) < 0.5f ? Rgba{80, 80, 80, 255} : Rgba{50, 50, 50, 255};
       })},
      {"movie_countdown_jasne.ebb", bitmapBytes(16, 16, ellipse({240, 230, 200, 255}))},
      {"world7.ebt", bitmapBytes(16, 16, solid({25, 25, 25, 255}))},
  };
  for (int w = 1; w <= 5; ++w)
    files.push_back({"world" + std::to_string(w) + ".ebt", bitmapBytes(32, 32, numbered(hue(0.2f * float(w - 1), 80), w))});
  for (const char* l : {"de", "en", "es", "fr", "it", "nl"})
    files.push_back({std::string("world_o_") + l + ".ebt", bitmapBytes(32, 32, numbered({200, 60, 120, 255}, int(l[0] - 'a') % 7 + 1))});
  for (int i = 1; i <= 40; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "level%02d.ebt", i);
    const int world = i < 10 ? 0 : i < 19 ? 1 : i < 26 ? 2 : i < 33 ? 3 : 4;
    files.push_back({n, bitmapBytes(16, 16, numbered(hue(0.2f * float(world), 120), i % 10))});
    std::snprintf(n, sizeof n, "lev_%03d/", i);
    std::string list;
    for (int f = 0; f < 2; ++f) {
      const std::string frame = "preview" + std::to_string(f);
      files.push_back({n + frame + ".ebt", bitmapBytes(16, 16, [=](float x, float y) {
                         const float dx = x - (f ? 0.65f : 0.35f), dy = y - 0.5f;
                         return dx * dx + dy * dy < 0.04f ? Rgba{255, 255, 255, 255} : hue(0.025f * float(i), 30);
                       })});
      list += frame + ".tga\r\n";
    }
    files.push_back({std::string(n) + "level.ifl", text(list)});
  }
  std::string countdown, carriage;
  for (int f = 0; f < 3; ++f) {
    const std::string k = std::to_string(f);
    files.push_back({"countdown" + k + ".ebt", bitmapBytes(16, 16, numbered({230, 220, 190, 255}, 3 - f))});
    countdown += "countdown" + k + ".tga\r\n";
  }
  for (int f = 0; f < 2; ++f) {
    const std::string k = std::to_string(f);
    files.push_back({"carriage/carriage" + k + ".ebt", bitmapBytes(32, 16, [=](float x, float y) {
                       const float wheel = f ? 0.3f : 0.25f;
                       if (y > 0.7f && (std::fabs(x - wheel) < 0.1f || std::fabs(x - 1 + wheel) < 0.1f))
                         return Rgba{30, 30, 30, 255};
                       return y > 0.2f && y <= 0.7f && x > 0.1f && x < 0.9f ? Rgba{170, 60, 40, 255} : kClear;
                     })});
    carriage += "carriage" + k + ".tga\r\n";
  }
  files.push_back({"movieCountdown.ifl", text(countdown)});
  files.push_back({"carriage/carriage.ifl", text(carriage)});
  const struct {
    const char* name;
    Rgba colour;
  } buttons[] = {{"playBtn", {60, 160, 60, 255}}, {"playChapterBtn", {60, 110, 180, 255}},
                 {"backBtn", {170, 80, 60, 255}}, {"camera", {70, 70, 70, 255}}};
  for (const auto& b : buttons)
    for (const char* s : {"", "Hovered", "Pressed"}) {
      const u8 lift = s[0] == 'H' ? 50 : s[0] == 'P' ? 0 : 25;
      const Rgba c{u8(b.colour.r + lift), u8(b.colour.g + lift), u8(b.colour.b + lift), 255};
      files.push_back({std::string(b.name) + s + ".ebt", bitmapBytes(32, 16, framed(c, {20, 20, 20, 255}, 0.08f))});
    }
  for (File& f : files) f.path = folder + f.path;
  files.push_back({"menu/UserInterface/Common/wii_control.ebt", bitmapBytes(8, 16, [](float x, float y) {
                     return x > 0.15f && x < 0.85f ? (y < 0.25f && std::fabs(x - 0.5f) < 0.15f ? Rgba{60, 60, 200, 255}
                                                                                              : Rgba{240, 240, 240, 255})
                                                   : kClear;
                   })});
  return files;
}

}  // namespace worldMapPictures
