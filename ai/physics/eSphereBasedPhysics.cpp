#include "ai/physics/eSphereBasedPhysics.h"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "engine/anim/eAnimate.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/collision/eSphereResponseIA.h"
#include "script/runtime/Actor.h"

E_REGISTER(eSphereBasedPhysics, Gadget, 0xfabff1);

namespace {

constexpr float kRollDegToRad = 0.017453292f;
constexpr float kStepsPerDegree = 182.04445f;  // 65536 / 360

eSphereBasedPhysics* sphereOf(eObject* self) { return static_cast<eSphereBasedPhysics*>(self); }

// The part of v perpendicular to the unit n.
ePoint3 tangential(const ePoint3& v, const ePoint3& n) { return v - n * (v % n); }

}  // namespace

E_FEATURES(kSphereBodyFeatures)
  E_EVENT("splash"),
  E_EVENT("finishedPhysic"),
  E_EVENT("contact"),
  E_FPROP("radius", eSphereBasedPhysics, radius, 32.0f),
  E_FPROP("gravityFactor", eSphereBasedPhysics, gravityFactor, 2.0f),
  E_FPROP("displacementFactor", eSphereBasedPhysics, displacementFactor, 2.4f),
  E_FPROP("dumpFactor", eSphereBasedPhysics, dumpFactor, 0.6f),
  E_FPROP("collisionOffset.x", eSphereBasedPhysics, collisionOffset.x, 0.0f),
  E_FPROP("collisionOffset.y", eSphereBasedPhysics, collisionOffset.y, 0.0f),
  E_FPROP("collisionOffset.z", eSphereBasedPhysics, collisionOffset.z, 0.0f),
  E_FPROP("coeffRestitution", eSphereBasedPhysics, coeffRestitution, 0.5f),
  E_FPROP("frictionImpulse", eSphereBasedPhysics, frictionImpulse, 0.08f),
  E_FPROP("rotationAttenuation", eSphereBasedPhysics, rotationAttenuation, 0.3f),
  E_FPROP("rotationEnergyLoss", eSphereBasedPhysics, rotationEnergyLoss, 0.0f),
  E_EVENT("fallInInfinity"),
  E_BPROP("notifyContact", eSphereBasedPhysics, notifyContact, false),
  E_BPROP("enableRotation", eSphereBasedPhysics, enableRotation, true),
  E_MSG("start"),
  E_MSG("stop"),
  E_IPROP("numQuants", eSphereBasedPhysics, numQuants, 8),
E_FEATURES_END

int eSphereBasedPhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSphereBodyFeatures, self, eObject::handler);
  if (msg->equals("start")) {
    sphereOf(self)->_active = true;
    return 1;
  }
  if (msg->equals("stop")) {
    sphereOf(self)->_active = false;
    return 1;
  }
  return eObject::handler(self, msg);
}

eSphereResponseIA& eSphereBasedPhysics::ia() {
  static eSphereResponseIA shared;
  return shared;
}

eQuat eSphereBasedPhysics::rollQuat(const ePoint3& axis, float degrees) {
  const ePoint3 a = axis.normalize();
  if (a.norm() == 0.0f) return eQuat::identityQuat;
  // Through 64 bits, so that a long roll wraps instead of overflowing.
  const auto k = static_cast<int32_t>(static_cast<int64_t>(degrees * kStepsPerDegree));
  return eQuat(eAxisAngle(a, k, true));
}

void eSphereBasedPhysics::raise(const char* event) {
  eMsg m{eString(event)};
  send(actor, &m);
}

void eSphereBasedPhysics::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  // A pool's projectiles begin before the collision manager gives them
  // their boxes: the box is required from the first update on.
}

void eSphereBasedPhysics::restart() {
  _velocity = ePoint3(0, 0, 0);
  const float z = eRnd::ranf(), y = eRnd::ranf(), x = eRnd::ranf();
  _rollAxis = ePoint3(x, y, z).normalize();
  _rollAngle = 0.0f;
  _contactRotation = eQuat::identityQuat;
  _inWater = _active = _floating = false;
  _spinFactor = 1.0f;
  if (actor) {
    // The body moves in world values from now on: its local values are
    // taken as world values, at every restart alike.
    actor->setFlags(ePivot::kSRPInheritance, false);
    actor->dirtySphBound();
  }
  _inContact = false;
}

ePoint3 eSphereBasedPhysics::integrate(ePoint3 position, float h) {
  _velocity.z -= gravityFactor * h;
  return position + _velocity * h;
}

void eSphereBasedPhysics::moveActor(const ePoint3& p) {
  actor->setPos(p);
  actor->dirtySphBound();
}

