// The rail cart's hazards and collision responses (body sphere, strikes,
// holes under the wheels, the motion off the rails and after the finish)
// and its respawn on the rails.
#include <algorithm>
#include <cmath>

#include "app/eMPGame.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/eRailwayTrackInternal.h"
#include "script/runtime/Actor.h"

using railwayTrack::P;
using railwayTrack::kDeg;
using railwayTrack::isZero;
using railwayTrack::unitOrZero;

// ---- Hazards and collision response ----

namespace {

// The body's inverse inertia (unit mass, a box of the given extents) in
// world space for rotation q, applied to x.
ePoint3 boxInverseInertia(const eQuat& q, const ePoint3& box, const ePoint3& x) {
  const ePoint3 l = q.inverse() * x;
  const float ix = (box.y * box.y + box.z * box.z) / 12.0f, iy = (box.x * box.x + box.z * box.z) / 12.0f,
              iz = (box.x * box.x + box.y * box.y) / 12.0f;
  return q * ePoint3(l.x / ix, l.y / iy, l.z / iz);
}

}  // namespace

void eRailwayTrackPhysics::runSphereQuery(eSphereResponseIA& ia, const ePoint3& centre, float radius) {
  ia.initialize(radius, centre);
  ia.setNotifier(actor);
  ia.setNoCollideMask(0x20);
  ia.materials.setIfCheckMaterial(P::KILL_WATER, true);
  ia.materials.setIfCheckMaterial(P::GIRAFFE_WATER, true);
  ia.collectAll = 1;
  if (eALBox* box = actor ? actor->getALBox() : nullptr) ia.iterateColliders(box);
}

ePoint3 eRailwayTrackPhysics::computeResponse(const ePoint3& centre, float radius) {
  eSphereResponseIA& ia = ia2();
  runSphereQuery(ia, centre, radius);
  ia.computeResponse();
  ia.ignoredNode = nullptr;
  _touchedSwampWall = ia.materials.ifTouchMaterial(P::SWAMP_WALL);
  return ia.getResponse();
}

ePoint3 eRailwayTrackPhysics::detectAndResponseSphereCollision(const ePoint3& centre, float radius) {
  static eSphereResponseIA ia;
  runSphereQuery(ia, centre, radius);
  ia.computeResponse();
  return unitOrZero(ia.getResponse());
}

ePoint3 eRailwayTrackPhysics::computeSphereResponse(const ePoint3& localCentre, float radius, bool) {
  const eQuat q = startSRP.rotation, qi = q.inverse();
  const ePoint3 centre = actor->getWorldSRP().rotation * localCentre + startSRP.position;
  eSphereResponseIA& ia = ia2();
  eNode* ignored = isMiningTruck ? _obstacleActor : _manholeActor;
  if (theGame.isMPMode() && isMiningTruck)
    ignored = theMPGame.getPlayer(0) == actor ? theMPGame.getPlayer(1) : theMPGame.getPlayer(0);
  ia.ignoredNode = ignored;
  runSphereQuery(ia, centre, radius);
  ia.computeResponse();
  ia.ignoredNode = nullptr;
  ePoint3 resp = ia.getResponse();
  const bool swampWall = ia.materials.ifTouchMaterial(P::SWAMP_WALL);
  const bool swampSlow = ia.materials.ifTouchMaterial(P::SWAMP_SLOW);
  ePoint3& v = history->motionV;
  if (_chaserActor) {
    // A strike by the chaser: where it hit and which way it turns the cart.
    _chaserActor = nullptr;
    const ePoint3 u = detectAndResponseSphereCollision(centre, radius);
    const ePoint3 contact = centre - u * radius;
    _chaserContactDir = resp.length() < 1.0f ? ePoint3(0, 0, 0) : qi * unitOrZero(contact - startSRP.position);
    if (resp.length() > 1.0f) {
      _chaserHit = true;
      newSRP.position += resp;
      const ePoint3 n = unitOrZero(resp);
      const ePoint3 turn = _chaserContactDir ^ (qi * n);
      if (_grebelActor && !_hitGrebel && !_jumping && isMiningTruck && _onRails &&
          unitOrZero(_grebelActor->getWorldSRP().position - startSRP.position) % _railDir > 0.0f) {
        _hitGrebel = true;
        sendToActor("hitGrebel");
      }
      if (!isMiningTruck && _onRails) {
        _holeMinusX = turn.y > 0.0f;
        _holePlusX = !_holeMinusX;
      }
      _onRails = false;
      if (isMiningTruck && _hitGrebel) _onRails = true, _chaserHit = false;
      if (v % resp >= 0.001f) _chaserHitAlong = true;
      if (isMiningTruck && _hitGrebel)
        compResVelocity(resp);
      else
        compResAngVelocity(resp, centre, bodySphereRadius);
      if (_chaserHit && !_onRails) _crashedByPoliceman = true;
    }
  }
  _touchedSwampWall = swampWall;
  if (swampSlow) {
    resp = ePoint3(0, 0, 0);
    if (!_speedUp) {
      if (_manholeActor) v = v * 0.1f;
      _pulseOn = true;
      _pulseTimer = 0.0f;
    }
  }
  return resp;
}

