#include "game/physics/ePushPhysics.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/base/physicsMath.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/physics/ePushableObject.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(ePushPhysics, eWalkingPhysics, 0x20832);

namespace {

const ePoint3 kZero{0, 0, 0};
constexpr float kDegrees = kDegreesPerRadianFromPi;  // 57.2957763671875

// The facing rotation towards the horizontal direction u: the forward axis
// (0, -1, 0) points along u.
eQuat facing(const ePoint3& u) {
  const float d[2] = {-u.x, -u.y};
  return buildYawQuatFromDir2D(d);
}

float wrapTowards(float a, float side) { return a + (side < 0.0f ? -2.0f * ePI : 2.0f * ePI); }

}  // namespace

E_FEATURES(kPushFeatures)
  E_EVENT("pushableObjectDetached"),
  E_MSG("link"),
  E_MSG("detachFromObject"),
  E_FPROP("holdOfs", ePushPhysics, holdOfs, 60.0f),
  E_FPROP("correctionTime", ePushPhysics, correctionTime, 0.0f),
  E_BPROP("interpRot", ePushPhysics, interpRot, false),
  E_SIMPLE_PROC("getLocalAngularVel", ePushPhysics, getLocalAngularVel),
  E_SIMPLE_PROC("getLocalLinearVel", ePushPhysics, getLocalLinearVel),
  E_SIMPLE_PROC("canDetachByJumping", ePushPhysics, canDetachByJumping),
E_FEATURES_END

int ePushPhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPushFeatures, self, eWalkingPhysics::handler);
  ePushPhysics* g = static_cast<ePushPhysics*>(self);
  if (msg->equals("link")) {
    if (g->_pushable) g->_pushable->linkedToPhysics(g);
    return eWalkingPhysics::handler(self, msg);
  }
  if (msg->equals("detachFromObject")) {
    g->detachPushable();
    return 1;
  }
  return eWalkingPhysics::handler(self, msg);
}

// ---- Life ----

void ePushPhysics::begin(Actor* a, State* s) {
  eWalkingPhysics::begin(a, s);
  ePowerUpManager* manager = static_cast<ePowerUpManager*>(a->findGadget(&ePowerUpManager::_TypeInfo));
  if (!manager) error("need ePowerUpManager...");
  manager->setPushPhysics(this);
}

void ePushPhysics::enter(State* entered) {
  eWalkingPhysics::enter(entered);
  _detachRequested = false;
}

void ePushPhysics::restart() {
  eWalkingPhysics::restart();
  _pushable = nullptr;
  accepted = false;
  _detachRequested = _pushStarted = _stickWasActive = _stickYawWrapped = false;
  _stickYaw = 0.0f;
}

bool ePushPhysics::canDetachByJumping() { return _pushable && _pushable->canDetachByJumping; }

// ---- Acceptance ----

bool ePushPhysics::acceptPushable(ePushableObject* object) {
  _pushable = object;
  accepted = false;
  if (!object || !object->actor || !canPushObject(0.5f) || !object->checkHeroAlignment(actor, this)) return false;
  accepted = true;
  _correctionOffset = _wHoldPoint - actor->getLocalSRP().position;
  _correctionOffset.z = 0.0f;
  _correctionStartRot = actor->getLocalSRP().rotation;
  _correctionTimer = 0.0f;
  _correctionDone = kZero;
  _wVelocity = kZero;
  return true;
}

bool ePushPhysics::canPushObject(float cosLimit) {
  const ePoint3 d = _pushable->actor->getWorldSRP().position - actor->getWorldSRP().position;
  const ePoint3 f = actor->getWorldSRP().rotation * ePoint3(0, -1, 0);
  const float diff = std::fabs(std::atan2(d.y, d.x) * kDegrees - std::atan2(f.y, f.x) * kDegrees);
  if (diff > 30.0f && diff < 330.0f) return false;
  if (std::fabs(d.z) > 50.0f) return false;
  const int n = _pushable->numHandles;
  if (n <= 0) {
    _pushable->side2Chosen = false;
    _lPushingDir = ePoint3(0, -1, 0);
    return true;
  }
  return checkAxis(1, n >= 1, n >= 2, cosLimit) || checkAxis(0, n >= 3, n >= 4, cosLimit);
}

