#include "fx/particleRegistration.h"

#include "fx/ambient/eFlakes.h"
#include "fx/ambient/eRain.h"
#include "fx/ambient/eSnow.h"
#include "fx/effects/eElectricity.h"
#include "fx/effects/eFireFlamerEffect.h"
#include "fx/effects/eFSSprite.h"
#include "fx/effects/eMarks.h"
#include "fx/effects/eOMB.h"
#include "fx/look/eLightControl.h"
#include "fx/look/eSkinManager.h"
#include "fx/look/eSkyManager.h"
#include "fx/particles/eLisajoux.h"
#include "fx/particles/eParticleCtrl.h"
#include "fx/particles/eParticleEmiter.h"
#include "fx/particles/eParticleGeometry.h"
#include "fx/particles/eParticleSet.h"
#include "fx/shadows/eShadowManager.h"
#include "script/runtime/StaticPool.h"

// The package's classes, in the order their identifiers are summed.
u32 particleClassIdSum() {
  const u32 ids[] = {
      eParticleSet_ClassID,
      eParticleEmiter_ClassID,
      ePointEmiter_ClassID,
      eLineEmiter_ClassID,
      ePlaneEmiter_ClassID,
      eSphereEmiter_ClassID,
      eGlobalCtrl_ClassID,
      ePosCtrl_ClassID,
      eRotCtrl_ClassID,
      eColorCtrl_ClassID,
      eOscilationCtrl_ClassID,
      eSnow_ClassID,
      eForrestFlakes_ClassID,
      eLavaFlakes_ClassID,
      eParticleGeometry_ClassID,
      eMarkModifier_ClassID,
      eMarks_ClassID,
      eRain_ClassID,
      eLisajoux_ClassID,
      eSkyManager_ClassID,
      ePlanktonFlakes_ClassID,
      eBubbleFlakes_ClassID,
      eElectricity_ClassID,
      eElectricityModyfier_ClassID,
      eOMB_ClassID,
      eFSSprite_ClassID,
      eFSMB_ClassID,
      eShadowCaster_ClassID,
      eShadowManager_ClassID,
      eLightControl_ClassID,
      eFireFlamerEffect_ClassID,
      eSkinManagerBase_ClassID,
      eSkinManager_ClassID,
  };
  u32 sum = 0;
  for (u32 id : ids) sum += id;
  return sum;
}

int particleRegistration() {
  static bool registered = false;
  if (registered) return 0;
  registered = true;
  const u32 sum = particleClassIdSum();
  theStaticPool.registerGadget(&theFSSprite);
  theStaticPool.registerGadget(&theFSMB);
  ePrtLookUp::fill();
  return static_cast<int>(sum);
}
