#include "minigames/vehicles/eDogCartPhysics.h"

#include <algorithm>
#include <cmath>

#include "ai/splines/eSplineWalk.h"
#include "app/eMPGame.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/collision/eHShape.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/eDogCartSmycz.h"
#include "script/runtime/Actor.h"

E_REGISTER(eDogCartPhysics, ePhysics, 0x7050915);

eSphereResponseIA eDogCartPhysics::_ia2;

eSphereResponseIA& eDogCartPhysics::ia2() { return _ia2; }

namespace {

constexpr float kLeash = eDogCartPhysics::kLeashLength;
constexpr int kN = eDogCartPhysics::kLeashPoints;
const ePoint3 kGravity(0, 0, -3);

ePoint3 planePart(const ePoint3& v, const ePoint3& n) { return v - n * (v % n); }
ePoint3 clampLength(const ePoint3& v, float max) {
  const float l = v.length();
  return l > max ? v * (max / l) : v;
}
ePoint3 applySRP(const eSRP& srp, const ePoint3& local) { return srp.position + srp.rotation * local; }

}  // namespace

E_FEATURES(kDogCartFeatures)
  E_BPROP("useSpline", eDogCartPhysics, useSpline, true),
  E_SIMPLE_PROC("setVelocityXYExtra", eDogCartPhysics, setVelocityXYExtra),
  E_SIMPLE_PROC("getLocVelocityY", eDogCartPhysics, getLocVelocityY),
  E_SIMPLE_PROC("getVelocityXY", eDogCartPhysics, getVelocityXY),
  E_SIMPLE_PROC("getVelocityZ", eDogCartPhysics, getVelocityZ),
  E_SIMPLE_PROC("getAheadVel", eDogCartPhysics, getAheadVel),
  E_SIMPLE_PROC("getSlideVel", eDogCartPhysics, getSlideVel),
  E_SIMPLE_PROC("isJumping", eDogCartPhysics, isJumping),
  E_SIMPLE_PROC("isInAir", eDogCartPhysics, isInAir),
  E_SIMPLE_PROC("enterJump", eDogCartPhysics, enterJump),
  E_SIMPLE_PROC("respawnOnSpline", eDogCartPhysics, respawnOnSpline),
  E_EVENT("raceFinished"),
  E_EVENT("breakSmycz"),
  E_EVENT("respawn"),
  E_EVENT("truckJump"),
  E_EVENT("raceAccomplished"),
  E_EVENT("normalHit"),
  E_EVENT("sideHit"),
  E_EVENT("hasLanded"),
  E_EVENT("startJump"),
E_FEATURES_END

int eDogCartPhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kDogCartFeatures, self, eBasePhysics::handler);
  return eBasePhysics::handler(self, msg);
}

void eDogCartPhysics::sendToActor(const char* event) { sendv(actor, event); }

int eDogCartPhysics::quantCountFor(float step) {
  // Compared as steps, so that 45, 22.5 and 16 updates a second stay in the
  // higher-rate class.
  if (step <= 0.0f) return 0;
  if (step <= 30.0f / 45.0f) return 1;
  if (step <= 30.0f / 22.5f) return 2;
  if (step <= 30.0f / 16.0f) return 3;
  return 4;
}

// ---- Life ----

eTransform* eDogCartPhysics::findChild(const char* name, const eTypeInfo* type) {
  auto* t = static_cast<eTransform*>(findNodeByNameAndType(actor, eString(name), type));
  if (!t) error("xform '%s' not found.", name);
  t->setSRPCtrl(nullptr);
  return t;
}

bool eDogCartPhysics::isSecondPlayer() const {
  return theMPGame.getPlayerCount() > 1 && actor == theMPGame.getPlayer(1);
}

