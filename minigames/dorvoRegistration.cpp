#include "minigames/dorvoRegistration.h"

#include "ai/look/eActorTimeTexTransformCtrl.h"
#include "ai/look/eGunCursor.h"
#include "ai/look/eInstallStaticSwitch2.h"
#include "ai/look/eInstallSwitchForExternalEnvAndLight.h"
#include "ai/look/eRainDrops.h"
#include "foundation/packageClasses.h"
#include "game/motion/eStageManager.h"
#include "minigames/flow/eGamePointsManager.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/flow/ePlayerStatistic.h"
#include "minigames/pointer/eDorvoBoids.h"
#include "minigames/pointer/eMarkDrawing.h"
#include "minigames/pointer/eShapeDrawing.h"
#include "minigames/pointer/eSmokeText.h"
#include "minigames/pointer/eSurroundComanche.h"
#include "minigames/pointer/eSymbolStringManager.h"
#include "minigames/pointer/eTextureDrawing.h"
#include "minigames/pointer/eUICookingBar.h"
#include "minigames/pointer/eUIPuzzleBar.h"
#include "minigames/rhythm/eMusicBox.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/vehicles/eDogCartCameraCtrl.h"
#include "minigames/vehicles/eDogCartPhysics.h"
#include "minigames/vehicles/eDogCartSmycz.h"
#include "minigames/vehicles/eGliderCameraCtrl.h"
#include "minigames/vehicles/eGliderPhysics.h"
#include "minigames/vehicles/eRailwayTrackCameraCtrl.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"
#include "minigames/worldmap/eWorldMap.h"
#include "minigames/worldmap/eWorldMapMP.h"
#include "script/runtime/StaticPool.h"
#include "ui/hud/eUIBulletCounter.h"

std::vector<const eTypeInfo*> dorvoClasses() {
  return packageClasses({
      &ePlayerStatisticGadget::_TypeInfo,
      &eWorldMap::_TypeInfo,
      &eWorldMapMP::_TypeInfo,
      &eMusicBox::_TypeInfo,
      &eMusicBoxBanjo::_TypeInfo,
      &eMusicBoxPiano::_TypeInfo,
      &eRainDrops::_TypeInfo,
      &eUICookingBar::_TypeInfo,
      &eUIPuzzleBar::_TypeInfo,
      &eTextureDrawing::_TypeInfo,
      &eMarkDrawing::_TypeInfo,
      &eShapeDrawing::_TypeInfo,
      &eSymbolStringManager::_TypeInfo,
      &eUIBulletCounter::_TypeInfo,
      &eUILifeCounter::_TypeInfo,
      &eMiniTutorial::_TypeInfo,
      &eGamePointsManager::_TypeInfo,
      &eDorvoBoids::_TypeInfo,
      &eSurroundComanche::_TypeInfo,
      &eSmokeText::_TypeInfo,
      &eDogCartPhysics::_TypeInfo,
      &eDogCartCameraCtrl::_TypeInfo,
      &eDogCartSmycz::_TypeInfo,
      &eGliderPhysics::_TypeInfo,
      &eGliderCameraCtrl::_TypeInfo,
      &eRailwayTrackPhysics::_TypeInfo,
      &eRailwayTrackCameraCtrl::_TypeInfo,
      &eStageManager::_TypeInfo,
      &eGunCursor::_TypeInfo,
      &eInstallSwitchForExternalEnvAndLight::_TypeInfo,
      &eInstallActorTimeTexTransformCtrl::_TypeInfo,
      &eInstallStaticSwitch2::_TypeInfo,
      &eMetaGame::_TypeInfo,
  });
}

int dorvoRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  const u32 sum = classIdSum(dorvoClasses());
  for (Gadget* g : {static_cast<Gadget*>(&theMetaGame), static_cast<Gadget*>(&theGamePointsManager)})
    theStaticPool.registerGadget(g);
  return static_cast<int>(sum);
}
