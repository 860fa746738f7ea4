#include "game/physics/eJumpPhysics.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/collision/checkers.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/base/physicsMath.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/physics/eStrafePhysics.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eJumpPhysics, ePhysics, 0x2df03);

namespace {

float floatOf(eObject* param) {
  const eFloat* f = objectAs<eFloat>(param);
  return f ? f->value : 0.0f;
}

}  // namespace

E_FEATURES(kJumpFeatures)
  E_BPROP("scaling", eJumpPhysics, scaling, false),
  E_BPROP("timing", eJumpPhysics, timing, false),
  E_FPROP("scaleTime", eJumpPhysics, scaleTime, 13.0f),
  E_BPROP("useAnalog", eJumpPhysics, useAnalog, true),
  E_MSG("setDeltaScale", eFloat),
  E_BPROP("isHit", eJumpPhysics, isHit, false),
  E_STATUS("absLastGroundPointDiffGT", eFloat),
  E_MSG("disableRotation"),
  E_MSG("enableRotation"),
  E_STATUS("absAverageZVelocityLT", eFloat),
  E_SIMPLE_PROC("startHit", eJumpPhysics, startHit),
E_FEATURES_END

int eJumpPhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kJumpFeatures, self, eBasePhysics::handler);
  eJumpPhysics* g = static_cast<eJumpPhysics*>(self);
  if (msg->equals("setDeltaScale")) {
    if (const eFloat* f = objectAs<eFloat>(paramOf(msg))) g->deltaScale = f->value;
    return 1;
  }
  if (msg->equals("disableRotation") || msg->equals("enableRotation")) {
    g->rotationEnabled = msg->equals("enableRotation");
    return 1;
  }
  return eBasePhysics::handler(self, msg);
}

void eJumpPhysics::begin(Actor* a, State* s) {
  ePhysics::begin(a, s);
  powerUpManager = static_cast<ePowerUpManager*>(findGadget(s, &ePowerUpManager::_TypeInfo));
  strafeTarget = static_cast<eStrafeTarget*>(findGadget(s, &eStrafeTarget::_TypeInfo));
  rotationEnabled = true;
  clearSoftLockVelocities();
  softLockCount = 0;
  scaleTimer = 0.0f;
}

void eJumpPhysics::enter(State* entered) {
  eBasePhysics::enter(entered);
  if (timing) scaleTimer = 0.0f;
}

void eJumpPhysics::restart() {
  eBasePhysics::restart();
  rotationEnabled = true;
  deltaScale = 1.0f;
  clearSoftLockVelocities();
  softLockCount = 0;
  hitSource = nullptr;
}

bool eJumpPhysics::getStatus(const eString& name, eObject* param) {
  if (name == "absLastGroundPointDiffGT")
    return history && std::fabs(history->lastGroundPoint.z - startSRP.position.z) > floatOf(param);
  if (name == "absAverageZVelocityLT")
    return softLockCount >= kSoftLockRing && std::fabs(getAverageSoftLockVelocity()) < floatOf(param);
  return ePhysics::getStatus(name, param);
}

void eJumpPhysics::clearSoftLockVelocities() { std::fill(std::begin(softLockVelocities), std::end(softLockVelocities), 0.0f); }

float eJumpPhysics::getAverageSoftLockVelocity() const {
  float sum = 0.0f;
  for (float v : softLockVelocities) sum += v;
  return sum / kSoftLockRing;
}

void eJumpPhysics::update(eAnimate* anim) {
  if (!actor || !history || !pad || isOutranked()) return;
  // Past twice scaleTime the rate turns negative: the jump's state is
  // expected to end before that.
  if (timing && anim) scaleTimer += anim->delta;
  const float before = actor->getWorldSRP().position.z;
  eBasePhysics::update(anim);
  if (gravity == 0.0f) {
    softLockCount = 0;
    clearSoftLockVelocities();
    return;
  }
  const float s = sceneStep();
  if (s == 0.0f) return;
  softLockVelocities[softLockCount % kSoftLockRing] = (newSRP.position.z - before) / s;
  ++softLockCount;
}

ePoint3 eJumpPhysics::hitResponse() {
  if (!hitSource) return newSRP.position - startSRP.position;
  const eSRP& world = actor->getWorldSRP();
  const ePoint3 forward = unitOrZero(world.rotation * ePoint3(0, -1, 0));
  ePoint3 d = unitOrZero(hitSource->getWorldSRP().position - world.position);
  // An attacker behind (more than about 134 degrees off): turn the back to it.
  if (forward % d < -0.7f) d = -d;
  const eQuat face = buildQuat(0, 0, 1, std::atan2(-d.x, -d.y));
  newSRP.rotation = integrateRotation(newSRP.rotation, face);
  const float dt = sceneStep();
  ePoint3& v = history->motionV;
  v.x -= 0.1f * v.x * dt;
  v.y -= 0.1f * v.y * dt;
  v.z += (-gravity - 0.1f * v.z) * dt;
  if (heroIA.getGroundType() != -1 && v.z < 0.0f) v.z = 0.0f;
  newSRP.position += v * dt;
  return newSRP.position - startSRP.position;
}