void eDogCartPhysics::begin(Actor* a, State* s) {
  ePhysics::begin(a, s);
  eScene* scene = eScene::current();
  auto find = [&](const char* name, const eTypeInfo* type) {
    return scene ? findNodeByNameAndType(scene, eString(name), type) : nullptr;
  };
  _spline = static_cast<eBezierSplineNode*>(find("spline", &eBezierSplineNode::_TypeInfo));
  // The cart follows the race spline every substep: a level without it, or
  // without its end marker, cannot be raced.
  if (!_spline || !_spline->getSpline()) error("Spline '%s' not found.", "spline");
  const bool second = isSecondPlayer();
  const char* dogName = second ? "+piesek2" : "+piesek";
  _dogActor = objectAs<Actor>(find(dogName, &Actor::_TypeInfo));
  if (!_dogActor) error("%s not found.", dogName);
  _leash = static_cast<eTransform*>(findNodeByNameAndType(_dogActor, eString("+smycz"), &eTransform::_TypeInfo));
  if (!_leash) error("'%s' not found in '%s'.", "+smycz", dogName);
  disableVisMask(_leash);
  disableVisMask(_dogActor);
  _wheels[0] = nullptr;
  _wheels[1] = findChild("+kolo_lewe", &eTransform::_TypeInfo);
  _wheels[2] = findChild("+kolo_prawe", &eTransform::_TypeInfo);
  _leashTarget = findChild("+smycz.Target", &eTransform::_TypeInfo);
  _rotNodes[0] = findChild("+rot1", &eTransform::_TypeInfo);
  _rotNodes[1] = findChild("+rot2", &eTransform::_TypeInfo);
  _rotNodes[2] = findChild("+rot3", &eTransform::_TypeInfo);
  _dogSplineWalk = static_cast<eSplineWalk*>(_dogActor->findGadget(&eSplineWalk::_TypeInfo));
  if (!_dogSplineWalk) error("eSplineWalk potrzebny w psie...");
  for (int i = 0; i < 3; ++i) {
    _rotRestRot[i] = _rotNodes[i]->getLocalSRP().rotation;
    _rotRestPos[i] = _rotNodes[i]->getLocalSRP().position;
  }
  _leashGadget = static_cast<eDogCartSmycz*>(a->findGadget(&eDogCartSmycz::_TypeInfo));
  if (!_leashGadget) error("eDogCartSmycz potrzebny...");
  _end = static_cast<eNaviPoint*>(find("NaviPoint_end", &eNaviPoint::_TypeInfo));
  _end2 = static_cast<eNaviPoint*>(find("NaviPoint_end2", &eNaviPoint::_TypeInfo));
  if (!_end) error("'%s' not found.", "NaviPoint_end");
  if (second && !_end2) error("'%s' not found.", "NaviPoint_end2");
}

void eDogCartPhysics::resetRun() {
  _brokenTime = 0.0f;
  _prevVelocity = ePoint3(0, 0, 0);
  _velocityXYExtra = 0.0f;
  for (float& w : _wheelAngle) w = 0.0f;
  _dogSpeed = 0.0f;
  _poseRate = ePoint3(0, 0, 0);
  _bounceOffset = _bounceRate = 0.0f;
  _numQuants = 1;
  _steerSpeedRef = 60.0f;
  _raceAccomplished = _jumping = _jumpStarted = _blocked = _leashBroken = _inAir = false;
  _finalStretch = _latchLeft = _latchRight = false;
  _leashTaut = _onGround = _leashReset = true;
  _poseRot = eQuat::identityQuat;
  _finishTime = 0.0f;
  startMove = true;
  for (int i = 0; i < 3; ++i)
    if (_rotNodes[i]) {
      _rotNodes[i]->setRot(_rotRestRot[i]);
      _rotNodes[i]->setPos(_rotRestPos[i]);
    }
}

void eDogCartPhysics::restart() {
  eBasePhysics::restart();
  resetRun();
  _plusDogTime = _plusSplineTime = _respawnDogTime = 0.0f;
  _respawnTracking = 1;
  _raceFinished = false;
}

bool eDogCartPhysics::splineLooped() const {
  const eSpline3D* s = _spline ? _spline->getSpline() : nullptr;
  return s && s->isLooped();
}

void eDogCartPhysics::readSpline() {
  _splinePoint = _spline->getValue(_splineTime);
  const ePoint3 d = _spline->derivative(_splineTime);
  if (d.length() > 0.0f) _splineDir = d.normalize();
}

float eDogCartPhysics::dogTime() const { return _dogSplineWalk ? _dogSplineWalk->time : 0.0f; }

ePoint3 eDogCartPhysics::dogPosition() const { return _dogActor->getLocalSRP().position; }

ePoint3 eDogCartPhysics::leashStart() const {
  return applySRP(_dogActor->getLocalSRP(), _leash->getLocalSRP().position);
}

ePoint3 eDogCartPhysics::leashEnd(const eSRP& srp) const {
  return applySRP(srp, _leashTarget->getLocalSRP().position);
}

void eDogCartPhysics::probeAtSplinePoint() {
  if (eALBox* box = actor->getALBox()) box->setPos(_splinePoint);
  checkHistoryProperties(_splinePoint);
}