void eRailwayTrackPhysics::compResVelocity(const ePoint3& resp) {
  ePoint3& v = history->motionV;
  if (v % resp >= 0.0f) return;
  const ePoint3 n = unitOrZero(resp);
  float e = 0.0f;
  if (_chaserHit && !isMiningTruck) e = 0.5f;
  if (_hitGrebel) e = _marquiseHold ? 0.0f : 1.0f;
  const ePoint3 v0 = v;
  v -= n * ((1.0f + e) * (v % n));
  if (_hitGrebel) {
    v = _railDir * (v % _railDir);
    return;
  }
  // A fallen cart lying on a floor slides to a stop.
  if (!isMiningTruck && _inHole && std::fabs(computeEulerRPY(startSRP.rotation).x) > 50.0f * kDeg && n.z > 0.95f) {
    const ePoint3 t = unitOrZero(v0 - n * (v0 % n));
    v += t * (0.98f * (1.0f + e) * (v0 % n));
  }
}

ePoint3 eRailwayTrackPhysics::otherBodyVelocity(bool& moving) const {
  moving = _chaserActor && _touchedSwampWall;
  if (!moving) return ePoint3(0, 0, 0);
  const ePoint3 d = _chaserActor->getWorldSRP().position - _chaserActor->getPrevWorldSRP().position;
  const float s = sceneStep();
  return s > 0.0f ? d / s : ePoint3(0, 0, 0);
}

void eRailwayTrackPhysics::compResAngVelocity(const ePoint3& resp, const ePoint3& centre, float r) {
  const ePoint3 box = isMiningTruck ? ePoint3(150, 200, 250) : ePoint3(150, 300, 400);
  const eQuat q = startSRP.rotation, qi = q.inverse();
  ePoint3& V = history->motionV;
  bool other = false;
  const ePoint3 vc = otherBodyVelocity(other);
  const ePoint3 v = V - vc;
  const ePoint3 n = unitOrZero(resp);
  const ePoint3 p = centre - n * r;
  const ePoint3 com = isMiningTruck ? startSRP.position : startSRP.position + q * ePoint3(0, 0, 0.975f * r);
  const ePoint3 a = p - com, b = p - startSRP.position;
  float K = 1.0f + n % (boxInverseInertia(q, box, a ^ n) ^ a);
  if (other) {
    const ePoint3 ac = p - _chaserActor->getWorldSRP().position;
    K += 1.0f + n % (boxInverseInertia(_chaserActor->getWorldSRP().rotation, box, ac ^ n) ^ ac);
  }
  ePoint3 w = q * ePoint3(history->pitchRate, history->rollRate, history->yawRate);
  const float un = n % (v + (w ^ b));
  if (un > 0.001f) return;
  if (un > -0.001f) {
    // Resting: a truck against something settles.
    if (n.length() > 0.1f && isMiningTruck) {
      V = V * 0.9f;
      history->pitchRate *= 0.9f, history->rollRate *= 0.9f, history->yawRate *= 0.9f;
    }
    return;
  }
  const float j = (1.0f + (other ? 1.0f : 0.0f)) * -un / K;
  V += n * j;
  w += boxInverseInertia(q, box, a ^ (n * j));
  const ePoint3 l = qi * w;
  history->pitchRate = l.x, history->rollRate = l.y, history->yawRate = l.z;
}

