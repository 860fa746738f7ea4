#include "game/gameRegistration.h"

#include "foundation/packageClasses.h"
#include "game/base/diagnostics.h"
#include "game/base/eVibrate.h"
#include "game/camera/eBinoculars.h"
#include "game/camera/eCamera.h"
#include "game/camera/eCameraTarget.h"
#include "game/camera/eCameraUser.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/eSecondCameraTarget.h"
#include "game/collision/eALBoxRebuilder.h"
#include "game/combat/eAttackSphere.h"
#include "game/combat/eCylinderIsectGadget.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/combat/trace/eTraceGadget.h"
#include "game/eSlowMotionCtrl.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/hero/eObjectLinker.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/ePadLookAtCtrl.h"
#include "game/hero/ePadRot.h"
#include "game/hero/eParentLink.h"
#include "game/motion/eAddNode.h"
#include "game/motion/eMathHelpers.h"
#include "game/motion/eMoveTo.h"
#include "game/multiplayer/eItemSelector.h"
#include "game/multiplayer/ePseudoMesh.h"
#include "game/physics/eBasePhysics.h"
#include "game/physics/eEarWalkPhysics.h"
#include "game/physics/eEdgePhysics.h"
#include "game/physics/eHeroContactCheck.h"
#include "game/physics/eHorsePhysics.h"
#include "game/physics/eJumpPhysics.h"
#include "game/physics/ePushPhysics.h"
#include "game/physics/eStrafePhysics.h"
#include "game/physics/eWalkingPhysics.h"
#include "game/physics/eWhipPhysics.h"
#include "game/progress/eAutosaver.h"
#include "game/progress/eLevelList.h"
#include "game/progress/ePersistentFloatRef.h"
#include "game/progress/ePlayerProfile.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eFlyingEgg.h"
#include "game/projectiles/eWaterBullet.h"
#include "game/world/eRecomputeVisMask.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/gadgets/eBackSender.h"

namespace {
constinit eGamePackageLink packageLink{};
}  // namespace

const eGamePackageLink& gamePackageLink() { return packageLink; }
void setGamePackageLink(const eGamePackageLink& link) { packageLink = link; }

std::vector<const eTypeInfo*> gameClasses() {
  const eGamePackageLink& up = packageLink;
  return packageClasses({
      &eHistory::_TypeInfo,          &ePadGadget::_TypeInfo,          &eVibrate::_TypeInfo,
      &ePadLookAtCtrl::_TypeInfo,    &ePadRot::_TypeInfo,             &eBasePhysics::_TypeInfo,
      &eHeroContactCheck::_TypeInfo, &eStrafePhysics::_TypeInfo,      &eWalkingPhysics::_TypeInfo,
      &ePushPhysics::_TypeInfo,      &eJumpPhysics::_TypeInfo,        &eStrafeJumpPhysics::_TypeInfo,
      &eWhipPhysics::_TypeInfo,      &eEarWalkPhysics::_TypeInfo,     &eEdgePhysics::_TypeInfo,
      &eFlyingEgg::_TypeInfo,        &eWaterBullet::_TypeInfo,        &eGloveBullet::_TypeInfo,
      &eEggsFactory::_TypeInfo,      &eMultiEggsFactory::_TypeInfo,   &eEggsNotStatic::_TypeInfo,
      &eWaterTarget::_TypeInfo,      &eGloveTarget::_TypeInfo,        &eZubKiller::_TypeInfo,
      &eEnemyKiller::_TypeInfo,      &eAttackSphere::_TypeInfo,       &eTraceGadget::_TypeInfo,
      &eCamera::_TypeInfo,           &eGameCamera::_TypeInfo,         &eCameraTarget::_TypeInfo,
      &eFollowCameraCtrl::_TypeInfo, &eSecondCameraTarget::_TypeInfo, &eCameraShaker::_TypeInfo,
      &eBinoculars::_TypeInfo,       &eParentListener::_TypeInfo,     &eHeroParent::_TypeInfo,
      &eAddNode::_TypeInfo,          &eObjectLinker::_TypeInfo,       up.timerGadgetType,
      up.screenCounterType,          &eMoveTo::_TypeInfo,             &eCylinderIsectGadget::_TypeInfo,
      &eBugFinder::_TypeInfo,        &eMtlConverter::_TypeInfo,       &eSetRotation::_TypeInfo,
      &ePersistentFloatRef::_TypeInfo, &eBackSender::_TypeInfo,       &ePseudoMesh::_TypeInfo,
      &ePseudoMeshSwitch::_TypeInfo, &eItemSelector::_TypeInfo,       &eALBoxRebuilder::_TypeInfo,
      &eMathHelpers::_TypeInfo,      &eHorsePhysics::_TypeInfo,       &eAccelerometer::_TypeInfo,
      up.cursorType,                 &ePlayerProfile::_TypeInfo,      &eRecomputeVisMask::_TypeInfo,
  });
}

int gameRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  const int sum = static_cast<int>(classIdSum(gameClasses()));
  theStaticPool.registerGadget(&theAutosaver);
  theStaticPool.registerGadget(&theGame);
  theStaticPool.registerGadget(&theMath);
  theStaticPool.registerGadget(&theSlowMotionCtrl);
  theStaticPool.registerGadget(&theObjectThrowerPool);
  return sum;
}