void eDogCartPhysics::launch() {
  if (!_spline || !_dogActor) return;
  _dogSplineWalk->setSpeed(0.0f);
  const eSpline3D* s = _spline->getSpline();
  const float L = s->length;
  _splineTime = splineLooped() && L > 0.0f ? 1.0f - kLeash / L : 0.0f;
  const ePoint3 dogs = dogPosition();
  cyclicSplineSphere3DIntegrate(_splineTime, _spline, dogs, kLeash, 1e-6f, splineLooped(), 0);
  readSpline();
  probeAtSplinePoint();
  const eQuat q = buildFullQuatFromHeadingVec3D(_splineDir);
  eSRP srp = actor->getLocalSRP();
  srp.rotation = q;
  srp.position = ePoint3(_splinePoint.x, _splinePoint.y, _groundZ);
  if (theGame.isMPMode()) {
    const int player = actor == theMPGame.getPlayer(0) ? 0 : isSecondPlayer() ? 1 : -1;
    if (player >= 0) {
      const ePoint3 from = _splinePoint + q * ePoint3(player == 0 ? 200.0f : -200.0f, 0, 0);
      const ePoint3 heading = (dogs - from).normalize();
      const eQuat hq = buildFullQuatFromHeadingVec3D(heading);
      ePoint3 at = dogs + hq * ePoint3(0, kLeash, 0);
      checkHistoryProperties(at);
      at.z = _groundZ;
      srp.rotation = hq;
      srp.position = at;
    }
  }
  actor->setLocalSRP(srp);
  startSRP = newSRP = srp;
  _prevDogTime = _launchDogTime = dogTime();
  _dogPrevPos = dogs;
  _dogPrevVel = ePoint3(0, 0, 0);
}

void eDogCartPhysics::respawnOnSpline() {
  if (!_spline || !_dogActor) return;
  _brokenTime = 0.0f;
  history->motionV = ePoint3(0, 0, 0);
  history->pitchRate = history->rollRate = history->yawRate = 0.0f;
  _dogSplineWalk->setSpeed(0.0f);
  float t = _respawnDogTime;
  const bool usePlus = _respawnTracking && _respawnDogTime - 0.01f < _plusDogTime;
  if (usePlus) t = _plusDogTime;
  t = std::max(t, _launchDogTime);
  _dogSplineWalk->setAtTime(t);
  sendv(_dogActor, "respawn");
  _splineTime = usePlus ? _plusSplineTime : _respawnSplineTime - (_respawnTracking ? 0.01f : 0.0f);
  _splineTime = std::max(0.0f, _splineTime);
  const ePoint3 dogs = dogPosition();
  cyclicSplineSphere3DIntegrate(_splineTime, _spline, dogs, kLeash, 1e-6f, splineLooped(), 0);
  readSpline();
  probeAtSplinePoint();
  const ePoint3 at(_splinePoint.x, _splinePoint.y, _groundZ);
  eSRP srp = actor->getLocalSRP();
  const ePoint3 toDogs = dogs - at;
  if (toDogs.length() > 0.0f) srp.rotation = buildFullQuatFromHeadingVec3D(toDogs.normalize());
  srp.position = at;
  actor->setLocalSRP(srp);
  startSRP = newSRP = srp;
  resetRun();
  _dogPrevPos = dogs;
  _dogPrevVel = ePoint3(0, 0, 0);
  _prevDogTime = dogTime();
}

// ---- Script interface ----

float eDogCartPhysics::getLocVelocityY() const {
  if (!_leashBroken) return _dogSpeed;
  return -(actor->getLocalSRP().rotation.inverse() * history->motionV).y;
}

float eDogCartPhysics::getVelocityXY() const { return length2D(history->motionV); }
float eDogCartPhysics::getVelocityZ() const { return history->motionV.z; }
float eDogCartPhysics::getAheadVel() const {
  return std::fabs((actor->getLocalSRP().rotation.inverse() * history->motionV).y);
}
float eDogCartPhysics::getSlideVel() const {
  return std::fabs((actor->getLocalSRP().rotation.inverse() * history->motionV).x);
}

bool eDogCartPhysics::isInAir() {
  _inAir = actor->getLocalSRP().position.z - _groundZ >= 30.0f;
  return _inAir;
}

void eDogCartPhysics::enterJump() {
  if (_highAboveGround || _finalStretch || _blocked) return;
  ePoint3 vl = startSRP.rotation.inverse() * history->motionV;
  vl.z = std::fabs(vl.y);
  history->motionV = _groundQuat * vl;
  sendToActor("startJump");
  _jumping = _jumpStarted = true;
}

// ---- The frame ----

