#include "game/physics/ePushableObject.h"

#include <cmath>
#include <iostream>

#include "app/eMPGame.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/physics/eBasePhysics.h"
#include "game/collision/checkers.h"
#include "game/hero/eHistory.h"
#include "game/base/physicsMath.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/physics/ePushPhysics.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NodeRefLinker.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(ePushableObject, Gadget, 0x20831);

namespace {

const ePoint3 kZero{0, 0, 0};
// How far above its ground the base may be and still stand on it, besides
// the slope's lift below.
constexpr float kRestingGap = 1.0f;

// How far above a slope of normal z nz the response leaves the base of an
// object of radius R: its sphere, centred on the base, rests R from the plane.
float slopeLift(float R, float nz) { return nz > 0.0f ? R * (1.0f - nz) / nz : 0.0f; }

}  // namespace

ePoint3 unitKeep(const ePoint3& v, ePoint3& last) {
  if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f) last = v.normalize();
  return last;
}

E_FEATURES(kPushableFeatures)
  E_FPROP("cylinder.r", ePushableObject, cylinderR, 100.0f),
  E_FPROP("cylinder.h", ePushableObject, cylinderH, 100.0f),
  E_FPROP("sideLimit", ePushableObject, sideLimit, 15.0f),
  E_FPROP("sideOffset1", ePushableObject, sideOffset1, 0.0f),
  E_FPROP("sideOffset2", ePushableObject, sideOffset2, 0.0f),
  E_IPROP("numHandles", ePushableObject, numHandles, 0),
  E_BPROP("canPush", ePushableObject, canPush, true),
  E_BPROP("canDrag", ePushableObject, canDrag, true),
  E_BPROP("canRotate", ePushableObject, canRotate, false),
  E_BPROP("canBeLinked", ePushableObject, canBeLinked, true),
  E_SPROP("arrowName", ePushableObject, arrowName, ""),
  E_BPROP("canDetachByJumping", ePushableObject, canDetachByJumping, false),
  E_BPROP("takeEndPtFromAnim", ePushableObject, takeEndPtFromAnim, false),
  E_BPROP("copyAnimationFromProxy", ePushableObject, copyAnimationFromProxy, false),
  E_BPROP("autoContinue", ePushableObject, autoContinue, false),
  E_FPROP("holdOfs", ePushableObject, holdOfs, 0.0f),
  E_BPROP("disableMoving", ePushableObject, disableMoving, false),
  E_FPROP("gravity", ePushableObject, gravity, 0.0f),
  E_BPROP("doNotInheritParentPos", ePushableObject, doNotInheritParentPos, false),
  E_FPROP("radiusCollision", ePushableObject, radiusCollision, 70.0f),
  E_FPROP("offsetCollisionZ", ePushableObject, offsetCollisionZ, 120.0f),
  E_EVENT("startPush"),
  E_EVENT("endPush"),
  E_EVENT("startSnd"),
  E_EVENT("endSnd"),
  E_EVENT("pushStarted"),
  E_MSG("register"),
  E_MSG("unregister"),
  E_MSG("detachMe"),
  E_MSG("putAtEndPt"),
  E_SIMPLE_PROC("isWallResponse", ePushableObject, isWallResponse),
  E_SIMPLE_PROC("isEndPtReached", ePushableObject, isEndPtReached),
  E_SIMPLE_PROC("isFalling", ePushableObject, isFalling),
  E_SIMPLE_PROC("isFallVertical", ePushableObject, isFallVertical),
  E_SIMPLE_PROC("isStable", ePushableObject, isStable),
  E_SIMPLE_PROC("isSide2Choosen", ePushableObject, isSide2Choosen),
  E_SIMPLE_PROC("resetPrevGeo", ePushableObject, resetPrevGeo),
  E_SIMPLE_PROC("checkWorldCollision", ePushableObject, checkWorldCollisionP),
E_FEATURES_END

int ePushableObject::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPushableFeatures, self, eObject::handler);
  ePushableObject* g = static_cast<ePushableObject*>(self);
  if (msg->equals("register")) {
    g->registerWithManagers();
    return 1;
  }
  if (msg->equals("unregister")) {
    g->unregisterFromManagers();
    return 1;
  }
  if (msg->equals("detachMe")) {
    g->detachMe();
    return 1;
  }
  if (msg->equals("putAtEndPt")) {
    g->putAtEndPt();
    return 1;
  }
  return eObject::handler(self, msg);
}

