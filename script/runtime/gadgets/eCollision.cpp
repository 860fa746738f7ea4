#include "script/runtime/gadgets/eCollision.h"

#include <cmath>

#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

E_REGISTER_FLAGS(eCollision, Gadget, 0x2fcff, eTypeInfo::kAbstract);
E_REGISTER_FLAGS(eCollisionPrimitive, eCollision, 0x2fc00, eTypeInfo::kAbstract);
E_REGISTER(eCollisionSphere, eCollisionPrimitive, 0x2fc01);
E_REGISTER(eCollisionCylinder, eCollisionPrimitive, 0x2fc02);
E_REGISTER(eCollisionMesh, eCollision, 0x2fc03);
E_REGISTER(eTurnCollisionOff, Gadget, 0x2fcc1);
E_REGISTER(eSetCollisionFlags, Gadget, 0x2fcc2);

namespace {

// The world placement of a node: its own for a transform, else its parent
// transform's.
const eSRP& worldOf(eNode* node) {
  return node->instanceOf(&eTransform::_TypeInfo) ? static_cast<eTransform*>(node)->getWorldSRP()
                                                  : eIsectAction::placement(node);
}

}  // namespace

// ---- eCollision ----

void eCollision::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addCollision(this);
  if (a->getNoCollisionFlags() == eNode::kNoCollision) a->setNoCollisionFlags(0);
  declaringState = s;
}

void eCollision::enter(State* entered) {
  if (entered == declaringState) inState = 1;
}

void eCollision::leave(State* left) {
  if (left == declaringState) inState = 0;
}

void eCollision::restart() {
  touchNow = touchBefore = 0;
  enabled = 1;
  inState = 0;
  hero = nullptr;
}

void eCollision::needALBox(const char* what) {
  if (!actor->getALBox()) error("%s: alBox required.", what);
}

void eCollision::update(eAnimate*) {
  if (!isActive()) return;
  const char* event = nullptr;
  if (touchBefore && !touchNow) {
    event = "heroUntouch";
    hero = nullptr;
  } else if (touchNow && touchNow != touchBefore) {
    event = "heroTouch";
  }
  touchBefore = touchNow;
  touchNow = 0;
  if (event) {
    eMsg msg{eString(event)};
    send(actor, &msg);
  }
  if (isectAlways) {
    needALBox("isectAlways");
    isectAll();
  }
}

bool eCollision::getStatus(const eString& status, eObject* param) {
  const u8 touch = touchBefore | touchNow;
  if (status == "isNormalCollision") return isActive() && (touch & kNormalContact);
  if (status == "isAttackCollision") return isActive() && (touch & kAttackContact);
  return Gadget::getStatus(status, param);
}

ePoint3 eCollision::getWorldPos() { return actor->getWorldSRP().position; }

void eCollision::hitHero(float damage) {
  Actor* target = hero ? hero : scriptGetHero();
  if (!target) return;
  actor->sendi(target, "death_type", 0);
  actor->send3f(target, "decrease_energy_position", getWorldPos());
  actor->sendi(target, "decrease_energy", static_cast<int>(std::trunc(damage)));
}

E_FEATURES(kCollisionFeatures)
  E_BPROP("heroResponse", eCollision, heroResponse, false),
  E_BPROP("canStandOn", eCollision, canStandOn, false),
  E_BPROP("isectAlways", eCollision, isectAlways, false),
  E_MSG("hitHero", eFloat),
  E_MSG("setDisabled"),
  E_MSG("setEnabled"),
  E_MSG("isect"),
  E_EVENT("heroTouch"),
  E_EVENT("heroUntouch"),
  E_STATUS("isNormalCollision"),
  E_STATUS("isAttackCollision"),
E_FEATURES_END

int eCollision::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kCollisionFeatures, self, Gadget::handler);
  eCollision* c = static_cast<eCollision*>(self);
  if (msg->equals("setEnabled")) {
    c->enabled = 1;
    return 1;
  }
  if (msg->equals("setDisabled")) {
    c->enabled = 0;
    c->touchNow = 0;
    return 1;
  }
  if (msg->equals("isect") && c->actor) {
    c->needALBox(".isect()");
    c->isectAll();
    return 1;
  }
  if (msg->equals("hitHero") && c->actor)
    if (const eFloat* damage = objectAs<eFloat>(paramOf(msg))) {
      c->hitHero(damage->value);
      return 1;
    }
  return Gadget::handler(self, msg);
}

