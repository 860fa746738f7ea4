// engineRegistration: the engine package's registration, the first of the
// package chain that start-up runs before the application exists. Its body
// runs once (later calls answer 0 at once): it references the class records
// of the engine's classes, fills the shared sine and checksum tables, puts the
// package's global gadgets into the static pool and ends with the script
// package's registration (qylRegistration).
//
// The global gadgets (theMPGame, theMeshInstanceMgr) and some of the
// package's classes live above the engine; the effects folder, the highest
// of them, sets the link whole at start-up (installFxLinks):
//
//   registerGlobalGadgets  puts theMPGame, then theMeshInstanceMgr, into the
//                          static pool (default: nothing)
//   scriptRegistration     the script package's registration (default:
//                          nothing)
//   ...Type                the records of the package's classes above the
//                          engine: the sound controller and emitters, the
//                          model link constructor, the full-screen mesh and
//                          glow passes, the view-switch installer (null: the
//                          program has no such class, and it drops out)
//
//   engineRegistration();   // in start-up
#pragma once
#include <vector>

#include "foundation/eLinkTable.h"

class eTypeInfo;

struct eEnginePackageLink {
  void (*registerGlobalGadgets)() = [] {};
  int (*scriptRegistration)() = [] { return 0; };
  const eTypeInfo* soundCtrlType = nullptr;
  const eTypeInfo* sndEmiterType = nullptr;
  const eTypeInfo* sndEmiterBoxType = nullptr;
  const eTypeInfo* sndEmiterAmbType = nullptr;
  const eTypeInfo* sndEmiterOmniType = nullptr;
  const eTypeInfo* sndEmiterDirType = nullptr;
  const eTypeInfo* modelLinkCtorType = nullptr;
  const eTypeInfo* fsMeshFXType = nullptr;
  const eTypeInfo* fsGlowFXType = nullptr;
  const eTypeInfo* installViewSwitchType = nullptr;
};
const eEnginePackageLink& enginePackageLink();
void setEnginePackageLink(const eEnginePackageLink& link);
E_LINK_TABLE(eEnginePackageLink, enginePackageLink, setEnginePackageLink, E_SLOT(registerGlobalGadgets),
             E_SLOT(scriptRegistration), E_SLOT(soundCtrlType), E_SLOT(sndEmiterType), E_SLOT(sndEmiterBoxType), E_SLOT(sndEmiterAmbType),
             E_SLOT(sndEmiterOmniType), E_SLOT(sndEmiterDirType), E_SLOT(modelLinkCtorType), E_SLOT(fsMeshFXType),
             E_SLOT(fsGlowFXType), E_SLOT(installViewSwitchType));

// The sum of the class identifiers it references (no caller uses it); 0 when
// the body has already run.
int engineRegistration();
// The package's classes in the order the registration sums them.
std::vector<const eTypeInfo*> engineClasses();