ePushableObject::ePushableObject() = default;
ePushableObject::~ePushableObject() = default;

// ---- Life ----

void ePushableObject::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eALBox* box = a->getALBox();
  if (!box) error("Unable to create eALBox:ENTRY - no source ALBox.\nuse prop misc.sphere.r or CollisionMesh\n");

  arrowXform = nullptr;
  if (!arrowName.isEmpty()) {
    eNode* node = a->findNode(arrowName);
    arrowXform = objectAs<eTransform>(node);
    if (!arrowXform && NodeRefLinker::_LinkMode == 0) error("arrowXform '%s' not found.", *arrowName);
    if (arrowXform) arrowXform->setSRPCtrl(nullptr);
  }

  if (eScene* scene = eScene::current()) {
    AxisListEntryRequest* request = new AxisListEntryRequest;  // the manager's queue holds it
    request->creator = this;
    request->entryNode = a;
    request->bounds = box->getBounds();
    scene->getCollisionMgr().createAxisListEntry(request);
  }

  for (int i = 0; i < kPlayers; ++i) {
    Actor* hero = i < theMPGame.viewportCount ? theMPGame.getPlayer(i) : nullptr;
    powerUpManagers[i] = hero ? static_cast<ePowerUpManager*>(hero->findGadget(&ePowerUpManager::_TypeInfo)) : nullptr;
  }

  if (takeEndPtFromAnim) takeEndPointFromParent();

  eTransform* parent = a->getParentTransform();
  eSRP initial = a->getInitialSRP();
  if (parent) eSRP::concat(initial, parent->getWorldSRP(), a->getInitialSRP());
  a->setInitialSRP(initial);
  a->setLocalSRP(initial);
  a->setWorldSRP(initial);
  a->setFlags(ePivot::kSRPInheritance, false);

  initialRotation = a->getLocalSRP().rotation;
  if (!takeEndPtFromAnim) endPt = a->getLocalSRP().position;
  settleAtStart();
}

void ePushableObject::takeEndPointFromParent() {
  eTransform* parent = actor->getParentTransform();
  eCtrl<eSRP>* ctrl = parent ? parent->getSRPCtrl() : nullptr;
  const char* parentName = parent ? *parent->getName() : "(none)";
  if (!ctrl) {
    std::cout << ered << "WARNING: " << parentName << ": _takeEndPtFromAnim: no animation" << enormal << eendl;
    takeEndPtFromAnim = false;
    return;
  }
  if (!objectAs<eSRPCombineCtrl>(ctrl))
    error("%s: need eSRPCombineCtrl (got %s).", parentName, ctrl->getType()->getName());
  eSRPCombineCtrl* combine = static_cast<eSRPCombineCtrl*>(ctrl);
  const ePoint3 end = combine->posCtrl ? combine->posCtrl->getValue(1000000000.0f) : kZero;
  endPt = parent->getWorldSRP() * end;
  if (copyAnimationFromProxy) {
    actor->setSRPCtrl(ctrl);
    parent->setSRPCtrl(nullptr);
  }
}

void ePushableObject::settleAtStart() {
  ePoint3 p = actor->getInitialSRP().position;
  computeResponse(p, nullptr, 0.0f, kZero);
  eSRP initial = actor->getInitialSRP();
  initial.position = p;
  actor->setInitialSRP(initial);
  setPosRot(p, initial.rotation);
}

void ePushableObject::restart() {
  linked = pushing = wallResponse = endPtReached = fallVertical = falling = noGround = false;
  linkedPhysics = nullptr;
  prevGeo = nullptr;
  velocity = kZero;
  hideArrow();
}

void ePushableObject::hideArrow() {
  if (arrowXform) arrowXform->setFlags(eNode::kVisible, false);
}

// ---- The push physics' side ----

void ePushableObject::linkedToPhysics(ePushPhysics* physics) {
  if (linked) return;
  sendv(actor, "startPush");
  linked = true;
  wallResponse = stable = falling = fallVertical = noGround = false;
  velocity = kZero;
  linkedPhysics = physics;
}

void ePushableObject::unlinkedFromPhysics() {
  linked = false;
  setPushing(false);
  sendv(actor, "endPush");
  hideArrow();
}

void ePushableObject::setPushing(bool on) {
  if (pushing == on) return;
  pushing = on;
  sendv(actor, on ? "startSnd" : "endSnd");
}