// ---- Primitives ----

void eCollisionPrimitive::begin(Actor* a, State* s) {
  eCollision::begin(a, s);
  static const eString kDefaultBone("Kolizja");
  const eString boneName = s->getStringProp(this, "bone", kDefaultBone);
  bone = a->findNode(boneName);
  if (bone) return;
  if (boneName != kDefaultBone) error("no bone or dummy named '%s'.", *boneName);
  bone = a;
}

ePoint3 eCollisionPrimitive::getWorldPos() {
  const eSRP& w = worldOf(bone);
  ePoint3 offset(offsetX, offsetY, offsetZ);
  if (useScaling) offset = offset * w.scale;
  if (offsetInLocal) {
    ePoint3 turned;
    w.rotation.xform(turned, offset);
    offset = turned;
  }
  return w.position + offset;
}

float eCollisionPrimitive::scaled(float length) { return useScaling ? length * std::fabs(worldOf(bone).scale) : length; }

bool eCollisionPrimitive::getStatus(const eString& status, eObject* param) {
  if (status == "anyWorldCollision") return anyWorldCollision;
  return eCollision::getStatus(status, param);
}

E_FEATURES(kPrimitiveFeatures)
  FeatureDecl::sprop("bone", kPropUndelivered, nullptr),
  E_BPROP("offsetInLocal", eCollisionPrimitive, offsetInLocal, false),
  E_BPROP("useScaling", eCollisionPrimitive, useScaling, false),
  E_FPROP("offsetX", eCollisionPrimitive, offsetX, 0.0f),
  E_FPROP("offsetY", eCollisionPrimitive, offsetY, 0.0f),
  E_FPROP("offsetZ", eCollisionPrimitive, offsetZ, 0.0f),
  E_STATUS("anyWorldCollision"),
E_FEATURES_END

E_TABLE_HANDLER(eCollisionPrimitive, eCollision, kPrimitiveFeatures)

void eCollisionSphere::isectAll() {
  eSphereIsectAction query;
  query.radius = getRadius();
  query.centre = getWorldPos();
  query.collectAll = 1;
  query.testAllCollisionGadgets = 1;
  query.setNotifier(actor);
  anyWorldCollision = query.iterateColliders(actor->getALBox()) != 0;
}

void eCollisionCylinder::isectAll() {
  eCylinderIsectAction query;
  query.radius = getRadius();
  query.height = getHeight();
  query.position = getWorldPos();
  query.collectAll = 1;
  query.setNotifier(actor);
  anyWorldCollision = query.iterateColliders(actor->getALBox()) != 0;
}

E_FEATURES(kSphereFeatures)
  E_FPROP("r", eCollisionSphere, r, 10.0f),
  E_MSG("setR", eFloat),
  E_MSG("increase", eFloat),
  E_MSG("decrease", eFloat),
E_FEATURES_END

int eCollisionSphere::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSphereFeatures, self, eCollisionPrimitive::handler);
  if (!self) return eCollisionPrimitive::handler(self, msg);  // class-wide messages ("parseOption")
  float& r = static_cast<eCollisionSphere*>(self)->r;
  if (const eFloat* v = objectAs<eFloat>(paramOf(msg))) {
    if (msg->equals("setR")) {
      r = v->value;
      return 1;
    }
    if (msg->equals("increase")) {
      r += v->value;
      return 1;
    }
    if (msg->equals("decrease")) {
      r -= v->value;
      if (r < 0.0f) r = 0.0f;
      return 1;
    }
  }
  return eCollisionPrimitive::handler(self, msg);
}

E_FEATURES(kCylinderFeatures)
  E_FPROP("r", eCollisionCylinder, r, 10.0f),
  E_FPROP("h", eCollisionCylinder, h, 10.0f),
