#include "minigames/flow/flowPictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"

namespace flowPictures {

// The archive of a w x h RGBA picture. Writing an archive is slow, so each
// size is written once with a marker in its texels and later pictures of
// that size copy it with their texels in the marker's place.
std::vector<u8> bitmapBytes(int w, int h, const Shade& shade) {
  const size_t texels = 4 * size_t(w) * size_t(h);
  std::vector<u8> pixels(texels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = shade((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
      u8* p = &pixels[4 * (size_t(y) * size_t(w) + size_t(x))];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  struct Template {
    std::vector<u8> bytes;
    size_t at;
  };
  static std::map<std::pair<int, int>, Template> templates;
  auto it = templates.find({w, h});
  if (it == templates.end()) {
    eRef<eBitmap> b = new eBitmap(w, h, eBitmap::RGBA8);
    for (size_t i = 0; i < texels; ++i) b->pixels[i] = u8(i * 7 + i / 251 + 13);
    Template t{sceneArchiveBytes(b.get()), 0};
    const auto found = std::search(t.bytes.begin(), t.bytes.end(), b->pixels, b->pixels + texels);
    if (found == t.bytes.end()) {  // texels not stored as they are: an archive of its own
      std::copy(pixels.begin(), pixels.end(), b->pixels);
      return sceneArchiveBytes(b.get());
    }
    t.at = size_t(found - t.bytes.begin());
    it = templates.emplace(std::pair{w, h}, std::move(t)).first;
  }
  std::vector<u8> bytes = it->second.bytes;
  std::copy(pixels.begin(), pixels.end(), bytes.begin() + std::ptrdiff_t(it->second.at));
  return bytes;
}

Shade solid(Rgba c) {
  return [=](float, float) { return c; };
}

Shade framed(Rgba fill, Rgba border, float edge) {
  return [=](float x, float y) { return x < edge || y < edge || x > 1 - edge || y > 1 - edge ? border : fill; };
}

namespace {

bool inEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

Shade ellipse(Rgba fill) {
  return [=](float x, float y) { return inEllipse(x, y, 0.5f, 0.5f, 0.5f, 0.5f) ? fill : kClear; };
}

// A five-pointed star.
Shade star(Rgba fill, Rgba core) {
  return [=](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    const float reach = 0.28f + 0.2f * std::cos(5.0f * a);
    return r < 0.15f ? core : r < reach ? fill : kClear;
  };
}

// A cactus: a trunk and two arms.
Shade cactus(Rgba green) {
  return [=](float x, float y) {
    const bool trunk = x > 0.38f && x < 0.62f && y > 0.08f;
    const bool left = (x > 0.12f && x < 0.3f && y > 0.3f && y < 0.6f) || (x >= 0.3f && x <= 0.38f && y > 0.5f && y < 0.6f);
    const bool right = (x > 0.7f && x < 0.88f && y > 0.2f && y < 0.5f) || (x >= 0.62f && x <= 0.7f && y > 0.4f && y < 0.5f);
    return trunk || left || right ? green : kClear;
  };
}

// A running animal or a train of `cars` boxes, the frame moving its wheels or legs.
Shade horse(int frame) {
  return [=](float x, float y) {
    const Rgba brown{120, 70, 30, 255};
    if (inEllipse(x, y, 0.5f, 0.45f, 0.32f, 0.14f) || inEllipse(x, y, 0.82f, 0.3f, 0.1f, 0.08f)) return brown;
    const float swing = 0.04f * float(frame % 2 ? 1 : -1);
    for (float leg : {0.3f + swing, 0.42f - swing, 0.6f + swing, 0.72f - swing})
      if (std::fabs(x - leg) < 0.025f && y > 0.5f && y < 0.8f) return Rgba{90, 50, 20, 255};
    return kClear;
  };
}

Shade train(int frame) {
  return [=](float x, float y) {
    if (y > 0.25f && y < 0.8f && x > 0.05f && x < 0.95f) return x < 0.35f ? Rgba{30, 30, 30, 255} : Rgba{200, 40, 40, 255};
    const float wheel = 0.125f * float(frame);
    for (float c = 0.15f; c < 0.95f; c += 0.25f)
      if (inEllipse(x, y, c + wheel * 0.2f, 0.87f, 0.06f, 0.12f)) return Rgba{60, 60, 60, 255};
    if (inEllipse(x, y, 0.15f + 0.05f * float(frame), 0.12f, 0.08f, 0.12f)) return Rgba{230, 230, 230, 200};
    return kClear;
  };
}

std::vector<u8> text(const std::string& lines) { return {lines.begin(), lines.end()}; }

}  // namespace

std::vector<File> all() {
  const std::string folder = "menu/UserInterface/loadingScreen/";
  const Rgba fuse{200, 180, 140, 255}, red{210, 30, 30, 255}, grey{90, 90, 100, 255};
  std::vector<File> files = {
      {"briskologo.ebt", bitmapBytes(64, 32, [](float x, float y) {
         return y > 0.35f && y < 0.65f && x > 0.1f && x < 0.9f ? Rgba{150, 20, 20, 255} : Rgba{240, 190, 40, 255};
       })},
      {"briskologo_FR.ebt", bitmapBytes(64, 32, [](float x, float) {
         return x < 1 / 3.0f ? Rgba{20, 50, 170, 255} : x < 2 / 3.0f ? Rgba{245, 245, 245, 255} : Rgba{210, 30, 40, 255};
       })},
      {"kaktus/kaktus.ebt", bitmapBytes(32, 64, cactus({40, 150, 50, 255}))},
      {"kaktus/kaktus_small.ebt", bitmapBytes(16, 32, cactus({70, 170, 60, 255}))},
      {"kaktus/ground.ebt", bitmapBytes(64, 16, framed({200, 160, 90, 255}, {170, 130, 70, 255}, 0.1f))},
      {"kaktus/gora.ebt", bitmapBytes(32, 32, [](float x, float y) {
         return y > 1.0f - 0.9f * (1.0f - std::fabs(2 * x - 1)) ? Rgba{140, 100, 60, 255} : kClear;
       })},
      {"sejf/grebelowie.ebt", bitmapBytes(64, 32, [](float x, float y) {
         for (int k = 0; k < 3; ++k)
           if (inEllipse(x, y, 0.2f + 0.3f * float(k), 0.55f, 0.12f, 0.4f))
             return Rgba{u8(60 + 80 * k), 120, u8(200 - 60 * k), 255};
         return kClear;
       })},
      {"sejf/dynamit.ebt", bitmapBytes(32, 16, framed(red, {120, 10, 10, 255}, 0.12f))},
      {"sejf/lont.ebt", bitmapBytes(16, 4, framed(fuse, fuse, 0))},
      {"sejf/lont_02.ebt", bitmapBytes(16, 4, framed({255, 240, 60, 255}, {255, 140, 0, 255}, 0.25f))},
      {"sejf/sejf.ebt", bitmapBytes(32, 32, [=](float x, float y) {
         return inEllipse(x, y, 0.5f, 0.5f, 0.18f, 0.18f) ? Rgba{200, 200, 210, 255} : framed(grey, {40, 40, 50, 255}, 0.08f)(x, y);
       })},
      {"wybuch/boom_gwiazdka.ebt", bitmapBytes(64, 64, star({255, 200, 30, 255}, {255, 90, 20, 255}))},
      {"wagonik/tory.ebt", bitmapBytes(16, 8, [](float x, float y) {
         return y > 0.3f && y < 0.5f ? Rgba{150, 150, 160, 255} : x > 0.35f && x < 0.65f ? Rgba{110, 70, 30, 255} : kClear;
       })},
      {"wagonik/grebelowie_02.ebt", bitmapBytes(32, 32, [](float x, float y) {
         if (y > 0.5f && y < 0.85f) return Rgba{160, 90, 40, 255};
         if (inEllipse(x, y, 0.35f, 0.35f, 0.12f, 0.15f) || inEllipse(x, y, 0.65f, 0.35f, 0.12f, 0.15f))
           return Rgba{240, 200, 160, 255};
         return kClear;
       })},
      {"gun.ebt", bitmapBytes(64, 32, [](float x, float y) {
         const bool barrel = y > 0.2f && y < 0.45f && x > 0.3f;
         const bool grip = x > 0.15f && x < 0.4f && y >= 0.45f && y < 0.95f;
         return barrel || grip ? Rgba{70, 70, 80, 255} : kClear;
       })},
      {"pocisk.ebt", bitmapBytes(16, 8, [](float x, float y) {
         return inEllipse(x, y, 0.5f, 0.5f, 0.5f, 0.4f) ? Rgba{200, 120, 50, 255} : kClear;
       })},
      {"boomlogo.ebt", bitmapBytes(32, 32, ellipse({230, 40, 30, 255}))},
      {"wybuch/dynamit_02.ebt", bitmapBytes(32, 16, [=](float x, float) {
         return std::fmod(x * 4.0f, 1.0f) < 0.15f ? Rgba{60, 20, 20, 255} : red;
       })},
      {"wybuch/lont_03.ebt", bitmapBytes(16, 4, framed(fuse, fuse, 0))},
      {"wybuch/eksplozja.ebt", bitmapBytes(32, 16, ellipse({255, 150, 30, 255}))},
  };
  for (File& f : files) f.path = folder + f.path;
  std::string horseList, trainList;
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    files.push_back({folder + "kon_animacja/konik_0" + n + ".ebt", bitmapBytes(32, 32, horse(k))});
    files.push_back({folder + "ciuchcia/ciuchcia_0" + n + ".ebt", bitmapBytes(64, 16, train(k))});
    horseList += "konik_0" + n + ".tga\r\n";
    trainList += "ciuchcia_0" + n + ".tga\r\n";
  }
  files.push_back({folder + "kon_animacja/konik.ifl", text(horseList)});
  files.push_back({folder + "ciuchcia/ciuchcia.ifl", text(trainList)});
  files.push_back({"menu/UserInterface/shapeRecognition/dymek.ebt", bitmapBytes(64, 64, [](float x, float y) {
                     const bool tail = y > 0.7f && y < 0.98f && x > 0.3f && x < 0.3f + 0.3f * (0.98f - y) / 0.28f;
                     if (inEllipse(x, y, 0.5f, 0.4f, 0.48f, 0.36f) || tail)
                       return inEllipse(x, y, 0.5f, 0.4f, 0.43f, 0.31f) || tail ? Rgba{240, 150, 30, 255}
                                                                                : Rgba{20, 20, 20, 255};
                     return kClear;
                   })});
  return files;
}

}  // namespace flowPictures
