// sightdisc: adds the pad rotation's sight picture to a test disc.
//
//   sightdisc <disc folder>
//
// Writes "menu/interfejs3/celownik.ebt" under the disc's media path: the
// bitmap archive the game reads for "menu/interfejs3/celownik.tga".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/hero/ePadRot.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: sightdisc <disc folder>\n");
    return 2;
  }
  const fs::path media = fs::path(argv[1]) / "media";
  if (!fs::is_directory(media)) {
    std::fprintf(stderr, "sightdisc: '%s' is no disc: it has no media folder\n", argv[1]);
    return 1;
  }
  const fs::path path = media / "menu/interfejs3/celownik.ebt";
  const std::vector<u8> bytes = sightPictureArchive();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (out.good()) return 0;
  std::fprintf(stderr, "sightdisc: cannot write '%s'\n", path.string().c_str());
  return 1;
}
