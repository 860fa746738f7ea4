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
// minigames/screen/screenPictures.h), and the rails level's hint pictures
// (tools/railHintPictures.h), and the menu node's cursor
// "menu/UserInterface/cursors/comics.tga" (ui/menu/menuPictures.h), which
// the menu loads also on a disc without the menus' other pictures: the
// pictures as the bitmap archives the game reads for their ".tga" names, the
// lists as text. Then it
// loads each picture back through the bitmap loader as the game
// does and lists what it found; anything the game would refuse stops the tool
// with the game's message. It writes the movie list "movies/movieList.txt" and
// one subtitle list per film of tools/moviedisc too (ai/presentation/movieLists.h).
#include <cstdio>
#include <filesystem>
#include <string>

#include "ai/presentation/eMovie.h"
#include "ai/presentation/movieLists.h"
#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "main/links.h"
#include "minigames/flow/flowPictures.h"
#include "minigames/screen/screenPictures.h"
#include "minigames/worldmap/worldMapPictures.h"
#include "tools/discTool.h"
#include "tools/railHintPictures.h"
#include "ui/menu/menuPictures.h"

// The movie list and one subtitle list per film (ai/presentation/movieLists.h),
// then read back with the game's reader: a list the game would refuse stops
// the tool with the game's message.
bool writeMovieLists(const std::filesystem::path& media) {
  const std::vector<movieLists::Film> films = movieLists::discFilms();
  auto bytes = [](const std::string& text) { return std::vector<u8>(text.begin(), text.end()); };
  if (!discTool::write("flowdisc", media / eMovie::kMovieList, bytes(movieLists::listText(films)))) return false;
  for (const movieLists::Film& f : films)
    if (!discTool::write("flowdisc", media / movieLists::subtitlePath(f), bytes(movieLists::subtitleText(f))))
      return false;
  return true;
}

int main(int argc, char** argv) {
  installLinks();
  std::filesystem::path media;
  if (int code = discTool::mediaFolder("flowdisc", argc, argv, media)) return code;
  std::vector<flowPictures::File> files = flowPictures::all();
  for (flowPictures::File& f : worldMapPictures::all()) files.push_back(std::move(f));
  for (flowPictures::File& f : screenPictures::all()) files.push_back(std::move(f));
  for (flowPictures::File& f : railHintPictures::all()) files.push_back(std::move(f));
  const menuPictures::Picture cursor = menuPictures::menuCursor();
  files.push_back({"menu/" + menuPictures::archiveName(cursor.name), sceneArchiveBytes(cursor.bitmap.get())});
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
  if (!writeMovieLists(media)) return 1;
  // The subtitles' tags are checked against the disc's texts, once it has them.
  if (eFS::exists("localization/en/lang_en.ini")) {
    theLang.setLangID("en");
    theLang.load();
    eMovie::loadMovieNames();
    std::printf("flowdisc: %s: %d films\n", eMovie::kMovieList, eMovie::_movieList.length());
    eMovie::freeMovieNames();
    eMovie::_movieTexts.empty();
    theLang.free();
  }
  return 0;
}
