// engineRegistration: the engine package's registration, the first of the
// package chain that start-up runs before the application exists. Its body
// runs once (later calls answer 0 at once): it references the class records
// of the engine's classes, fills the shared sine and checksum tables, puts the
// package's global gadgets into the static pool. Start-up runs the script
// package's registration (qylRegistration) right after it.
//
// The global gadgets (theMPGame, theMeshInstanceMgr) live above the engine;
// their owner (app) sets the link whole at start-up:
//
//   registerGlobalGadgets  puts theMPGame, then theMeshInstanceMgr, into the
//                          static pool (default: nothing)
//
//   engineRegistration();   // in start-up
//   qylRegistration();
#pragma once
#include "foundation/eLinkTable.h"

struct eEnginePackageLink {
  void (*registerGlobalGadgets)() = [] {};
};
const eEnginePackageLink& enginePackageLink();
void setEnginePackageLink(const eEnginePackageLink& link);
E_LINK_TABLE(eEnginePackageLink, enginePackageLink, setEnginePackageLink, E_SLOT(registerGlobalGadgets));

// The sum of the class identifiers it references (no caller uses it); 0 when
// the body has already run.
int engineRegistration();
