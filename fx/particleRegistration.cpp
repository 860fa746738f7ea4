#include "fx/particleRegistration.h"

#include "fx/effects/eFSSprite.h"
#include "script/runtime/StaticPool.h"

void particleRegistration() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  theStaticPool.registerGadget(&theFSSprite);
  theStaticPool.registerGadget(&theFSMB);
}
