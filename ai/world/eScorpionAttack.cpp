#include "ai/world/eScorpionAttack.h"

#include <algorithm>
#include <cmath>

#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/collision/eSphereResponseIA.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"

E_REGISTER(eScorpionAttack, Gadget, 0xfabff7);

eArray<Actor*> eScorpionAttack::scorpionsOnScene;

eSphereResponseIA& eScorpionAttack::_ia() {
  static eSphereResponseIA ia;
  return ia;
}

namespace {

constexpr u32 kDeadlySurfaces[] = {ePhysicProp::HURT_LAVA, ePhysicProp::KILL_WATER, ePhysicProp::GIRAFFE_WATER,
                                   ePhysicProp::HURT_GROUND, ePhysicProp::HURT_OBJECT};

ePoint3 forwardOf(const eTransform* t) { return t->getWorldSRP().rotation * ePoint3(0, -1, 0); }


}  // namespace

eQuat scorpionFacing(const ePoint3& d) {
  const eQuat yaw = quatOfRadians(ePoint3(0, 0, 1), kPiFiveDigits + std::atan2(d.x, d.y));
  const float h = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(h > 0.001f)) return yaw;
  const ePoint3 axis = (yaw * ePoint3(1, 0, 0)).normalize();
  return yaw * quatOfRadians(axis, ePI / 2 + std::atan2(-h, d.z));
}

E_FEATURES(kScorpionFeatures)
  E_MSG("start"),
  E_MSG("stop"),
  E_EVENT("die"),
  E_STATUS("isTarget"),
  E_FPROP("speed", eScorpionAttack, speed, 20.0f),
E_FEATURES_END

int eScorpionAttack::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kScorpionFeatures, self, eObject::handler);
  auto* g = static_cast<eScorpionAttack*>(self);
  if (msg->equals("start")) return g->start(), 1;
  if (msg->equals("stop")) return g->stop(), 1;
  return eObject::handler(self, msg);
}

int eScorpionAttack::eagleHandler(eObject* self, eMsg* msg) {
  if (Actor* named = objectAs<Actor>(paramOf(msg))) static_cast<eScorpionAttack*>(self)->_owner = named->getOwner();
  return -1;
}

eScorpionAttack::~eScorpionAttack() { leaveList(true); }

void eScorpionAttack::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, eagleHandler, "eagle", &Actor::_TypeInfo);
}

void eScorpionAttack::leaveList(bool everyEntry) {
  // After its end the gadget no longer knows its actor; the list still may.
  Actor* listed = actor ? actor : _listedActor;
  if (!listed) return;
  while (scorpionsOnScene.removeOrdered(listed) && everyEntry) {
  }
}

bool eScorpionAttack::getStatus(const eString& name, eObject* param) {
  if (name == "isTarget") return _isTarget;
  return Gadget::getStatus(name, param);
}

void eScorpionAttack::start() {
  _running = true;
  scorpionsOnScene.add(actor);
  _listedActor = actor;
  ePoint3 t;
  if (findTarget(t))
    _direction = (t - actor->getWorldSRP().position).normalize();
  else
    _direction = forwardOf(_owner ? static_cast<eTransform*>(_owner) : actor);
  _isTarget = true;
  _homePoint = actor->getWorldSRP().position;
  _rate = 0.5f;
}

void eScorpionAttack::stop() {
  _running = false;
  leaveList(false);
}

void eScorpionAttack::restart() {
  _running = false;
  scorpionsOnScene.empty();
}

bool eScorpionAttack::findTarget(ePoint3& out) {
  float best = kMaxTargetDistance;
  bool found = false;
  const ePoint3 me = actor->getWorldSRP().position;
  for (int i = 0; i < theMPGame.getPlayerCount(); ++i) {
    Actor* p = theMPGame.getPlayer(i);
    if (!p || !p->hasFlags(eNode::kEnabled) || p == _owner || (_owner && isActorPair(p, _owner))) continue;
    const ePoint3 at = p->getWorldSRP().position;
    const float d = (at - me).length();
    if (!(d < best) || at.z - me.z >= kMaxTargetHeight) continue;
    const ePoint3 from = me + ePoint3(0, 0, 4);
    const ePoint3 u = (at + ePoint3(0, 0, 64) - me).normalize();
    if (eALBox* box = actor->getALBox()) {
      eClosestDistanceTracer sight(0x38);
      if (sight.perform(box, from, from + u * kSightLength) < kSightClear) continue;
    }
    best = d;
    found = true;
    out = at;
  }
  return found;
}

void eScorpionAttack::flockTerms(ePoint3& sep, ePoint3& coh, ePoint3& ali) const {
  sep = coh = ali = ePoint3(0, 0, 0);
  const int count = scorpionsOnScene.length();
  if (count <= 1) return;
  const ePoint3 p = actor->getWorldSRP().position;
  for (Actor* o : scorpionsOnScene) {
    if (o == actor) continue;
    const ePoint3 d = p - o->getWorldSRP().position;
    const float d2 = d.norm();
    if (d2 < 1.0f)
      sep += d;
    else
      sep += d / d2;
    coh -= d;
    ali += forwardOf(o);
  }
  coh = (coh / static_cast<float>(count - 1)).normalize();
  ali = (ali / static_cast<float>(count - 1)).normalize();
}

void eScorpionAttack::update(eAnimate*) {
  if (!_running || !actor) return;
  eScene* scene = eScene::current();
  const float dt = scene ? scene->getPlayer().delta : 1.0f;
  const eSRP& world = actor->getWorldSRP();

  const ePoint3 step = _direction * (dt * speed * _rate);
  ePoint3 p = world.position + step;
  eSphereResponseIA& ia = _ia();
  ia.initialize(kSphereRadius, p + ePoint3(0, 0, kSphereRadius));
  ia.setNotifier(actor);
  for (u32 type : kDeadlySurfaces) ia.materials.setIfCheckMaterial(type, true);
  if (eALBox* box = actor->getALBox()) ia.iterateColliders(box);
  ia.computeResponse();
  const ePoint3 r = ia.getResponse();
  p = ePoint3(p.x + r.x, p.y + r.y, p.z);
  bool deadly = false;
  for (u32 type : kDeadlySurfaces) deadly = deadly || ia.materials.ifTouchMaterial(type);
  if (deadly) {
    eMsg die("die");
    send(actor, &die);
    if (!actor) return;  // the script ended the actor
  }

  eQuat turned;
  turned.slerp(actor->getWorldSRP().rotation, scorpionFacing(_direction), 0.15f);
  actor->setRot(turned);
  actor->setPos(p);

  ePoint3 target;
  if (findTarget(target)) {
    _isTarget = true;
    _rate *= 1.02f;
  } else {
    if (_isTarget) {
      _isTarget = false;
      _homePoint = p - actor->getWorldSRP().rotation * ePoint3(0, -64.0f * (1.0f - _rate), 0);
    }
    target = p * 0.9f + _homePoint * 0.1f;
    _rate *= 0.985f;
  }
  _rate = std::clamp(_rate, 0.35f, 1.0f);
  actor->getPlayer().setRate(0.2f * _rate + 0.8f, 0.0f);

  const ePoint3 goal = ePoint3(target.x - p.x, target.y - p.y, 0).normalize();
  ePoint3 sep, coh, ali;
  flockTerms(sep, coh, ali);
  ePoint3 steer = sep * 100.0f + coh * 0.9f + ali * 0.5f + goal;
  steer.z = 0.0f;
  const float e = std::exp(-0.55f * dt);
  _direction = (_direction * (4.0f * e) + steer * (1.0f - e)).normalize();
}
