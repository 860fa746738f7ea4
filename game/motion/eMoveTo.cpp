#include "game/motion/eMoveTo.h"

#include <algorithm>
#include <cmath>

#include "app/eApplication.h"
#include "engine/render/eObserver.h"
#include "foundation/angleUnits.h"
#include "foundation/eAxisAngle.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eMoveTo, Gadget, 0x4DE45EDF);
E_REGISTER(eGoUpAndDown, Gadget, 0x4DE45EE0);

namespace {
constinit eMoveToLink installedMoveToLink{};
}  // namespace

const eMoveToLink& moveToLink() { return installedMoveToLink; }
void setMoveToLink(const eMoveToLink& link) { installedMoveToLink = link; }

namespace {

bool endsChain(const eTransform* t) {
  const eTypeInfo* cls = t->getType();
  return (cls == &Actor::_TypeInfo || cls == &ePivot::_TypeInfo) && !t->hasFlags(eNode::kInheritTransform);
}

// The actor's local SRP that gives it the world SRP `world`.
void placeInWorld(Actor* a, const eSRP& world) {
  eTransform* frame = a->hasFlags(eNode::kInheritTransform) ? a->getParentTransform() : nullptr;
  a->setLocalSRP(frame ? world - frame->getWorldSRP() : world);
  a->dirtySphBound();
}

}  // namespace

eSRP computeWorldSRP(eTransform* t) {
  eSRP world(eCtorIDENTITY);
  for (; t; t = t->getParentTransform()) {
    world = world + t->getLocalSRP();
    if (endsChain(t)) break;
  }
  return world;
}

// ---- eMoveTo ----

E_FEATURES(kMoveToFeatures)
  E_MSG("start"),
  E_MSG("restart"),
  E_EVENT("targetReached"),
  E_EVENT("timeOut"),
  E_FPROP("initialVelocity", eMoveTo, initialVelocity, 100.0f),
  E_FPROP("endVelocity", eMoveTo, endVelocity, 0.0f),
  E_FPROP("maxTime", eMoveTo, maxTime, 50.0f),
  E_FPROP("notifyDistance", eMoveTo, notifyDistance, 20.0f),
  E_BPROP("allowOscilation", eMoveTo, allowOscilation, true),
  E_BPROP("useDistanceScale", eMoveTo, useDistanceScale, false),
  E_FPROP("moveToZOffset", eMoveTo, moveToZOffset, 50.0f),
  E_FPROP("minDistScale", eMoveTo, minDistScale, -1.0f),
E_FEATURES_END

int eMoveTo::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMoveToFeatures, self, Gadget::handler);
  auto* m = static_cast<eMoveTo*>(self);
  if (m && msg->equals("start")) {
    m->start();
    return 1;
  }
  if (m && msg->equals("restart")) {
    if (m->actor) m->actor->restart(&m->actor->getPlayer());
    return 1;
  }
  return eObject::handler(self, msg);
}

void eMoveTo::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  powerUp = installedMoveToLink.findPowerUp(this, state);
}

void eMoveTo::restart() {
  moved = active = false;
  elapsed = 0.0f;
}

eTransform* eMoveTo::chooseTarget() const {
  if (powerUp)
    if (Actor* collector = installedMoveToLink.powerUpCollector(powerUp)) return collector;
  if (Actor* hero = scriptGetHero()) return hero;
  return eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
}

void eMoveTo::start() {
  active = true;
  elapsed = 0.0f;
  eTransform* target = chooseTarget();
  initialDistance = target ? (computeWorldSRP(actor).position - target->getWorldSRP().position).length() : 0.0f;
}

void eMoveTo::reached() {
  active = false;
  sendv(actor, "targetReached");
}

float eMoveTo::shrinkWeight(float dist) const {
  if (!useDistanceScale || initialDistance <= 0.000001f) return elapsed / maxTime;
  const float radius = minDistScale > 0.0f ? minDistScale : minDistScale < 0.0f ? initialDistance : 0.0f;
  if (radius == 0.0f || dist >= radius) return 0.0f;
  const float c = std::clamp(dist / radius, 0.0f, 1.0f);
  return (1.0f - c) * (1.0f - c);
}

eQuat eMoveTo::headingOf(const ePoint3& s, const eQuat& current) {
  const float h = std::sqrt(s.x * s.x + s.y * s.y);
  if (h <= 0.001f) return current;  // a vertical step has no heading: keep it
  const int yaw = unitsOfRadians(3.14f + std::atan2(s.x, s.y));
  eQuat q(eAxisAngle(ePoint3(0, 0, 1), yaw));
  if (s.length() > 0.001f) {
    const int pitch = unitsOfRadians(1.57f + std::atan2(-h, s.z));
    q = eQuat(eAxisAngle(ePoint3(1, 0, 0), pitch)) * q;
  }
  return q;
}

void eMoveTo::update(eAnimate* player) { step(player ? player->delta : 1.0f); }

void eMoveTo::step(float dt) {
  if (!active) return;
  elapsed += dt;
  if (elapsed > maxTime) return reached();
  const float v = initialVelocity + (elapsed / maxTime) * (endVelocity - initialVelocity);
  eTransform* target = chooseTarget();
  if (!target) return;
  const eSRP& t = target->getWorldSRP();
  const ePoint3 aim = t.position + t.rotation * ePoint3(0, 0, moveToZOffset);
  const ePoint3 p = moved ? actor->getWorldSRP().position : computeWorldSRP(actor).position;
  ePoint3 d = aim - p;
  const float dist = d.length();
  if (dist != 0.0f) d = d / dist;
  if (dist < notifyDistance) return reached();
  const ePoint3 s = d * v * dt;
  if (s.length() > dist) return reached();
  const float w = shrinkWeight(dist);
  const eSRP& now = actor->getWorldSRP();
  eQuat rot;
  rot.slerp(now.rotation, headingOf(s, now.rotation), 0.1f);
  placeInWorld(actor, eSRP(rot, p + s, (1.0f - w) * now.scale));
  moved = true;
}

// ---- eGoUpAndDown ----

E_FEATURES(kGoUpAndDownFeatures)
  E_MSG("startActivity"),
  E_EVENT("stopped"),
  E_FPROP("startVelocity", eGoUpAndDown, startVelocity, 30.0f),
  E_FPROP("gravity", eGoUpAndDown, gravity, -1.0f),
  E_FPROP("maxTime", eGoUpAndDown, maxTime, 40.0f),
E_FEATURES_END

int eGoUpAndDown::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kGoUpAndDownFeatures, self, Gadget::handler);
  auto* g = static_cast<eGoUpAndDown*>(self);
  if (g && msg->equals("startActivity")) {
    g->startActivity();
    return 1;
  }
  return eObject::handler(self, msg);
}

void eGoUpAndDown::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  active = false;
  elapsed = 0.0f;
}

void eGoUpAndDown::restart() {
  active = false;
  elapsed = 0.0f;
  if (actor) startPos = actor->getWorldSRP().position;
}

void eGoUpAndDown::startActivity() {
  active = true;
  elapsed = 0.0f;
  startPos = actor->getWorldSRP().position;
}

void eGoUpAndDown::update(eAnimate* player) { step(player ? player->delta : 1.0f); }

void eGoUpAndDown::step(float dt) {
  if (!active) return;
  elapsed += dt;
  if (elapsed > maxTime) {
    active = false;
    sendv(actor, "stopped");
    return;
  }
  const float t = elapsed;
  actor->setPos(ePoint3(startPos.x, startPos.y, startPos.z + startVelocity * t + 0.5f * gravity * t * t));
  actor->dirtySphBound();
}