void ePushableObject::detachMe() {
  if (linkedPhysics && linked) linkedPhysics->detachPushable();
}

void ePushableObject::putAtEndPt() {
  actor->setPos(endPt);
  actor->dirtySphBound();
}

void ePushableObject::registerWithManagers() {
  for (ePowerUpManager* m : powerUpManagers)
    if (m) m->registerPushable(this);
}

void ePushableObject::unregisterFromManagers() {
  for (ePowerUpManager* m : powerUpManagers)
    if (m) m->unregisterPushable(this);
}

bool ePushableObject::checkHeroAlignment(Actor* hero, ePushPhysics* physics) {
  if (!canBeLinked || !hero || !physics) return false;
  std::cout << "checkHeroAlignment" << eendl;
  const ePoint3 at = actor->getWorldSRP().position;
  const ePoint3 d = at - hero->getLocalSRP().position;
  eHistory* history = static_cast<eHistory*>(hero->findGadget(&eHistory::_TypeInfo));
  const ePoint3 v = history ? history->motionV : kZero;
  if (unitOrZero(v) % unitOrZero(d) <= 0.0f) return false;
  const ePoint3 u = unitOrZero(d);
  const ePoint3 contact = at - ePoint3(u.x, u.y, 0) * cylinderR;
  const float away[2] = {-d.x, -d.y};
  physics->setRotationAndContactPt(buildYawQuatFromDir2D(away), contact);
  return true;
}

void ePushableObject::setPosRot(const ePoint3& position, const eQuat& rotation) {
  eSRP local = actor->getLocalSRP();
  local.position = position;
  local.rotation = rotation;
  actor->setLocalSRP(local);
  eSRP world = actor->getWorldSRP();
  world.position = position;
  world.rotation = rotation;
  actor->setWorldSRP(world);
  actor->dirtySphBound();
  if (eALBox* box = actor->getALBox()) box->setPos(position);
}

float ePushableObject::getDistFromInitialPosTo(const ePoint3& p) const {
  return (p - actor->getInitialSRP().position).length();
}

// ---- Collision ----

ePoint3 ePushableObject::computeResponse(ePoint3& position, Actor* ignore, float step, const ePoint3& v) {
  if (takeEndPtFromAnim) return kZero;
  const float R = cylinderR;
  wallResponse = false;
  eALBox* box = actor->getALBox();
  const ePoint3 p0 = position;

  // The flag sweep: walls and edges reach processResponseItem.
  static eSphereResponseIA flags;
  flags.setResponseItemProcessor(this);
  flags.setNoCollideMask(0xA0);
  flags.ignoredNode = ignore;
  flags.materials.setIfCheckMaterial(ePhysicProp::GIRAFFE_WATER, false);
  flags.initialize(R, position + ePoint3(0, 0, R));
  flags.iterateColliders(box);

  // The response, of a sphere centred on the base.
  static eSphereResponseIA sweep;
  sweep.setNoCollideMask(0xA0);
  sweep.ignoredNode = ignore;
  sweep.materials.setIfCheckMaterial(ePhysicProp::GIRAFFE_WATER, false);
  sweep.initialize(R, position);
  sweep.iterateColliders(box);
  sweep.computeResponse();
  ePoint3 r = sweep.getResponse();
  position.z -= R;

  if (groundNormal.z > 0.999f && !falling) r.x = r.y = 0.0f;
  const ePoint3 ur = unitOrZero(r);
  if (ur % unitOrZero(v) > 0.0f && length2D(r) > 0.5f && !falling && ur.z < 0.72f) {
    falling = true;
    velocity = v;
  }

  if (r.norm() > 0.000001f) {
    position += r;
    r.z += R;
    const float m = std::max(v.length(), 3.0f) * step;
    ePoint3 d = position - p0;
    if (d.length() > m) {
      d = d.normalize() * m;
      position = (noGround && d.z < 0.0f) ? p0 : p0 + d;
    }
  } else {
    position.z += R;
  }
  return r;
}

void ePushableObject::processResponseItem(eResponseItem* item) {
  if (noGround) wallResponse = true;
  if (item->normal.z < 0.45f && std::fabs(item->distance) > 50.0f) {
    wallResponse = true;
    if (item->normal.z < 0.1f && pushing) falling = true;
  }
}