void eRailwayTrackPhysics::dumpResponse(const ePoint3& resp, const ePoint3&) {
  bool other = false;
  const ePoint3 vc = otherBodyVelocity(other);
  ePoint3& V = history->motionV;
  const ePoint3 n = unitOrZero(resp);
  V += (resp - n * (0.1f * ((V - vc) % n))) * quantStep();
}

bool eRailwayTrackPhysics::checkIfHole(const ePoint3& local) {
  const ePoint3 at = startSRP.rotation * local + startSRP.position;
  const eHistory::VerticalHits h = history->checkVerticalBounding(at, nullptr);
  const bool none = h.groundType == eHistory::kNoSurface;
  const float below = none ? at.z - 2500.0f : h.groundPoint.z;
  return h.ceilType == eHistory::kNoSurface && (none || h.groundType == 0) && below - _railPoint.z < -150.0f;
}

void eRailwayTrackPhysics::checkHoles() {
  const float x = pad ? std::clamp(pad->wiiAcc.y, -1.0f, 1.0f) : 0.0f;
  const bool slow = std::fabs(history->motionV % _railDir) < minVelToRoll;
  const bool keepMinus = x > 0.5f && !slow, keepPlus = x < -0.5f && !slow;
  const float X = wheelOffsetX, Y = wheelOffsetY;
  // B, D (the -X wheels), then A, C (the +X wheels).
  const ePoint3 wheels[] = {{-X, -Y, 0}, {-X, Y, 0}, {X, -Y, 0}, {X, Y, 0}};
  for (int i = 0; i < 4 && !_inHole; ++i) {
    const bool minus = i < 2;
    if ((minus ? keepMinus : keepPlus) || !checkIfHole(wheels[i])) continue;
    (minus ? _holeMinusX : _holePlusX) = true;
    _onRails = false;
    _inHole = true;
  }
}

void eRailwayTrackPhysics::computePositionInHole() {
  const float dt = quantStep();
  const eQuat q = startSRP.rotation;
  ePoint3& v = history->motionV;
  const ePoint3 body = q * ePoint3(0, 0, bodySphereRadius) + startSRP.position;
  const eHistory::VerticalHits hits = history->checkVerticalBounding(body, actor);
  const float below = hits.groundType == eHistory::kNoSurface ? body.z - 2500.0f : hits.groundPoint.z;
  const float h = below - startSRP.position.z;
  const float s = _sphereResponse.length();
  const ePoint3 side = q * ePoint3(_holeMinusX ? -s : s, 0, 0);
  const float roll = std::fabs(computeEulerRPY(q).x);
  const bool upright = roll < 50.0f * kDeg;
  if (((ePoint3(v.x, v.y, 0).length() < 5.0f && roll > 90.0f * kDeg) || _touching) && std::fabs(h) < 500.0f) {
    // Resting on the floor of the hole.
    newSRP.position.z += _sphereResponse.z;
    v.x -= 0.3f * dt * v.x;
    v.y -= 0.3f * dt * v.y;
    const ePoint3 up(0, 0, _sphereResponse.z);
    compResVelocity(up);
    dumpResponse(up, ePoint3(0, 0, 0));
    _touching = true;
  } else {
    // Falling: slides toward its open side while nothing holds it sideways.
    if (ePoint3(_sphereResponse.x, _sphereResponse.y, 0).length() < 0.1f && upright && side.length() > 0.1f) {
      newSRP.position += side;
      compResVelocity(side);
      dumpResponse(side, ePoint3(0, 0, 0));
    }
    newSRP.position += _sphereResponse;
    compResVelocity(_sphereResponse);
    dumpResponse(_sphereResponse, ePoint3(0, 0, 0));
  }
  if (s > 1.0f) {
    setVibration(true);
    if (!_hitObstacleSent) _hitObstacleSent = true, sendToActor("hitObstacle");
  } else {
    setVibration(false);
  }
  if (s > 0.0f) {
    v.x -= 0.1f * dt * v.x;
    v.y -= 0.1f * dt * v.y;
  }
  askRespawnWhenLong();
}

