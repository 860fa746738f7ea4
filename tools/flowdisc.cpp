// flowdisc: adds the game flow's pictures to a test disc.
//
//   flowdisc <disc folder>
//
// Writes the loading screen's pictures and its two image lists (with their
// frames) below "menu/UserInterface/loadingScreen/" and the floating points'
// bubble "menu/UserInterface/shapeRecognition/dymek.tga" under the disc's
// media path, drawn by code (minigames/flow/flowPictures.h): the pictures as
// the bitmap archives the game reads for their ".tga" names, the lists as
// text. Then it loads each picture back through the bitmap loader as the game
// does and lists what it found; anything the game would refuse stops the tool
// with the game's message.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/eBitmap.h"
#include "foundation/eFactory.h"
#include "main/links.h"
#include "minigames/flow/flowPictures.h"
#include "minigames/screen/screenPictures.h"
#include "tools/discTool.h"

// The mini-game screen's pictures (tutorial page, result page, medals,
// borders, hall-of-fame table, battery icons), checked like the others.
static bool writeScreenPictures(const std::filesystem::path& media) {
  for (const flowPictures::File& f : screenPictures::all()) {
    if (!discTool::write("flowdisc", media / f.path, f.bytes)) return false;
    const std::string name = f.path.substr(0, f.path.size() - 4) + ".tga";
    eRef<eBitmap> b = eBitmap::load(name.c_str());
    std::printf("flowdisc: %s: %dx%d\n", name.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  return true;
}

int main(int argc, char** argv) {
  installLinks();
  std::filesystem::path media;
  if (int code = discTool::mediaFolder("flowdisc", argc, argv, media)) return code;
  const std::vector<flowPictures::File> files = flowPictures::all();
  for (const flowPictures::File& f : files)
    if (!discTool::write("flowdisc", media / f.path, f.bytes)) return 1;
  discTool::openDisc(argv[1]);
  for (const flowPictures::File& f : files) {
    if (!f.path.ends_with(".ebt")) continue;
    const std::string name = f.path.substr(0, f.path.size() - 4) + ".tga";
    eRef<eBitmap> b = eBitmap::load(name.c_str());
    std::printf("flowdisc: %s: %dx%d\n", name.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  if (!writeScreenPictures(media)) return 1;
  theFactory.purge();
  return 0;
}