bool ePushableObject::checkWorldCollision(ePoint3 position, ePoint3 offset, Actor* ignore) {
  if (takeEndPtFromAnim) return false;
  eCylinderIsectAction c;
  c.radius = cylinderR;
  c.height = cylinderH;
  c.position = position + offset + ePoint3(0, 0, cylinderH / 2.0f + 120.0f);
  c.collectAll = 1;
  c.ignoredNode = ignore;
  c.setNoCollideMask(0xA0);
  return c.iterateColliders(actor->getALBox()) != 0;
}

bool ePushableObject::checkWorldCollisionP() {
  eSphereIsectAction s;
  s.radius = radiusCollision;
  s.centre = actor->getWorldSRP().position + ePoint3(0, 0, offsetCollisionZ);
  s.collectAll = 1;
  s.setNotifier(actor);
  s.setNoCollideMask(0xE0);
  s.testAllCollisionGadgets = 1;
  return s.iterateColliders(actor->getALBox()) != 0;
}

// ---- The object's own physics ----

void ePushableObject::update(eAnimate*) {
  if (takeEndPtFromAnim || !actor) return;
  if (velocity.norm() == 0.0f && !pushing) {
    updatePosFromLinkedObject();
    return;
  }
  ePoint3 position = actor->getLocalSRP().position;

  eVerticalTrace probe;
  probe.setPtFromToRef(position, -60.0f, 1128.0f, 50.0f);
  probe.skipWaterGround = true;
  probe.iterateColliders(actor->getALBox());
  eGeometry* ground = probe.getGroundGeo();
  noGround = ground == nullptr;
  if (noGround) {
    wallResponse = true;
    groundNormal = kZero;
  } else {
    groundNormal = probe.groundNormal.z < 0.0f ? -probe.groundNormal : probe.groundNormal;
  }
  if (gravity == 0.0f && !noGround) {
    followGround(ground);
    return;
  }

  const float dt = eBasePhysics::sceneStep();
  const ePoint3 n = groundNormal;
  const ePoint3 G(0, 0, -gravity);
  // Ground the probe finds below the base (it looks 60 down) is reached by
  // falling on: only ground the base stands on holds the object up. (Sliding
  // on ground still below, the object stops in mid-air once its velocity
  // dies, as nothing moves a resting object.) On a slope the response's
  // sphere keeps the base R (1 - cos a) / cos a above the ground.
  const bool resting = !noGround && position.z - probe.groundPoint.z <= kRestingGap + slopeLift(cylinderR, n.z);
  if (resting) velocity -= n * (n % velocity);
  const ePoint3 F = -unitOrZero(velocity) * (1.0f + 0.025f * velocity.length());
  const ePoint3 g = unitOrZero(G);
  const ePoint3 S = (g - n * (n % g)) * (gravity * std::fabs(n.z));

  if (std::fabs(n.z) > 0.9f) {
    const float k = fallVertical ? 0.9f : 0.99f;
    velocity.x *= k;
    velocity.y *= k;
  }
  if (noGround) fallVertical = true;

  if (std::fabs(n.z) < 0.1f || !resting) {
    const ePoint3 u = unitOrZero(velocity);
    const ePoint3 drag(velocity.x * velocity.x * u.x, velocity.y * velocity.y * u.y, velocity.z * velocity.z * u.z);
    velocity += (G - drag * 0.002f) * dt;
  } else {
    const ePoint3 w1 = velocity + S * dt;
    const ePoint3 w2 = w1 + F * dt;
    velocity = w2 % w1 < 0.0f ? kZero : w2;
  }
  if (length2D(velocity) < 1.0f && std::fabs(n.z) > 0.9f && !noGround) falling = false;

  position += velocity * dt;
  computeResponse(position, nullptr, dt, velocity);
  setPosRot(position, actor->getLocalSRP().rotation);
  followGround(ground);
}

void ePushableObject::followGround(eGeometry* ground) {
  if (!ground) return;
  if (ground != prevGeo) {
    prevGeo = ground;
    prevGeoPos = eIsectAction::placement(ground).position;
    return;
  }
  updatePosFromLinkedObject();
}

void ePushableObject::updatePosFromLinkedObject() {
  if (!prevGeo) return;
  const ePoint3 at = eIsectAction::placement(prevGeo).position;
  const ePoint3 moved = at - prevGeoPos;
  prevGeoPos = at;
  if (moved.norm() == 0.0f) return;
  setPosRot(actor->getLocalSRP().position + moved, actor->getLocalSRP().rotation);
}