void eRailwayTrackPhysics::askRespawnWhenLong() {
  if (_offRailsTime <= 50.0f) return;
  _respawnRequested = true;
  if (!_raceFinished) sendToActor("respawn");
}

void eRailwayTrackPhysics::computePositionOffRails() {
  if (_offRailsTime < 40.0f) {
    // The rumble train: six substeps on, six off.
    if (++_rumbleCount > 5) _rumbleCount = 0, _rumbleOn = !_rumbleOn;
    setVibration(_rumbleOn);
  } else {
    setVibration(false);
    _rumbleOn = false;
    _rumbleCount = 0;
  }
  const float R = isMiningTruck ? 100.0f : bodySphereRadius;
  const float lift =
      isMiningTruck ? 100.0f : R + (std::fabs(computeEulerRPY(newSRP.rotation).x) > 30.0f * kDeg ? 50.0f : 0.0f);
  const float ahead = isMiningTruck ? 100.0f : R;
  bool touching = false;
  for (const float y : {ahead, -ahead}) {
    const ePoint3 p = startSRP.position + startSRP.rotation * ePoint3(0, y, lift);
    const ePoint3 r = computeResponse(p, R);
    newSRP.position += r;
    if (!isMiningTruck || _inHole || _fellOff) dumpResponse(r, ePoint3(0, 0, 0));
    compResAngVelocity(r, p, R);
    if (r.length() > (isMiningTruck ? 1.0f : 0.1f)) touching = true;
  }
  _touching = touching;
  if (_touching && !_hitObstacleSent) {
    _hitObstacleSent = true;
    sendToActor("hitObstacle");
  } else if (!_touching) {
    setVibration(false);
  }
  askRespawnWhenLong();
}

void eRailwayTrackPhysics::finishComputation() {
  const float dt = quantStep();
  ePoint3& v = history->motionV;
  const ePoint3 r = computeSphereResponse(ePoint3(0, 0, bodySphereRadius), bodySphereRadius, false);
  newSRP.position += r;
  if (r.length() > 0.0f) {
    dumpResponse(r, ePoint3(0, 0, 0));
    compResVelocity(r);
  }
  v += ePoint3(0, 0, -gravityInJump) * dt;
  v.x -= 0.05f * v.x * dt;
  v.y -= 0.05f * v.y * dt;
  if ((startSRP.rotation.inverse() * v).y > 0.0f) v = ePoint3(0, 0, 0);
  newSRP.position += v * dt;
  newSRP.rotation = _physRot = integrateRotation(startSRP.rotation, _groundQuat, ePoint3(0, 0, 0), ePoint3(0, 0, 0));
}

// ---- Respawn ----

void eRailwayTrackPhysics::findSplineTimeForCameraAndSplineInterface() {
  if (_cameraListener) _cameraListener->movedBack();
  if (_interfaceSpline && !isGrebel) {
    eSpline3D* s = _interfaceSpline->getSpline();
    cyclicSplinePlaneIntegrate(_interfaceTime, _interfaceSpline, startSRP.position, 1e-6f, s && s->isLooped(), 0);
    _iconLeft = _iconRight = _iconJump = _hiddenLeft = _hiddenRight = false;
    _prevInterfaceTime = _interfaceTime;
    hideIcons();
  }
}