E_FEATURES_END

E_TABLE_HANDLER(eCollisionCylinder, eCollisionPrimitive, kCylinderFeatures)

// ---- Meshes ----

void eCollisionMesh::begin(Actor* a, State* s) {
  eCollision::begin(a, s);
  if (s->getBoolProp(this, "findFirst", false)) {
    mesh = static_cast<eTriMesh*>(a->findNode(&eTriMesh::_TypeInfo));
    if (!mesh) error("findFirst: no trimesh found");
  } else {
    const eString startsWith = s->getStringProp(this, "meshNameStartsWith", eString());
    const eString searched = startsWith.isEmpty() ? s->getStringProp(this, "meshName", eString()) : startsWith;
    eNode* found = startsWith.isEmpty() ? findNodeByNameAndType(a, searched, &eTriMesh::_TypeInfo)
                                        : findNodeByNameStartsWith(a, startsWith, &eTriMesh::_TypeInfo);
    if (!found)
      errorf("no trimesh named : '%s' found in actor '%s' ['%s']", *searched, *a->getFullName(),
             *a->getScriptNameForMessages());
    mesh = static_cast<eTriMesh*>(found);
  }
  const eGeoSet* geo = mesh->getGeoSet();
  if (geo && geo->computeNumTris() > 1 && !geo->getABArray()) error("mesh '%s' has no ABB tree.", *mesh->getName());
  mesh->setRefByChecker(true);

  // The mesh's broadphase box becomes the actor's: the actor's box follows
  // the actor, so a new one reaches from the actor over the whole mesh box.
  eALBox* meshBox = mesh->getALBox();
  if (!meshBox) return;
  const eBox3 b = meshBox->getBounds();
  mesh->setALBox(nullptr);
  const ePoint3 centre = (b.min + b.max) * 0.5f;
  if (eALBox* own = a->getALBox()) {
    own->setPos(centre);
    return;
  }
  const ePoint3 p = a->getWorldSRP().position;
  ePoint3 half;
  for (int axis = 0; axis < 3; ++axis)
    half[axis] = (b.max[axis] - b.min[axis]) * 0.5f + std::fabs(centre[axis] - p[axis]);
  new eALBox(a, eBox3(centre - half, centre + half));
}

void eCollisionMesh::end(Actor* a, State* s) {
  if (mesh) mesh->setRefByChecker(false);
  eCollision::end(a, s);
}

void eCollisionMesh::restart() {
  eCollision::restart();
  if (mesh) mesh->setRefByChecker(true);
}

int eCollisionMesh::isect(eIsectAction& query) {
  if (!mesh) return eIsectAction::kGoOn;
  // The query walks the mesh only while the checker mark is off.
  mesh->setRefByChecker(false);
  const int r = query.isectMeshChecker(this);
  mesh->setRefByChecker(true);
  return r;
}

E_FEATURES(kMeshFeatures)
  FeatureDecl::bprop("findFirst", kPropUndelivered, false),
  FeatureDecl::sprop("meshName", kPropUndelivered, nullptr),
  FeatureDecl::sprop("meshNameStartsWith", kPropUndelivered, nullptr),
E_FEATURES_END

E_TABLE_HANDLER(eCollisionMesh, eCollision, kMeshFeatures)

// ---- Switches ----

void eTurnCollisionOff::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  turnCollisionOff(a, true, false);
}

void eSetCollisionFlags::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->setNoCollisionFlags(static_cast<u32>(flags));
}

E_FEATURES(kSetCollisionFlagsFeatures)
  E_ICONST("NO_CAMERA_ST", 8),
  E_ICONST("NO_CAMERA", 16),
  E_ICONST("NO_HERO", 32),
  E_ICONST("NO_ENEMY", 64),
  E_ICONST("NO_OTHERS", 128),
  E_ICONST("NO_COLLIDE", 255),
  E_ICONST("ALL", 0),
  E_IPROP("flags", eSetCollisionFlags, flags, 0),
E_FEATURES_END

E_TABLE_HANDLER(eSetCollisionFlags, Gadget, kSetCollisionFlagsFeatures)
