// The game package's registration: links the type records of the game's
// classes and registers its global gadgets in the static pool. The game's
// start-up calls it once, after the lower packages' registrations; later
// calls return 0.
//
// Three of the package's classes live in ui/, which sets the link whole at
// start-up (installUiLinks): the records of the timer gadget, the screen
// counter and the pointer's cursor (null: the program has no such class, and
// it drops out of the list).
#pragma once
#include <vector>

#include "foundation/eLinkTable.h"

class eTypeInfo;

struct eGamePackageLink {
  const eTypeInfo* timerGadgetType = nullptr;
  const eTypeInfo* screenCounterType = nullptr;
  const eTypeInfo* cursorType = nullptr;
};
const eGamePackageLink& gamePackageLink();
void setGamePackageLink(const eGamePackageLink& link);
E_LINK_TABLE(eGamePackageLink, gamePackageLink, setGamePackageLink, E_SLOT(timerGadgetType),
             E_SLOT(screenCounterType), E_SLOT(cursorType));

int gameRegistration();
// The package's classes in the order the registration sums them.
std::vector<const eTypeInfo*> gameClasses();
