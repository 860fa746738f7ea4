#include "ai/physics/eThrowableObjectEuler.h"

#include <cmath>
#include <iostream>

#include "ai/physics/throwRules.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eEulerAngles.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eThrowableObjectEuler, eSphereBasedPhysics, 0xfad1f3);

namespace {


eThrowableObjectEuler* eulerOf(eObject* self) { return static_cast<eThrowableObjectEuler*>(self); }

// "(" axis ", " degrees ")"; the axis (0, 0, 1) and 0 for no turn.
void printAxisAngle(std::ostream& os, const eQuat& q) {
  const ePoint3 v(q.x, q.y, q.z);
  const float s = v.length();
  if (s < 1e-6f) {
    os << "(" << ePoint3(0, 0, 1) << ", " << 0.0f << ")";
    return;
  }
  os << "(" << v * (1.0f / s) << ", " << 2.0f * std::atan2(s, q.w) * kDegreesPerRadianFromPi << ")";
}

}  // namespace

E_FEATURES(kEulerFeatures)
  E_FPROP("baseThrowVector.x", eThrowableObjectEuler, baseThrowVector.x, 0.0f),
  E_FPROP("baseThrowVector.y", eThrowableObjectEuler, baseThrowVector.y, -1.0f),
  E_FPROP("baseThrowVector.z", eThrowableObjectEuler, baseThrowVector.z, 0.5f),
  E_FPROP("forcedRotationAxis.x", eThrowableObjectEuler, forcedRotationAxis.x, 0.0f),
  E_FPROP("forcedRotationAxis.y", eThrowableObjectEuler, forcedRotationAxis.y, 1.0f),
  E_FPROP("forcedRotationAxis.z", eThrowableObjectEuler, forcedRotationAxis.z, 0.0f),
  E_BPROP("enableAutotargetingAtStart", eThrowableObjectEuler, enableAutotargetingAtStart, true),
  E_FPROP("autoTargetingRange", eThrowableObjectEuler, autoTargetingRange, 30.0f),
  E_BPROP("enableDirRandomRot", eThrowableObjectEuler, enableDirRandomRot, false),
  E_BPROP("forceRotationAxis", eThrowableObjectEuler, forceRotationAxis, false),
  E_FPROP("powerScaleMaxDist", eThrowableObjectEuler, powerScaleMaxDist, 1000.0f),
  E_FPROP("powerScaleFactor", eThrowableObjectEuler, powerScaleFactor, 0.3f),
  E_BPROP("scalePower", eThrowableObjectEuler, scalePower, false),
  E_MSG("startFlyUp", eFloat),
  E_MSG("throw", eFloat),
  E_MSG("throw", Float),
  E_FPROP("targetZRange", eThrowableObjectEuler, targetZRange, 20.0f),
  E_BPROP("heroForceVector", eThrowableObjectEuler, heroForceVector, false),
  E_BPROP("useHeroRotationAsForceVector", eThrowableObjectEuler, useHeroRotationAsForceVector, false),
E_FEATURES_END

int eThrowableObjectEuler::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEulerFeatures, self, eSphereBasedPhysics::handler);
  if (!self) return eSphereBasedPhysics::handler(self, msg);  // a class-level question
  eThrowableObjectEuler* b = eulerOf(self);
  if (msg->equals("position")) {
    if (const eTransform* t = objectAs<eTransform>(paramOf(msg))) {
      b->_throwPosition = t->getWorldSRP().position;
      b->_throwRotation = t->getWorldSRP().rotation;
    }
    return 1;
  }
  if (msg->equals("eagle")) {
    b->_thrower = objectAs<Actor>(paramOf(msg));
    return 1;
  }
  if (msg->equals("aim_to")) b->_aimTarget = objectAs<eEggTarget>(paramOf(msg));
  int result = -1;
  if (throwRules::answer(*b, msg, result)) return result;
  return eSphereBasedPhysics::handler(self, msg);
}

void eThrowableObjectEuler::begin(Actor* a, State* s) {
  eSphereBasedPhysics::begin(a, s);
  _thrower = a;
  if (!_everThrown) startTestState();
}

void eThrowableObjectEuler::throwObject(float power) {
  if (!throwRules::start(*this, true)) return;
  _everThrown = true;
  throwRules::direction(*this);
  if (enableAutotargetingAtStart && throwRules::onePlayerGame()) {
    if (_aimTarget) {
      throwRules::shootAt(*this, _aimTarget, power);
    } else {
      Actor* hero = throwRules::hero();
      const eQuat frame = (hero ? hero : _thrower)->getWorldSRP().rotation;
      _velocity = (frame * ePoint3(0, -1, 0.3f)).normalize() * power;
    }
    return;
  }
  if (enableAutotargetingAtStart) throwRules::searchPlayers(*this, power);
  _velocity = _velocity.normalize() * power;
  initialConditions();
}

