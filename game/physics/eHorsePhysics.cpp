#include "game/physics/eHorsePhysics.h"

#include <algorithm>
#include <cmath>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/errors.h"
#include "foundation/eGeom.h"
#include "game/camera/eCamera.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/collision/eHShape.h"
#include "game/base/physicsMath.h"
#include "game/progress/eLevelList.h"
#include "game/world/splineUtils.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eHorsePhysics, eWalkingPhysics, 0x7011509);

eSphereResponseIA eHorsePhysics::_ia2;
eSphereResponseIA eHorsePhysics::_ia3;

namespace {

constexpr float kDeg = kDegreesPerRadianFromPi;  // 57.2957763671875
constexpr u32 kNoCollide = 0x20;

bool isZero(const ePoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The rigid box's inverse inertia (unit mass, 150 x 300 x 400) in world
// space for rotation q, applied to x.
ePoint3 boxInverseInertia(const eQuat& q, const ePoint3& x) {
  constexpr float kIx = (300.0f * 300.0f + 400.0f * 400.0f) / 12.0f;
  constexpr float kIy = (150.0f * 150.0f + 400.0f * 400.0f) / 12.0f;
  constexpr float kIz = (150.0f * 150.0f + 300.0f * 300.0f) / 12.0f;
  const ePoint3 l = q.inverse() * x;
  return q * ePoint3(l.x / kIx, l.y / kIy, l.z / kIz);
}

// The remote's steering value: the tilt angle over 90 degrees, clamped,
// negated with the flip.
float tiltSteer(float tiltAngle, bool flip) {
  const float x = std::clamp(tiltAngle / 90.0f, -1.0f, 1.0f);
  return flip ? -x : x;
}

}  // namespace

E_FEATURES(kHorseFeatures)
  E_SIMPLE_PROC("enterJump", eHorsePhysics, enterJump),
  E_SIMPLE_PROC("getLocVelocityY", eHorsePhysics, getLocVelocityY),
  E_SIMPLE_PROC("getLocVelocityX", eHorsePhysics, getLocVelocityX),
  E_SIMPLE_PROC("isBraking", eHorsePhysics, isBraking),
  E_SIMPLE_PROC("isDeath", eHorsePhysics, isDeath),
  E_SIMPLE_PROC("isMovingBack", eHorsePhysics, isMovingBack),
  E_BPROP("useSpline", eHorsePhysics, useSpline, false),
  E_SIMPLE_PROC("respawnAtPos", eHorsePhysics, respawnAtPos),
  E_EVENT("respawn"),
  E_EVENT("horseWhich"),
  E_EVENT("koniec"),
  E_EVENT("normalHit"),
  E_EVENT("slideHit"),
  E_BPROP("isSpeedUp", eHorsePhysics, isSpeedUp, false),
  E_SIMPLE_PROC("lastRingTouched", eHorsePhysics, lastRingTouched),
  E_SIMPLE_PROC("isDolina", eHorsePhysics, isDolina),
E_FEATURES_END

E_TABLE_HANDLER(eHorsePhysics, eWalkingPhysics, kHorseFeatures)

// ---- Life ----

void eHorsePhysics::begin(Actor* a, State* s) {
  eWalkingPhysics::begin(a, s);
  eScene* scene = eScene::current();
  _spline = useSpline && scene ? static_cast<eBezierSplineNode*>(findNodeByNameAndType(
                                     scene, eString("Circle02"), &eBezierSplineNode::_TypeInfo))
                               : nullptr;
  a->addListener(this, touchHandler, "touch", &Actor::_TypeInfo);
  _horseCam = static_cast<eCamera*>(findNodeByNameAndType(a, eString("+horse_cam"), &eCamera::_TypeInfo));
  if (!_horseCam) error("%s: actor '%s' has no camera \"+horse_cam\"", getType()->getName(), *a->getName());
  _horseCamBase = _horseCam->getLocalSRP().position;
  _finishPoint = scene ? static_cast<eNaviPoint*>(
                             findNodeByNameAndType(scene, eString("NaviPoint01"), &eNaviPoint::_TypeInfo))
                       : nullptr;
}

void eHorsePhysics::restart() {
  eWalkingPhysics::restart();
  _quantCount = 1;
  if (theGame.isMPMode() && actor && history) {
    if (Actor* first = theMPGame.getPlayer(0)) {
      const eSRP& s = first->getInitialSRP();
      const ePoint3 o = s.rotation * ePoint3(100, 0, 0);
      ePoint3 p = actor == first ? s.position + o : s.position - o;
      const eHistory::VerticalHits hits = history->checkVerticalBounding(p, nullptr);
      p.z = hits.groundType != eHistory::kNoSurface ? hits.groundPoint.z : hits.ceilPoint.z;
      eSRP local = actor->getLocalSRP();
      local.position = p;
      local.rotation = s.rotation;
      local.scale = s.scale;
      actor->setLocalSRP(local);
      actor->dirtySphBound();
    }
  }
  _isBraking = _jumpRequest = false;
  _splineParam = 0.0f;
  _prevVelocity = ePoint3(0, 0, 0);
  _locomotive = nullptr;
  _isDeath = false;
  _deathTime = 0.0f;
  _isMovingBack = false;
  _speedUpTime = 0.0f;
  _speedUp = false;
  _turn = _turnSpeed = 0.0f;
  if (_spline && actor) {
    float t = 0.0f;
    cyclicSplinePlaneIntegrate(t, _spline, actor->getWorldSRP().position, 0.001f, true, 0);
    _splineParam = t;
    _splinePoint = _spline->getValue(t);
    _splineTangent = unitOrZero(_spline->derivative(t));
    actor->setRot(buildFullQuatFromHeadingVec3D(_splineTangent));
    actor->dirtySphBound();
  }
  _lastRingTouched = _finishReached = _dolina = false;
  _camBobSpeed = _camBob = 0.0f;
  _tiltAngle = _tiltSpeed = 0.0f;
  _tiltFlip = _onSwampWall = _citizenHeadOn = false;
  _carriage = _citizen = nullptr;
  _leanAccel = _carriageVelocity = ePoint3(0, 0, 0);
}

int eHorsePhysics::touchHandler(eObject* self, eMsg* msg) {
  eHorsePhysics* h = static_cast<eHorsePhysics*>(self);
  Actor* other = objectAs<Actor>(msg->getSender());
  if (!other) other = objectAs<Actor>(paramOf(msg));
  if (!other) return -1;
  if (!h->_locomotive && other->isKindOf("ParowozPolicyjny")) h->_locomotive = other;
  if (!h->_carriage && other->isKindOf("Powoz_1_spline")) h->_carriage = other;
  if (!h->_citizen && other->isKindOf("ny_citizen")) h->_citizen = other;
  return -1;
}

// ---- Script procedures ----

float eHorsePhysics::getLocVelocityY() {
  if (!history) return 0.0f;
  return -(startSRP.rotation.inverse() * history->motionV).y;
}

void eHorsePhysics::respawnAtPos() {
  if (history) {
    history->motionV = ePoint3(0, 0, 0);
    history->yawRate = history->pitchRate = history->rollRate = 0.0f;
  }
  _splineParam = 0.0f;
  _prevVelocity = ePoint3(0, 0, 0);
  _locomotive = nullptr;
  _isDeath = _isMovingBack = _speedUp = false;
  _deathTime = _speedUpTime = _camBobSpeed = _camBob = 0.0f;
  if (!actor) return;
  actor->setRot(_deathRot);
  actor->setPos(_deathPos);
  actor->dirtySphBound();
}

bool eHorsePhysics::lastRingTouched() {
  // With no finish to run to, the finish run never starts: the horse rides on.
  _lastRingTouched = true;
  return true;
}

bool eHorsePhysics::isDolina() {
  _dolina = true;
  return true;
}

void eHorsePhysics::enterJump() {
  if (!history) return;
  const eQuat& q = startSRP.rotation;
  ePoint3 l = q.inverse() * history->motionV;
  l.z = std::min(std::fabs(l.y), 60.0f);
  history->motionV = q * l;
  _jumpRequest = true;
}

// ---- The frame ----

int eHorsePhysics::quantCountFor(float step) {
  if (step <= 0.0f) return 1;
  const float rate = 30.0f / step;
  if (rate >= 50.0f) return 1;
  if (rate >= 25.0f) return 2;
  if (rate >= 17.5f) return 3;
  return 4;
}

ePoint3 eHorsePhysics::padResponse() {
  _quantCount = quantCountFor(sceneStep());
  const eSRP start = startSRP;
  for (int i = 0; i < _quantCount; ++i) {
    if (maxVelocityXY > 0.1f && !_dolina)
      padSingleQuantResponse();
    else
      newSRP = startSRP;
    startSRP = newSRP;
  }
  const ePoint3 moved = newSRP.position - start.position;
  startSRP = start;
  _citizen = nullptr;
  return moved;
}

ePoint3 eHorsePhysics::withoutLocal(const ePoint3& w, int axis) const {
  const eQuat& q = startSRP.rotation;
  ePoint3 l = q.inverse() * w;
  (axis == 0 ? l.x : l.y) = 0.0f;
  return q * l;
}

eQuat eHorsePhysics::finishHeading(const ePoint3& d, const eQuat& q) const {
  const ePoint3 n = unitOrZero(d);
  return length2D(n) > 0.001f ? buildFullQuatFromHeadingVec3D(n) : q;
}

void eHorsePhysics::finishRun(ePoint3 resp, const ePoint3& centre, float r) {
  if (_finishReached) return;
  const float s = sub();
  const eQuat q = startSRP.rotation;
  const ePoint3 d = _finishPoint->getWorldSRP().position - startSRP.position;
  const float dist = d.length();
  newSRP.rotation = integrateRotation(q, d);
  const ePoint3 v = newSRP.rotation * ePoint3(0, -1, 0) * inertia;
  const float a = std::fabs(computeEulerRPY(finishHeading(d, q) * q.inverse()).z) * kDeg;
  float S;
  if (dist < 2100.0f)
    S = std::max(1.0f, (dist - 100.0f) / 50.0f);
  else
    S = a > 5.0f ? 1.0f : 40.0f;
  resp.z = 0.0f;
  if (!isZero(resp)) compResVelocity(resp, centre, r);
  ePoint3& h = history->motionV;
  const float speed = length2D(h);
  if (speed > S)
    h = h * (1.0f - 0.4f * s);
  else
    h += (v + ePoint3(0, 0, -3) - unitOrZero(h) * (v.length() * speed * speed / (S * S))) * s;
  ePoint3 n = heroIA.getGroundNormal();
  if (isZero(n)) n = ePoint3(0, 0, 1);
  h = (n ^ h) ^ n;
  newSRP.position = startSRP.position + h * s;
  if (S < 5.0f && dist < 2100.0f) {
    _finishReached = true;
    sendv(actor, "koniec");
  }
}

// Struck by the locomotive from the front.
void eHorsePhysics::checkLocomotiveHit() {
  if (_locomotive && !_isDeath) {
    const ePoint3 d = unitOrZero(actor->getWorldSRP().position - _locomotive->getWorldSRP().position);
    const ePoint3 f = _locomotive->getWorldSRP().rotation * ePoint3(0, -1, 0);
    if (d % f > 0.8f) {
      _isDeath = true;
      _deathPos = actor->getWorldSRP().position;
      _deathRot = actor->getWorldSRP().rotation;
    }
  }
}

void eHorsePhysics::ride(ePoint3 resp, const ePoint3& centre, const ePoint3& offset, float r) {
  const eQuat q = startSRP.rotation;
  ePoint3& v = history->motionV;
  ePoint3 want = steerByRemote();
  speedUpDrive(want);
  slideAlongObstacles(want, resp);

  if (history->groundType == eHistory::kNoSurface || _jumpRequest)
    computeVelocityInJump(want);
  else
    computeVelocityXY(want);
  newSRP.rotation = integrateRotation(q, want);

  limitSidewaysDrift();

  // The bull hits what the hero shape ran into.
  const ePoint3& hr = heroIA.getResponse();
  if (!isZero(hr) && isBull && v % hr < -0.01f && std::fabs(v % hr) > 1.0f && !_isMovingBack)
    sendv(actor, "slideHit");

  bodySpherePush(resp, centre, offset, r, hr);
}

// The remote: a shake starts a speed-up, the tilt steers.
ePoint3 eHorsePhysics::steerByRemote() {
  const float s = sub();
  const eQuat q = startSRP.rotation;
    const ePoint3 acc = pad->wiiAcc;
    const float al = acc.length();
    if (al > 2.5f && !_speedUp) {
      _speedUp = true;
      sendv(actor, "horseWhich");
    }
    ePoint3 n = unitOrZero(acc);
    n.x = std::clamp(n.x, -1.0f, 1.0f);
    n.y = std::clamp(n.y, -1.0f, 1.0f);
    const float t = std::asin(n.y);
    const float w = std::atan2(n.y, n.x);
    const float nn = n % n;
    const float theta = std::acos(nn > 0.0f ? std::clamp(n.z / nn, -1.0f, 1.0f) : 1.0f);
    float tilt = t;
    if (n.z < 0.0f) {
      tilt = std::fabs(t) < 0.001f ? 0.0f : std::copysign(theta, t);
      if (std::fabs(n.y) < 0.1f) tilt = _tiltAngle > 70.0f ? -ePI : 0.0f;
    }
    if (std::fabs(n.x) < 0.5f && std::fabs(n.z) > 0.5f) {
      if (_tiltAngle < 60.0f || _tiltAngle > 300.0f) _tiltFlip = n.y <= 0.0f;
    } else {
      _tiltFlip = w < -0.001f;
    }
    float target = tilt * kDeg;
    if (tilt < 0.0f) target += 360.0f;
    if (_tiltFlip) {
      target = 360.0f - target;
      if (target > 355.0f) target = 0.0f;
    }
    if (al < 1.2f) {
      _tiltSpeed += s * ((target - _tiltAngle) - 1.1f * _tiltSpeed);
      _tiltAngle += _tiltSpeed * s;
    } else {
      _tiltSpeed = 0.0f;
    }
    const float x = tiltSteer(_tiltAngle, _tiltFlip);
    const float y = std::fabs(x) > 0.5f && !isSpeedUp ? -0.05f : -1.0f;
    ePoint3 want = q * ePoint3(x, y, 0) * inertia;
    if (al > 1.2f || (isSpeedUp && _speedUpTime < 20.0f) || std::fabs(_tiltSpeed) > 10.0f)
      want = withoutLocal(want, 0);
  return want;
}

// The speed-up.
void eHorsePhysics::speedUpDrive(ePoint3& want) {
  const float s = sub();
    if (_speedUp) {
      want = unitOrZero(want) * inertia;
      _speedUpTime += s;
      if (_speedUpTime > 70.0f) _speedUp = false;
    } else {
      _speedUpTime = 0.0f;
    }
}

// Obstacles: slide along them; a wall ahead takes the drive.
void eHorsePhysics::slideAlongObstacles(ePoint3& want, const ePoint3& resp) {
    if (want % resp <= 0.0f) {
      const ePoint3 rn = unitOrZero(resp);
      want -= rn * (want % rn);
    }
    if (sensorMovingIntoWall) {
      want = withoutLocal(want, 1);
      _speedUp = false;
      _speedUpTime = 0.0f;
    }
}

// At most 20 degrees of sideways drift.
void eHorsePhysics::limitSidewaysDrift() {
  const eQuat q = startSRP.rotation;
  ePoint3& v = history->motionV;
    ePoint3 l = q.inverse() * v;
    if (std::fabs(std::atan2(l.x, std::fabs(l.y))) > 20.0f / kDeg) {
      l.x = std::fabs(l.x) < 0.001f ? 0.0f : std::copysign(std::fabs(l.y) * std::tan(0.3490658402442932f), l.x);
      v = q * l;
    }
}

// The body sphere pushes.
void eHorsePhysics::bodySpherePush(ePoint3 resp, const ePoint3& centre, const ePoint3& offset, float r,
                                   const ePoint3& hr) {
  const float s = sub();
  ePoint3& v = history->motionV;
    resp.z = 0.0f;
    bool headOn = false;
    if (!isZero(resp)) {
      _speedUp = false;
      compResVelocity(resp, centre, r);
      if (length2D(v) < 5.0f && !_onSwampWall && !_citizen) headOn = unitOrZero(resp) % unitOrZero(v) < 0.8f;
    }
    if (sensorMovingIntoWall || headOn || _citizenHeadOn) {
      if (!_isMovingBack && length2D(v) > 20.0f) sendv(actor, "normalHit");
      _isMovingBack = true;
    } else {
      _isMovingBack = false;
    }
    if (isZero(hr)) _locomotive = nullptr;
    if (_citizenHeadOn && !_onSwampWall && !_carriage) v = ePoint3(0, 0, 0);

    newSRP.position = startSRP.position + v * s;
    const ePoint3 r2 = computeAfterResponse(offset, r);
    newSRP.position += r2;
    compResVelocity(r2, newSRP.position + newSRP.rotation * offset, r);
}

void eHorsePhysics::padSingleQuantResponse() {
  const float s = sub();
  const float r = bodyRadius();
  const ePoint3 offset(0, 0, 80.0f + r);
  const eQuat q = startSRP.rotation;
  ePoint3& v = history->motionV;

  checkLocomotiveHit();
  ePoint3 resp = computeSphereResponse(offset, r);
  const ePoint3 centre = startSRP.position + q * offset;

  if (_lastRingTouched && _finishPoint) {
    finishRun(resp, centre, r);
  } else if (_isDeath) {
    _deathTime += s;
    v = perStep(resp, s, v);
    compResVelocity(resp, centre, r);
    newSRP.position = startSRP.position + v * s;
  } else {
    ride(resp, centre, offset, r);
  }
  _prevVelocity = v;
  _jumpRequest = false;
}

// ---- Motion integration ----

float eHorsePhysics::speedLimit() const {
  if (!_speedUp) return std::max(maxVelocityXY, 0.01f);
  if (_speedUpTime < 5.0f) return 40.0f + 40.0f * _speedUpTime / 5.0f;
  return 80.0f * std::exp(-(_speedUpTime - 5.0f) / 90.0f);
}

void eHorsePhysics::computeVelocityXY(ePoint3 w) {
  const float s = sub();
  const eQuat q = startSRP.rotation, qi = q.inverse();
  ePoint3& v = history->motionV;
  ePoint3 l = qi * v;
  l.z = 0.0f;
  ePoint3 d = qi * w;
  d.z = 0.0f;

  // Tyre forces: the front and rear points 100 from the middle slip
  // sideways; the drive and the slope's pull push along the horse.
  const float k = 1.25f * length2D(v) / 30.0f;
  const float steer = std::atan2(d.x, std::max(std::fabs(d.y), 1.0f));
  const float vy = std::max(std::fabs(l.y), 10.0f);
  const float yr = history->yawRate;
  const ePoint3 F(k * (steer - std::atan2(l.x + 100.0f * yr, vy)) - k * std::atan2(l.x - 100.0f * yr, vy),
                  d.y + (qi * ePoint3(0, 0, -gravity)).y, 0.0f);

  const float vmax = speedLimit();
  if (_isMovingBack) _speedUp = false;
  const float speed = length2D(l);
  if (speed > 1.05f * vmax)
    l = l * (1.0f - (vmax > 5.0f ? 0.025f : 0.45f) * s);
  else
    l += (F - unitOrZero(l) * (length2D(F) / (vmax * vmax) * speed * speed)) * s;
  const ePoint3 world = q * l;
  v.x = world.x;
  v.y = world.y;
  v.z -= gravity * s;
  dotDirSensor = length2D(v) > 5.0f ? -0.7f : -0.05f;
}

void eHorsePhysics::computeVelocityInJump(ePoint3 w) {
  const float s = sub();
  ePoint3& v = history->motionV;
  if (w % v < 0.0f) w = ePoint3(0, 0, 0);
  w = withoutLocal(w, 1);
  if (useSpline && !isZero(v) && unitOrZero(v) % _splineTangent < 0.75f) w = _splineTangent * (w % _splineTangent);
  const float a = -dragCoeff * v.z * std::fabs(v.z);
  v += ePoint3(w.x, w.y, w.z + a - gravity) * s;
}

eQuat eHorsePhysics::getQuatNormalToGround() {
  const eQuat& q = startSRP.rotation;
  const eHistory::VerticalHits front = history->checkVerticalBounding(startSRP.position + q * ePoint3(0, -100, 0), nullptr);
  const eHistory::VerticalHits back = history->checkVerticalBounding(startSRP.position + q * ePoint3(0, 100, 0), nullptr);
  ePoint3 axes[3];
  axes[2] = unitOrZero(front.groundNormal + back.groundNormal);
  if (isZero(axes[2])) axes[2] = ePoint3(0, 0, 1);
  axes[1] = unitOrZero((axes[2] ^ (q * ePoint3(0, 1, 0))) ^ axes[2]);
  axes[0] = unitOrZero(axes[1] ^ axes[2]);
  if (isZero(axes[0]) || isZero(axes[1])) return q;
  eQuat out;
  eQuat_eCoords(out, axes);
  return out;
}

eQuat eHorsePhysics::integrateRotation(const eQuat&, const ePoint3&) {
  const float s = sub();
  const float r = bodyRadius();
  const eQuat q = startSRP.rotation, qi = q.inverse();
  const ePoint3 e = computeEulerRPY(q);
  const float R0 = normalizeAngle(-e.x);
  float P0 = normalizeAngle(-e.y);
  if (isBull) P0 = normalizeAngle(computeEulerRPY(getQuatNormalToGround() * qi).y);
  ePoint3 resp = computeSphereResponse(ePoint3(0, 0, 80.0f + r), r);
  resp.z = 0.0f;
  ePoint3& v = history->motionV;
  const ePoint3 l = qi * v;

  // Lean into the turn: the acceleration across the motion.
  ePoint3 acc = perStep(v - _prevVelocity, s, _leanAccel);
  acc.z = 0.0f;
  _leanAccel = acc;
  const ePoint3 vh = unitOrZero(v);
  const float across = (qi * (acc - vh * (acc % vh))).x;
  const float lean = std::clamp(std::clamp(across, -1.3f, 1.3f) / 10.0f, -0.15f, 0.15f);

  // Yaw towards the direction of motion.
  const float vmax = std::max(maxVelocityXY, 40.0f);
  const float k = 0.25f * std::clamp(v.length() / vmax, 0.0f, 1.0f);
  const float vy = std::max(std::fabs(l.y), 10.0f);
  float& yr = history->yawRate;
  float Y = k * std::atan2(l.x - 100.0f * yr, vy) + k * std::atan2(l.x + 100.0f * yr, vy);
  Y = std::clamp(Y, -0.018f, 0.018f);
  if (!isZero(resp)) Y = 0.0f;

  // The gallop's phase.
  const eAnimState& st = actor->getPlayer().newest();
  const float D = st.length();
  const float u = D > 0.0f ? (st.time - st.interval.min) / D : 0.0f;
  const float phi = 6.28000020980835f * u;
  float P;
  if (_isMovingBack || st.track == 2) {
    const float x = -tiltSteer(_tiltAngle, _tiltFlip);
    const eQuat h = pad->getOrientation(unitOrZero(ePoint3(x, -1, 0)));
    Y = normalizeAngle(computeEulerRPY(h * qi).z) / (isBull ? 50.0f : 30.0f);
    P = P0 - 0.85f * (1.0f - u) * (1.0f - u);
    if (!_onSwampWall) v = v * 0.5f;
  } else {
    P = P0 + 0.025f * (std::fabs(l.y) / 40.0f) * std::sin(phi);
  }

  // The rider's camera bobs on a damped spring driven by the gallop.
  const float g = l.y > 0.0f ? 0.0f : std::fabs(l.y);
  const float bobAcc = -10.0f * (g / 40.0f) * std::sin(phi) - _camBob - 1.1f * _camBobSpeed;
  _camBobSpeed += bobAcc * s;
  _camBob += _camBobSpeed * s;
  if (_horseCam) {
    eSRP local = _horseCam->getLocalSRP();
    local.position = _horseCamBase + ePoint3(0, 0, _camBob);
    _horseCam->setLocalSRP(local);
    _horseCam->dirtySphBound();
  }

  float R = isZero(resp) ? R0 + lean : R0;
  if (_lastRingTouched && _finishPoint) {
    const eQuat target = finishHeading(_finishPoint->getWorldSRP().position - startSRP.position, q);
    Y = computeEulerRPY(target * qi).z / 10.0f;
    R = -e.x;
  }

  float& pr = history->pitchRate;
  float& rr = history->rollRate;
  yr += s * (Y - 0.4f * yr);
  pr += s * (P / 10.0f - 0.4f * pr);
  rr += s * (R / 10.0f - 0.4f * rr);
  const eQuat c = advanceByRates(q, ePoint3(pr, rr, yr), s);

  _turnSpeed += s * (yr - 0.4f * _turnSpeed);
  _turn = std::clamp(_turn + _turnSpeed * s, -0.5f, 0.5f);

  // The developer plot of the three rates.
  if (egetKeyToggleCount(0x5C) % 13 == 2) {
    userYName = "20.f+50.f*_history->_yawRate";
    userYData = 20.0f + 50.0f * yr;
    userPName = "40.f+50.f*_history->_pitchRate";
    userPData = 40.0f + 50.0f * pr;
    userRName = "60.f+50.f*_history->_rollRate";
    userRData = 60.0f + 50.0f * rr;
  }
  return c;
}

// ---- Collision response ----

ePoint3 eHorsePhysics::sweepBody(eSphereResponseIA& ia, const ePoint3& centre, float r, eNode* ignored) {
  ia.initialize(r, centre);
  ia.setNotifier(actor);
  ia.setNoCollideMask(kNoCollide);
  ia.ignoredNode = ignored;
  ia.materials.setIfCheckMaterial(ePhysicProp::KILL_WATER, true);
  ia.materials.setIfCheckMaterial(ePhysicProp::GIRAFFE_WATER, true);
  ia.collectAll = 1;
  ia.iterateColliders(actor->getALBox());
  ia.computeResponse();
  return ia.getResponse();
}

ePoint3 eHorsePhysics::computeSphereResponse(const ePoint3& offset, float r) {
  const ePoint3 out = sweepBody(_ia2, startSRP.position + actor->getWorldSRP().rotation * offset, r, nullptr);
  if (_ia2.materials.ifTouchMaterial(ePhysicProp::SWAMP_WALL)) {
    _onSwampWall = true;
  } else {
    _onSwampWall = false;
    _carriage = nullptr;
  }
  _citizenHeadOn = _citizen && unitOrZero(out) % unitOrZero(history->motionV) < -0.85f;
  return out;
}

ePoint3 eHorsePhysics::computeAfterResponse(const ePoint3& offset, float r) {
  ePoint3 out = sweepBody(_ia3, newSRP.position + newSRP.rotation * offset, r, _citizen);
  out.z = 0.0f;
  return out;
}

float eHorsePhysics::compResVelocity(const ePoint3& response, const ePoint3& centre, float r) {
  const ePoint3 n = unitOrZero(response);
  if (isZero(n)) return 1.0f;
  const eQuat q = startSRP.rotation, qi = q.inverse();
  const ePoint3 p = centre - n * r;
  const ePoint3 m = startSRP.position + q * ePoint3(0, 0, 80.0f + r);
  const ePoint3 a = p - m;
  ePoint3& v = history->motionV;
  const bool pulling = _carriage && _onSwampWall;
  ePoint3 u = v;
  if (pulling) {
    _carriageVelocity = perStep(_carriage->getWorldSRP().position - _carriage->getPrevWorldSRP().position,
                                sceneStep(), _carriageVelocity);
    u = v - _carriageVelocity;
  }
  const ePoint3 omega(history->pitchRate, history->rollRate, history->yawRate);
  const ePoint3 c = u + q * (omega ^ (qi * (p - startSRP.position)));
  float e = 0.0f;
  if (length2D(v) < 5.0f && !_speedUp) e = 1.0f;
  if (_citizen) e = 0.0f;
  if (pulling) e = 0.1f;
  const float vn = c % n;
  if (vn > -0.00001f) return 1.0f + e;
  float k = 1.0f + n % (boxInverseInertia(q, a ^ n) ^ a);
  if (pulling) {
    const ePoint3 ac = p - _carriage->getLocalSRP().position;
    k += 1.0f + n % (boxInverseInertia(_carriage->getLocalSRP().rotation, ac ^ n) ^ ac);
  }
  const float j = (1.0f + e) * -vn / k;
  if (std::fabs(j) > 1.0f && !_isMovingBack) sendv(actor, "slideHit");
  const ePoint3 world = q * omega + boxInverseInertia(q, a ^ (n * j));
  const ePoint3 local = qi * world;
  history->pitchRate = local.x;
  history->rollRate = local.y;
  history->yawRate = local.z;
  v += n * j;
  return 1.0f + e;
}