bool ePushPhysics::checkAxis(int axis, bool side1, bool side2, float cosLimit) {
  if (!side1 && !side2) return false;
  const eSRP& object = _pushable->actor->getWorldSRP();
  const ePoint3 a = axis == 0 ? ePoint3(1, 0, 0) : ePoint3(0, 1, 0);
  const ePoint3 w = object.rotation * a;
  const ePoint3 f = actor->getWorldSRP().rotation * ePoint3(0, -1, 0);
  const float dot = w % f;
  if (!((side2 && dot > cosLimit) || (side1 && -dot > cosLimit))) return false;
  if (dot > 0.0f) {
    _lPushingDir = a;
    _holdRot = facing(w);
  } else {
    _lPushingDir = -a;
    _holdRot = facing(-w);
  }
  const ePoint3 p = object.rotation * (axis == 0 ? ePoint3(0, 1, 0) : ePoint3(1, 0, 0));
  const float lateral = (actor->getWorldSRP().position - object.position) % p;
  if (std::fabs(lateral - _pushable->sideOffset1) <= _pushable->sideLimit) {
    _pushable->side2Chosen = false;
    return true;
  }
  if (std::fabs(lateral - _pushable->sideOffset2) <= _pushable->sideLimit) {
    _pushable->side2Chosen = true;
    return true;
  }
  return false;
}

void ePushPhysics::setRotationAndContactPt(const eQuat& rot, const ePoint3&) {
  // With handles the push direction is local to the object, and the hold
  // rotation stays the one the handle test chose: facing along the handle
  // axis, towards the object.
  const eSRP& object = _pushable->actor->getWorldSRP();
  if (_pushable->numHandles <= 0) _holdRot = rot;
  const ePoint3 dir = (_pushable->numHandles > 0 ? object.rotation : _holdRot) * _lPushingDir;
  ePoint3 side;
  rotateZ(side, dir, ePI / 2.0f);
  _holdDist = holdOfs + _pushable->holdOfs + _pushable->cylinderR;
  const float lateral = _pushable->side2Chosen ? _pushable->sideOffset2 : _pushable->sideOffset1;
  _woffset = dir * _holdDist + side * lateral;
  _wHoldPoint = object.position - _woffset;
  _holdAngle = ePI / 2.0f - std::atan2(-_woffset.y, -_woffset.x);
  _wResponseOffset = ePoint3(0, 0, object.position.z - actor->getLocalSRP().position.z);
  _pushStarted = false;
}

void ePushPhysics::detachPushable() {
  if (!_pushable) return;
  heroIA.ignoredNode = nullptr;
  _pushable->unlinkedFromPhysics();
  _pushable = nullptr;
  accepted = false;
  _detachRequested = _stickWasActive = _stickYawWrapped = false;
  sendv(actor, "pushableObjectDetached");
}

// ---- The frame ----

void ePushPhysics::collisionResponse() {
  if (isHolding()) heroIA.ignoredNode = _pushable->actor;
  ePhysics::collisionResponse();
}

void ePushPhysics::sendEvents() {
  eWalkingPhysics::sendEvents();
  if (_detachRequested) detachPushable();
}

// The ground under the object.
ePoint3 ePushPhysics::groundUnderObject() {
  ePoint3 n = history->checkVerticalBounding(_pushable->actor->getWorldSRP().position, nullptr).groundNormal;
  if (n.z < 0.0f) n = -n;
  _wGroundNormal = n;
  _angularVel = 0.0f;
  return n;
}