eQuat eThrowableObjectEuler::testRotation() {
  return buildQuat(ePoint3(1, 0, 0), 0.17453292f) * buildQuat(ePoint3(0, 1, 0), -2.0943952f);
}

void eThrowableObjectEuler::startTestState() {
  _crashed = false;
  eEulerAngles ea(eEulerAngles::kOrderYXZ);
  ea.fromMatrix(eMatrix4(testRotation()));
  _roll = ea.x;
  _pitch = ea.y;
  _yaw = ea.z;
  _bodyVelocity = ePoint3(0, 0, 80);
  _bodyRates = ePoint3(0, 0.17453292f, 0);
}

void eThrowableObjectEuler::initialConditions() {
  _crashed = false;
  _throwRotation = testRotation();
  std::cout << "_startPos=" << _throwPosition << eendl;
  std::cout << "_startRot=";
  printAxisAngle(std::cout, _throwRotation);
  std::cout << eendl;
  startTestState();
  std::cout << "ea = (r=" << _roll * kDegreesPerRadianFromPi << ", p=" << _pitch * kDegreesPerRadianFromPi << ", y=" << _yaw * kDegreesPerRadianFromPi << ")"
            << eendl;
  std::cout << "_baseThrowVector=" << baseThrowVector << eendl;
  baseThrowVector = ePoint3(0, 0, 10);
}

void eThrowableObjectEuler::calcLoads(float, float, int) {
  _mass = 1.0f;
  _gravity = -6.0f;
  const float mg = _mass * _gravity;
  _force = ePoint3(-std::sin(_roll), std::cos(_roll) * std::sin(_pitch), std::cos(_roll) * std::cos(_pitch)) * mg;
  _moment = _loadPoint ^ _force;
}

ePoint3 eThrowableObjectEuler::integrate(ePoint3 position, float h) {
  if (_crashed) return position;
  _inertia[0] = kIxx, _inertia[1] = kIyy, _inertia[2] = kIzz;
  const float Ixx = _inertia[0], Iyy = _inertia[1], Izz = _inertia[2], m = _mass;
  const ePoint3 F = _force, M = _moment;
  float &u = _bodyVelocity.x, &v = _bodyVelocity.y, &w = _bodyVelocity.z;
  float &p = _bodyRates.x, &q = _bodyRates.y, &r = _bodyRates.z;
  p = p + h * (q * r * (Iyy - Izz) + M.x) / Ixx;
  q = q + h * (p * r * (Izz - Ixx) + M.y) / Iyy;
  u = u + h * (r * v - q * w + F.x / m);
  r = r + h * (p * q * (Ixx - Iyy) + M.z) / Izz;
  v = v + h * (p * w - r * u + F.y / m);
  w = w + h * (q * u - p * v + F.z / m);

  const float st = std::sin(_roll), ct = std::cos(_roll);
  const float sf = std::sin(_pitch), cf = std::cos(_pitch);
  const float sp = std::sin(_yaw), cp = std::cos(_yaw);
  const ePoint3 start = position;
  position.x += h * (u * ct * cp + v * (sf * st * cp - cf * sp) + w * (cf * st * cp + sf * sp));
  position.y += h * (u * ct * sp + v * (sf * st * sp + cf * cp) + w * (cf * st * sp - sf * cp));
  position.z += h * (-u * st + v * sf * ct + w * cf * ct);

  _pitch += h * (p + q * sf * std::tan(_roll) + r * cf * std::tan(_roll));
  const float sf2 = std::sin(_pitch), cf2 = std::cos(_pitch);
  _roll += h * (q * cf2 - r * sf2);
  const float ct2 = std::cos(_roll);
  if (std::fabs(ct2) >= 1e-6f) _yaw += h * (q * sf2 + r * cf2) / ct2;

  setActorRotFromRollPitchYaw(_roll, _pitch, _yaw);

  if ((position - start).length() > kCrashJump) {
    std::cout << "CRASH: " << eendl;
    std::cout << "localVelocity: " << _bodyVelocity << eendl;
    std::cout << "locAngVelocity: " << _bodyRates << eendl;
    std::cout << "pos: " << position << eendl;
    std::cout << "roll=" << _roll * kDegreesPerRadianFromPi << ", pitch=" << _pitch * kDegreesPerRadianFromPi << ", yaw=" << _yaw * kDegreesPerRadianFromPi
              << eendl;
    _crashed = true;
  }
  return position;
}

void eThrowableObjectEuler::setActorRotFromRollPitchYaw(float roll, float pitch, float yaw) {
  actor->setRot(buildRollPitchYawQuat(-roll, -pitch, -yaw));
  actor->dirtySphBound();
}

eQuat eThrowableObjectEuler::buildRollPitchYawQuat(float a, float b, float c) {
  return buildQuat(ePoint3(0, 1, 0), a) * buildQuat(ePoint3(1, 0, 0), b) * buildQuat(ePoint3(0, 0, 1), c);
}
