#include "ai/physics/eThrowableObject.h"

#include <cmath>

#include "ai/physics/throwRules.h"
#include "app/eApplication.h"
#include "engine/render/eObserver.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/GameLink.h"

E_REGISTER(eThrowableObject, eSphereBasedPhysics, 0xfac1f2);

namespace {

eThrowableObject* throwableOf(eObject* self) { return static_cast<eThrowableObject*>(self); }

int onAimTo(eObject* self, eMsg* msg) {
  throwableOf(self)->_aimTarget = objectAs<eEggTarget>(paramOf(msg));
  return -1;
}
int onEagle(eObject* self, eMsg* msg) {
  throwableOf(self)->_thrower = objectAs<Actor>(paramOf(msg));
  return -1;
}
int onPosition(eObject* self, eMsg* msg) {
  if (const eTransform* t = objectAs<eTransform>(paramOf(msg))) {
    throwableOf(self)->_throwPosition = t->getWorldSRP().position;
    throwableOf(self)->_throwRotation = t->getWorldSRP().rotation;
  }
  return -1;
}
int onPowerL(eObject* self, eMsg* msg) {
  throwableOf(self)->_powerL = throwRules::numberOf(msg);
  return -1;
}
int onPowerZ(eObject* self, eMsg* msg) {
  throwableOf(self)->_powerZ = throwRules::numberOf(msg);
  return -1;
}

bool finiteVector(const ePoint3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The cosine of the direction's elevation.
float cosElevation(const ePoint3& u) { return std::sqrt(std::fmax(0.0f, 1.0f - u.z * u.z)); }

}  // namespace

E_FEATURES(kThrowableFeatures)
  E_FPROP("baseThrowVector.x", eThrowableObject, baseThrowVector.x, 0.0f),
  E_FPROP("baseThrowVector.y", eThrowableObject, baseThrowVector.y, -1.0f),
  E_FPROP("baseThrowVector.z", eThrowableObject, baseThrowVector.z, 0.5f),
  E_FPROP("forcedRotationAxis.x", eThrowableObject, forcedRotationAxis.x, 0.0f),
  E_FPROP("forcedRotationAxis.y", eThrowableObject, forcedRotationAxis.y, 1.0f),
  E_FPROP("forcedRotationAxis.z", eThrowableObject, forcedRotationAxis.z, 0.0f),
  E_BPROP("enableAutotargetingAtStart", eThrowableObject, enableAutotargetingAtStart, true),
  E_FPROP("autoTargetingRange", eThrowableObject, autoTargetingRange, 30.0f),
  E_FPROP("timeToGetTarget", eThrowableObject, timeToGetTarget, 15.0f),
  E_BPROP("enableDirRandomRot", eThrowableObject, enableDirRandomRot, false),
  E_BPROP("forceRotationAxis", eThrowableObject, forceRotationAxis, false),
  E_BPROP("canAlignRotToVel", eThrowableObject, canAlignRotToVel, false),
  E_BPROP("landAt45Angle", eThrowableObject, landAt45Angle, false),
  E_BPROP("aimToLeader", eThrowableObject, aimToLeader, false),
  E_FPROP("powerScaleMaxDist", eThrowableObject, powerScaleMaxDist, 1000.0f),
  E_FPROP("powerScaleFactor", eThrowableObject, powerScaleFactor, 0.3f),
  E_BPROP("scalePower", eThrowableObject, scalePower, false),
  E_MSG("startFlyUp", eFloat),
  E_MSG("throw", eFloat),
  E_MSG("throw", Float),
  E_FPROP("targetZRange", eThrowableObject, targetZRange, 20.0f),
  E_BPROP("heroForceVector", eThrowableObject, heroForceVector, false),
  E_BPROP("useHeroRotationAsForceVector", eThrowableObject, useHeroRotationAsForceVector, false),
  E_BPROP("useRigidBodyDynamics", eThrowableObject, useRigidBodyDynamics, true),
  E_BPROP("inheritThrowerVelocity", eThrowableObject, inheritThrowerVelocity, true),
  E_FPROP("initialAngVelocity.x", eThrowableObject, initialAngVelocity.x, 0.0f),
  E_FPROP("initialAngVelocity.y", eThrowableObject, initialAngVelocity.y, 0.0f),
  E_FPROP("initialAngVelocity.z", eThrowableObject, initialAngVelocity.z, 0.0f),
  E_FPROP("centerGravity.x", eThrowableObject, centerGravity.x, 0.0f),
  E_FPROP("centerGravity.y", eThrowableObject, centerGravity.y, 0.0f),
  E_FPROP("centerGravity.z", eThrowableObject, centerGravity.z, 0.0f),
  E_FPROP("mass", eThrowableObject, mass, 1.0f),
  E_FPROP("IxyCG", eThrowableObject, IxyCG, 0.0f),
  E_FPROP("IxzCG", eThrowableObject, IxzCG, 0.0f),
  E_FPROP("IyzCG", eThrowableObject, IyzCG, 0.0f),
  E_FPROP("IxCG", eThrowableObject, IxCG, 100.0f),
  E_FPROP("IyCG", eThrowableObject, IyCG, 100.0f),
  E_FPROP("IzCG", eThrowableObject, IzCG, 100.0f),
  E_BPROP("autoSetInertia", eThrowableObject, autoSetInertia, true),
  E_FPROP("collisionDumpCoefficient", eThrowableObject, collisionDumpCoefficient, 0.85f),
  E_BPROP("calculateVelocityPower", eThrowableObject, calculateVelocityPower, false),
  E_BPROP("isControlledByThrower", eThrowableObject, isControlledByThrower, true),
E_FEATURES_END

int eThrowableObject::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kThrowableFeatures, self, eSphereBasedPhysics::handler);
  if (!self) return eSphereBasedPhysics::handler(self, msg);  // a class-level question
  int result = -1;
  if (throwRules::answer(*throwableOf(self), msg, result)) return result;
  return eSphereBasedPhysics::handler(self, msg);
}

