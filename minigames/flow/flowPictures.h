// The game flow's pictures drawn by code, for the test disc (tools/flowdisc)
// and the tests: every picture and image list of the loading screen below
// "menu/UserInterface/loadingScreen/" and the floating points' bubble
// "menu/UserInterface/shapeRecognition/dymek.tga". Each is small with sides
// that are powers of two; what matters is its shape and colour, so that a
// picture of a scene shows which is which.
//
//   for (const flowPictures::File& f : flowPictures::all()) write(media / f.path, f.bytes);
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "sdk/types.h"

namespace flowPictures {

// One disc file: its path below the media folder, as the disc stores it
// (".tga" names as their ".ebt" bitmap archives, ".ifl" lists as text).
struct File {
  std::string path;
  std::vector<u8> bytes;
};

// The loading screen's 20 pictures, its two image lists with their frames,
// then the bubble.
std::vector<File> all();

// Drawing by code, shared by every picture table of the game: a colour, and
// a shade giving the colour at (x, y), each from 0 to 1 across the picture.
struct Rgba {
  u8 r, g, b, a;
};
constexpr Rgba kClear{0, 0, 0, 0};
using Shade = std::function<Rgba(float x, float y)>;

// The bitmap archive of a w x h RGBA picture of the shade.
std::vector<u8> bitmapBytes(int w, int h, const Shade& shade);
Shade solid(Rgba c);
// A fill inside a border of the given width (in 0..1 units).
Shade framed(Rgba fill, Rgba border, float edge);

}  // namespace flowPictures
