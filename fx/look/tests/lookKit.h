// Helpers of the level-look tests: child names, solid bitmaps, and a test
// disc that holds bitmap archives (the images materials load by name).
#pragma once
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/tests/archive_bytes.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace lookKit {

using sceneKit::childNames;  // the children's names joined by spaces

// An 8 × 8 RGBA image of one colour.
inline eRef<eBitmap> solid(u8 r, u8 g, u8 b, const char* name = "") {
  eRef<eBitmap> image = new eBitmap(8, 8, eBitmap::RGBA8);
  for (int i = 0; i < 64; ++i) {
    u8* t = image->pixels + 4 * i;
    t[0] = r, t[1] = g, t[2] = b, t[3] = 255;
  }
  image->name = name;
  return image;
}

// A disc in a temporary folder ("media/" its media path) for the scope.
struct Disc {
  TempDir tmp;
  Disc() {
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    theFactory.purge();
  }
  ~Disc() { theFactory.purge(); }
  // The archive a ".tga" image name loads: "<path>.ebt" below the media folder.
  void writeImage(const std::string& ebt, u8 r, u8 g, u8 b) {
    const std::vector<u8> bytes = saveToMemory(solid(r, g, b));
    tmp.write("disc/media/" + ebt, std::string(bytes.begin(), bytes.end()));
    host::dvd::refresh();
  }
};

}  // namespace lookKit