// Correction: carried to the hold point.
ePoint3 ePushPhysics::carryToHoldPoint(float s) {
    _correctionTimer += s;
    const float t =
        _correctionTimer >= correctionTime ? 1.0f : ease(_correctionTimer / correctionTime, 0.0f, 1.0f);
    if (interpRot)
      newSRP.rotation.slerp(_correctionStartRot, _holdRot, t);
    else
      newSRP.rotation = _holdRot;
    const ePoint3 delta = _correctionOffset * t - _correctionDone;
    _correctionDone = _correctionOffset * t;
    newSRP.position = startSRP.position + delta;
    history->motionV = perStep(delta, s, history->motionV);
    return delta;
}

// The stick.
void ePushPhysics::readStick(ePoint3& sd, float& yaw, float& length, bool& active) {
  ePoint3 stick = pad->getLeftStick();
  length = pad->getLeftLength();
  if (!useAnalog && length > 0.0f) {
    stick = stick.normalize();
    length = 1.0f;
  }
  newSRP.rotation = startSRP.rotation;
  eQuat o = pad->getOrientation(stick);
  o.unify();
  sd = o * ePoint3(0, -1, 0);
  yaw = computeYaw(o);
  active = length > 0.0f;
}

// The yaw, smoothed across the seam at +-pi.
void ePushPhysics::smoothStickYaw(float& yaw, float s) {
  const float k = s * 0.0625f;
  const bool opposite = (_stickYaw < 0.0f) != (yaw < 0.0f);
  if (opposite && std::fabs(_stickYaw) > ePI / 2.0f && std::fabs(yaw) > ePI / 2.0f) {
    _stickYawWrapped = true;
    if (_stickWasActive) {
      yaw = wrapTowards(yaw, -yaw);
      yaw = _stickYaw + (yaw - _stickYaw) * k;
    }
  } else if (_stickWasActive) {
    if (_stickYawWrapped && opposite) _stickYaw = wrapTowards(_stickYaw, -_stickYaw);
    yaw = _stickYaw + (yaw - _stickYaw) * k;
    _stickYawWrapped = false;
  }
}

// Auto-continue: after the first push the object goes on by itself.
bool ePushPhysics::autoContinue(ePoint3& sd, float& length, bool& active, const eQuat& objectRot) {
  ePushableObject* const object = _pushable;
  if (object->autoContinue) {
    if (object->numHandles == 0) {
      std::cout << "WARNING: canPushInAnyDirection(): _numHandles=0 && _autoContinue=true: NOT SUPPORTED. TODO: "
                   "_lPushingDir = ???? _woffset.normalize() or sth like this."
                << eendl;
      _lPushingDir = objectRot.inverse() * unitKeep(_woffset, offsetDir);
    }
    const ePoint3 p = objectRot * _lPushingDir;
    if (!_pushStarted && active && !object->disableMoving && sd % p > 0.0f) {
      _pushStarted = true;
      if (object->sendv(object->actor, "pushStarted") != -1) return true;
    }
    if (_pushStarted) {
      sd = p;
      length = 1.0f;
      active = true;
    }
  }
  return false;
}

// Circling the object, at most 2 degrees a frame.
ePoint3 ePushPhysics::circleObject(float yaw, bool active, float s) {
  ePushableObject* const object = _pushable;
  ePoint3 circling = kZero;
  if (object->canRotate && !object->wallResponse && active) {
    const float limit = 0.03490658476948738f * s;
    const float e = std::clamp(normalizeAngle(yaw - _holdAngle), -limit, limit);
    _angularVel = s != 0.0f ? e / s : 0.0f;
    _holdAngle = normalizeAngle(_holdAngle + e);
    const ePoint3 turned(-_holdDist * std::sin(_holdAngle), -_holdDist * std::cos(_holdAngle), _woffset.z);
    circling = _woffset - turned;
    _woffset = turned;
    newSRP.rotation = facing(_woffset);
  }
  return circling;
}

