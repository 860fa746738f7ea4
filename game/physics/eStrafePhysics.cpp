#include "game/physics/eStrafePhysics.h"

#include <algorithm>
#include <cmath>

#include "foundation/angleUnits.h"
#include "foundation/eGeom.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/base/physicsMath.h"
#include "game/projectiles/eEggTarget.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eStrafeTarget, Gadget, 0xba2dff2);

E_FEATURES(kStrafeTargetFeatures)
  E_MSG("acquireRotation"),
  E_MSG("activate"),
  E_MSG("deactivate"),
  E_STATUS("isActive"),
  E_BPROP("constrain", eStrafeTarget, constrain, true),
  E_FPROP("actorYawStep", eStrafeTarget, actorYawStep, 90.0f),
E_FEATURES_END

int eStrafeTarget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kStrafeTargetFeatures, self, eObject::handler);
  eStrafeTarget* g = static_cast<eStrafeTarget*>(self);
  if (msg->equals("acquireRotation")) {
    if (g->actor) g->reference = g->actor->getWorldSRP().rotation;
    return 1;
  }
  if (msg->equals("activate") || msg->equals("deactivate")) {
    g->isActive = msg->equals("activate");
    return 1;
  }
  return eObject::handler(self, msg);
}

int eStrafeTarget::strafeCenterListener(eObject* self, eMsg* msg) {
  static_cast<eStrafeTarget*>(self)->centre = objectAs<eEggTarget>(paramOf(msg));
  return -1;
}

void eStrafeTarget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, strafeCenterListener, "strafe_center", &eEggTarget::_TypeInfo);
}

bool eStrafeTarget::getStatus(const eString& name, eObject* param) {
  if (name == "isActive") return isActive;
  return Gadget::getStatus(name, param);
}

void eStrafeTarget::restart() {
  centre = nullptr;
  isActive = false;
}

eQuat eStrafeTarget::getStrafeRotation(float dt) {
  if (constrain) return actor ? actor->getInitialSRP().rotation : reference;
  if (!centre || !actor) return reference;
  const eSRP& world = actor->getWorldSRP();
  const ePoint3 forward = world.rotation * ePoint3(0, -1, 0);
  const float current = kDegreesPerRadian * std::atan2(forward.x, forward.y) + 180.0f;
  const ePoint3 d = centre->getTargetPos() - world.position;
  const float wanted = kDegreesPerRadian * std::atan2(d.x, d.y) + 180.0f;
  float diff = wanted - current;
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  const float step = actorYawStep * dt;
  diff = std::fmax(-step, std::fmin(step, diff));
  reference = quantizedYaw(current + diff);
  return reference;
}

// ---- Strafe physics ----

E_REGISTER(eStrafePhysics, ePhysics, 0x2dff2);
E_REGISTER(eStrafeJumpPhysics, eJumpPhysics, 0xa2dff2);

E_FEATURES(kStrafePhysicsFeatures)
  E_BPROP("useDummy", eStrafePhysics, useDummy, true),
  E_FPROP("velocity", eStrafePhysics, velocity, 15.0f),
  E_FPROP("floatVelocity", eStrafePhysics, floatVelocity, 2.0f),
  E_BPROP("useFluentMode", eStrafePhysics, useFluentMode, false),
  E_FPROP("directionYawVel", eStrafePhysics, directionYawVel, 3.0f),
  E_FPROP("dirChangedMaxTime", eStrafePhysics, dirChangedMaxTime, 10.0f),
  E_FPROP("targetingRotInterpFactor", eStrafePhysics, targetingRotInterpFactor, 0.15f),
  E_STATUS("moveForward"),
  E_STATUS("moveBackward"),
  E_STATUS("moveLeft"),
  E_STATUS("moveRight"),
  E_STATUS("moveStandby"),
E_FEATURES_END

E_TABLE_HANDLER(eStrafePhysics, eBasePhysics, kStrafePhysicsFeatures)

void eStrafePhysics::begin(Actor* a, State* s) {
  ePhysics::begin(a, s);
  strafeTarget = static_cast<eStrafeTarget*>(a->findGadget(&eStrafeTarget::_TypeInfo));
  if (!strafeTarget) error("no eStrafeTarget found.");
  moveBits = 0;
}

void eStrafePhysics::restart() {
  eBasePhysics::restart();
  acquireActorYaw();
  dirChangedTime = 0.0f;
}

