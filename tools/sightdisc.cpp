// sightdisc: adds the pad rotation's sight picture to a test disc.
//
//   sightdisc <disc folder>
//
// Writes "menu/interfejs3/celownik.ebt" under the disc's media path: the
// bitmap archive the game reads for "menu/interfejs3/celownik.tga".
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/hero/ePadRot.h"
#include "main/links.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  installLinks();
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("sightdisc", argc, argv, media)) return code;
  const fs::path path = media / "menu/interfejs3/celownik.ebt";
  return discTool::write("sightdisc", path, sightPictureArchive()) ? 0 : 1;
}
