#include "engine/engineRegistration.h"

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eGlobalLightCtrl.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/geometry/eModifier.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/eScene.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/eCRC.h"
#include "foundation/eSinCosTable.h"

namespace {
constinit eEnginePackageLink packageLink{};
}  // namespace

const eEnginePackageLink& enginePackageLink() { return packageLink; }
void setEnginePackageLink(const eEnginePackageLink& link) { packageLink = link; }

namespace {

bool once = true;

}  // namespace

int engineRegistration() {
  if (!once) return 0;
  // The sound emitters and controllers, the full-screen effects and the view
  // switch belong to the package too; they live in the layers above and are
  // linked whole like every class.
  const u32 classes[] = {
      eObject_ClassID,          eRefCounter_ClassID,      eALBox_ClassID,        eALZoneSensor_ClassID,
      eSRPCombineCtrl_ClassID,  eBitmap_ClassID,          eTexture_ClassID,      eMaterial_ClassID,
      eNode_ClassID,            eGroup_ClassID,           eTransform_ClassID,    ePivot_ClassID,
      eScene_ClassID,           eTouchSensor_ClassID,     eEnvironment_ClassID,  eGlobalLightCtrl_ClassID,
      eGeometry_ClassID,        eTriMesh_ClassID,         eGeoEdge_ClassID,      eCylNode_ClassID,
      eSphNode_ClassID,         eLight_ClassID,           eAmbientLight_ClassID, eOmniLight_ClassID,
      eDirectionalLight_ClassID, eBezierSplineNode_ClassID, eModifier_ClassID,    ePhyTriMesh_ClassID,
      eMorpherMod_ClassID,      eIKLimbChainProxy_ClassID,
  };
  u32 sum = 0;
  for (u32 id : classes) sum += id;
  once = false;
  initSinCosTable();
  crcInit();
  packageLink.registerGlobalGadgets();
  return static_cast<int>(sum);
}