bool eStrafePhysics::getStatus(const eString& name, eObject* param) {
  if (name == "moveForward") return moveBits & kForward;
  if (name == "moveBackward") return moveBits & kBackward;
  if (name == "moveLeft") return moveBits & kLeft;
  if (name == "moveRight") return moveBits & kRight;
  if (name == "moveStandby") return moveBits == 0;
  return ePhysics::getStatus(name, param);
}

float eStrafePhysics::computeStickYaw() const {
  const ePoint3& s = pad->getLeftStick();
  return std::atan2(s.x, -s.y) * kDegreesPerRadian;
}

void eStrafePhysics::acquireActorYaw() {
  if (!actor) return;
  const ePoint3 v = actor->getLocalSRP().rotation * ePoint3(0, 1, 0);
  runYaw = std::atan2(v.x, v.y) * kDegreesPerRadian;
}

ePoint3 eStrafePhysics::computeFulentTranslation(float dt) {
  if (!pad->isOutSideDeadZone()) return {0, 0, 0};
  const float k = dirChangedMaxTime > 0.0f ? std::clamp(dirChangedTime / dirChangedMaxTime, 0.0f, 1.0f) : 1.0f;
  const float speed = velocity * ease(k, 0.5f, 0.5f);
  runYaw = std::fmod(runYaw, 360.0f);
  float diff = std::fmod(computeStickYaw(), 360.0f) - runYaw;
  if (diff < -180.0f) diff += 360.0f;
  if (diff > 180.0f) diff -= 360.0f;
  const float turn = directionYawVel * dt;
  runYaw += std::clamp(diff, -turn, turn);
  return quantizedYaw(runYaw) * ePoint3(0, -speed * dt, 0);
}

ePoint3 eStrafePhysics::padResponse() {
  const float dt = frameStep;
  // The stick in the hero's frame.
  const float camYaw = std::atan2(pad->viewDir.x, pad->viewDir.y) + ePI;
  ePoint3 s;
  rotateZ(s, pad->getLeftStick(), computeYaw(actor->getLocalSRP().rotation) - camYaw);
  const int old = moveBits;
  moveBits = 0;
  const float z = pad->getDeadZone();
  if (pad->isOutSideDeadZone()) {
    if (s.x > z) moveBits |= kRight;
    if (s.x < -z) moveBits |= kLeft;
    if (s.y < -z) moveBits |= kForward;
    if (s.y > z) moveBits |= kBackward;
  }
  float drift = 0.0f;
  if ((moveBits & (kRight | kLeft)) && (moveBits & (kForward | kBackward))) {
    moveBits &= ~(kForward | kBackward);
    drift = s.y;
  }
  ePoint3 t(0, 0, 0);
  if (useFluentMode) {
    dirChangedTime += dt;
    const int both = old | moveBits;
    const bool reversed = (both & 3) == 3 || (both & 12) == 12;
    if (reversed || (old == 0 && moveBits != 0)) {
      dirChangedTime = 0.0f;
      runYaw = computeStickYaw();
    }
    t = computeFulentTranslation(dt);
  } else if (useDummy) {
    t = animDelta.position * newSRP.scale;
  } else {
    if (s.x > 0.0f) t.x = -velocity;
    if (s.x < 0.0f) t.x = velocity;
    if (s.y > 0.0f) t.y = velocity;
    if (s.y < 0.0f) t.y = -velocity;
    const float l = t.length();
    if (l != 0.0f) t = t * (std::min(l, velocity) / l * dt);
  }
  t.y += drift * floatVelocity * dt;
  t = t * pad->movementRate;
  newSRP.rotation.slerp(startSRP.rotation, strafeTarget->getStrafeRotation(dt), targetingRotInterpFactor);
  newSRP.position = startSRP.position + newSRP.rotation * t;
  const ePoint3 moved = newSRP.position - startSRP.position;
  history->motionV = perStep(moved, dt, history->motionV);
  return moved;
}

void eStrafeJumpPhysics::begin(Actor* a, State* s) {
  eJumpPhysics::begin(a, s);
  if (!strafeTarget) error("no eStrafeTarget found.");
}

ePoint3 eStrafeJumpPhysics::padResponse() {
  const ePoint3 moved = eJumpPhysics::padResponse();
  newSRP.rotation = strafeTarget->getStrafeRotation(frameStep);
  return moved;
}
