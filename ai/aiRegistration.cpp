#include "ai/aiRegistration.h"

#include <iostream>

#include "ai/effects/eMenhir.h"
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
#include "ai/enemies/eGroupCtrl.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/enemies/eNeckCtrl.h"
#include "ai/navigation/eNaviWorld.h"
#include "ai/physics/eSphereBasedPhysics.h"
#include "ai/physics/eThrowableObject.h"
#include "ai/presentation/eCinemaMode.h"
#include "ai/presentation/eLevelChanger.h"
#include "ai/presentation/eReadySteadyGo.h"
#include "ai/presentation/eSpeaking.h"
#include "ai/presentation/eTextWriterEx.h"
#include "ai/splines/eSplineWalk.h"
#include "ai/world/eALBoxEntryCreator.h"
#include "ai/world/eAnimNotyfier.h"
#include "ai/world/eBoids.h"
#include "ai/world/eFloatObject.h"
#include "ai/world/eGenericIsectAction.h"
#include "ai/world/eLinkToObject.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "game/collision/eHShape.h"
#include "game/combat/eZubKiller.h"
#include "game/hero/eParentLink.h"
#include "game/world/eSplineBase.h"
#include "script/runtime/StaticPool.h"
#include "script/sound/eSnd.h"
#include "sound/eMusicManager.h"

int aiRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  // The package's classes in their registration order; the others join the
  // list as they are built.
  const u32 classes[] = {
      eTrialEffectGadget_ClassID,
      eTransformExplosion_ClassID,
      eGenericIsectAction_ClassID,
      eThrowableObject_ClassID,
      eSphereBasedPhysics_ClassID,
      eDirectionCtrl_ClassID,
      eFloatObject_ClassID,
      eBoids_ClassID,
      eNeckCtrl_ClassID,
      eSnd_ClassID,
      eStaticSnd_ClassID,
      eExtraPosMultiCtrl_ClassID,
      eSplineBase_ClassID,
      eSplineWalk_ClassID,
      eDoubleSplineWalk_ClassID,
      eAnimNotyfier_ClassID,
      eWaterCircles_ClassID,
      eLinkToObject_ClassID,
      eMusicManager_ClassID,
      eLevelChanger_ClassID,
      eALBoxEntryCreator_ClassID,
      // The navigation and the enemies' groups.
      eNaviWorld_ClassID,
      eNaviMesh_ClassID,
      eGroupManager_ClassID,
      eGroupCtrl_ClassID,
      // Dialogue, speech and the thrown stones.
      eTextWriterEx_ClassID,
      eSpeaking_ClassID,
      eMenhir_ClassID,
      eMenhirSP_ClassID,
      // The presentation gadgets.
      eCinemaMode_ClassID,
      eReadySteadyGo_ClassID,
      // The look gadgets.
      eIflWrapper_ClassID,
      eDegradateActor_ClassID,
      eSkyColorModyfier_ClassID,
      eRadar_ClassID,
      eParticleManager_ClassID,
      eAddPowerUp_ClassID,
  };
  u32 sum = 0;  // wraps: the identifiers use all 32 bits
  for (u32 id : classes) sum += id;
  for (Gadget* g : {static_cast<Gadget*>(&theMusicManager), static_cast<Gadget*>(&theNaviWorld),
                    static_cast<Gadget*>(&theGroupManager)})
    if (theStaticPool.findGadget(g) < 0) theStaticPool.registerGadget(g);
  return static_cast<int>(sum);
}

void aiCompileLevel(const char* level, int levelNumber) {
  const eString name(level);
  bool useCache = levelNumber != eNaviWorld::kGeneratedLevel;
  if (useCache && !eFS::exists(*eNaviWorld::cachePath(name))) {
    std::cout << "theNaviWorld: no '" << *eNaviWorld::cachePath(name) << "': generated" << eendl;
    useCache = false;
  }
  // A level's world starts empty: the meshes of the level before went with its scene.
  theNaviWorld.freeMeshes();
  theNaviWorld_genData(useCache, name);
}

void aiPreUpdate() { theGroupManager.preUpdate(); }
