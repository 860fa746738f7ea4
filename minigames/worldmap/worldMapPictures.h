// The world maps' pictures drawn by code, for the test disc (tools/flowdisc)
// and the tests: everything below "menu/UserInterface/worldMap/" (the
// backdrop, the board, the strips' frames, the buttons, the 40 level
// pictures and their two-frame preview lists, the count-down and carriage
// lists) and the remote icon "menu/UserInterface/Common/wii_control.tga".
// Small pictures with sides that are powers of two; each has its own colour
// and shape so that a picture of the map shows which is which.
//
//   for (const flowPictures::File& f : worldMapPictures::all()) write(media / f.path, f.bytes);
#pragma once
#include <vector>

#include "minigames/flow/flowPictures.h"

namespace worldMapPictures {

std::vector<flowPictures::File> all();

}  // namespace worldMapPictures
