#include "game/combat/eCylinderIsectGadget.h"

#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/isectHit.h"
#include "script/runtime/Actor.h"

E_REGISTER(eCylinderIsectGadget, Gadget, 0x2dc4ffff);
E_REGISTER(eSphereIsectGadget, Gadget, 0x2dc4fffe);

bool isDestroyable(eGeometry* geo) {
  const eMaterial* m = geo ? geo->getMaterial() : nullptr;
  return m && (m->physicProp().surfaceType & ePhysicProp::DESTROYABLE);
}

namespace {

constexpr const char* kNoShape = "<none>";

void destroy(eIsectAction& a, eNode* piece) {
  if (a.notifier) a.notifier->sendv(piece, "destroy");
}

// The shape's placement: its parent transform's world position and |scale|.
const eSRP& shapePlace(eNode* node, float& scale) {
  const eSRP& t = eIsectAction::placement(node);
  scale = std::fabs(t.scale);
  return t;
}

// Begin of both: the shape below the actor, and the actor's broadphase box.
template <class Node>
Node* findShape(Gadget* g, Actor* a, const eString& name, const char* missing) {
  Node* n = static_cast<Node*>(findNodeByNameStartsWith(a, name, &Node::_TypeInfo));
  if (!n && name != kNoShape) g->error(missing, *name);
  if (!a->getALBox()) g->error(" I need interactive albox.");
  return n;
}

}  // namespace

// ---- the cylinder ----

E_FEATURES(kCylinderIsectFeatures)
  E_SPROP("cylinderName", eCylinderIsectGadget, cylinderName, kNoShape),
  E_MSG("isectAll"),
  E_MSG("setCylinder", eCylNode),
E_FEATURES_END

int eCylinderIsectGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kCylinderIsectFeatures, self, eObject::handler);
  eCylinderIsectGadget* g = static_cast<eCylinderIsectGadget*>(self);
  if (msg->equals("isectAll")) {
    g->isectAll();
    return 1;
  }
  if (msg->equals("setCylinder")) {
    g->node = objectAs<eCylNode>(paramOf(msg));
    return 1;
  }
  return eObject::handler(self, msg);
}

void eCylinderIsectGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  node = findShape<eCylNode>(this, a, cylinderName, " cant find eCylNode : %s ");
}

void eCylinderIsectGadget::isectAll() {
  if (!node) {
    warn(" Node was not set. Use '%s.setCylinder( Ref<eCylNode> )' or 'prop %s.cylinderName'", *name, *name);
    return;
  }
  float s = 1.0f;
  const eSRP& t = shapePlace(node, s);
  CylinderActorIA ia;
  ia.radius = s * node->radius;
  ia.height = s * node->height;
  ia.position = t.position + ePoint3(0, 0, ia.height * 0.5f);
  ia.collectAll = 1;
  ia.setNotifier(actor);
  if (eALBox* box = actor->getALBox()) ia.iterateColliders(box);
}

int eCylinderIsectGadget::CylinderActorIA::isectMesh(eTriMesh* mesh) {
  if (!isDestroyable(mesh)) return kGoOn;
  int r = kGoOn;
  if (hitBy(*this, [&] { return eCylinderIsectAction::isectMesh(mesh); }, r)) destroy(*this, mesh);
  return r;
}

int eCylinderIsectGadget::CylinderActorIA::isectCylNode(eCylNode* cyl) {
  int r = kGoOn;
  if (hitBy(*this, [&] { return eCylinderIsectAction::isectCylNode(cyl); }, r) && isDestroyable(cyl)) destroy(*this, cyl);
  return r;
}

// ---- the sphere ----

E_FEATURES(kSphereIsectFeatures)
  E_SPROP("sphereName", eSphereIsectGadget, sphereName, kNoShape),
  E_BPROP("isectOnlyDestroyable", eSphereIsectGadget, isectOnlyDestroyable, true),
  E_MSG("isectAll"),
  E_MSG("setSphere", eSphNode),
E_FEATURES_END

int eSphereIsectGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSphereIsectFeatures, self, eObject::handler);
  eSphereIsectGadget* g = static_cast<eSphereIsectGadget*>(self);
  if (msg->equals("isectAll")) {
    g->isectAll();
    return 1;
  }
  if (msg->equals("setSphere")) {
    g->node = objectAs<eSphNode>(paramOf(msg));
    return 1;
  }
  return eObject::handler(self, msg);
}

void eSphereIsectGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  node = findShape<eSphNode>(this, a, sphereName, " cant find eSphNode : %s ");
}

void eSphereIsectGadget::isectAll() {
  if (!node) {
    warn(" Node was not set. Use '%s.setSphere( Ref<eSphNode> )' or 'prop %s.sphereName'", *name, *name);
    return;
  }
  float s = 1.0f;
  const eSRP& t = shapePlace(node, s);
  SphereActorIA ia;
  ia.radius = s * node->radius;
  ia.centre = t.position;
  ia.isectOnlyDestroyable = isectOnlyDestroyable;
  ia.collectAll = 1;
  ia.setNotifier(actor);
  if (eALBox* box = actor->getALBox()) ia.iterateColliders(box);
}

int eSphereIsectGadget::SphereActorIA::isectMesh(eTriMesh* mesh) {
  if (isectOnlyDestroyable && !isDestroyable(mesh)) return kGoOn;
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectMesh(mesh); }, r)) destroy(*this, mesh);
  return r;
}

int eSphereIsectGadget::SphereActorIA::isectCylNode(eCylNode* cyl) {
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectCylNode(cyl); }, r) && isDestroyable(cyl)) destroy(*this, cyl);
  return r;
}
