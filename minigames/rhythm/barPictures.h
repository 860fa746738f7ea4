// The music-box bars' default pictures drawn by code, for the test disc
// (tools/scoredisc) and the tests: the four hand symbols, the time strip,
// the bar, the accept point and the gauge, each a bitmap archive below
// "menu/UserInterface/" under the name the bar's ".tga" default reads. The
// symbol bars' pictures (the queue, puzzle and cooking bars: tools/pointerdisc
// and the tests) come from symbolBars().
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

// The symbol bars' pictures: "Common/food1" .. "food5" (symbols of five
// colours: red, green, blue, yellow, purple), the shelf "Common/shelf", the
// puzzle frame "Common/frame" (a ring) and the cooking bar's
// "cookingBox/acceptFill" and "cookingBox/shaking"; and the puzzle stage's
// own: the plate the pieces are carried onto, "Common/plate1" (128 x 96, a
// white plate with a grey rim on a transparent ground), and the hand the
// pointer carries them with, "cursors/hand" (32 x 32, outlined).
std::vector<File> symbolBars();

// A 32 x 32 bitmap archive: a square of one colour inside a transparent
// border of 3, or a ring of it 4 wide.
std::vector<u8> swatch(u8 r, u8 g, u8 b, bool ring = false);

}  // namespace barPictures
