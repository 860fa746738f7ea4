#include "ai/aiRegistration.h"

#include "ai/effects/eTransformExplosion.h"
#include "ai/effects/eTrialEffectGadget.h"
#include "ai/effects/eWaterCircles.h"
#include "ai/enemies/eDirectionCtrl.h"
#include "ai/look/eAddPowerUp.h"
#include "ai/look/eDegradateActor.h"
#include "ai/look/eIflWrapper.h"
#include "ai/look/eParticleManager.h"
#include "ai/look/eRadar.h"
#include "ai/look/eSkyColorModyfier.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/enemies/eNeckCtrl.h"
#include "ai/navigation/eNaviWorld.h"
#include "ai/physics/eSphereBasedPhysics.h"
#include "ai/physics/eThrowableObject.h"
#include "ai/presentation/eCinemaMode.h"
#include "ai/presentation/eLevelChanger.h"
#include "ai/presentation/eReadySteadyGo.h"
#include "ai/presentation/eTextWriterEx.h"
#include "ai/splines/eSplineWalk.h"
#include "ai/world/eALBoxEntryCreator.h"
#include "ai/world/eAnimNotyfier.h"
#include "ai/world/eBoids.h"
#include "ai/world/eFloatObject.h"
#include "ai/world/eGenericIsectAction.h"
#include "ai/world/eLinkToObject.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "foundation/packageClasses.h"
#include "game/world/eSplineBase.h"
#include "script/runtime/StaticPool.h"
#include "script/sound/eSnd.h"
#include "sound/eMusicManager.h"

std::vector<const eTypeInfo*> aiClasses() {
  return packageClasses({
      &eIflWrapper::_TypeInfo,
      &eDegradateActor::_TypeInfo,
      &eSkyColorModyfier::_TypeInfo,
      &eTrialEffectGadget::_TypeInfo,
      &eTransformExplosion::_TypeInfo,
      &eRadar::_TypeInfo,
      &eGenericIsectAction::_TypeInfo,
      &eThrowableObject::_TypeInfo,
      &eSphereBasedPhysics::_TypeInfo,
      &eDirectionCtrl::_TypeInfo,
      &eFloatObject::_TypeInfo,
      &eBoids::_TypeInfo,
      &eNeckCtrl::_TypeInfo,
      &eSnd::_TypeInfo,
      &eStaticSnd::_TypeInfo,
      &eExtraPosMultiCtrl::_TypeInfo,
      &eCinemaMode::_TypeInfo,
      &eSplineBase::_TypeInfo,
      &eSplineWalk::_TypeInfo,
      &eDoubleSplineWalk::_TypeInfo,
      &eAnimNotyfier::_TypeInfo,
      &eParticleManager::_TypeInfo,
      &eWaterCircles::_TypeInfo,
      &eLinkToObject::_TypeInfo,
      &eMusicManager::_TypeInfo,
      &eLevelChanger::_TypeInfo,
      &eTextWriterEx::_TypeInfo,
      &eReadySteadyGo::_TypeInfo,
      &eALBoxEntryCreator::_TypeInfo,
      &eAddPowerUp::_TypeInfo,
  });
}

int aiRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  const u32 sum = classIdSum(aiClasses());
  for (Gadget* g : {static_cast<Gadget*>(&theMusicManager), static_cast<Gadget*>(&theNaviWorld),
                    static_cast<Gadget*>(&theGroupManager)})
    theStaticPool.registerGadget(g);
  return static_cast<int>(sum);
}

void aiCompileLevel(const char* level, int levelNumber) {
  // A level's world starts empty: the meshes of the level before went with its scene.
  theNaviWorld.freeMeshes();
  theNaviWorld_genData(levelNumber != eNaviWorld::kGeneratedLevel, eString(level));
}

void aiPreUpdate() { theGroupManager.preUpdate(); }
