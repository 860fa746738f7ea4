#include "shell/bootPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace bootPictures {

const char* const kLanguages[6] = {"de", "en", "es", "fr", "it", "nl"};

namespace {

struct Rgb {
  u8 r, g, b;
};
using Painter = std::function<Rgb(float u, float v)>;  // u, v: 0..1 across the texel centres, v down

eRef<eBitmap> paint(int w, int h, const Painter& f) {
  eRef<eBitmap> b = new eBitmap(w, h, eBitmap::RGBX8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = f((x + 0.5f) / float(w), (y + 0.5f) / float(h));
      u8* p = b->pixels + 4 * (size_t(y) * size_t(w) + size_t(x));
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
  return b;
}

bool inBox(float u, float v, float u0, float v0, float u1, float v1) { return u >= u0 && u < u1 && v >= v0 && v < v1; }

// Lines of "text" as bars between v0 and v1, of varying lengths.
bool textLine(float u, float v, float u0, float v0, float u1, float v1, int lines) {
  if (!inBox(u, v, u0, v0, u1, v1)) return false;
  const float pitch = (v1 - v0) / float(lines);
  const int line = int((v - v0) / pitch);
  const float within = (v - v0) / pitch - float(line);
  const float length = 0.6f + 0.4f * float((line * 7) % 5) / 4.0f;
  return within < 0.5f && (u - u0) / (u1 - u0) < length;
}

// The language's three colours, left to right.
const Rgb* colours(const std::string& lang) {
  static const Rgb de[3] = {{0, 0, 0}, {221, 0, 0}, {255, 206, 0}}, en[3] = {{1, 33, 105}, {255, 255, 255}, {200, 16, 46}},
                   es[3] = {{170, 21, 27}, {241, 191, 0}, {170, 21, 27}}, fr[3] = {{0, 35, 149}, {255, 255, 255}, {237, 41, 57}},
                   it[3] = {{0, 146, 70}, {255, 255, 255}, {206, 43, 55}}, nl[3] = {{174, 28, 40}, {255, 255, 255}, {33, 70, 139}};
  if (lang == "de") return de;
  if (lang == "es") return es;
  if (lang == "fr") return fr;
  if (lang == "it") return it;
  if (lang == "nl") return nl;
  return en;
}

Painter strapPage(char page, const std::string& lang) {
  const Rgb* band = colours(lang);
  return [band, page](float u, float v) -> Rgb {
    if (v < 0.12f) return band[std::min(2, int(u * 3))];
    if (textLine(u, v, 0.1f, 0.78f, 0.9f, 0.94f, 3)) return {230, 230, 230};
    // The remote: a white bar with a dark button.
    const bool remote = page == 'A' ? inBox(u, v, 0.56f, 0.22f, 0.68f, 0.7f) : inBox(u, v, 0.62f, 0.2f, 0.72f, 0.62f);
    if (remote) return inBox(u, v, 0.6f, 0.3f, 0.64f, 0.34f) ? Rgb{40, 40, 48} : Rgb{245, 245, 245};
    if (page == 'A') {
      // An amber warning triangle, its point up.
      const float cu = 0.3f, top = 0.25f, base = 0.65f;
      if (v >= top && v < base && std::fabs(u - cu) < (v - top) * 0.55f) {
        const bool mark = std::fabs(u - cu) < 0.02f && (v < 0.54f || (v > 0.57f && v < 0.61f));
        return mark ? Rgb{30, 30, 30} : Rgb{255, 176, 0};
      }
    } else {
      // The loop round the wrist: a blue ring over a skin-coloured band.
      const float d = std::hypot(u - 0.4f, (v - 0.45f) * 1.2f);
      if (d > 0.14f && d < 0.18f) return {40, 120, 230};
      if (inBox(u, v, 0.1f, 0.38f, 0.55f, 0.52f)) return {224, 172, 128};
      if (std::fabs(u - 0.67f + (v - 0.62f) * 0.6f) < 0.01f && v > 0.5f && v < 0.72f) return {40, 120, 230};
    }
    return {36, 44, 62};
  };
}

// White with a framed box of dark lines, all in the top three quarters that
// the picture shows.
Rgb licence(float u, float v) {
  const bool frame = inBox(u, v, 0.1f, 0.12f, 0.9f, 0.63f) && !inBox(u, v, 0.11f, 0.13f, 0.89f, 0.62f);
  if (frame || textLine(u, v, 0.18f, 0.25f, 0.82f, 0.5f, 4)) return {60, 60, 70};
  return {255, 255, 255};
}

Painter legal(const std::string& lang) {
  const Rgb* band = colours(lang);
  return [band](float u, float v) -> Rgb {
    if (inBox(u, v, 0.1f, 0.08f, 0.9f, 0.12f)) return band[std::min(2, int((u - 0.1f) / 0.8f * 3))];
    if (textLine(u, v, 0.1f, 0.18f, 0.9f, 0.7f, 8)) return {200, 200, 200};
    return {0, 0, 0};
  };
}

}  // namespace

std::vector<Picture> all() {
  std::vector<Picture> out;
  for (const char* lang : kLanguages)
    for (char page : {'A', 'B'})
      out.push_back({std::string("menu/TRC/strapon/strap") + page + lang + ".bmp", paint(256, 256, strapPage(page, lang))});
  out.push_back({"menu/TRC/licneceByNintendo.bmp", paint(256, 256, licence)});
  for (const char* lang : {"en", "fr"})
    out.push_back({std::string("misc/legal/dorvo_legal_lines_") + lang + ".bmp", paint(256, 256, legal(lang))});
  return out;
}

Picture loading(const std::string& level) {
  unsigned h = 0;
  for (char c : level) h = h * 31 + static_cast<unsigned char>(c);
  const Rgb tint{u8(64 + h % 128), u8(64 + (h / 128) % 128), u8(64 + (h / 16384) % 128)};
  return {level.empty() ? "levels/loading.bmp" : "levels/" + level + "/loading.bmp",
          paint(512, 256, [tint](float u, float v) -> Rgb {
            const float k = 0.35f + 0.65f * (1 - v);
            const bool hill = v > 0.7f - 0.12f * std::sin(u * 6.2831853f * 1.5f);
            if (hill) return {u8(tint.r / 3), u8(tint.g / 2), u8(tint.b / 3)};
            return {u8(float(tint.r) * k), u8(float(tint.g) * k), u8(float(tint.b) * k)};
          })};
}

Picture loadingBar() {
  return {"misc/powerBars/loading_bar.ebt", paint(64, 8, [](float, float v) -> Rgb {
            return {255, u8(255 - 80 * v), u8(255 - 220 * v)};
          })};
}

std::vector<u8> bmpBytes(const eBitmap& bitmap) {
  const int w = bitmap.width, h = bitmap.height;
  const int row = (w * 3 + 3) & ~3;
  const u32 size = 54 + u32(row * h);
  std::vector<u8> b(size, 0);
  auto put32 = [&](int at, u32 v) {
    for (int i = 0; i < 4; ++i) b[size_t(at + i)] = u8(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, u32(w));
  put32(22, u32(h));
  b[26] = 1, b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u8* c = bitmap.pixels + 4 * (size_t(h - 1 - y) * size_t(w) + size_t(x));
      u8* p = &b[size_t(54 + y * row + x * 3)];
      p[0] = c[2], p[1] = c[1], p[2] = c[0];
    }
  return b;
}

}  // namespace bootPictures
