// The carts the program steers: the Grebel cart on "spline_grebels" and
// the dog's cart pushed by the shaking of the remote.
#include <algorithm>
#include <cmath>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/eRailwayTrackInternal.h"
#include "script/runtime/Actor.h"

using railwayTrack::P;
using railwayTrack::unitOrZero;
using railwayTrack::wrapAngles;

// ---- The Grebel cart and the dog's cart ----

void eRailwayTrackPhysics::checkIfObstacleForGrebels() {
  eSphereResponseIA& ia = ia2();
  runSphereQuery(ia, startSRP.position + startSRP.rotation * ePoint3(0, -600, 0), 200.0f);
  ia.ignoredNode = nullptr;
  if (_obstacleActor) {
    // An obstacle cart touched it: it jumps on the next substep.
    _obstacleActor = nullptr;
    _knotJump = true;
  }
  _boostSurface = ia.materials.ifTouchMaterial(P::MARQUISE);
  if (!_boostSurface) _marquiseHold = false;
}

void eRailwayTrackPhysics::enterGrebelOrDogJump() {
  ePoint3& V = history->motionV;
  V = _railDir * (V % _railDir);
  ePoint3 l = startSRP.rotation.inverse() * V;
  l.y = std::min(l.y, -60.0f);
  l.z = std::min(std::fabs(l.z), 80.0f);
  V = _groundQuat * l;
  _autoJumping = true;
}

void eRailwayTrackPhysics::moveDrivenCart(float along, float dt, bool endJumpEvent) {
  _railGraph.update(dt * along, 0);
  readRail();
  if (_rightSpline) trackRightSpline();
  newSRP.position += history->motionV * dt;
  const ePoint3 p = _railGraph.getPoint();
  if (!_autoJumping) {
    newSRP.position = p;
    return;
  }
  newSRP.position.x = p.x;
  newSRP.position.y = p.y;
  if (newSRP.position.z < p.z && !_knotJump) {
    newSRP.position.z = p.z;
    _autoJumping = false;
    if (endJumpEvent) sendToActor("endJump");
  }
}

void eRailwayTrackPhysics::computeGrebel(float dt) {
  readRail();
  _groundQuat = getQuatNormalToGround();
  ePoint3& V = history->motionV;
  const ePoint3 a = _railDir * (inertia - gravity * _railDir.z);
  if (_knotJump) enterGrebelOrDogJump();
  const float v = V % _railDir;
  float M = maxVelocityXY + _velocityXYExtra;
  if (_boostSurface) {
    M = 25.0f;
    V = _railDir * 25.0f;
  }
  M = std::max(M, 1.0f);
  if (_autoJumping) {
    V += (ePoint3(0, 0, -gravityInJump) - V * 0.02f) * dt;
  } else {
    // At v = M the quadratic drag cancels the push.
    const ePoint3 drag = v > M ? _railDir * (inertia * v * v / (M * M)) : ePoint3(0, 0, 0);
    V += (a - V * 0.02f - drag) * dt;
    V = _railDir * (V % _railDir);
  }
  moveDrivenCart(V % _railDir, dt, false);
  const ePoint3 acc = dt > 0.0f ? (V - _prevVelocity) / dt : ePoint3(0, 0, 0);
  newSRP.rotation = drivenCartRotation(acc, true, dt);
  // A leaning cart stands on its outer wheels.
  const float r = computeEulerRPY(_groundQuat * newSRP.rotation.inverse()).x;
  newSRP.position += (_groundQuat * ePoint3(0, 0, 1)) * (wheelOffsetX * std::fabs(std::sin(r)));
  _prevVelocity = V;
  _physRot = newSRP.rotation;
  _knotJump = false;
}

void eRailwayTrackPhysics::computeQuarbendil(float dt) {
  readRail();
  ePoint3& V = history->motionV;
  const float power = _accelerometer ? _accelerometer->getPowerDog() : 0.0f;
  const ePoint3 push = _railDir * (inertia * power);
  const ePoint3 a = push + _railDir * (-gravity * _railDir.z);
  const float v = V % _railDir;
  const float limit = maxVelocityXY + _velocityXYExtra, M = std::max(limit, 1.0f);
  const float k = push.length() / (M * M);
  if (_knotJump && !_autoJumping) {
    sendToActor("startSelfJump");
    enterGrebelOrDogJump();
  }
  if (_braking) {
    V += (V + _railDir) * (-0.1f * dt);
    if (_raceFinished) V = ePoint3(0, 0, 0);
    V = _railDir * (V % _railDir);
  } else if (_autoJumping) {
    V += (ePoint3(0, 0, -gravityInJump) + unitOrZero(V) * (-0.0018f * V.norm())) * dt;
  } else {
    const ePoint3 drag = v > limit ? _railDir * (k * v * v) : ePoint3(0, 0, 0);
    V += (a - V * 0.02f - drag) * dt;
    V = _railDir * (V % _railDir);
  }
  // It never runs backwards.
  float s = V % _railDir;
  if (s < 0.0f) {
    s = 0.0f;
    if (_autoJumping)
      V.x = V.y = 0.0f;
    else
      V = ePoint3(0, 0, 0);
  }
  if (_braking && std::fabs(s) < 1.0f && !_raceFinished) {
    sendToActor("raceFinished");
    V = ePoint3(0, 0, 0);
    _raceFinished = true;
  }
  moveDrivenCart(s, dt, true);
  newSRP.rotation = drivenCartRotation(ePoint3(0, 0, 0), false, dt);
  _knotJump = false;
  _physRot = newSRP.rotation;
}

eQuat eRailwayTrackPhysics::drivenCartRotation(const ePoint3& acc, bool grebel, float dt) {
  const eQuat q = startSRP.rotation, qi = q.inverse();
  const ePoint3 E = wrapAngles(computeEulerRPY(_groundQuat * qi));
  float R = E.x;
  if (grebel) {
    // It leans by the knots' labels and into curves.
    const ePoint3 aL = qi * (acc - _railDir * (acc % _railDir));
    R += std::clamp(_knotSteer, -0.7f, 0.7f) * handRollForce - aL.x / 5.0f;
  }
  float P = E.y;
  if (_autoJumping) {
    const ePoint3 W = qi * history->motionV;
    P = std::atan2(-W.z, std::fabs(W.y));
  }
  const float Y = E.z / 5.0f;
  R = std::clamp(R, -0.5f, 0.5f);
  float& wz = history->yawRate;
  float& wx = history->pitchRate;
  float& wy = history->rollRate;
  wz += dt * (Y - 0.4f * wz);
  wx += dt * (P / 10.0f - 0.4f * wx);
  wy += dt * (R / 10.0f - 0.4f * wy);
  _jumpRoll += wy * dt;
  _jumpPitch += wx * dt;
  return _groundQuat * buildQuat(_railDir, _jumpRoll) * buildQuat(_groundQuat * ePoint3(1, 0, 0), -_jumpPitch);
}