void eThrowableObject::begin(Actor* a, State* s) {
  eSphereBasedPhysics::begin(a, s);
  if (isControlledByThrower) {
    a->addListener(this, onAimTo, "aim_to", &eEggTarget::_TypeInfo);
    a->addListener(this, onEagle, "eagle", &Actor::_TypeInfo);
    a->addListener(this, onPosition, "position", &eTransform::_TypeInfo);
    a->addListener(this, onPowerL, "powerL", &eFloat::_TypeInfo);
    a->addListener(this, onPowerZ, "powerZ", &eFloat::_TypeInfo);
  }
  _thrower = a;
}

void eThrowableObject::restart() {
  eSphereBasedPhysics::restart();
  _aimTarget = nullptr;
  _linearVelocity = _angularVelocity = ePoint3(0, 0, 0);
  _orientation = _leaderHeading = eQuat::identityQuat;
}

void eThrowableObject::fallBack(const ePoint3& dir, float power, const char* why) {
  warn("throw: %s; thrown with the power %g along the direction", why, static_cast<double>(power));
  _velocity = dir * power;
}

bool eThrowableObject::refusesMass() {
  if (!useRigidBodyDynamics || mass > 0.0f) return false;
  warn("throw refused: mass %g is not above 0", static_cast<double>(mass));
  return true;
}

void eThrowableObject::throwObject(float power) {
  if (refusesMass()) return;
  if (!throwRules::start(*this, false)) return;
  throwRules::direction(*this);
  if (enableAutotargetingAtStart) {
    if (throwRules::onePlayerGame()) {
      if (_aimTarget)
        throwRules::shootAt(*this, _aimTarget, power);
      else
        _velocity = (_thrower->getWorldSRP().rotation * baseThrowVector).normalize() * power;
    } else {
      throwRules::searchPlayers(*this, power);
    }
  }
  _velocity.unify();
  applySpeed(power);
  if (aimToLeader) applyLeaderShot(power);
  initialConditions();
}

void eThrowableObject::applySpeed(float power) {
  if (!calculateVelocityPower) {
    _velocity = _velocity * power;
    return;
  }
  const ePoint3 dir = _velocity;
  const float c = cosElevation(dir), g = gravityFactor, L = _powerL, Z = _powerZ;
  if (landAt45Angle) {
    if (c <= 1e-6f) return fallBack(dir, power, "a vertical throw cannot land at 45 degrees");
    const float keptGravity = gravityFactor;
    if (L + Z > 0.0f) {
      const float w = std::sqrt(g * L * L / (2.0f * (L + Z))), t = L / w;
      _velocity.x *= w / c;
      _velocity.y *= w / c;
      _velocity.z = Z / t + 0.5f * g * t;
    } else {
      const float t = L / 10.0f;
      _velocity.x *= 10.0f / c;
      _velocity.y *= 10.0f / c;
      _velocity.z = (2.0f * Z + L) / t;
      gravityFactor = 2.0f * (L + Z) / (t * t);
    }
    if (!finiteVector(_velocity) || !std::isfinite(gravityFactor)) {
      gravityFactor = keptGravity;
      fallBack(dir, power, "no 45 degree landing at that distance");
    }
    return;
  }
  const float under = c > 1e-6f ? g * L * L / (2.0f * c * (L * dir.z - Z * c)) : 2.0f * g * std::fabs(Z);
  const float s = std::sqrt(under);
  if (!(under >= 0.0f) || !std::isfinite(s)) return fallBack(dir, power, "the target is out of reach at this elevation");
  _velocity = _velocity * s;
}

void eThrowableObject::applyLeaderShot(float power) {
  eTransform* leader = scriptGameLink().getHero();
  if (!leader && eApplication::_Current) leader = eApplication::_Current->getObserver();
  if (!leader) return;
  const ePoint3 d = leader->getWorldSRP().position - _throwPosition;
  _velocity = d.normalize();
  _powerZ = d.z;
  _leaderHeading = length2D(_velocity) > 0.001f ? buildFullQuatFromHeadingVec3D(_velocity) : _throwRotation;
  _powerL = length2D(d);
  const float c = cosElevation(_velocity), T = timeToGetTarget;
  if (c > 1e-6f) {
    if (!(T > 0.0f)) return fallBack(_velocity, power, "timeToGetTarget is not above 0");
    _velocity = _velocity * (_powerL / T / c);
    _velocity.z = (_powerZ + 0.5f * gravityFactor * T * T) / T;
  } else {
    _powerZ = std::fabs(_powerZ);
    _velocity = _velocity * std::sqrt(2.0f * gravityFactor * _powerZ);
  }
  if (!finiteVector(_velocity)) fallBack(d.normalize(), power, "the leader cannot be reached");
}
