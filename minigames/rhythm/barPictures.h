// The music-box bars' default pictures drawn by code, for the test disc
// (tools/scoredisc) and the tests: the four hand symbols, the time strip,
// the bar, the accept point and the gauge, each a bitmap archive below
// "menu/UserInterface/" under the name the bar's ".tga" default reads.
//
//   for (const barPictures::File& f : barPictures::all()) write(media / f.path, f.bytes);
#pragma once
#include <string>
#include <vector>

#include "sdk/types.h"

namespace barPictures {

struct File {
  std::string path;  // below the media folder, e.g. "menu/UserInterface/musicBox/left.ebt"
  std::vector<u8> bytes;
};

// 32 x 32 pictures: a square of one colour inside a transparent border of 3,
// or a ring of it (the accept point, the gauge's frame).
std::vector<File> all();

}  // namespace barPictures