ePoint3 eSphereBasedPhysics::sweep(const ePoint3& P0, const ePoint3& P1, ePoint3& P, bool& touchedWater) {
  using Prop = ePhysicProp;
  P = P0;
  touchedWater = false;
  const ePoint3 D = P1 - P0;
  float L = D.length();
  if (L > kSweepLimit) {
    std::cout << "skipping collision check: direction: " << D << eendl;
    return ePoint3(0, 0, 0);
  }
  const float s = 1.5f * radius;
  if (!(s > 0.0f)) return ePoint3(0, 0, 0);
  const ePoint3 dir = D.normalize();
  const ePoint3 offset = actor->getLocalSRP().rotation * collisionOffset;
  eSphereResponseIA& q = ia();
  ePoint3 R(0, 0, 0);
  do {
    const float step = L > s ? s : L;
    P += dir * step;
    L -= step;
    q.initialize(radius, P + offset);
    q.setNotifier(actor);
    q.setNoCollideMask(0xC0);
    q.materials.setIfCheckMaterial(Prop::KILL_WATER, true);
    q.materials.setIfCheckMaterial(Prop::GIRAFFE_WATER, true);
    q.iterateColliders(actor->getALBox());
    touchedWater = touchedWater || q.materials.ifTouchMaterial(Prop::KILL_WATER) ||
                   q.materials.ifTouchMaterial(Prop::GIRAFFE_WATER);
    q.computeResponse();
    R = q.getResponse();
  } while (R.length() <= kContact && L > 0.0f);
  P += R;
  moveActor(P);
  return R;
}

void eSphereBasedPhysics::respond(const ePoint3& R, const ePoint3& P) {
  const ePoint3 n = R.normalize();
  ePoint3 v = _velocity;
  _rollAxis = (v.normalize() ^ n).normalize();
  _contactRotation = actor->getWorldSRP().rotation;
  _rollAngle = 0.0f;
  // Restitution of the normal part; j < 0 for a body moving into the surface.
  const float j = (1.0f + coeffRestitution) * (v % n);
  v = v - n * j;
  // Friction slows the sliding and never reverses it.
  const ePoint3 t = tangential(v, n).normalize();
  v = v + t * (frictionImpulse * j);
  if (tangential(v, n).normalize() % t < 0.0f) v = v - tangential(v, n);
  _velocity = v;
  responseCollision(R, P);
  if (_inWater) {
    _velocity = _velocity * 0.5f;
  } else {
    const ePoint3 u = _velocity.normalize();
    _velocity = _velocity * (dumpFactor * (1.0f + 0.5f * (1.0f - n % u)));
  }
}

void eSphereBasedPhysics::update(eAnimate* player) {
  if (!_active || !actor) return;
  if (!actor->getALBox()) error("need eALBox...");
  eScene* scene = eScene::current();
  const float delta = scene ? scene->getPlayer().delta : (player ? player->delta : 1.0f);
  const ePoint3 P0 = actor->getLocalSRP().position;

  // Substeps.
  int n = static_cast<int>((static_cast<float>(numQuants) + 0.1f) * delta);
  if (n <= 0) n = 1;
  const float h = delta / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    calcLoads(static_cast<float>(i + 1) / static_cast<float>(n), h, n);
    moveActor(integrate(actor->getLocalSRP().position, h));
  }
  const ePoint3 P1 = actor->getLocalSRP().position;

  ePoint3 P;
  bool touchedWater = false;
  const ePoint3 R = sweep(P0, P1, P, touchedWater);

  // Water entry.
  if (touchedWater && !_inWater) {
    _waterLevel = P.z - radius;
    _velocity = _velocity * 0.7f;
    raise("splash");
    if (!_active) return;
    _bobPhase = 0.0f;
    _inWater = true;
  }

  _inContact = R.length() > kContact;
  if (_inContact) {
    respond(R, P);
    if (testIdleCondition()) {
      raise("finishedPhysic");
      _active = false;
    }
    if (notifyContact) raise("contact");
  }

  if (_inWater) {
    if (P.z > _waterLevel && _velocity.z > 0.0f) _floating = true;
    if (_floating) {
      const float phi = _bobPhase * kRollDegToRad;
      P.z = _waterLevel + 0.5f * radius * std::cos(phi) * std::exp(-0.15f * phi);
      if (_bobPhase < 30.0f) P.z += 0.5f * radius * (1.0f - _bobPhase / 30.0f);
      _bobPhase += 10.0f * delta;
      _velocity = ePoint3(0, 0, 0);
    } else {
      const float k = std::exp(-0.1f * delta);
      _velocity.x *= k;
      _velocity.y *= k;
      _velocity.z = _velocity.z * k + displacementFactor * delta;
    }
  }
  moveActor(P);

  if (_active && enableRotation) {
    float w = _velocity.length();
    w = w < 4.0f ? 4.0f : (w > 45.0f ? 45.0f : w);
    if (rotationEnergyLoss != 0.0f)
      _spinFactor *= std::exp(-(rotationEnergyLoss / 1000.0f) * (player ? player->delta : delta));
    _rollAngle += delta * _spinFactor * rotationAttenuation * w;
    actor->setRot(rollQuat(_rollAxis, _rollAngle) * _contactRotation);
    actor->dirtySphBound();
  }

  if (_velocity.z < kFallLimit) raise("fallInInfinity");
}
