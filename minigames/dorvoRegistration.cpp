#include "minigames/dorvoRegistration.h"

#include "ai/look/eActorTimeTexTransformCtrl.h"
#include "ai/look/eGunCursor.h"
#include "ai/look/eInstallStaticSwitch2.h"
#include "ai/look/eInstallSwitchForExternalEnvAndLight.h"
#include "ai/look/eRainDrops.h"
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
#include "minigames/rhythm/eCookingBar.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/vehicles/eDogCartCameraCtrl.h"
#include "minigames/vehicles/eDogCartPhysics.h"
#include "minigames/vehicles/eDogCartSmycz.h"
#include "minigames/vehicles/eGliderCameraCtrl.h"
#include "minigames/vehicles/eGliderPhysics.h"
#include "minigames/vehicles/eRailwayTrackCameraCtrl.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"
#include "minigames/worldmap/eWorldMapMP.h"
#include "script/runtime/StaticPool.h"
#include "ui/hud/eUIBulletCounter.h"

int dorvoRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  // The package's classes in their registration order; the others join
  // the list as they are built.
  const u32 classes[] = {
      ePlayerStatisticGadget_ClassID,
      eTextureDrawing_ClassID,
      eUIBulletCounter_ClassID,
      eStageManager_ClassID,
      eMetaGame_ClassID,
      eGamePointsManager_ClassID,
      eRailwayTrackPhysics_ClassID,
      eRailwayTrackCameraCtrl_ClassID,
      eGliderPhysics_ClassID,
      eGliderCameraCtrl_ClassID,
      eDogCartSmycz_ClassID,
      eDogCartPhysics_ClassID,
      eDogCartCameraCtrl_ClassID,
      eWorldMap_ClassID,
      eWorldMapMP_ClassID,
      eMiniTutorial_ClassID,
      eShapeDrawing_ClassID,
      eSymbolStringManager_ClassID,
      eSmokeText_ClassID,
      eMarkDrawing_ClassID,
      eRainDrops_ClassID,
      eGunCursor_ClassID,
      eInstallSwitchForExternalEnvAndLight_ClassID,
      eInstallActorTimeTexTransformCtrl_ClassID,
      eInstallStaticSwitch2_ClassID,
      eUICookingBar_ClassID,
      eUIPuzzleBar_ClassID,
      eCookingBar_ClassID,
      eDorvoBoids_ClassID,
      eSurroundComanche_ClassID,
  };
  u32 sum = 0;
  for (u32 id : classes) sum += id;
  for (Gadget* g : {static_cast<Gadget*>(&theMetaGame), static_cast<Gadget*>(&theGamePointsManager)})
    if (theStaticPool.findGadget(g) < 0) theStaticPool.registerGadget(g);
  return static_cast<int>(sum);
}