ePoint3 eDogCartPhysics::padResponse() {
  const float dt = sceneStep();
  const ePoint3 dogPos = dogPosition();
  // A zero step keeps the rates it would divide by.
  const ePoint3 dogVel = perStep(dogPos - _dogPrevPos, dt, _dogPrevVel);
  const ePoint3 dogAcc = perStep(dogVel - _dogPrevVel, dt, ePoint3(0, 0, 0));
  if (_leashReset) {
    layOutLeash();
    _leashReset = false;
  }
  checkLeash(dogPos, dt);
  driveDogs(dt);
  readDogKnots();
  const eSRP start = startSRP;
  runQuants(dogVel, dogAcc, dogPos, dt);
  startSRP = start;
  _jumpStarted = false;
  _dogPrevPos = dogPos;
  _dogPrevVel = dogVel;
  _prevDogTime = dogTime();
  return newSRP.position - start.position;
}

// Anything between the cart and the dogs breaks the leash.
void eDogCartPhysics::checkLeash(const ePoint3& dogPos, float dt) {
  const ePoint3 from = leashEnd(actor->getLocalSRP());
  const ePoint3 to = from + (dogPos - startSRP.position);
  eClosestDistanceTracer tracer(0x80);
  if (!_leashBroken && actor->getALBox() && !tracer.test(actor->getALBox(), from, to)) {
    _leashBroken = true;
    sendToActor("breakSmycz");
    for (int k = 1; k < kN; ++k) _leashPoints[k] = checkCollisiion(_leashPoints[k]);
  }
  if (_leashBroken) {
    _brokenTime += dt;
    if (_brokenTime > 50.0f && !_raceAccomplished) sendToActor("respawn");
    _blocked = false;
  }
}

// The dogs' speed.
void eDogCartPhysics::driveDogs(float dt) {
  const float a = (_blocked || _raceAccomplished) && !_leashBroken && !_finalStretch ? -3.0f : 1.5f;
  _dogSpeed += dt * (a - 0.002f * _dogSpeed);
  _dogSpeed = std::min(_dogSpeed, maxVelocityXY + _velocityXYExtra);
  if (_dogSpeed < 0.0f) {
    _dogSpeed = 0.0f;
    _blocked = false;
  }
  if (std::fabs(maxVelocityXY) < 0.1f) _dogSpeed = 0.0f;
  _dogSplineWalk->setSpeed(_dogSpeed);
}

// The knots the dogs passed.
void eDogCartPhysics::readDogKnots() {
  const float now = dogTime();
  const eString name = _spline->getNaviPoint(_prevDogTime, now);
  if (name.length() > 0) {
    const char c = (*name)[0];
    if (c == '-') _respawnTracking = 0;
    if (c == '+') {
      _respawnTracking = 1;
      if (!_leashBroken) {
        _plusDogTime = now;
        _plusSplineTime = _splineTime;
      }
    }
    if (name == eString("koniec")) {
      _finalStretch = true;
      _respawnTracking = 0;
    }
    if (name == eString("skok") || name == eString("prosto")) sendv(_dogActor, *name);
  }
  if (!_leashBroken && _respawnTracking) {
    _respawnDogTime = now;
    _respawnSplineTime = _splineTime;
  }
}

// The frame's substeps, the dogs' place moved on evenly between them.
void eDogCartPhysics::runQuants(const ePoint3& dogVel, const ePoint3& dogAcc, const ePoint3& dogPos, float dt) {
  const int quants = quantCountFor(dt);
  if (quants > 0) _numQuants = quants;
  for (int q = 0; q < quants; ++q) {
    checkHistoryProperties(startSRP.position);
    getQuatNormalToGround();
    const ePoint3 at = _dogPrevPos + (dogPos - _dogPrevPos) * (float(q + 1) / float(quants));
    if (maxVelocityXY > 0.1f) {
      padSingleQuantResponse(dogVel, dogAcc, at);
    } else {
      if (_leashGadget) _leashGadget->setupBones(_leashPoints, kN);
      newSRP = startSRP;
    }
    startSRP = newSRP;
  }
}

