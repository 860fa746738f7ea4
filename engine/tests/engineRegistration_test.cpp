// The engine package's registration names every class of the package, those
// above the engine included, in the package's order, and sums them once.
#include "engine/engineRegistration.h"

#include <gtest/gtest.h>

#include "testsupport/packageRegistration.h"

namespace {

const char* const kEngineClassNames[] = {
    "eObject",          "eRefCounter",       "eALBox",           "eALZoneSensor",     "eSRPCombineCtrl",
    "eSoundCtrl",       "eBitmap",           "eTexture",         "eMaterial",         "eNode",
    "eGroup",           "eTransform",        "eSndEmiter",       "eSndEmiterBox",     "eSndEmiterAmb",
    "eSndEmiterOmni",   "eSndEmiterDir",     "eBillboard",       "ePivot",            "eScene",
    "eMultiTransform",  "eTouchSensor",      "eEnvironment",     "eGlobalLightCtrl",  "eForest",
    "eForestHelper",    "eGeometry",         "eTriMesh",         "eGeoEdge",          "eCylNode",
    "eSphNode",         "eLight",            "eAmbientLight",    "eOmniLight",        "eDirectionalLight",
    "eBezierSplineNode", "eModifier",        "ePhyTriMesh",      "eMorpherMod",       "eModelLinkCtor",
    "eIKLimbChainProxy", "eAnimBillboardTarget", "eAnimBillboardProxy", "eFSMeshFX",  "eFSGlowFX",
    // after the script package's registration
    "eInstallViewSwitch",
};

TEST(EngineRegistration, SumsThePackagesClassesInOrderOnce) {
  testsupport::expectPackageClasses(engineClasses(), kEngineClassNames);
  testsupport::expectFirstCallSum(engineRegistration, kEngineClassNames);
}

}  // namespace
