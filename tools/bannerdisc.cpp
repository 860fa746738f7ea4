// bannerdisc: adds the save banner's two pictures to a test disc.
//
//   bannerdisc <disc folder>
//
// Writes "misc/savebanner/dorvobanner.ebb" (192 x 64) and
// "misc/savebanner/dorvicon.ebb" (48 x 48) under the disc's media path:
// bitmap archives, as the game reads its ".bmp" pictures, drawn in code.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/render/eBitmap.h"
#include "foundation/eArchive.h"
#include "main/links.h"
#include "tools/discTool.h"

namespace {

namespace fs = std::filesystem;

// A sky-to-grass banner with a sun; the icon is the sun alone.
eRef<eBitmap> picture(int w, int h, bool icon) {
  eRef<eBitmap> b = new eBitmap(w, h, eBitmap::RGBA8);
  const float cx = icon ? w / 2.0f : w * 0.8f, cy = icon ? h / 2.0f : h * 0.35f, r = icon ? w * 0.4f : h * 0.22f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = b->pixels + 4 * (y * w + x);
      const bool sun = std::hypot(x + 0.5f - cx, y + 0.5f - cy) < r;
      const bool grass = !icon && y >= h * 3 / 4;
      const u8 shade = u8(255 * y / h);
      const u8 rgb[3] = {sun ? u8(250) : grass ? u8(60) : u8(90 - shade / 4),
                         sun ? u8(210) : grass ? u8(170) : u8(150 - shade / 4), sun ? u8(40) : grass ? u8(50) : u8(235)};
      p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
    }
  return b;
}

bool put(const fs::path& path, eBitmap* b) {
  eArchive ar;
  ar.saveBegin(149, false);
  eObject* root = b;
  ar.serializeObject(root);
  ar.saveClose();
  return discTool::write("bannerdisc", path, std::vector<u8>(ar.data(), ar.data() + ar.size()));
}

}  // namespace

int main(int argc, char** argv) {
  installLinks();
  fs::path media;
  if (int code = discTool::mediaFolder("bannerdisc", argc, argv, media)) return code;
  const fs::path folder = media / "misc/savebanner";
  if (!put(folder / "dorvobanner.ebb", picture(192, 64, false))) return 1;
  if (!put(folder / "dorvicon.ebb", picture(48, 48, true))) return 1;
  return 0;
}
