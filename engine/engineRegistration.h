// engineRegistration: the engine package's registration, the first of the
// package chain that start-up runs before the application exists. Its body
// runs once (later calls answer 0 at once): it references the class records
// of the engine's classes, fills the shared sine and checksum tables, puts the
// package's global gadgets into the static pool and ends by running the
// script package's registration.
//
// The global gadgets (theMPGame, theMeshInstanceMgr) and the script package
// live above the engine; their owners fill theEnginePackageLink at start-up,
// and an unset entry is skipped:
//
//   registerGlobalGadgets  puts theMPGame, then theMeshInstanceMgr, into the
//                          static pool
//   qylRegistration        the script package's registration
//
//   theEnginePackageLink.qylRegistration = qylRegistration;   // in main
//   engineRegistration();                                     // in main
#pragma once

struct eEnginePackageLink {
  void (*registerGlobalGadgets)();
  int (*qylRegistration)();
};
extern constinit eEnginePackageLink theEnginePackageLink;

// The sum of the class identifiers it references (no caller uses it); 0 when
// the body has already run.
int engineRegistration();
