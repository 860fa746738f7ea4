// The game-specific package's registration names every class of the package
// in the package's order and sums them once.
#include "minigames/dorvoRegistration.h"

#include <gtest/gtest.h>

#include "testsupport/packageRegistration.h"

namespace {

const char* const kDorvoClassNames[] = {
    "ePlayerStatisticGadget",
    "eWorldMap",
    "eWorldMapMP",
    "eMusicBox",
    "eMusicBoxBanjo",
    "eMusicBoxPiano",
    "eRainDrops",
    "eUICookingBar",
    "eUIPuzzleBar",
    "eTextureDrawing",
    "eMarkDrawing",
    "eShapeDrawing",
    "eSymbolStringManager",
    "eUIBulletCounter",
    "eUILifeCounter",
    "eMiniTutorial",
    "eGamePointsManager",
    "eDorvoBoids",
    "eSurroundComanche",
    "eSmokeText",
    "eDogCartPhysics",
    "eDogCartCameraCtrl",
    "eDogCartSmycz",
    "eGliderPhysics",
    "eGliderCameraCtrl",
    "eRailwayTrackPhysics",
    "eRailwayTrackCameraCtrl",
    "eStageManager",
    "eGunCursor",
    "eInstallSwitchForExternalEnvAndLight",
    "eInstallActorTimeTexTransformCtrl",
    "eInstallStaticSwitch2",
    "eMetaGame",
};

TEST(DorvoRegistration, SumsThePackagesClassesInOrderOnce) {
  testsupport::expectPackageClasses(dorvoClasses(), kDorvoClassNames);
  testsupport::expectFirstCallSum(dorvoRegistration, kDorvoClassNames);
}

}  // namespace
