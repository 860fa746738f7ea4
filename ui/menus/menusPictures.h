// The front-end panels' own pictures drawn by code, for the test disc
// (tools/menudisc) and the tests, below "menu/": the nick keyboard's key
// highlight "UserInterface/virtualKeyboard/selection.tga", the objectives
// panel's team pictures "uiMP/CharacterSel/team_<team>.tga" and a level
// picture for the host panel (kLevelPicture).
//
//   for (const menuPictures::Picture& p : menusPictures::all())
//     write(media / "menu" / menuPictures::archiveName(p.name), sceneArchiveBytes(p.bitmap));
#pragma once
#include <vector>

#include "ui/menu/menuPictures.h"

namespace menusPictures {

inline constexpr const char* kLevelPicture = "uiMP/levels/level.tga";

std::vector<menuPictures::Picture> all();

}  // namespace menusPictures
