// The game package's registration names every class of the package, those
// of ui/ included, in the package's order, and sums them once.
#include "game/gameRegistration.h"

#include <gtest/gtest.h>

#include "testsupport/packageRegistration.h"

namespace {

const char* const kGameClassNames[] = {
    "eHistory",          "ePadGadget",          "eVibrate",           "ePadLookAtCtrl",     "ePadRot",
    "eBasePhysics",      "eHeroContactCheck",   "eStrafePhysics",     "eWalkingPhysics",    "ePushPhysics",
    "eJumpPhysics",      "eStrafeJumpPhysics",  "eWhipPhysics",       "eEarWalkPhysics",    "eEdgePhysics",
    "eFlyingEgg",        "eWaterBullet",        "eGloveBullet",       "eEggsFactory",       "eMultiEggsFactory",
    "eEggsNotStatic",    "eWaterTarget",        "eGloveTarget",       "eZubKiller",         "eEnemyKiller",
    "eAttackSphere",     "eTraceGadget",        "eCamera",            "eGameCamera",        "eCameraTarget",
    "eFollowCameraCtrl", "eSecondCameraTarget", "eCameraShaker",      "eBinoculars",        "eParentListener",
    "eHeroParent",       "eAddNode",            "eObjectLinker",      "eTimerGadget",       "eScreenCounter",
    "eMoveTo",           "eCylinderIsectGadget", "eBugFinder",        "eMtlConverter",      "eSetRotation",
    "ePersistentFloatRef", "eBackSender",       "ePseudoMesh",        "ePseudoMeshSwitch",  "eItemSelector",
    "eALBoxRebuilder",   "eMathHelpers",        "eHorsePhysics",      "eAccelerometer",     "eCursor",
    "ePlayerProfile",    "eRecomputeVisMask",
};

TEST(GameRegistration, SumsThePackagesClassesInOrderOnce) {
  testsupport::expectPackageClasses(gameClasses(), kGameClassNames);
  testsupport::expectFirstCallSum(gameRegistration, kGameClassNames);
}

}  // namespace
