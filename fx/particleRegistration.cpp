#include "fx/particleRegistration.h"

#include "foundation/packageClasses.h"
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
  return classIdSum(packageClasses({
      &eParticleSet::_TypeInfo,
      &eParticleEmiter::_TypeInfo,
      &ePointEmiter::_TypeInfo,
      &eLineEmiter::_TypeInfo,
      &ePlaneEmiter::_TypeInfo,
      &eSphereEmiter::_TypeInfo,
      &eGlobalCtrl::_TypeInfo,
      &ePosCtrl::_TypeInfo,
      &eRotCtrl::_TypeInfo,
      &eColorCtrl::_TypeInfo,
      &eOscilationCtrl::_TypeInfo,
      &eSnow::_TypeInfo,
      &eForrestFlakes::_TypeInfo,
      &eLavaFlakes::_TypeInfo,
      &eParticleGeometry::_TypeInfo,
      &eMarkModifier::_TypeInfo,
      &eMarks::_TypeInfo,
      &eRain::_TypeInfo,
      &eLisajoux::_TypeInfo,
      &eSkyManager::_TypeInfo,
      &ePlanktonFlakes::_TypeInfo,
      &eBubbleFlakes::_TypeInfo,
      &eElectricity::_TypeInfo,
      &eElectricityModyfier::_TypeInfo,
      &eOMB::_TypeInfo,
      &eFSSprite::_TypeInfo,
      &eFSMB::_TypeInfo,
      &eShadowCaster::_TypeInfo,
      &eShadowManager::_TypeInfo,
      &eLightControl::_TypeInfo,
      &eFireFlamerEffect::_TypeInfo,
      &eSkinManagerBase::_TypeInfo,
      &eSkinManager::_TypeInfo,
  }));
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