void eDogCartPhysics::padSingleQuantResponse(const ePoint3& dogVel, const ePoint3& dogAccIn,
                                             const ePoint3& dogPos) {
  const float h = sceneStep() / float(_numQuants);
  _h = h;
  ePoint3& v = history->motionV;
  const eQuat R = startSRP.rotation;
  const ePoint3 P0 = startSRP.position;
  ePoint3 P = newSRP.position;

  // Steering.
  float s = pad ? -pad->getLeftStick().x : 0.0f;
  if (isWii && pad) {
    const ePoint3& acc = pad->wiiAcc;
    if (acc.z > 0.0f) {
      s = acc.y;
      _latchLeft = acc.y > 0.0f;
      _latchRight = !_latchLeft;
    } else {
      s = _latchLeft ? 1.0f : _latchRight ? -1.0f : acc.y;
    }
    s = std::clamp(s, -1.0f, 1.0f);
    if (acc.length() > 2.5f) sendToActor("truckJump");
  }
  ePoint3 steer = _groundQuat * ePoint3(s, 0, 0);

  cyclicSplinePlaneIntegrate(_splineTime, _spline, P0, 1e-6f, splineLooped(), 0);
  readSpline();

  // The leash spring.
  const ePoint3 d = P - dogPos;
  const ePoint3 n = d.normalize();
  ePoint3 relVel = v - dogVel;
  const ePoint3 stretch = d - n * kLeash;
  ePoint3 spring = -stretch - n * (2.0f * (relVel % n));
  const bool pullAway = spring % n > 0.0f;
  ePoint3 dogAcc = dogAccIn;
  if (d.length() < kLeash) {
    dogAcc = steer = spring = ePoint3(0, 0, 0);
    relVel = v * 0.4f;
    _leashTaut = false;
  } else {
    _leashTaut = true;
  }
  if (steer % (-n) < 0.0f) {
    const float c = _splineDir % (-n);
    steer = steer * (c * c * c);
  }
  steer = steer * (5.0f * _dogSpeed / _steerSpeedRef);
  ePoint3 dogForce = -dogAcc * 3.0f;
  dogForce = clampLength(dogForce - n * (dogForce % n), 5.0f);
  _prevVelocity = v;

  // The pull back towards the spline; none on the spline itself.
  ePoint3 pull(0, 0, 0);
  const ePoint3 off = P0 - _splinePoint;
  const float offLen = off.length();
  if (offLen > 0.0f && !pullAway) {
    const ePoint3 o = R.inverse() * (off / offLen);
    const float oxy = length2D(o);
    if (oxy > 0.0f) {
      const float angle = std::atan2(o.x, std::fabs(o.y));
      const float k = 1.25f * (offLen / 1000.0f) * length2D(v) / 30.0f;
      pull = R * ePoint3(-(o.x / oxy) * k * std::fabs(angle), 0, 0);
    }
  }

  // The final stretch.
  ePoint3 endPull(0, 0, 0);
  if (_finalStretch) {
    steer = dogForce = pull = ePoint3(0, 0, 0);
    eNaviPoint* end = theGame.isMPMode() && isSecondPlayer() && _end2 ? _end2 : _end;
    const ePoint3 toEnd = end ? end->getWorldSRP().position - P0 : ePoint3(0, 0, 0);
    const float l = toEnd.length();
    if (l < 200.0f || (_splineDir % (l > 0.0f ? toEnd / l : toEnd)) < 0.0f) {
      if (!_raceAccomplished) {
        _leashBroken = true;
        sendToActor("breakSmycz");
        sendToActor("raceAccomplished");
        _raceAccomplished = true;
      }
    }
    if (!_raceAccomplished) {
      const ePoint3 e = toEnd.normalize();
      const ePoint3 along = e * (v % e);
      v.x = along.x;
      v.y = along.y;
      endPull = l > 1.0f ? toEnd / l : toEnd;
    }
  }
  if (_raceAccomplished && !_raceFinished) {
    _finishTime += h;
    if (_finishTime > 50.0f) {
      _raceFinished = true;
      sendToActor("raceFinished");
    }
  }

  // Forces.
  const ePoint3 gn = _groundNormal;
  ePoint3 F = planePart(steer + pull, gn) + spring;
  if (_onGround) F = planePart(F, gn);
  F += dogForce + kGravity + endPull;
  const ePoint3 g = P0.z - _groundZ > 10.0f ? ePoint3(0, 0, 0) : planePart(v, gn) * -0.02f;

  if (_leashBroken) {
    v += (kGravity - v.normalize() * (0.0005f * (v % v)) + g + endPull) * h;
  } else {
    if (F.normalize() % gn < -0.7f && v.length() == 0.0f && startMove) {
      F = relVel = ePoint3(0, 0, 0);
    } else {
      startMove = false;
    }
    const float sl = spring.length();
    const float c = 0.1f + (sl > 20.0f ? std::min(sl * sl / 10000.0f, 0.3f) : 0.0f);
    if (_dogSpeed < 0.1f && _onGround)
      v += (F - relVel * 0.1f - v * 0.4f) * h;
    else
      v += (F - relVel * c) * h;
  }
  if (h > 0.0f && ((v - _prevVelocity) / h).length() > 30.0f) v += v.normalize() * (-0.001f * (v % v) * h);

  P += v * h;
  newSRP.position = P;
  newSRP.rotation = integrateRotation(R, _groundQuat);

  // Wheels.
  const ePoint3 respR = computeWheelsResponse(applySRP(newSRP, _wheels[2]->getLocalSRP().position), 35.0f);
  const ePoint3 respL = computeWheelsResponse(applySRP(newSRP, _wheels[1]->getLocalSRP().position), 35.0f);
  if (!_jumping && !startMove) {
    P += respR + respL;
    if (h > 0.0f) v = (P - P0) / h;
    for (const ePoint3& r : {respR, respL}) {
      compResVelocity(r, 0.0f, false);
      dumpResponse(r, ePoint3(0, 0, 0));
    }
    P = P0 + v * h;
  }
  newSRP.position = P;
  // The body.
  const ePoint3 respB = computeSphereResponse(ePoint3(0, 0, 75), 75.0f);
  P += respB;
  compResVelocity(respB, 0.0f, true);
  dumpResponse(respB, ePoint3(0, 0, 0));
  newSRP.position = P;

  const bool touching = respL.length() > 1.0f || respR.length() > 1.0f || respB.length() > 1.0f;
  _onGround = touching;
  if (touching && !_jumpStarted) _jumping = false;
  if (length2D(respB.normalize()) > 0.8f && _dogSpeed > 20.0f) _blocked = true;

  computeSpringPos();
  cyclicSplinePlaneIntegrate(_splineTime, _spline, P, 1e-6f, splineLooped(), 0);
  readSpline();
  spinWheels();
}

