// The game flow's pictures drawn by code, for the test disc (tools/flowdisc)
// and the tests: every picture and image list of the loading screen below
// "menu/UserInterface/loadingScreen/" and the floating points' bubble
// "menu/UserInterface/shapeRecognition/dymek.tga". Each is small with sides
// that are powers of two; what matters is its shape and colour, so that a
// picture of a scene shows which is which.
//
//   for (const flowPictures::File& f : flowPictures::all()) write(media / f.path, f.bytes);
#pragma once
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

}  // namespace flowPictures
