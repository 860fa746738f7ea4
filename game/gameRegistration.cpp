#include "game/gameRegistration.h"

#include "game/combat/eAttackSphere.h"
#include "game/combat/eCylinderIsectGadget.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/combat/trace/eTraceGadget.h"
#include "game/eSlowMotionCtrl.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/hero/eObjectLinker.h"
#include "game/hero/eParentLink.h"
#include "game/hero/ePadGadget.h"
#include "game/motion/eAddNode.h"
#include "game/multiplayer/eItemSelector.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/multiplayer/ePseudoMesh.h"
#include "game/motion/eMathHelpers.h"
#include "game/motion/eMoveTo.h"
#include "game/motion/eStageManager.h"
#include "game/progress/eAutosaver.h"
#include "game/progress/eLevelList.h"
#include "game/progress/ePersistentFloatRef.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eFlyingEgg.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/eWaterBullet.h"
#include "script/runtime/StaticPool.h"
#include "script/sound/eSnd.h"

int gameRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  // The classes of the package that exist so far; the others join the sum
  // as they are built.
  const int sum = static_cast<int>(eHistory_ClassID + ePadGadget_ClassID + ePersistentFloatRef_ClassID +
                                   eAccelerometer_ClassID + eHeroParent_ClassID + eParentListener_ClassID +
                                   eObjectLinker_ClassID + eMoveTo_ClassID + eGoUpAndDown_ClassID +
                                   eAddNode_ClassID + eMathHelpers_ClassID + eStageManager_ClassID +
                                   eFlyingEgg_ClassID + eEggsFactory_ClassID + eMultiEggsFactory_ClassID +
                                   eEggsNotStatic_ClassID + eZubKiller_ClassID + eEnemyKiller_ClassID +
                                   eTraceGadget_ClassID + eCylinderIsectGadget_ClassID +
                                   eAttackSphere_ClassID + ePowerUpManagerMP_ClassID + eItemSelector_ClassID +
                                   eMultiTargetThrower_ClassID + ePowerArrowGadget_ClassID + eWaterBullet_ClassID +
                                   eGloveBullet_ClassID + eWaterTarget_ClassID + eGloveTarget_ClassID +
                                   ePseudoMesh_ClassID + ePseudoMeshSwitch_ClassID);
  if (theStaticPool.findGadget(&theAutosaver) < 0) theStaticPool.registerGadget(&theAutosaver);
  if (theStaticPool.findGadget(&theGame) < 0) theStaticPool.registerGadget(&theGame);
  if (theStaticPool.findGadget(&theMath) < 0) theStaticPool.registerGadget(&theMath);
  if (theStaticPool.findGadget(&theSlowMotionCtrl) < 0) theStaticPool.registerGadget(&theSlowMotionCtrl);
  if (theStaticPool.findGadget(&theObjectThrowerPool) < 0) theStaticPool.registerGadget(&theObjectThrowerPool);
  return sum;
}
