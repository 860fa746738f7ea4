#include "game/hero/eAccelerometer.h"

#include <algorithm>
#include <cmath>

#include "app/eApplication.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/sceneStep.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eAccelerometer, Gadget, 0x7020110);

namespace {

constexpr float kLeak = 0.4f;        // of the force and velocity integrators
constexpr float kStillDeriv = 0.02f;  // below this the force is dropped
constexpr float kTimerCap = 100.0f;
constexpr float kShakeDelay = 2.0f;
constexpr float kSideLimit = 2.25f;
constexpr int kCurveKey = '\\';

float componentPower(const ePoint3& v, const ePoint3& f) {
  return std::fabs(v.x * f.x) + std::fabs(v.y * f.y) + std::fabs(v.z * f.z);
}

// The downward stroke of one controller's velocity: -v.y when it is positive
// and at least the length of (v.x, v.z).
float downStroke(const ePoint3& v) {
  const float down = -v.y;
  return down > 0.0f && down >= std::sqrt(v.x * v.x + v.z * v.z) ? down : 0.0f;
}

bool curvesShown(int modulo) { return egetKeyToggleCount(kCurveKey) % 13 == modulo; }

}  // namespace

// ---- eBoxFilter and eDrawTrajectory ----

ePoint3 eBoxFilter::filter(const ePoint3& input) {
  const ePoint3 out = input * 0.3f + history[0] * 0.2f + history[1] * 0.15f + history[2] * 0.15f +
                      history[3] * 0.1f + history[4] * 0.1f;
  for (int i = 4; i > 0; --i) history[i] = history[i - 1];
  history[0] = input;
  return out;
}

void eDrawTrajectory::addVec(const ePoint3& p) {
  if (points.length() < kMaxPoints) {
    points.add(p);
    return;
  }
  for (int i = 1; i < points.length(); ++i) points[i - 1] = points[i];
  points[points.length() - 1] = p;
}

void eDrawTrajectory::draw(const ePoint3&, float, float, float) {}

// ---- eAccelerometer ----

E_FEATURES(kAccelerometerFeatures)
  E_BPROP("isWii", eAccelerometer, isWii, false),
  E_EVENT("nunchuckShake"),
  E_EVENT("wiimoteShake"),
  E_EVENT("sideHandMove"),
  E_EVENT("knifeHit"),
  E_SIMPLE_PROC("getPowerWiimote", eAccelerometer, getPowerWiimote),
  E_SIMPLE_PROC("getPowerNunchuck", eAccelerometer, getPowerNunchuck),
  E_SIMPLE_PROC("getPowerSum", eAccelerometer, getPowerSum),
  E_SIMPLE_PROC("getPowerLine", eAccelerometer, getPowerLine),
  E_SIMPLE_PROC("hasWiimote", eAccelerometer, hasWiimote),
  E_BPROP("useBothShifts", eAccelerometer, useBothShifts, false),
  E_BPROP("useSingleKeyOrOnlyNunchuck", eAccelerometer, useSingleKeyOrOnlyNunchuck, false),
  E_FPROP("timeoutReloadNunchuck", eAccelerometer, timeoutReloadNunchuck, 20.0f),
  E_FPROP("timeoutReloadWiimote", eAccelerometer, timeoutReloadWiimote, 20.0f),
  E_FPROP("timeoutReloadKnife", eAccelerometer, timeoutReloadKnife, 5.0f),
  E_FPROP("thresholdNunchuckShake", eAccelerometer, thresholdNunchuckShake, 1.75f),
  E_FPROP("thresholdWiimoteShake", eAccelerometer, thresholdWiimoteShake, 2.75f),
E_FEATURES_END

E_TABLE_HANDLER(eAccelerometer, Gadget, kAccelerometerFeatures)

void eAccelerometer::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  pad = static_cast<ePadGadget*>(findGadget(state, &ePadGadget::_TypeInfo));
  if (!pad) error("Need ePadGadget...");
}

void eAccelerometer::restart() {
  wiiSample = nunchuckSample = ePoint3(0, 0, 1);
  trajectory.restart();
  wiiFilter.restart();
  nunchuckFilter.restart();
  position = _localVelocity1 = _localVelocity2 = ePoint3(0, 0, 0);
  wiiForce = nunchuckForce = ePoint3(0, 0, 0);
  wiiPrevAcc = nunchuckPrevAcc = ePoint3(0, 0, 1);
  nunchuckShake = wiiShake = Shake();
  wiiPower = nunchuckPower = linePower = sideValue = knifeTimer = 0.0f;
  passes = 1;
  prevKnifeAngle = knifeRate = 0.0f;
}

int eAccelerometer::passesFor(float step) {
  const float rate = 30.0f / step;
  if (rate >= 50.0f) return 1;
  if (rate >= 25.0f) return 2;
  if (rate >= 17.5f) return 3;
  return 4;
}

float eAccelerometer::passStep() const { return sceneStep() / static_cast<float>(passes); }

void eAccelerometer::update(eAnimate*) {
  if (!pad) return;
  passes = passesFor(sceneStep());
  for (int i = 0; i < passes; ++i) {
    wiiSample = pad->wiiAcc;
    nunchuckSample = pad->nunchuckAcc;
    computeWiiLocVelocities(wiiSample);
    computeNunchuckLocVelocities(nunchuckSample);
  }
}