// ---- Attitude and contacts ----

void eDogCartPhysics::checkHistoryProperties(const ePoint3& p) {
  const eHistory::VerticalHits hits = history->checkVerticalBounding(p, nullptr);
  _groundNormal = _onGround ? hits.groundNormal : ePoint3(0, 0, 1);
  const float z = hits.groundType == eHistory::kNoSurface ? hits.ceilPoint.z : hits.groundPoint.z;
  _highAboveGround = p.z - z > 50.0f;
  _groundZ = z;
}

eQuat eDogCartPhysics::getQuatNormalToGround() {
  const ePoint3 up = _groundNormal.normalize();
  const ePoint3 b = (startSRP.rotation * ePoint3(0, 1, 0)).normalize();
  const ePoint3 Y = (b - up * (b % up)).normalize();
  const ePoint3 X = (Y ^ up).normalize();
  const ePoint3 axes[3] = {X, Y, up};
  eQuat_eCoords(_groundQuat, axes);
  return _groundQuat;
}

eQuat eDogCartPhysics::integrateRotation(const eQuat& start, const eQuat& target) {
  const float h = _h;
  const ePoint3& v = history->motionV;
  const ePoint3 a = computeEulerRPY(start), b = computeEulerRPY(target);
  float roll = normalizeAngle(b.x - a.x);
  float pitch = normalizeAngle(b.y - a.y);
  float yaw = 0.0f;
  const ePoint3 vn = v.normalize();
  if (length2D(vn) > 0.001f)
    yaw = normalizeAngle(computeEulerRPY(buildFullQuatFromHeadingVec3D(v)).z - a.z);
  ePoint3 acc = h > 0.0f ? (v - _prevVelocity) / h : ePoint3(0, 0, 0);
  integrateAnimRoatation(acc);
  acc.z = 0.0f;
  const ePoint3 c = v ^ acc;
  const float sgn = c.z < -0.001f ? 1.0f : c.z > 0.001f ? -1.0f : 0.0f;
  const float turn = sgn * c.length() / std::max(v.length(), 1.0f);
  roll += _leashTaut ? turn / 5.0f : -turn / 3.0f;
  if (_jumping) {
    const ePoint3 vl = start.inverse() * v;
    pitch = std::atan2(-vl.z, std::fabs(vl.y));
  } else if (startSRP.position.z - _groundZ < 50.0f) {
    pitch = normalizeAngle(computeEulerRPY(target * start.inverse()).y);
  }
  roll = std::clamp(roll, -0.2f, 0.2f);
  pitch = std::clamp(pitch, -0.2f, 0.2f);
  yaw = std::clamp(yaw, -0.2f, 0.2f);
  history->yawRate += h * (yaw / 10.0f - 0.4f * history->yawRate);
  history->pitchRate += h * (pitch / 10.0f - 0.4f * history->pitchRate);
  history->rollRate += h * (roll / 10.0f - 0.4f * history->rollRate);
  return advanceByRates(start, ePoint3(history->pitchRate, history->rollRate, history->yawRate), h);
}

