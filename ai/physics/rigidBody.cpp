// The throwable object's rigid body: a mass with an offset centre of
// gravity, a full inertia tensor, linear and angular velocity in the body's
// frame and an orientation q. R(q) turns body vectors into world ones; the
// actor's own rotation is (q.x, q.y, q.z, -q.w). Everything works on fixed
// arrays on the stack; the inverses are computed once per throw.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "ai/physics/eThrowableObject.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/hero/eHistory.h"
#include "game/physics/eBasePhysics.h"
#include "script/runtime/Actor.h"

namespace {

constexpr float kSpinDegToRad = 0.017453292f;

// A value clamped to lo .. hi; not a number becomes lo.
float clampOrLow(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

ePoint3 mul(const eMatrix3& m, const ePoint3& v) {
  return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
          m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

// The 6-vector M V for V = (v, w).
void mul6(const eMatrix6& m, const float* V, float* out) {
  for (int r = 0; r < 6; ++r) {
    float s = 0.0f;
    for (int c = 0; c < 6; ++c) s += m(r, c) * V[c];
    out[r] = s;
  }
}

eThrowableObject* rigidOf(void* context) { return static_cast<eThrowableObject*>(context); }

}  // namespace

void rk4(float* y, void* context, void (*derivative)(float* dydt, const float* y, float t, void* context), float h,
         int n) {
  constexpr int kMax = 7;
  float k1[kMax], k2[kMax], k3[kMax], k4[kMax], s[kMax];
  derivative(k1, y, 0.0f, context);
  for (int i = 0; i < n; ++i) s[i] = y[i] + 0.5f * h * k1[i];
  derivative(k2, s, 0.5f * h, context);
  for (int i = 0; i < n; ++i) s[i] = y[i] + 0.5f * h * k2[i];
  derivative(k3, s, 0.5f * h, context);
  for (int i = 0; i < n; ++i) s[i] = y[i] + h * k3[i];
  derivative(k4, s, h, context);
  for (int i = 0; i < n; ++i) y[i] += h / 6.0f * (k1[i] + 2.0f * k2[i] + 2.0f * k3[i] + k4[i]);
}

ePoint3 eThrowableObject::localToWorld(const eQuat& q, const ePoint3& b) { return eQuat(-q.x, -q.y, -q.z, q.w) * b; }

void eThrowableObject::dynamicEquations6RHS(float* dydt, const float* y, float, void* context) {
  eThrowableObject* b = rigidOf(context);
  const ePoint3 v(y[0], y[1], y[2]), w(y[3], y[4], y[5]);
  float MV[6];
  mul6(b->_massMatrix, y, MV);
  const ePoint3 a(MV[0], MV[1], MV[2]), c(MV[3], MV[4], MV[5]);
  // X(V) M V: [w]x in both diagonal blocks, [v]x below left.
  const ePoint3 top = w ^ a, bottom = (v ^ a) + (w ^ c);
  const float rhs[6] = {b->_loads[0].x - top.x,    b->_loads[0].y - top.y,    b->_loads[0].z - top.z,
                        b->_loads[1].x - bottom.x, b->_loads[1].y - bottom.y, b->_loads[1].z - bottom.z};
  mul6(b->_invMassMatrix, rhs, dydt);
}

void eThrowableObject::kinematicEquations7RHS(float* dydt, const float* y, float, void* context) {
  eThrowableObject* b = rigidOf(context);
  eQuat q(y[0], y[1], y[2], y[3]);
  q.unify();
  const eQuat dq = multQuatByVector3(q, b->_angularVelocity) * 0.5f;
  const ePoint3 dp = localToWorld(q, b->_linearVelocity);
  dydt[0] = dq.x, dydt[1] = dq.y, dydt[2] = dq.z, dydt[3] = dq.w;
  dydt[4] = dp.x, dydt[5] = dp.y, dydt[6] = dp.z;
}

void eThrowableObject::computeInertiaTensor() {
  const float m = mass;
  const ePoint3 c = centerGravity;
  if (autoSetInertia) {
    IxyCG = IxzCG = IyzCG = 0.0f;
    const float sphere = 0.4f * m * radius * radius;
    IxCG = sphere + m * (c.y * c.y + c.z * c.z);
    IyCG = sphere + m * (c.x * c.x + c.z * c.z);
    IzCG = sphere + m * (c.x * c.x + c.y * c.y);
  }
  const float Ix = IxCG, Iy = IyCG, Iz = IzCG, Ixy = IxyCG, Ixz = IxzCG, Iyz = IyzCG;
  const float rows[6][6] = {
      {m, 0, 0, 0, m * c.z, -m * c.y},
      {0, m, 0, -m * c.z, 0, m * c.x},
      {0, 0, m, m * c.y, -m * c.x, 0},
      {0, -m * c.z, m * c.y, Ix + m * (c.y * c.y + c.z * c.z), -(Ixy + m * c.x * c.y), -(Ixz + m * c.x * c.z)},
      {m * c.z, 0, -m * c.x, -(Ixy + m * c.x * c.y), Iy + m * (c.x * c.x + c.z * c.z), -(Iyz + m * c.y * c.z)},
      {-m * c.y, m * c.x, 0, -(Ixz + m * c.x * c.z), -(Iyz + m * c.y * c.z), Iz + m * (c.x * c.x + c.y * c.y)},
  };
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 6; ++k) _massMatrix(r, k) = rows[r][k];

  const eMatrix3 I(Ix, -Ixy, -Ixz, -Ixy, Iy, -Iyz, -Ixz, -Iyz, Iz);
  const float det = I.det();
  if (det == 0.0f) {
    _invInertia = I;
  } else {
    const float* e = I.e;
    _invInertia = eMatrix3(e[4] * e[8] - e[5] * e[7], e[2] * e[7] - e[1] * e[8], e[1] * e[5] - e[2] * e[4],
                           e[5] * e[6] - e[3] * e[8], e[0] * e[8] - e[2] * e[6], e[2] * e[3] - e[0] * e[5],
                           e[3] * e[7] - e[4] * e[6], e[1] * e[6] - e[0] * e[7], e[0] * e[4] - e[1] * e[3]) *
                  (1.0f / det);
  }
  invertMatrix6(_invMassMatrix, _massMatrix);
}

void eThrowableObject::initialConditions() {
  if (!useRigidBodyDynamics) return;
  setRigidState(aimToLeader ? _leaderHeading : _thrower->getWorldSRP().rotation);
}

void eThrowableObject::setRigidState(const eQuat& frame) {
  _throwRotation = frame;
  ePoint3 inherited(0, 0, 0);
  if (inheritThrowerVelocity && _thrower && _thrower != actor) {
    if (auto* other = static_cast<eThrowableObject*>(_thrower->findGadget(&eThrowableObject::_TypeInfo))) {
      if (!other->_active)
        std::cout << "WARNING: eThrowableObject in ''" << *_thrower->getName()
                  << "' is not active. _inheritThrowerVelocity skipped..." << eendl;
      else
        inherited = _thrower->getLocalSRP().rotation * other->_linearVelocity;
    } else if (auto* history = static_cast<eHistory*>(_thrower->findGadget(&eHistory::_TypeInfo))) {
      inherited = history->motionV;
    }
  }
  _linearVelocity = _throwRotation.inverse() * (_velocity + inherited);
  _extForce = _extMoment = ePoint3(0, 0, 0);
  _orientation = eQuat(_throwRotation.x, _throwRotation.y, _throwRotation.z, -_throwRotation.w);
  _angularVelocity = initialAngVelocity * kSpinDegToRad;
  computeInertiaTensor();
}

void eThrowableObject::calcLoads(float fraction, float h, int n) {
  if (!useRigidBodyDynamics) return eSphereBasedPhysics::calcLoads(fraction, h, n);
  _updateTime = h * static_cast<float>(n);
  _orientation.unify();
  const ePoint3 Fg = worldToLocal(_orientation, ePoint3(0, 0, -mass * gravityFactor));
  _loads[0] = Fg + worldToLocal(_orientation, _extForce);
  _loads[1] = (centerGravity ^ Fg) + worldToLocal(_orientation, _extMoment);
  _extForce = _extMoment = ePoint3(0, 0, 0);
}

ePoint3 eThrowableObject::integrate(ePoint3 position, float h) {
  if (!useRigidBodyDynamics) return eSphereBasedPhysics::integrate(position, h);
  float V[6] = {_linearVelocity.x,  _linearVelocity.y,  _linearVelocity.z,
                _angularVelocity.x, _angularVelocity.y, _angularVelocity.z};
  rk4(V, this, dynamicEquations6RHS, h, 6);
  _linearVelocity = ePoint3(clampOrLow(V[0], -kMaxSpeed, kMaxSpeed), clampOrLow(V[1], -kMaxSpeed, kMaxSpeed),
                            clampOrLow(V[2], -kMaxSpeed, kMaxSpeed));
  _angularVelocity = ePoint3(clampOrLow(V[3], -kMaxSpin, kMaxSpin), clampOrLow(V[4], -kMaxSpin, kMaxSpin),
                             clampOrLow(V[5], -kMaxSpin, kMaxSpin));

  _orientation.unify();
  float Y[7] = {_orientation.x, _orientation.y, _orientation.z, _orientation.w, position.x, position.y, position.z};
  rk4(Y, this, kinematicEquations7RHS, h, 7);
  _orientation = eQuat(Y[0], Y[1], Y[2], Y[3]);
  _orientation.unify();

  eQuat e(_orientation.x, _orientation.y, _orientation.z, -_orientation.w);
  if (canAlignRotToVel) e = buildQuat(1, 0, 0, std::atan2(_linearVelocity.z, _linearVelocity.y)) * e;
  actor->setRot(e);
  actor->dirtySphBound();
  return ePoint3(Y[4], Y[5], Y[6]);
}

void eThrowableObject::responseCollision(ePoint3 response, ePoint3 position) {
  if (!useRigidBodyDynamics) return eSphereBasedPhysics::responseCollision(response, position);
  _orientation.unify();
  const eQuat& q = _orientation;
  // The inverse inertia in world axes.
  auto W = [&](const ePoint3& x) { return localToWorld(q, mul(_invInertia, worldToLocal(q, x))); };
  const float len = response.length();
  const ePoint3 n = len > 0.0f ? response * (-1.0f / len) : ePoint3(0, 0, 0);

  ePoint3 ww = localToWorld(q, _angularVelocity);
  const ePoint3 cw = localToWorld(q, centerGravity);
  ePoint3 vc = localToWorld(q, _linearVelocity + (_angularVelocity ^ centerGravity));
  const ePoint3 o = localToWorld(q, collisionOffset);
  const ePoint3 contact = o + n * radius;
  const ePoint3 u = localToWorld(q, _linearVelocity) + (ww ^ contact);
  const ePoint3 t = ((n ^ u) ^ n).normalize();
  const float d = u % n;
  if (d <= 0.0f) return;  // the point leaves the surface

  const ePoint3 rho = contact - cw;
  // A body that rests on a surface meets it again at every update with the
  // speed gravity gave it meanwhile; bouncing that back would keep it hopping
  // above the idle speed for ever. A contact approached no faster than
  // gravity pulls in two updates is a resting one and does not bounce.
  const float restitution = d > kRestingUpdates * gravityFactor * _updateTime ? coeffRestitution : 0.0f;
  const float j = -(1.0f + restitution) * d / (1.0f / mass + n % (W(rho ^ n) ^ rho));
  // Friction opposes the sliding but may at most stop it: a full-size
  // impulse on a point that barely slides would turn the sliding back, and
  // a body resting on the floor would rock from one contact to the next
  // with a spin that never dies out.
  float f = frictionImpulse * j;
  if (f < 0.0f) {
    // The sliding speed of the contact point that a unit impulse along dir adds.
    auto slidingPerImpulse = [&](const ePoint3& dir) { return t % (dir * (1.0f / mass) + (W(rho ^ dir) ^ rho)); };
    const float sliding = u % t + j * slidingPerImpulse(n);
    const float perImpulse = slidingPerImpulse(t);
    if (perImpulse > 0.0f) f = std::max(f, -std::max(sliding, 0.0f) / perImpulse);
  }
  const ePoint3 J = n * j + t * f;
  vc = vc + J * (1.0f / mass);
  const ePoint3 vw = vc - (ww ^ cw);
  ww = ww + W(rho ^ J);
  _linearVelocity = worldToLocal(q, vw) * collisionDumpCoefficient;
  _angularVelocity = worldToLocal(q, ww) * collisionDumpCoefficient;
  _extForce = _extMoment = ePoint3(0, 0, 0);
}

bool eThrowableObject::testIdleCondition() {
  if (!useRigidBodyDynamics) return eSphereBasedPhysics::testIdleCondition();
  if (_inWater) return false;
  return _linearVelocity.length() < kIdleSpeed && _angularVelocity.length() < kIdleSpin;
}
