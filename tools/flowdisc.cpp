// flowdisc: adds the game flow's pictures to a test disc.
//
//   flowdisc <disc folder>
//
// Writes the loading screen's pictures and its two image lists (with their
// frames) below "menu/UserInterface/loadingScreen/" and the floating points'
// bubble "menu/UserInterface/shapeRecognition/dymek.tga", and the world
// maps' pictures below "menu/UserInterface/worldMap/" (with the remote icon
// "menu/UserInterface/Common/wii_control.tga") and the mini-game screen's
// (tutorial and result pages, medals, borders, hall-of-fame table, battery
// icons) under the disc's media path, drawn by code
// (minigames/flow/flowPictures.h, minigames/worldmap/worldMapPictures.h,
// minigames/screen/screenPictures.h): the pictures as the bitmap
// archives the game reads for their ".tga" names, the lists as text. Then it
// loads each picture back through the bitmap loader as the game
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
#include "minigames/worldmap/worldMapPictures.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  installLinks();
  std::filesystem::path media;
  if (int code = discTool::mediaFolder("flowdisc", argc, argv, media)) return code;
  std::vector<flowPictures::File> files = flowPictures::all();
  for (flowPictures::File& f : worldMapPictures::all()) files.push_back(std::move(f));
  for (flowPictures::File& f : screenPictures::all()) files.push_back(std::move(f));
  for (const flowPictures::File& f : files)
    if (!discTool::write("flowdisc", media / f.path, f.bytes)) return 1;
  discTool::openDisc(argv[1]);
  for (const flowPictures::File& f : files) {
    if (!f.path.ends_with(".ebt")) continue;
    const std::string name = f.path.substr(0, f.path.size() - 4) + ".tga";
    eRef<eBitmap> b = eBitmap::load(name.c_str());
    std::printf("flowdisc: %s: %dx%d\n", name.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  theFactory.purge();
  return 0;
}
