// The mini-game screen's pictures drawn by code, for the test disc
// (tools/flowdisc) and the tests: the tutorial page's box, mask, title bar
// and scroll arrows under "menu/UserInterface/tutorials/common/", the first
// mini-game's background ("tutorials/dash/backgr") and the shapes' in turns
// ("tutorials/shapes/backgr"), the result page's veil
// and light ("tutorials/end_of_level/"), the four medals and the table's
// borders ("medale/"), the hall-of-fame table's background
// ("worldMap/hallOfFame") and the two low-battery icons. Small, with sides
// that are powers of two; shape and colour tell them apart in a picture.
#pragma once
#include <vector>

#include "minigames/flow/flowPictures.h"

namespace screenPictures {

std::vector<flowPictures::File> all();

}  // namespace screenPictures