ePoint3 eJumpPhysics::padResponse() {
  if (isHit) return hitResponse();
  const float dt = sceneStep();
  float k = 1.0f, rate = 1.0f;
  if (scaling && scaleTime > 0.0f) {
    scaleTimer = std::max(scaleTimer, 0.5f * scaleTime);
    k = scaleTimer / scaleTime;
    rate = 2.0f - k;
  }
  actor->getPlayer().setRate(rate * pad->movementRate, 0.0f);

  ePoint3 m(0, -inertia, 0);
  eQuat move = startSRP.rotation, facing;
  if (isParachute) {
    const ePoint3 tilt((pad->wiiAcc.x + pad->nunchuckAcc.x) / 2.0f, -(pad->wiiAcc.y + pad->nunchuckAcc.y) / 2.0f, 0);
    move = pad->getOrientation(tilt);
    move.unify();
    facing = integrateRotation(newSRP.rotation, move);
  } else if (pad->isOutSideDeadZone()) {
    move = pad->getOrientation(pad->getLeftStick());
    move.unify();
    eQuat r = startSRP.rotation;
    pad->computeMoveDir(r);
    facing = integrateRotation(newSRP.rotation, r);
  } else {
    facing = integrateRotation(newSRP.rotation, startSRP.rotation);
    m = ePoint3(0, 0, 0);
  }
  if (history->wedged) m = ePoint3(0, 0, 0);
  ePoint3 w = move * m;
  if (useAnalog) w = w * pad->getLeftLength();
  if (isParachute) w = facing * m;
  computeVelocityXY(w);
  ePoint3& v = history->motionV;
  newSRP.position += ePoint3(v.x * dt, v.y * dt, 0);

  const eHistory::VerticalHits around = history->checkVerticalBoundingForTracker(startSRP.position);
  if (gravity != 0.0f) {
    addGravityForce();
  } else {
    const bool lift = around.groundType == static_cast<s32>(ePhysicProp::GIRAFFE_WATER) && around.ceilType == -1;
    newSRP.position.z += animDelta.position.z * newSRP.scale * deltaScale * k * (lift ? 1.5f : 1.0f);
    if (dt != 0.0f) v.z = (newSRP.position.z - startSRP.position.z) / dt;
  }
  if (rotationEnabled) newSRP.rotation = facing;

  // Carried on by the platform jumped from, while that helps the motion.
  ePoint3 carry(0, 0, 0);
  if (!history->getGeoParent()) {
    carry = ePoint3(history->platformVelocity.x * dt, history->platformVelocity.y * dt, 0);
    if (carry.x * v.x + carry.y * v.y <= 0.0f) carry = ePoint3(0, 0, 0);
  }
  if (strafeTarget && strafeTarget->isActive) newSRP.rotation = strafeTarget->getStrafeRotation(frameStep);
  return newSRP.position - startSRP.position + carry;
}

void eJumpPhysics::startHit() {
  eTransform* attacker = powerUpManager ? powerUpManager->lastAttacker() : nullptr;
  if (!attacker) {
    hitSource = nullptr;
    std::cout << eblue << "getAlignActorFromBackSender: <null>" << eendl;
    return;
  }
  hitSource = attacker;
  const ePoint3 a = actor->getWorldSRP().position, b = attacker->getWorldSRP().position;
  history->motionV = unitOrZero(ePoint3(a.x - b.x, a.y - b.y, 0)) * 10.0f;
}

bool eJumpPhysics::detectClimbWall() {
  if (gravity == 0.0f || !actor) return false;
  const ePoint3 from = actor->getWorldSRP().position + ePoint3(0, 0, 50);
  const ePoint3 to = from + startSRP.rotation * ePoint3(0, -67.5f, 0);
  eClimbWallChecker checker;
  checker.climbOnly = true;
  checker.collectAll = 1;
  if (eALBox* box = actor->getALBox())
    for (eNode* n : box->getOverlaps()) checker.trace(n, from, to);
  if (!checker.found) return false;
  history->toggleEnvFlagOn(eHistory::kClimbWall);
  newSRP.rotation = checker.wallRotation;
  history->climbWallPoint = checker.wallPoint;
  history->climbWallRot = checker.wallRotation;
  return true;
}
