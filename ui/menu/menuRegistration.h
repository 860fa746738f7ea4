// The menu package's registration: run once at start-up, after the game's
// (the game application's link calls it). It names the package's classes so
// that their type records are part of the program and puts the package's
// global gadgets into the static pool. Only the first call does anything.
//
//   menuRegistration();   // the sum of the class identifiers (mod 2^32); 0 afterwards
//
// Three of the package's classes live above the menus; the mini-games, the
// highest of their layers, set the link whole at start-up
// (installMinigamesLinks): the records of the music box's two bars and of the
// node container (null: the program has no such class, and it drops out of
// the list).
#pragma once
#include <vector>

#include "foundation/eLinkTable.h"

class eTypeInfo;

struct eMenuPackageLink {
  const eTypeInfo* musicBoxBarType = nullptr;
  const eTypeInfo* musicBoxBarBanjoType = nullptr;
  const eTypeInfo* nodeContainerType = nullptr;
};
const eMenuPackageLink& menuPackageLink();
void setMenuPackageLink(const eMenuPackageLink& link);
E_LINK_TABLE(eMenuPackageLink, menuPackageLink, setMenuPackageLink, E_SLOT(musicBoxBarType),
             E_SLOT(musicBoxBarBanjoType), E_SLOT(nodeContainerType));

int menuRegistration();
// The package's classes in the order the registration sums them.
std::vector<const eTypeInfo*> menuClasses();