// Acceleration.
void ePushPhysics::accelerate(ePoint3& v, const ePoint3& n, const ePoint3& sd, float g, bool active, float s) {
  ePushableObject* const object = _pushable;
  const ePoint3 along = unitOrZero((n ^ v) ^ n);
  const ePoint3 down(0, 0, -1);
  const ePoint3 slope = (down - n * (down % n)) * n.z;
  const ePoint3 driven(sd.x, sd.y, along.z);
  ePoint3 acceleration = kZero;
  if (object->canRotate) {
    if (active) {
      const float c = sd % unitKeep(_woffset, offsetDir);
      if (c > 0.0f)
        acceleration = driven * (c * g) + slope;
      else if (c < -0.9f)
        _detachRequested = true;
    }
  } else {
    acceleration = driven * g + slope;
  }
  v += acceleration * s;
}

// Held to the handle axis.
void ePushPhysics::holdToHandleAxis(ePoint3& v, const eQuat& objectRot) {
  ePushableObject* const object = _pushable;
  if (object->numHandles > 0) {
    const ePoint3 h = objectRot * _lPushingDir;
    float r = v % h;
    if (std::fabs(r) < 0.1f) r = 0.0f;
    if (r < 0.0f && !object->canDrag) {
      r = 0.0f;
      _detachRequested = true;
    }
    if (r > 0.0f && !object->canPush) {
      r = 0.0f;
      _detachRequested = true;
    }
    if (object->disableMoving) r = 0.0f;
    v = h * r;
  }
}

// Friction; it never turns the motion round.
void ePushPhysics::brake(ePoint3& v, float s) {
  const float speed = v.length();
  const ePoint3 u = speed != 0.0f ? v / speed : kZero;
  const ePoint3 braked = v + u * (-(1.0f + 0.05f * speed) * s);
  if (braked % v < 0.0f) {
    static bool once = false;
    if (!once) {
      once = true;
      std::cout << "ONCE: PushPhysics: wFrictionForce integration - velocity sign changed." << eendl;
    }
    v = kZero;
  } else {
    v = braked;
  }
  if (v.norm() < 0.01f) v = kZero;
}

// The developer plot.
void ePushPhysics::plotPush() {
  if (egetKeyToggleCount(0x5C) % 13 == 2) {
    userWName = "5.f * length2D(_wVelocity) + 30.f";
    userWData = 5.0f * length2D(_wVelocity) + 30.0f;
    userRName = "80.f - 20.f * (_wVelocity.norm() == 0.f)";
    userRData = 80.0f - 20.0f * (_wVelocity.norm() == 0.0f ? 1.0f : 0.0f);
    userGName = "50.f * animRate";
    userGData = 50.0f * animRate;
  }
}

// The arrow shows the stick's direction.
void ePushPhysics::showStickArrow(float yaw, bool active, const eQuat& objectRot) {
  if (eTransform* arrow = _pushable->arrowXform) {
    if (active) {
      arrow->setRot(buildQuat(0, 0, 1, yaw - computeYaw(objectRot)));
      arrow->dirtySphBound();
    }
    arrow->setFlags(eNode::kVisible, active);
  }
}

// The end point of an animated path.
void ePushPhysics::stopAtPathEnd(ePoint3& move) {
  ePushableObject* const object = _pushable;
  if (object->takeEndPtFromAnim) {
    const ePoint3 standsAt = startSRP.position + _woffset;
    // Past the end (rest below 0) the move turns back to the end point.
    const float rest = object->getDistFromInitialPosToEndPt() - object->getDistFromInitialPosTo(standsAt);
    const float l = move.length();
    if (l > rest && l > 0.0f) {
      move = move * (rest / l);
      object->endPtReached = true;
    }
  }
}

// The object's response at its target.
ePoint3 ePushPhysics::objectResponseAt(const ePoint3& target, float s) {
  ePushableObject* const object = _pushable;
  _wResponseOffset.x = _wResponseOffset.y = 0.0f;
  Actor* other = nullptr;
  if (theMPGame.getPlayerCount() >= 2) {
    other = theMPGame.getPlayer(0) == actor ? theMPGame.getPlayer(1) : theMPGame.getPlayer(0);
  }
  ePoint3 corrected = target + _wResponseOffset;
  const ePoint3 r = object->computeResponse(corrected, other, s, _wVelocity);
  _wResponseOffset = corrected - target;
  return r;
}

