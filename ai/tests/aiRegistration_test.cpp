// The AI package's registration names every class of the package in the
// package's order and sums them once.
#include "ai/aiRegistration.h"

#include <gtest/gtest.h>

#include "testsupport/packageRegistration.h"

namespace {

const char* const kAiClassNames[] = {
    "eIflWrapper",       "eDegradateActor",     "eSkyColorModyfier", "eTrialEffectGadget", "eTransformExplosion",
    "eRadar",            "eGenericIsectAction", "eThrowableObject",  "eSphereBasedPhysics", "eDirectionCtrl",
    "eFloatObject",      "eBoids",              "eNeckCtrl",         "eSnd",               "eStaticSnd",
    "eExtraPosMultiCtrl", "eCinemaMode",        "eSplineBase",       "eSplineWalk",        "eDoubleSplineWalk",
    "eAnimNotyfier",     "eParticleManager",    "eWaterCircles",     "eLinkToObject",      "eMusicManager",
    "eLevelChanger",     "eTextWriterEx",       "eReadySteadyGo",    "eALBoxEntryCreator", "eAddPowerUp",
};

TEST(AiRegistration, SumsThePackagesClassesInOrderOnce) {
  testsupport::expectPackageClasses(aiClasses(), kAiClassNames);
  testsupport::expectFirstCallSum(aiRegistration, kAiClassNames);
}

}  // namespace
