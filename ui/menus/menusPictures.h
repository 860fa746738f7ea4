// The front-end panels' own pictures drawn by code, for the test disc
// (tools/menudisc) and the tests: the nick keyboard's key highlight
// "UserInterface/virtualKeyboard/selection.tga" below "menu/".
//
//   for (const menuPictures::Picture& p : menusPictures::all())
//     write(media / "menu" / menuPictures::archiveName(p.name), sceneArchiveBytes(p.bitmap));
#pragma once
#include <vector>

#include "ui/menu/menuPictures.h"

namespace menusPictures {

std::vector<menuPictures::Picture> all();

}  // namespace menusPictures
