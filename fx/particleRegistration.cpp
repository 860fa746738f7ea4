#include "fx/particleRegistration.h"

#include "fx/particles/eParticleCtrl.h"

void particleRegistration() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ePrtLookUp::fill();
}
