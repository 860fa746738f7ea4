#include "fx/particleRegistration.h"

#include "fx/effects/eFSSprite.h"
#include "fx/particles/eParticleCtrl.h"
#include "script/runtime/StaticPool.h"

void particleRegistration() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ePrtLookUp::fill();
  theStaticPool.registerGadget(&theFSSprite);
  theStaticPool.registerGadget(&theFSMB);
}
