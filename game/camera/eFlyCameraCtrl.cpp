#include "game/camera/eFlyCameraCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/eApplication.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/console.h"
#include "foundation/eEulerAngles.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eFlyCameraCtrl, eFollowCameraCtrl, 0x12455673);
E_REGISTER(eSmoothfTester, Gadget, 0x2faad);

namespace {

constexpr float kToDeg10 = 180.0f / ePI / 10.0f;
constexpr ePoint3 HEADING_VEC{0, -1, 0};
constexpr ePoint3 RIGHT_VEC{-1, 0, 0};
constexpr int kGraphKey = '\\';
constexpr int kGraphPage = 4;

void registerPostDraw(ePostDrawCallback* cb) {
  if (eApplication::_Current) eApplication::_Current->addPostDrawCallback(cb);
}
void unregisterPostDraw(ePostDrawCallback* cb) {
  if (eApplication::_Current) eApplication::_Current->removePostDrawCallback(cb);
}

}  // namespace

// ---- Smoothers ----

float eSmoothf::update(float x, float dt) {
  if (!(dt > 0)) return _p;
  x = normalizeValue(x);
  if (_snap) {
    _p = x;
    _v = _a = 0;
    _snap = false;
  }
  const float d = normalizeDelta(x - _p);
  const float stop = _v * _v / (2 * _maxAcc);
  const bool braking = stop > std::fabs(d);
  float a = 0;
  if (braking) {
    a = -_v / dt;
  } else if (stop < std::fabs(d)) {
    const float g = std::fabs(d) < 0.001f ? 0.0f : d > 0 ? 1.0f : -1.0f;
    a = (d - _v * dt - g * stop) / (2 * dt * dt);
    a = d > 0 ? std::max(a, 0.0f) : std::min(a, 0.0f);
  }
  _a = std::clamp(a, -_maxAcc, _maxAcc);
  _v = std::clamp(_v + dt * _a, -_maxVel, _maxVel);
  _p = normalizeValue(_p + dt * _v);
  if (_debugTrace) {
    ++_traceLine;
    if (braking) dcolorRed();
    else if (_a != 0) dcolorGreen();
    dprintf("%3i: d = %6.2f, _v = %6.2f, _a = %6.2f, _p = %6.2f, st = %6.2f, sPD = %6.2f, err = %6.2f, raw acc = %6.2f\n",
            _traceLine, x, _v, _a, _p, stop, d, stop - d, a);
    dcolorNormal();
  }
  return _p;
}

float eAngleSmoothf::normalizeValue(float x) { return normalizeAngle(std::fmod(x, 2 * ePI)); }

float eAngleSmoothf::normalizeDelta(float x) { return normalizeAngle(x); }

// ---- Fly camera ----

E_FEATURES(kFlyCameraFeatures)
  E_FPROP("targetDist", eFlyCameraCtrl, targetDist, 1000.0f),
  E_FPROP("pitchOffset", eFlyCameraCtrl, pitchOffset, 30.0f),
  E_FPROP("yawSmoothMaxVel", eFlyCameraCtrl, yawSmoothMaxVel, 2.5f),
E_FEATURES_END

E_TABLE_HANDLER(eFlyCameraCtrl, eFollowCameraCtrl, kFlyCameraFeatures)

void eFlyCameraCtrl::begin(Actor* a, State* s) {
  eFollowCameraCtrl::begin(a, s);
  registerPostDraw(this);
}

void eFlyCameraCtrl::end(Actor* a, State* s) {
  unregisterPostDraw(this);
  Gadget::end(a, s);
}

void eFlyCameraCtrl::restart() {
  eFollowCameraCtrl::restart();
  _roll = 0;
}

void eFlyCameraCtrl::makeCut() {
  eFollowCameraCtrl::makeCut();
  for (eSmoothf* s : {static_cast<eSmoothf*>(&_pitchSmooth), &_rollSmooth, static_cast<eSmoothf*>(&_yawSmooth)}) {
    s->_snap = true;
    s->_maxAcc = 0.1f * kRadiansPerDegree;
    s->_maxVel = 5 * kRadiansPerDegree;
  }
  _yawSmooth._maxVel = yawSmoothMaxVel * kRadiansPerDegree;
}

float eFlyCameraCtrl::rollFactor(float pitch) {
  if (!(pitch > 50 * kRadiansPerDegree)) return 1;
  return 1 - 0.9f * std::min((pitch - 50 * kRadiansPerDegree) / (10 * kRadiansPerDegree), 1.0f);
}

