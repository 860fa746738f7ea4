#include "minigames/flow/dorvoRegistration.h"

#include "minigames/flow/eGamePointsManager.h"
#include "script/runtime/StaticPool.h"

int dorvoRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  const u32 sum = eGamePointsManager_ClassID;
  theStaticPool.registerGadget(&theGamePointsManager);
  return static_cast<int>(sum);
}