ePoint3 eAccelerometer::integrate(const ePoint3& raw, const ePoint3& sample, float threshold, float timeout,
                                  Shake& shake, const char* event, eBoxFilter& filter, ePoint3& prevAcc,
                                  ePoint3& force, ePoint3& velocity, float& power, bool nunchuck) {
  const float dt = passStep();
  if (raw.length() > threshold && !shake.pending && shake.reload > timeout) {
    shake.pending = true;
    shake.delay = 0.0f;
  }
  if (shake.delay > kShakeDelay && shake.pending && shake.reload > timeout) {
    sendv(actor, event);
    shake.pending = false;
    shake.reload = 0.0f;
  }
  shake.delay = std::min(shake.delay + dt, kTimerCap);
  shake.reload = std::min(shake.reload + dt, kTimerCap);

  const ePoint3 acc = filter.filter(sample);
  const ePoint3 deriv = (acc - prevAcc) / dt;
  force += (deriv - force * kLeak) * dt;
  if (deriv.length() < kStillDeriv) force = ePoint3(0, 0, 0);
  velocity += (force - velocity * kLeak) * dt;
  power = componentPower(velocity, force);
  prevAcc = acc;

  if (curvesShown(2)) {
    userYName = nunchuck ? "90.f + 10.f * acc2.x" : "90.f + 10.f * acc1.x";
    userBName = nunchuck ? "80.f + 10.f * acc2.y" : "80.f + 10.f * acc1.y";
    userTName = nunchuck ? "70.f + 10.f * acc2.z" : "70.f + 10.f * acc1.z";
    userWName = "31.f + 20.f * force.x";
    userGName = nunchuck ? "29.f + 20.f * _localVelocity2.x" : "29.f + 20.f * _localVelocity1.x";
    userPName = "0.f + 100.f * derivAcc.x";
    userYData = 90.0f + 10.0f * sample.x;
    userBData = 80.0f + 10.0f * sample.y;
    userTData = 70.0f + 10.0f * sample.z;
    userWData = 31.0f + 20.0f * force.x;
    userGData = 29.0f + 20.0f * velocity.x;
    userPData = 0.0f + 100.0f * deriv.x;
  }
  return acc;
}

ePoint3 eAccelerometer::computeWiiLocVelocities(ePoint3 sample) {
  integrate(pad ? pad->wiiAcc : sample, sample, thresholdWiimoteShake, timeoutReloadWiimote, wiiShake,
            "wiimoteShake", wiiFilter, wiiPrevAcc, wiiForce, _localVelocity1, wiiPower, false);
  position += _localVelocity1 * passStep();
  trajectory.addVec(position * 10.0f);
  trajectory.draw(ePoint3(0, 0, 200), 0, 1, 0);
  return _localVelocity1;
}

ePoint3 eAccelerometer::computeNunchuckLocVelocities(ePoint3 sample) {
  const ePoint3 acc2 = integrate(pad ? pad->nunchuckAcc : sample, sample, thresholdNunchuckShake,
                                 timeoutReloadNunchuck, nunchuckShake, "nunchuckShake", nunchuckFilter,
                                 nunchuckPrevAcc, nunchuckForce, _localVelocity2, nunchuckPower, true);
  getPowerKnifeWii(acc2);
  const float dt = passStep();
  sideValue += (std::fabs(_localVelocity2.x) - kLeak * sideValue) * dt;
  if (std::fabs(sideValue) > kSideLimit && knifeTimer > timeoutReloadKnife && kDegreesPerRadian * knifeRate < 100.0f) {
    knifeTimer = 0.0f;
    sendv(actor, "sideHandMove");
  }
  return _localVelocity2;
}

void eAccelerometer::getPowerKnifeWii(ePoint3 acc2) {
  const float dt = passStep();
  // A zero acceleration gives NaN: no comparison below holds until valid
  // samples return.
  const float angle = std::asin(acc2.y / acc2.length());
  const float rate = (angle - prevKnifeAngle) / dt;
  knifeRate = std::fabs(rate);
  if (rate * kDegreesPerRadian > 60.0f && knifeTimer > timeoutReloadKnife && std::fabs(sideValue) < kSideLimit) {
    sendv(actor, "knifeHit");
    knifeTimer = 0.0f;
  }
  knifeTimer = std::min(knifeTimer + dt, kTimerCap);
  prevKnifeAngle = angle;
}

float eAccelerometer::getPowerWiimote() { return std::fabs(wiiPower); }
float eAccelerometer::getPowerNunchuck() { return std::fabs(nunchuckPower); }

float eAccelerometer::getPowerSum() {
  const float sum = useSingleKeyOrOnlyNunchuck ? 2.0f * std::fabs(nunchuckPower) / 10.0f
                                               : (std::fabs(wiiPower) + 2.0f * std::fabs(nunchuckPower)) / 20.0f;
  if (curvesShown(12)) {
    userTName = "30.f + 1.5f * power";
    userTData = 30.0f + 1.5f * sum;
  }
  return sum;
}

float eAccelerometer::getPowerDog() const { return std::fabs(_localVelocity1.x * _localVelocity1.z) / 12.5f; }

float eAccelerometer::getPowerLineWii() {
  const float line = (downStroke(_localVelocity1) + downStroke(_localVelocity2)) / 40.0f;
  linePower += (line - 0.2f * linePower) * sceneStep();
  return linePower;
}
