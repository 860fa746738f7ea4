// The raw picture files of the pointer games, written by code: the 8-bit
// BMPs of the connect-the-dots game (reference and dots pictures, grey
// palette, values kept as indices) and 32-bit TGAs (completed pictures,
// markers, symbols, smoke words). The disc tool, the tests and the fuzz
// seeds use the same writers, so what they write is what the readers take.
//
//   std::vector<u8> bmp = pointerPictures::bmp8(256, 256, pixels);  // rows top first
//   std::vector<u8> tga = pointerPictures::tga32(64, 64, rgba);
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "sdk/types.h"

namespace pointerPictures {

// An uncompressed 8-bit BMP, grey palette (index i is grey i); width a
// multiple of 4; `pixels` holds width x height indices, top row first.
std::vector<u8> bmp8(int width, int height, const std::vector<u8>& pixels);
// An uncompressed 32-bit TGA with 8 alpha bits; `rgba` top row first.
std::vector<u8> tga32(int width, int height, const std::vector<u8>& rgba);

// Connect-the-dots figures on a 256 x 256 grid: a reference picture with the
// polygon through `corners` drawn 3 pixels wide at 255, and the dots picture
// with one pixel per corner, valued 250, 240, ... in the corners' order.
struct Figure {
  std::vector<u8> reference, dots;  // 256 x 256 indices each
};
Figure figure(const std::vector<std::pair<int, int>>& corners);

// The pointer games' pictures of the test disc, paths below the media
// folder: for the game "sketch" three figures ("misc/sketch/fig%d.bmp",
// "_dots.bmp", "_completed.tga"), the dot markers (raw TGAs under
// "menu/UserInterface/shapeDrawing/": touched.tga, next.tga), a glyph per
// shape "symbol%d", the bar "symbolBar" and the accept point "acceptPoint"
// and the smoke words "dymek%d" (3 left out) as bitmap archives under
// "menu/UserInterface/shapeRecognition/" (".ebt", read for ".tga"), and the
// surround game's carriage "misc/carriage" (".ebt").
struct File {
  std::string path;
  std::vector<u8> bytes;
};
std::vector<File> all();
// The corners of figure n (1 .. 3) of the test disc.
std::vector<std::pair<int, int>> figureCorners(int n);

}  // namespace pointerPictures