void eDogCartPhysics::integrateAnimRoatation(const ePoint3& acc) {
  const float h = _h;
  const eQuat R = startSRP.rotation;
  const ePoint3 e = computeEulerRPY(_poseRot);
  const ePoint3 al = R.inverse() * -acc;
  float s = 0.0f;
  if (isWii && pad) {
    const ePoint3& a = pad->wiiAcc;
    s = a.z >= 0.0f ? a.y : _latchLeft ? 1.0f : _latchRight ? -1.0f : a.y;
    s = std::clamp(s, -1.0f, 1.0f);
  } else if (pad) {
    s = -pad->getLeftStick().x;
  }
  const ePoint3 drive(std::clamp(0.1f * al.x - e.y, -1.0f, 1.0f),
                      std::clamp(0.4f * al.y - e.x + s / 1.5f, -1.0f, 1.0f), std::clamp(-e.z, -1.0f, 1.0f));
  _poseRate += drive * (0.1f * h);
  _poseRot = advanceByRates(_poseRot, _poseRate, h);
  _poseRate = _poseRate * (1.0f - 0.4f * h);
  if (_rotNodes[1]) {
    _rotNodes[1]->setRot(_poseRot);
    _rotNodes[2]->setRot(_poseRot.inverse());
  }
  const ePoint3 a2 = R.inverse() * acc;
  const ePoint3 vl = R.inverse() * history->motionV;
  _bounceRate += h * (-a2.z - vl.z / 2.5f - _bounceOffset - 1.1f * _bounceRate);
  _bounceOffset += _bounceRate * h;
  for (int i = 1; i < 3; ++i)
    if (_rotNodes[i]) _rotNodes[i]->setPos(_rotRestPos[i] + ePoint3(0, 0, _bounceOffset));
}

void eDogCartPhysics::spinWheels() {
  const ePoint3 vl = startSRP.rotation.inverse() * history->motionV;
  const float speed[3] = {0.0f, vl.y - 60.0f * history->yawRate, vl.y + 60.0f * history->yawRate};
  for (int i = 1; i < 3; ++i) {
    _wheelAngle[i] += _h * speed[i] / 60.0f;
    if (_wheels[i]) _wheels[i]->setRot(buildQuat(1, 0, 0, _wheelAngle[i]));
  }
}

namespace {

ePoint3 sweep(eSphereResponseIA& ia, Actor* notifier, eALBox* box, const ePoint3& centre, float radius,
              const ePoint3& vel) {
  ia.initialize(radius, centre);
  ia.setNotifier(notifier);
  // The sweep takes every contact, whatever the direction of travel.
  (void)vel;
  ia.collectAll = 1;
  ia.setNoCollideMask(0x20);
  ia.materials.setIfCheckMaterial(ePhysicProp::KILL_WATER, true);
  ia.materials.setIfCheckMaterial(ePhysicProp::GIRAFFE_WATER, true);
  if (!box) return ePoint3(0, 0, 0);
  ia.iterateColliders(box);
  ia.computeResponse();
  return ia.getResponse();
}

}  // namespace

ePoint3 eDogCartPhysics::computeSphereResponse(const ePoint3& offset, float radius) {
  return sweep(ia2(), actor, actor->getALBox(), newSRP.position + actor->getWorldSRP().rotation * offset, radius,
               history->motionV);
}

ePoint3 eDogCartPhysics::computeWheelsResponse(const ePoint3& center, float radius) {
  return sweep(ia2(), actor, actor->getALBox(), center, radius, history->motionV);
}

void eDogCartPhysics::compResVelocity(const ePoint3& resp, float e, bool body) {
  ePoint3& v = history->motionV;
  if (!(v % resp < 0.0f)) return;
  bool hit = false;
  if (body && length2D(resp) > 5.0f) {
    const ePoint3 r = startSRP.rotation.inverse() * resp;
    const float deg = std::atan2(r.y, std::fabs(r.x)) * 57.29578f;
    sendToActor(std::fabs(deg) < 45.0f ? "sideHit" : "normalHit");
    hit = true;
  }
  const ePoint3 n = resp.normalize();
  const float j = (1.0f + e) * (v % n);
  if (body && !hit && std::fabs(j) > 10.0f) sendToActor("hasLanded");
  v -= n * j;
}

void eDogCartPhysics::dumpResponse(const ePoint3& resp, const ePoint3&) {
  if (resp.length() == 0.0f) return;
  ePoint3& v = history->motionV;
  const ePoint3 n = resp.normalize();
  v += (resp - n * (2.0f * (v % n))) * _h;
}

// ---- The leash chain ----