// The object tilts with the ground.
eQuat ePushPhysics::tiltWithGround(const ePoint3& r) {
  ePushableObject* const object = _pushable;
  eQuat rotation = object->actor->getLocalSRP().rotation;
  if (!object->wallResponse && !object->takeEndPtFromAnim) {
    eQuat want = object->initialRotation;
    if (r.norm() != 0.0f)
      want = want * buildQuat(0, 1, 0, -std::atan2(r.x, r.z)) * buildQuat(1, 0, 0, std::atan2(r.y, std::fabs(r.z)));
    const eQuat current = rotation;
    rotation.slerp(current, want, 0.1f);
  }
  return rotation;
}

ePoint3 ePushPhysics::padResponse() {
  if (!isHolding()) return eWalkingPhysics::padResponse();
  const float s = sceneStep();
  ePushableObject* const object = _pushable;
  Actor* const objectActor = object->actor;
  const eQuat objectRot = objectActor->getWorldSRP().rotation;

  const ePoint3 n = groundUnderObject();
  if (_correctionTimer <= correctionTime) return carryToHoldPoint(s);

  ePoint3 sd;
  float yaw, length;
  bool active;
  readStick(sd, yaw, length, active);
  smoothStickYaw(yaw, s);
  if (autoContinue(sd, length, active, objectRot)) {
    newSRP.position = startSRP.position;
    return kZero;
  }
  const float g = 1.5f * length;
  const ePoint3 circling = circleObject(yaw, active, s);

  // The stick as the next frame sees it.
  _stickYaw = yaw;
  _stickWasActive = active;

  ePoint3 v = _wVelocity;
  accelerate(v, n, sd, g, active, s);
  holdToHandleAxis(v, objectRot);
  brake(v, s);
  _wVelocity = v;
  plotPush();

  // The move and the animation's rate.
  ePoint3 move = circling + _wVelocity * s;
  const float turn = 2.0f * _angularVel * kDegrees;
  actor->getPlayer().setRate(0.5f + std::sqrt(_wVelocity.norm() + turn * turn) / 10.0f, 0.0f);

  showStickArrow(yaw, active, objectRot);
  stopAtPathEnd(move);

  const ePoint3 heroAt = startSRP.position + move;
  const ePoint3 target = heroAt + _woffset;
  const bool moving = move.x != 0.0f || move.y != 0.0f || move.z != 0.0f;
  const ePoint3 r = objectResponseAt(target, s);
  const eQuat rotation = tiltWithGround(r);

  // The world test.
  if (!object->checkWorldCollision(target, _wResponseOffset, actor))
    return takeMove(move, heroAt, target, rotation, moving, true);

  // Stuck where it stands already: a free point further along lets it out.
  if (object->checkWorldCollision(objectActor->getWorldSRP().position, kZero, actor)) {
    std::cout << " ok 2" << eendl;
    if (!object->checkWorldCollision(target + move * 20.0f, _wResponseOffset, actor)) {
      std::cout << " ok 3" << eendl;
      return takeMove(move, heroAt, target, rotation, moving, false);
    }
  }
  std::cout << " reject end" << eendl;
  newSRP.position = startSRP.position;
  history->motionV = kZero;
  object->setPushing(false);
  return kZero;
}

ePoint3 ePushPhysics::takeMove(const ePoint3& move, const ePoint3& heroAt, ePoint3 target, const eQuat& rotation,
                               bool moving, bool toEndPoint) {
  ePushableObject* const object = _pushable;
  target += _wResponseOffset;
  newSRP.position = heroAt;
  history->motionV = perStep(move, frameStep, history->motionV);
  eQuat placed = rotation;
  if (toEndPoint && object->takeEndPtFromAnim && object->endPtReached) {
    target = object->endPt;
    placed = object->actor->getLocalSRP().rotation;
  }
  object->setPosRot(target, placed);
  object->setPushing(moving);
  return move;
}
