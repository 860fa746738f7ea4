// The menus' pictures drawn by code, for the test disc (tools/menudisc) and
// the menu tests: the 22 "menu/ui/..." files of eMenu's materials and the
// pointer cursors below "menu/UserInterface/cursors/". Each is small, its
// sides powers of two; the ".bmp" ones have no alpha. What matters in them is
// their shape and colour, so that a picture of a menu shows which is which.
//
//   for (const menuPictures::Picture& p : menuPictures::all())
//     write(media / "menu" / archiveName(p.name), sceneArchiveBytes(p.bitmap));
#pragma once
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"

namespace menuPictures {

struct Picture {
  std::string name;  // below "menu/", as the game asks for it ("ui/MenuBG.tga")
  eRef<eBitmap> bitmap;
};

// Every picture once, by name, then the cursors.
std::vector<Picture> all();
// The menu's own cursor "comics.tga", which every menu node loads (all()
// has it too).
Picture menuCursor();
// The cursors besides the menu's own "comics.tga": one per player slot.
extern const char* const kPlayerCursors[2];
// The archive file of a picture name: ".tga" becomes ".ebt", ".bmp" ".ebb".
std::string archiveName(const std::string& name);

}  // namespace menuPictures
