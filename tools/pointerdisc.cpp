// pointerdisc: adds the pointer games' pictures to a test disc.
//
//   pointerdisc <disc folder>
//
// Writes, under the disc's media path, drawn by code
// (minigames/pointer/pointerPictures.h): the connect-the-dots game "sketch"
// with three figures (8-bit reference and dots BMPs, completed TGAs), its dot
// markers, a glyph per shape with the falling bar and its accept point, the
// smoke words, and the symbol bars' pictures the flock level's bars read
// (minigames/rhythm/barPictures.h: the symbols "food1" .. "food5", the
// shelf, the puzzle frame, the cooking bar's strips, the kitchen's plate and
// the hand cursor that carries its pieces). Then it reads every
// picture back as the games do and lists what it found; anything a game
// would refuse stops the tool with the game's message.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/render/eBitmap.h"
#include "engine/render/imageLoad.h"
#include "foundation/eFactory.h"
#include "main/links.h"
#include "minigames/pointer/eShapeDrawing.h"
#include "minigames/pointer/pointerPictures.h"
#include "minigames/rhythm/barPictures.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  installLinks();
  std::filesystem::path media;
  if (int code = discTool::mediaFolder("pointerdisc", argc, argv, media)) return code;
  std::vector<pointerPictures::File> files = pointerPictures::all();
  for (barPictures::File& f : barPictures::symbolBars()) files.push_back({std::move(f.path), std::move(f.bytes)});
  for (const pointerPictures::File& f : files)
    if (!discTool::write("pointerdisc", media / f.path, f.bytes)) return 1;
  discTool::openDisc(argv[1]);
  for (const pointerPictures::File& f : files) {
    eRef<eBitmap> b;
    eString why;
    if (f.path.ends_with(".ebt")) {
      b = eBitmap::load((f.path.substr(0, f.path.size() - 4) + ".tga").c_str());
    } else if (f.path.ends_with(".tga")) {
      b = tgaLoad(f.path.c_str());
    } else {
      b = bmpLoad(f.path.c_str());
      why = f.path.ends_with("_dots.bmp") ? eShapeDrawing::checkDots(b, 256, 256, f.path.c_str())
                                          : eShapeDrawing::checkReference(b, f.path.c_str());
    }
    if (!why.isEmpty()) {
      std::fprintf(stderr, "pointerdisc: %s\n", *why);
      return 1;
    }
    std::printf("pointerdisc: %s: %dx%d\n", f.path.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  theFactory.purge();
  return 0;
}
