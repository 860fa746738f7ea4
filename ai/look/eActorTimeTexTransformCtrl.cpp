#include "ai/look/eActorTimeTexTransformCtrl.h"

#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eActorTimeTexTransformCtrl, eCtrl<float>, 0x7060617);
E_REGISTER(eInstallActorTimeTexTransformCtrl, Gadget, 0x7060618);

float eActorTimeTexTransformCtrl::getValue(float) { return actor ? actor->getPlayer().outerTime : 0.0f; }

E_FEATURES(kInstallTexCtrlFeatures)
  E_SIMPLE_PROC("installUCtrl", eInstallActorTimeTexTransformCtrl, installUCtrl),
  E_SIMPLE_PROC("installVCtrl", eInstallActorTimeTexTransformCtrl, installVCtrl),
E_FEATURES_END

int eInstallActorTimeTexTransformCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) e->declare(kInstallTexCtrlFeatures);
  return eObject::handler(self, msg);
}

eInstallActorTimeTexTransformCtrl::~eInstallActorTimeTexTransformCtrl() = default;

void eInstallActorTimeTexTransformCtrl::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  ctrl = new eActorTimeTexTransformCtrl;
  ctrl->actor = a;
}

void eInstallActorTimeTexTransformCtrl::install(eNode* node, bool v) {
  if (!node) return;
  if (!node->instanceOf(&eTriMesh::_TypeInfo))
    error("'%s' - need eTriMesh, got %s.", *node->formatFullName(), node->getType()->getName());
  auto* mesh = static_cast<eTriMesh*>(node);
  eMaterial* m = mesh->getMaterial();
  if (!m) error("No material assigned to eTriMesh '%s'.", *mesh->formatFullName());
  if (m->getNumMaps() < 1 || !m->getMap(0)) error("No diffuse map in material assigned to eTriMesh '%s'.", *mesh->formatFullName());
  eTexTransform* tt = m->getMap(0)->getTexTransform();
  if (!tt)
    error("Need animated UV Transform (eTexTransform) in material assigned to eTriMesh '%s'.",
          *mesh->formatFullName());
  eRef<eCtrl<float>>& slot = v ? tt->vOffset : tt->uOffset;
  if (slot.get() != ctrl.get()) slot = ctrl.get();
}
