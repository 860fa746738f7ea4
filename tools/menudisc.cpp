// menudisc: adds the menus' pictures to a test disc.
//
//   menudisc <disc folder>
//
// Writes the 22 pictures of the menu's materials ("menu/ui/...") and the
// pointer cursors ("menu/UserInterface/cursors/comics.tga" and one per
// player) under the disc's media path, drawn by code (ui/menu/menuPictures.h),
// and the HUD's panes and alarm clock (tools/hudPictures.h), as the bitmap
// archives the game reads for those names, and the front-end panels' own
// pictures (ui/menus/menusPictures.h: the nick keyboard's key highlight, the
// objectives panel's team pictures and a level picture for the host panel).
// The boot screens' pictures (shell/bootPictures.h: the wrist-strap pages in
// six languages, the licence, the legal texts) and the loading pictures, the
// common one and one per level of "levels.ini", go as the BMP files the shell
// reads.
// Then it loads each
// back through the bitmap loader as the menu does and lists what it found;
// anything the game would refuse stops the tool with the game's message.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFactory.h"
#include "game/progress/eLevelList.h"
#include "main/links.h"
#include "shell/bootPictures.h"
#include "shell/eLoadingScreen.h"
#include "tools/discTool.h"
#include "tools/hudPictures.h"
#include "ui/menu/menuPictures.h"
#include "ui/menus/menusPictures.h"

int main(int argc, char** argv) {
  installLinks();
  std::filesystem::path media;
  if (int code = discTool::mediaFolder("menudisc", argc, argv, media)) return code;
  std::vector<menuPictures::Picture> pictures = menuPictures::all();
  for (menuPictures::Picture& p : menusPictures::all()) pictures.push_back(std::move(p));
  for (const menuPictures::Picture& p : pictures)
    if (!discTool::write("menudisc", media / "menu" / menuPictures::archiveName(p.name),
                         sceneArchiveBytes(p.bitmap.get())))
      return 1;
  if (!hudPictures::write("menudisc", media)) return 1;
  discTool::openDisc(argv[1]);
  for (const menuPictures::Picture& p : pictures) {
    eRef<eBitmap> b = eBitmap::load(("menu/" + p.name).c_str());
    std::printf("menudisc: menu/%s: %dx%d\n", p.name.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  std::vector<bootPictures::Picture> boot = bootPictures::all();
  boot.push_back(bootPictures::loading(""));
  theGame.initialize();
  for (const eArray<eLevelDesc*>* list : {&theGame._levelsSP, &theGame._levelsMP})
    for (const eLevelDesc* level : *list) {
      const std::string name = *level->_name;
      if (name.find_first_of("/\\") != std::string::npos || name == "..") {
        std::fprintf(stderr, "menudisc: levels.ini: the level name '%s' is no folder name\n", name.c_str());
        return 1;
      }
      boot.push_back(bootPictures::loading(name));
    }
  for (const bootPictures::Picture& p : boot)
    if (!discTool::write("menudisc", media / p.path, bootPictures::bmpBytes(*p.bitmap))) return 1;
  const bootPictures::Picture bar = bootPictures::loadingBar();
  if (!discTool::write("menudisc", media / bar.path, sceneArchiveBytes(bar.bitmap.get()))) return 1;
  host::dvd::refresh();
  for (const bootPictures::Picture& p : boot) {
    eRef<eBitmap> b = eLoadingScreen::loadImage(p.path.c_str());
    std::printf("menudisc: %s: %dx%d\n", p.path.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  {
    eRef<eBitmap> b = eBitmap::load("misc/powerBars/loading_bar.tga");
    std::printf("menudisc: %s: %dx%d\n", bar.path.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  theGame.freeLevels();
  theFactory.purge();
  return 0;
}