void eDogCartPhysics::layOutLeash() {
  const ePoint3 p0 = leashStart();
  const ePoint3 f = _dogActor->getLocalSRP().rotation * ePoint3(0, -1, 0);
  const ePoint3 dir = (leashEnd(actor->getLocalSRP()) - p0).normalize();
  const ePoint3 vd = f * _dogSpeed;
  const ePoint3 r = history->motionV - vd;
  for (int k = 0; k < kN; ++k) {
    _leashPoints[k] = p0 + dir * (110.0f * float(k));
    _leashVelocities[k] = vd + r * (float(k) / 10.0f);
  }
  _leashVelocities[0] = vd;
  _leashVelocities[kN - 1] = history->motionV;
}

void eDogCartPhysics::computeSpringPos() {
  const float h = _h;
  ePoint3* p = _leashPoints;
  ePoint3* w = _leashVelocities;
  p[0] = leashStart();
  if (!_leashBroken) {
    p[kN - 1] = leashEnd(newSRP);
    w[kN - 1] = history->motionV;
  }
  ePoint3 F[kN] = {};
  static constexpr float kScale[4] = {0.0f, 1.0f, 0.5f, 0.33f};
  for (int i = 0; i < kN; ++i)
    for (int j = i + 1; j < kN && j - i <= 3; ++j) {
      const ePoint3 d = p[j] - p[i];
      const ePoint3 u = d.normalize();
      const float stretch = d.length() - 55.0f * float(j - i);
      const ePoint3 f = (u * (0.5f * stretch) + u * (0.0175f * ((w[j] - w[i]) % u))) * kScale[j - i];
      if (i > 0) F[i] += f;
      F[j] -= f;
    }
  if (_leashBroken) F[kN - 1] += ePoint3(0, 0, -5);
  const ePoint3 fwd = _dogActor->getLocalSRP().rotation * ePoint3(0, -1, 0);
  p[0] = leashStart();
  w[0] = fwd * _dogSpeed;
  if (_leashBroken) p[kN - 1] += computeSphereResponseSpring(p[kN - 1], w[kN - 1], 50.0f);
  ePoint3 G[kN] = {};
  if (!_leashBroken && _leashTaut) {
    const ePoint3 dir = (leashEnd(actor->getLocalSRP()) - p[0]).normalize();
    const ePoint3 vd = fwd * _dogSpeed;
    const ePoint3 r = history->motionV - vd;
    for (int k = 0; k < kN; ++k) {
      const ePoint3 tp = p[0] + dir * (110.0f * float(k));
      const ePoint3 tv = vd + r * (float(k) / 10.0f);
      G[k] = (tp - p[k]) * 0.5f + (tv - w[k]) * 0.1f;
    }
  }
  for (int k = 1; k < kN; ++k) {
    w[k] += (F[k] + G[k] - w[k] * 0.25f) * h;
    p[k] += w[k] * h;
  }
  if (_leashBroken && actor->getALBox()) {
    for (int k = 1; k < kN; ++k) {
      eClosestDistanceTracer tracer(0x80);
      if (tracer.test(actor->getALBox(), p[k - 1], p[k])) continue;
      const ePoint3 resp = computeSphereResponseSpring(p[k], w[k], 15.0f);
      if (k < kN - 1) {
        p[k] += resp;
        if (h > 0.0f) w[k] += resp / h;
      }
      w[k] = dumpResponseSpring(resp, w[k]);
      w[k] = compResVelocitySpring(resp, w[k], 0.0f);
      p[k] = checkCollisiion(p[k]);
    }
  }
  if (!_leashBroken) {
    p[kN - 1] = leashEnd(newSRP);
    w[kN - 1] = history->motionV;
  }
  if (_leashGadget) _leashGadget->setupBones(p, kN);
}

ePoint3 eDogCartPhysics::checkCollisiion(const ePoint3& p) const {
  const eHistory::VerticalHits hits = history->checkVerticalBounding(p, nullptr);
  if (hits.groundType == eHistory::kNoSurface && hits.ceilType == 0) return hits.ceilPoint;
  return p;
}

ePoint3 eDogCartPhysics::computeSphereResponseSpring(const ePoint3& p, const ePoint3& vel, float radius) {
  return sweep(ia2(), actor, _dogActor->getALBox(), p, radius, vel);
}

ePoint3 eDogCartPhysics::dumpResponseSpring(const ePoint3& resp, const ePoint3& vel) const {
  const ePoint3 n = resp.normalize();
  return vel + (resp - n * (2.0f * (vel % n))) * _h;
}

ePoint3 eDogCartPhysics::compResVelocitySpring(const ePoint3& resp, const ePoint3& vel, float e) {
  const ePoint3 n = resp.normalize();
  return vel - n * ((1.0f + e) * (vel % n));
}
