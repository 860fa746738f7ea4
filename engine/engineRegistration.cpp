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
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/eCRC.h"
#include "foundation/eSinCosTable.h"
#include "foundation/packageClasses.h"

namespace {
constinit eEnginePackageLink packageLink{};
}  // namespace

const eEnginePackageLink& enginePackageLink() { return packageLink; }
void setEnginePackageLink(const eEnginePackageLink& link) { packageLink = link; }

namespace {

bool once = true;

}  // namespace

std::vector<const eTypeInfo*> engineClasses() {
  const eEnginePackageLink& up = packageLink;
  return packageClasses({
      &eObject::_TypeInfo,           &eRefCounter::_TypeInfo,       &eALBox::_TypeInfo,
      &eALZoneSensor::_TypeInfo,     &eSRPCombineCtrl::_TypeInfo,   up.soundCtrlType,
      &eBitmap::_TypeInfo,           &eTexture::_TypeInfo,          &eMaterial::_TypeInfo,
      &eNode::_TypeInfo,             &eGroup::_TypeInfo,            &eTransform::_TypeInfo,
      up.sndEmiterType,              up.sndEmiterBoxType,           up.sndEmiterAmbType,
      up.sndEmiterOmniType,          up.sndEmiterDirType,           &eBillboard::_TypeInfo,
      &ePivot::_TypeInfo,            &eScene::_TypeInfo,            &eMultiTransform::_TypeInfo,
      &eTouchSensor::_TypeInfo,      &eEnvironment::_TypeInfo,      &eGlobalLightCtrl::_TypeInfo,
      &eForest::_TypeInfo,           &eForestHelper::_TypeInfo,     &eGeometry::_TypeInfo,
      &eTriMesh::_TypeInfo,          &eGeoEdge::_TypeInfo,          &eCylNode::_TypeInfo,
      &eSphNode::_TypeInfo,          &eLight::_TypeInfo,            &eAmbientLight::_TypeInfo,
      &eOmniLight::_TypeInfo,        &eDirectionalLight::_TypeInfo, &eBezierSplineNode::_TypeInfo,
      &eModifier::_TypeInfo,         &ePhyTriMesh::_TypeInfo,       &eMorpherMod::_TypeInfo,
      up.modelLinkCtorType,          &eIKLimbChainProxy::_TypeInfo, &eAnimBillboardTarget::_TypeInfo,
      &eAnimBillboardProxy::_TypeInfo, up.fsMeshFXType,             up.fsGlowFXType,
      up.installViewSwitchType,
  });
}

int engineRegistration() {
  if (!once) return 0;
  const u32 sum = classIdSum(engineClasses());
  once = false;
  initSinCosTable();
  crcInit();
  packageLink.registerGlobalGadgets();
  packageLink.scriptRegistration();
  return static_cast<int>(sum);
}