void eFlyCameraCtrl::update(float step) {
  updatePosRotALBox();
  eEulerAngles angles(eEulerAngles::kOrderYXZ);
  angles.fromMatrix(eMatrix4(actor ? actor->getWorldSRP().rotation : eQuat(0, 0, 0, 1)));
  const float rawRoll = -angles.x, rawPitch = -angles.y, rawYaw = -angles.z;
  float roll = rawRoll, pitch = rawPitch, yaw = rawYaw;
  if (!eisKeyToggled('y')) {
    roll *= rollFactor(pitch);
    _yawSmooth._maxVel = yawSmoothMaxVel * kRadiansPerDegree;
    yaw = _yawSmooth.update(yaw, step);
    pitch = _pitchSmooth.update(pitch, step);
    roll = _rollSmooth.update(roll, step);
  }
  _orient = buildQuat(0, 1, 0, 0.5f * roll) * buildQuat(1, 0, 0, 0.5f * pitch - pitchOffset * kRadiansPerDegree) *
            buildQuat(UP_VEC, yaw);
  _roll = 0.5f * roll;
  eye = actorPos - (_orient * HEADING_VEC) * targetDist;
  if (camera) {
    camera->setPos(eye);
    camera->setRot(_orient);
    camera->dirtySphBound();
  }
  if (egetKeyToggleCount(kGraphKey) % 13 == kGraphPage) {
    userYName = "30.f + toDeg_10 * actorYaw";
    userYData = 30.0f + kToDeg10 * rawYaw;
    userBName = "50.f + toDeg_10 * actorPitch";
    userBData = 50.0f + kToDeg10 * rawPitch;
    userGName = "70.f + toDeg_10 * actorRoll";
    userGData = 70.0f + kToDeg10 * rawRoll;
    userRName = "32.f + toDeg_10 * actorYaw";
    userRData = 32.0f + kToDeg10 * yaw;
    userPName = "52.f + toDeg_10 * actorPitch";
    userPData = 52.0f + kToDeg10 * pitch;
    userWName = "72.f + toDeg_10 * actorRoll";
    userWData = 72.0f + kToDeg10 * roll;
  }
}

void eFlyCameraCtrl::applyLookAtPoint(eGameCamera* cam, ePoint3) {
  if (!cam) return;
  cam->setDirUpRightOrient(_orient * HEADING_VEC, _orient * UP_VEC, _orient * RIGHT_VEC, _orient);
}

// ---- Tester ----

void eSmoothfTester::begin(Actor* a, State* s) {
  esetKeyToggleCount('F', 0);
  esetKeyToggleCount('r', 1);
  Gadget::begin(a, s);
  registerPostDraw(this);
}

void eSmoothfTester::end(Actor* a, State* s) {
  unregisterPostDraw(this);
  Gadget::end(a, s);
}

namespace {

constexpr int kSamples = 116;
constexpr float kFirstT = -5;

float plotX(int i) { return -180.0f + 3.0f * static_cast<float>(i); }

void strip(const std::vector<float>& values, float scale, float r, float g, float b) {
  glBegin(GX_LINESTRIP);
  glColor3f(r, g, b);
  for (int i = 0; i < kSamples; ++i) glVertex2f(plotX(i), values[static_cast<std::size_t>(i)] * scale);
  glEnd();
}

}  // namespace

void eSmoothfTester::postDraw(eDrawContext* dc) {
  eSmoothf s;
  s._maxVel = 4;
  s._maxAcc = 0.4f;
  s._debugTrace = traceOnce;
  traceOnce = false;
  const float sign = eisKeyToggled('s') ? 1.0f : -1.0f;
  std::vector<float> input(kSamples), value(kSamples), velocity(kSamples), acceleration(kSamples);
  float lastMoving = kFirstT;
  for (int i = 0; i < kSamples; ++i) {
    const float t = kFirstT + static_cast<float>(i);
    const std::size_t k = static_cast<std::size_t>(i);
    input[k] = 40 * sign * std::clamp(t / 80, 0.0f, 1.0f);
    value[k] = s.update(input[k], 1);
    velocity[k] = s._v;
    acceleration[k] = s._a;
    if (s._v != 0) lastMoving = t;
  }
  dc->beginOrtho2D(-200, 200, -200, 300);
  if (!eisKeyToggled('2')) {
    glBegin(GX_LINES);
    glColor3f(0.5f, 0.5f, 0.5f);
    glVertex2f(-200, 0);
    glVertex2f(200, 0);
    glVertex2f(plotX(0) - kFirstT * 3, -200);
    glVertex2f(plotX(0) - kFirstT * 3, 300);
    glEnd();
  }
  if (!eisKeyToggled('8')) strip(input, 4, 1, 1, 1);
  if (!eisKeyToggled('4')) strip(value, 4, 1, 1, 0);
  if (!eisKeyToggled('5')) strip(velocity, 20, 0, 1, 0);
  if (!eisKeyToggled('6')) strip(acceleration, 100, 1, 0, 0);
  if (!eisKeyToggled('0')) glePrintf(-190, 280, "tpe = %6.2f", lastMoving);
  dc->endOrtho2D();
}