void eRailwayTrackPhysics::respawnOnSpline() {
  if (history) {
    history->motionV = ePoint3(0, 0, 0);
    history->yawRate = history->pitchRate = history->rollRate = 0.0f;
  }
  _respawnTracking = _onRails = true;
  _braking = _jumping = false;
  _manholeActor = _obstacleActor = _chaserActor = nullptr;
  _manholeTimer = _obstacleTimer = 0.0f;
  _chaserHit = false;

  if (_respawnRequested) {
    auto move = [&](float d) {
      const eRailState before = _railGraph.state;
      _railGraph.update(d, 0);
      findSplineTimeForCameraAndSplineInterface();
      const eRailState& after = _railGraph.state;
      return after.segId != before.segId || after.time != before.time || after.sign != before.sign;
    };
    if (_hasSectionKnots) {
      // A rewind stops where a move changes nothing (a dead end) or after as
      // many moves as the graph's segments can be long.
      float length = 0.0f;
      for (const eRef<eSpline3D>& s : _railGraph.splineNode->splines) length += s ? s->length : 0.0f;
      const int most = static_cast<int>(std::min(length / 50.0f, 100000.0f)) + 2;
      int moves = 0;
      if (_railGraph.getTime() > _respawnTime) {
        while (_railGraph.getTime() > _respawnTime && moves++ < most && move(-100.0f)) {}
      } else {
        while (_railGraph.getTime() < _respawnTime && moves++ < most && move(100.0f)) {}
        move(50.0f);
      }
    } else {
      for (int i = 0; i < 12; ++i) move(-250.0f);
    }
  }

  readRail();
  _numQuants = 1;
  if (_rightSpline) {
    _rightSplineTime = _railGraph.getTime();
    trackRightSpline();
  }
  if (actor) {
    if (eALBox* box = actor->getALBox()) box->setPos(_railPoint);
    actor->setPos(_railPoint);
    actor->dirtySphBound();
  }
  startSRP.position = newSRP.position = _railPoint;
  _groundQuat = getQuatNormalToGround();
  const eQuat q = isMiningTruck ? _groundQuat : railHeading();
  if (actor) actor->setRot(q);
  startSRP.rotation = newSRP.rotation = q;
  _physRot = q;
  _poseRot = eQuat{0, 0, 0, 1};
  if (_rot1) {
    eTransform* rots[] = {_rot1, _rot2, _rot3};
    const ePoint3 poss[] = {_rot1Pos, _rot2Pos, _rot3Pos};
    const eQuat quats[] = {_rot1Rot, _rot2Rot, _rot3Rot};
    for (int i = 0; i < 3; ++i) {
      rots[i]->setRot(quats[i]);
      rots[i]->setPos(poss[i]);
    }
  }
  setVibration(false);
  _derailed = _derailedInJump = false;
  _prevVelocity = ePoint3(0, 0, 0);
  _holeMinusX = _holePlusX = _inHole = _speedUp = false;
  _offRailsTime = 0.0f;
  _touching = _pulseOn = false;
  _pulseTimer = 0.0f;
  _poseRate = ePoint3(0, 0, 0);
  _prevAlongSpeed = _alongAccel = _bounceClock = _bounceRate = _bounceOffset = 0.0f;
  _rumbleOn = false;
  _rumbleCount = 0;
  _curve = _velocityXYExtra = 0.0f;
  _raceFinished = _chaserHitAlong = false;
  _chaserContactDir = ePoint3(0, 0, 0);
  _selfJump = false;
  _jumpRoll = _jumpPitch = 0.0f;
  _boostSurface = _marquiseHold = _swampFloor = _hitGrebel = false;
  _hitGrebelTime = 0.0f;
  _knotSteer = 0.0f;
  _knotJump = _autoJumping = false;
  for (float& a : _wheelAngle) a = 0.0f;
  _crashedByPoliceman = _successFinish = false;
  _sphereResponse = ePoint3(0, 0, 0);
  _iconLeft = _iconRight = _iconJump = _hiddenLeft = _hiddenRight = false;
  _hitObstacleSent = _touchedSwampWall = _vibrationReset = _fellOff = false;
  _prevRailTime = _railGraph.getTime();
  if (_interfaceSpline && !_respawnRequested && !isGrebel && actor) {
    _interfaceTime = _prevInterfaceTime = 0.0f;
    eSpline3D* s = _interfaceSpline->getSpline();
    cyclicSplinePlaneIntegrate(_interfaceTime, _interfaceSpline, actor->getLocalSRP().position, 1e-6f,
                               s && s->isLooped(), 0);
    hideIcons();
  }
}
