#include "minigames/vehicles/eGliderPhysics.h"

#include <algorithm>
#include <cmath>

#include "app/eMPGame.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/cameraSpline.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"
#include "script/runtime/Actor.h"

E_REGISTER(eGliderPhysics, ePhysics, 0x7041209);

eSphereResponseIA eGliderPhysics::_ia2;

eSphereResponseIA& eGliderPhysics::ia2() { return _ia2; }

namespace {

constexpr float kTubeR = eGliderPhysics::kTubeRadius;

eQuat headingQuat(const ePoint3& h) { return buildFullQuatFromHeadingVec3D(h); }
float sign0(float x, float eps) { return std::fabs(x) < eps ? 0.0f : (x > 0.0f ? 1.0f : -1.0f); }
float cube(float x) { return x * x * x; }

}  // namespace

E_FEATURES(kGliderFeatures)
  E_SIMPLE_PROC("setVelocityXYExtra", eGliderPhysics, setVelocityXYExtra),
  E_SIMPLE_PROC("getLocVelocityY", eGliderPhysics, getLocVelocityY),
  E_SIMPLE_PROC("getPojazdDeviation", eGliderPhysics, getPojazdDeviation),
  E_SIMPLE_PROC("isGlue", eGliderPhysics, isGlue),
  E_STACK_PROC("getSplinePt", eGliderPhysics, getSplinePtT, T_PT3F),
  E_FPROP("lightDist", eGliderPhysics, lightDist, 4096.0f),
  E_STACK_PROC("getLightPt", eGliderPhysics, getLightPtT, T_PT3F),
  E_EVENT("raceFinished"),
  E_EVENT("hitEnemyBaloon"),
  E_EVENT("hitPoduszka"),
  E_EVENT("hitBeczka"),
E_FEATURES_END

E_TABLE_HANDLER(eGliderPhysics, eBasePhysics, kGliderFeatures)

void eGliderPhysics::sendToActor(const char* event) { sendv(actor, event); }

// One touch by one actor counts for one kind at most, an enemy window opens
// only while none is open and no cushion or barrel was met in the message.
int eGliderPhysics::touchHandler(eObject* self, eMsg* msg) {
  auto* g = static_cast<eGliderPhysics*>(self);
  Actor* other = objectAs<Actor>(msg->getSender());
  if (!other) other = objectAs<Actor>(paramOf(msg));
  if (!other) return -1;
  if (!g->_cushionActor && other->isKindOf("canyon_poduszka")) {
    g->sendToActor("hitPoduszka");
    g->_cushionActor = other;
  }
  if (!g->_barrelActor && other->isKindOf("canyon_beczka")) {
    g->sendToActor("hitBeczka");
    g->_barrelActor = other;
  }
  if (!g->_enemyActor && !g->_barrelActor && !g->_cushionActor && other->isKindOf("canyon_woz01")) {
    g->_enemyActor = other;
    g->_enemyTimer = 0.5f;
  }
  g->_barrelActor = g->_cushionActor = nullptr;
  return -1;
}

// ---- Life ----

eTransform* eGliderPhysics::findChild(const eString& name, const eTypeInfo* type, bool silent) {
  auto* t = static_cast<eTransform*>(findNodeByNameAndType(actor, name, type));
  if (!t) {
    if (!silent) error("xform '%s' not found.", *name);
    t = new eTransform;
    t->setName(name);
    actor->attachChild(t, -1);
  }
  // Only the glider moves it.
  t->setSRPCtrl(nullptr);
  return t;
}

void eGliderPhysics::begin(Actor* a, State* s) {
  ePhysics::begin(a, s);
  a->addListener(this, touchHandler, "touch", &Actor::_TypeInfo);
  // Every substep follows the tube: a level without it cannot fly, and is
  // told so as the glider's camera tells it.
  _tubeSpline = findRequiredSpline(this, "rura_spline");
  if (!_tubeSpline->getSpline()) error("'%s': the spline has no subspline.", "rura_spline");
  _rot1 = findChild(eString("rot1"), &eTransform::_TypeInfo, false);
  _rot2 = findChild(eString("rot2"), &eTransform::_TypeInfo, false);
  _rot3 = findChild(eString("rot3"), &eTransform::_TypeInfo, false);
  _vehicle = findChild(eString("+rot_pojazd"), &eTransform::_TypeInfo, true);
  _balloon = findChild(eString("+rot_balon"), &eTransform::_TypeInfo, true);
  _vehicleRestRot = _vehicle->getLocalSRP().rotation;
  _vehicleRestPos = _vehicle->getLocalSRP().position;
  _rot1Rot = _rot1->getLocalSRP().rotation;
  _rot2Rot = _rot2->getLocalSRP().rotation;
  _rot3Rot = _rot3->getLocalSRP().rotation;
}

bool eGliderPhysics::tubeLooped() const {
  const eSpline3D* s = _tubeSpline ? _tubeSpline->getSpline() : nullptr;
  return s && s->isLooped();
}

void eGliderPhysics::readTube() {
  _tubePoint = _tubeSpline->getValue(_tubeTime);
  const ePoint3 d = _tubeSpline->derivative(_tubeTime);
  if (d.length() > 0.0f) _tubeDir = d.normalize();
}

void eGliderPhysics::trackTube(const ePoint3& X) {
  cyclicSplinePlaneIntegrate(_tubeTime, _tubeSpline, X, 1e-6f, tubeLooped(), 0);
  // Past an open tube's end plane no parameter has X in its normal plane and
  // the search leaves the parameter short of the end: the glider that
  // crossed the last stretch within one substep is at the end all the same.
  if (!tubeLooped() && (X - _tubeSpline->getValue(1.0f)) % _tubeSpline->derivative(1.0f) > 0.0f) _tubeTime = 1.0f;
  readTube();
}

void eGliderPhysics::restart() {
  ePhysics::restart();
  _numQuants = 1;
  _prevVelocity = ePoint3(0, 0, 0);
  _velocityXYExtra = 0.0f;
  _raceFinished = false;
  if (_tubeSpline) {
    const float L = _tubeSpline->getSpline()->length;
    _tubeTime = L > 0.0f ? std::min(1.0f, kStartDistance / L) : 0.0f;
    readTube();
  }
  const eQuat q = headingQuat(_tubeDir);
  ePoint3 at = _tubePoint;
  if (theGame.isMPMode()) {
    if (actor == theMPGame.getPlayer(0)) at = at + q * ePoint3(300, 0, 0);
    if (actor == theMPGame.getPlayer(1)) at = at + q * ePoint3(-300, 0, 0);
  }
  eSRP srp = actor->getLocalSRP();
  srp.rotation = q;
  srp.position = at;
  actor->setLocalSRP(srp);
  startSRP = newSRP = srp;
  _poseRot = eQuat::identityQuat;
  _poseRate = ePoint3(0, 0, 0);
  if (_rot1) {
    _rot1->setRot(_rot1Rot);
    _rot2->setRot(_rot2Rot);
    _rot3->setRot(_rot3Rot);
  }
  _vehicleRate = ePoint3(0, 0, 0);
  if (_vehicle) {
    _vehiclePrevWorldPos = _vehicle->getWorldSRP().position;
    _vehicleRot = buildQuat(0, 1, 0, kVehicleStartAngle) * _vehicleRestRot;
    _vehicle->setRot(_vehicleRot);
    _vehicle->setPos(_vehicleRestPos);
  }
  if (_balloon) _balloon->setRot(_rot1Rot);
  _bounceRate = _bounceOffset = 0.0f;
  _prevTubeDir = _tubeDir;
  _enemyActor = _cushionActor = _barrelActor = nullptr;
  _enemyTimer = 0.0f;
  _glue = _flightStarted = false;
}

// ---- Script interface ----

float eGliderPhysics::getLocVelocityY() const { return history ? history->motionV % _tubeDir : 0.0f; }

Cell* eGliderPhysics::getSplinePtT(Cell* top) { return pushCell(top, _tubePoint); }

ePoint3 eGliderPhysics::getLightPt() const {
  if (!_tubeSpline) return _tubePoint;
  float t = _tubeTime;
  for (int i = 0; i < 10; ++i)
    cyclicSplinePlaneDistIntegrate(t, _tubeSpline, lightDist / 10.0f, 0.001f, tubeLooped(), 0);
  return _tubeSpline->getValue(t);
}

Cell* eGliderPhysics::getLightPtT(Cell* top) { return pushCell(top, getLightPt()); }

float eGliderPhysics::getPojazdDeviation() const {
  if (!_rot1 || !_vehicle) return 0.0f;
  const ePoint3 q =
      computeEulerRPY(_rot1->getLocalSRP().rotation * _vehicle->getLocalSRP().rotation.inverse());
  return std::clamp(q.length() * 57.2958f / 90.0f, 0.0f, 1.0f);
}

// ---- The frame ----

ePoint3 eGliderPhysics::bodyRate() const {
  return ePoint3(history->pitchRate, history->rollRate, history->yawRate);
}

ePoint3 eGliderPhysics::padResponse() {
  const float s = sceneStep();
  const int quants = eRailwayTrackPhysics::quantCountFor(s);
  if (quants > 0) _numQuants = quants;
  const float dt = quants > 0 ? s / static_cast<float>(quants) : 0.0f;
  const eSRP start = startSRP;
  for (int i = 0; i < quants; ++i) {
    if (maxVelocityXY > 0.1f || _raceFinished || _flightStarted) {
      padSingleQuantResponse(dt);
    } else {
      integratePojazdRoatation(dt);
      history->motionV.z -= 0.1f * dt;
      newSRP.position += history->motionV * dt;
    }
    startSRP = newSRP;
  }
  startSRP = start;
  if (!_raceFinished && _tubeTime > kFinish) {
    _raceFinished = true;
    sendToActor("raceFinished");
  }
  return newSRP.position - start.position;
}

void eGliderPhysics::padSingleQuantResponse(float dt) {
  _flightStarted = true;
  if (_enemyActor) {
    _enemyTimer -= dt;
    if (_enemyTimer < 0.0f) _enemyTimer = 0.0f, _enemyActor = nullptr;
  }
  if (!_raceFinished) {
    // Near the axis the nose turns into the flight, at the wall along the tube.
    const ePoint3& v = history->motionV;
    const float w0 = std::clamp((startSRP.position - _tubePoint).length() / kTubeR, 0.0f, 1.0f);
    const ePoint3 h = (_tubeDir * w0 + v.normalize() * (1.0f - w0)).normalize();
    const eQuat target = headingQuat(length2D(h) > 0.001f ? h : _tubeDir);
    newSRP.rotation = integrateGliderRotation(startSRP.rotation, target, dt);
    computeParaGlider(dt);
  } else {
    computeLanding(dt);
  }
  integratePojazdRoatation(dt);
  if (_vehicle) _vehiclePrevWorldPos = _vehicle->getWorldSRP().position;
}

void eGliderPhysics::computeParaGlider(float dt) {
  ePoint3& v = history->motionV;
  const ePoint3 lv = startSRP.rotation.inverse() * v;
  const ePoint3 stick = pad ? pad->getLeftStick() : ePoint3(0, 0, 0);
  const ePoint3 s(-stick.x, 0.0f, stick.y);
  trackTube(startSRP.position);
  const ePoint3 T = _tubeDir;
  const ePoint3 off = startSRP.position - _tubePoint;
  _outsideTube = off.length() > kTubeR;
  const float w = std::clamp(off.length() / kTubeR, 0.0f, 1.0f);
  const ePoint3 offN = off.normalize();

  // The steering target on the rim.
  const eQuat qT = headingQuat(T);
  ePoint3 target = _tubePoint + qT * s * kTubeR;
  float z = 0.0f;
  if (isWii && pad) {
    const ePoint3 a = pad->wiiAcc + pad->nunchuckAcc;
    target = _tubePoint + qT * ePoint3(-a.x, 0.0f, -a.y).normalize() * kTubeR;
    z = a.z;
  }
  const ePoint3 toT = target - startSRP.position;
  const float k = toT.length() / kTubeR;
  ePoint3 n = toT.normalize();
  if (isWii ? z > 1.8f : s.length() < 0.1f) n = ePoint3(0, 0, 0);
  const float turn = dt > 0.0f ? (T - _prevTubeDir).length() / dt : 0.0f;

  const ePoint3 down(0, 0, -1);
  ePoint3 F = T * (15.0f * (1.0f - cube(w))) + down + n * (5.0f * k * (1.0f + 30.0f * turn));
  if (lv.y > 0.0f) F = T * 5.0f + down + n;
  integrateAnimRoatation(v - _prevVelocity, dt);

  // The speed limit along the tube.
  const float vmax = std::max(200.0f, maxVelocityXY + _velocityXYExtra) / (1.0f + cube(w));
  const float vT = v % T;
  F -= T * (sign0(vT, 0.001f) * vT * vT * std::fabs(F % T) / (vmax * vmax));

  _prevVelocity = v;
  _glue = false;
  const ePoint3 vperp = v - T * (v % T);
  const float c = offN % vperp.normalize() >= 0.0f ? w : 0.0f;
  float u = 0.0f;
  if (w < 0.65f) {
    const float kw = _velocityXYExtra > 5.0f ? 1.0f : 0.8f;
    v += (F - vperp * (kw * c * c)) * dt;
  } else {
    u = std::max(1.0f, v % T);
    F -= T * (F % T);
    if (u < 25.0f) F += T * (1.0f - u * u / 625.0f);
    v += F * dt;
    if (w > 0.9f) {
      _glue = true;
      if (vperp.length() > 10.0f)
        v += vperp * (-0.4f * w * w * dt);
      else
        v += offN * (-1.5f * w * w * dt);
    }
  }
  if (w > 0.65f && u > 25.0f) v += T * (-0.03f * (v % T) * dt);
  if (_outsideTube) v = T * (v % T);

  const ePoint3 r = computeSphereResponse(ePoint3(0, 0, -100), 300.0f);
  if (r.length() > 0.0f) dumpResponse(r, ePoint3(0, 0, 0), dt);
  newSRP.position += v * dt;
  _prevTubeDir = T;

  // The hard wall: back onto the rim, moving along the tube only.
  trackTube(newSRP.position);
  const ePoint3 T2 = _tubeDir;
  const ePoint3 d = newSRP.position - _tubePoint;
  const ePoint3 rad = d - T2 * (d % T2);
  if (rad.length() > kTubeR) {
    newSRP.position = _tubePoint + rad.normalize() * kTubeR;
    v = T2 * (v % T2);
  }
}

void eGliderPhysics::computeLanding(float dt) {
  ePoint3& v = history->motionV;
  const ePoint3 r = computeSphereResponse(ePoint3(0, 0, -100), 300.0f);
  const bool ground = r.length() > 0.0f;
  eQuat target;
  if (ground || length2D(v.normalize()) <= 0.001f)
    target = getQuatNormalToGround();
  else
    target = headingQuat(v);
  newSRP.rotation = integrateGliderRotation(startSRP.rotation, target, dt);
  const ePoint3 drag = v.normalize() * (-0.0005f * (v % v));
  const ePoint3 up = startSRP.rotation * ePoint3(0, 0, 1);
  const ePoint3 slide = ground ? ePoint3(0, 0, 0) : ePoint3(up.x, up.y, 0).normalize() * -5.0f;
  ePoint3 friction(0, 0, 0);
  if (ground) {
    const ePoint3 g = getQuatNormalToGround() * ePoint3(0, 0, 1);
    friction = (v - g * (v % g)) * -0.2f;
  }
  v += (ePoint3(0, 0, -5) + drag + slide + friction) * dt;
  compResVelocityInLanding(r);
  newSRP.position += v * dt + r;
}

eQuat eGliderPhysics::integrateGliderRotation(const eQuat&, const eQuat& target, float dt) {
  const ePoint3& v = history->motionV;
  const eQuat& rot = startSRP.rotation;
  auto diff = [&](const eQuat& to) {
    const ePoint3 a = computeEulerRPY(to), b = computeEulerRPY(rot);
    return ePoint3(normalizeAngle(a.x - b.x), normalizeAngle(a.y - b.y), normalizeAngle(a.z - b.z));
  };
  ePoint3 d = diff(target);
  // The bank into a turn: the side of the horizontal velocity change.
  const ePoint3 T = _tubeDir;
  const ePoint3 vTv = T * (T % v);
  ePoint3 dh = v - _prevVelocity;
  dh.z = 0.0f;
  const ePoint3 c = T ^ dh;
  const float g = std::fabs(c.z) < 0.001f ? 0.0f : (c.z <= 0.0f ? 1.0f : -1.0f);
  const float bank = g * (vTv ^ dh).length() / std::max(1.0f, vTv.length());
  const ePoint3 lv = rot.inverse() * v;
  if (!_raceFinished) {
    d.y = std::atan2(-lv.z, std::fabs(lv.y));
    d.x -= bank / 5.0f;
    if (lv.y > 0.0f) d = diff(headingQuat(T));
  }
  for (int i = 0; i < 3; ++i) d[i] = std::clamp(d[i], -0.2f, 0.2f);
  history->yawRate += dt * (d.z / 10.0f - 0.4f * history->yawRate);
  history->pitchRate += dt * (d.y / 10.0f - 0.4f * history->pitchRate);
  history->rollRate += dt * (d.x / 10.0f - 0.4f * history->rollRate);
  return advanceByRates(rot, bodyRate(), dt);
}

eQuat eGliderPhysics::getQuatNormalToGround() const {
  const eQuat& rot = startSRP.rotation;
  const ePoint3 front = startSRP.position + rot * ePoint3(0, -100, 0);
  const ePoint3 back = startSRP.position + rot * ePoint3(0, 100, 0);
  const ePoint3 frontNormal = history->checkVerticalBounding(front, nullptr).groundNormal;
  const ePoint3 backNormal = history->checkVerticalBounding(back, nullptr).groundNormal;
  ePoint3 n = (frontNormal + backNormal).normalize();
  if (n.length() == 0.0f) n = UP_VEC;
  const ePoint3 y0 = (rot * ePoint3(0, 1, 0)).normalize();
  const ePoint3 y = ((n ^ y0) ^ n).normalize();
  const ePoint3 x = (y ^ n).normalize();
  // Heading straight up or down: keep the rotation.
  if (x.length() == 0.0f || y.length() == 0.0f) return rot;
  const ePoint3 axes[3] = {x, y, n};
  eQuat q;
  eQuat_eCoords(q, axes);
  return q;
}

ePoint3 eGliderPhysics::computeSphereResponse(const ePoint3& offset, float radius) {
  eSphereResponseIA& ia = ia2();
  ia.initialize(radius, startSRP.position + actor->getWorldSRP().rotation * offset);
  ia.setNotifier(actor);
  ia.setNoCollideMask(0x20);
  ia.materials.setIfCheckMaterial(ePhysicProp::KILL_WATER, true);
  ia.materials.setIfCheckMaterial(ePhysicProp::GIRAFFE_WATER, true);
  ia.collectAll = 1;
  ia.iterateColliders(actor->getALBox());
  ia.computeResponse();
  const ePoint3 r = ia.getResponse();
  if (_enemyActor && r.length() > 1.0f) sendToActor("hitEnemyBaloon");
  return r;
}

void eGliderPhysics::dumpResponse(const ePoint3& r, const ePoint3& p, float dt) {
  ePoint3& v = history->motionV;
  const ePoint3 n = r.normalize();
  const ePoint3 u = startSRP.rotation.inverse() * v + (bodyRate() ^ p);
  const ePoint3 w = startSRP.rotation * u;
  v += (r - n * (w % n)) * (0.5f * dt);
}

void eGliderPhysics::compResVelocityInLanding(const ePoint3& r) {
  ePoint3& v = history->motionV;
  const ePoint3 n = r.normalize();
  const float into = v % n;
  if (into < 0.0f) v -= n * into;
}

// ---- Secondary motion ----

eQuat eGliderPhysics::doubledAngle(const eQuat& q) {
  const ePoint3 axis(q.x, q.y, q.z);
  if (axis.length() <= 1e-6f) return eQuat::identityQuat;
  const ePoint3 u = axis.normalize();
  const std::int32_t a = 2 * saturatedInt(std::acos(std::clamp(q.w, -1.0f, 1.0f)) * 32768.0f / ePI);
  const float h = static_cast<float>(a & 0x7FFF) * ePI / 32768.0f;
  const float sh = std::sin(h);
  return eQuat(u.x * sh, u.y * sh, u.z * sh, std::cos(h));
}

void eGliderPhysics::integrateAnimRoatation(const ePoint3&, float dt) {
  const ePoint3 e = computeEulerRPY(_poseRot);
  ePoint3 u(0, 0, 0);
  if (isWii && pad) {
    const ePoint3 a = pad->wiiAcc + pad->nunchuckAcc;
    u = ePoint3(-a.x, 0.0f, a.y).normalize();
  } else if (pad) {
    u = ePoint3(-pad->getLeftStick().x, 0.0f, -pad->getLeftStick().y);
  }
  const ePoint3 t(std::clamp(-e.y + u.z / 5.5f, -1.0f, 1.0f), std::clamp(-e.x + u.x / 5.5f, -1.0f, 1.0f),
                  std::clamp(-e.z, -1.0f, 1.0f));
  _poseRate += t * (0.1f * dt);
  _poseRot = advanceByRates(_poseRot, _poseRate, dt);
  _poseRate -= _poseRate * (0.4f * dt);
  if (_rot1) {
    _rot2->setRot(_poseRot);
    _rot3->setRot(_poseRot.inverse());
    _rot1->setRot(doubledAngle(_poseRot));
  }
  if (_balloon) {
    _balloon->setRot(_poseRot);
    _balloon->setPos(_poseRot * ePoint3(0, 0, 230) - ePoint3(0, 0, 230));
  }
}

void eGliderPhysics::integratePojazdRoatation(float dt) {
  if (!_vehicle || !_rot1 || dt <= 0.0f) return;
  const ePoint3& v = history->motionV;
  const eSRP& vw = _vehicle->getWorldSRP();
  const eSRP& vl = _vehicle->getLocalSRP();
  const ePoint3 arm = vw.rotation * vl.position * 2.25f;
  ePoint3 A(0, 0, 0), C(0, 0, 0);
  if (!_raceFinished) {
    const ePoint3 aLin = (v - _prevVelocity) / dt;
    const ePoint3 W = startSRP.rotation * bodyRate();
    const ePoint3 S = _rot1->getWorldSRP().rotation * _poseRate;
    A = aLin + (W ^ (W ^ arm)) + (S ^ arm);
    const ePoint3 vp = (vw.position - _vehiclePrevWorldPos) / dt;
    C = (W ^ (vp - v)) * 2.0f;
  }
  const ePoint3 g = ePoint3(0, 0, -15) - A - C;
  const ePoint3 tau = arm ^ g;
  const ePoint3 q = computeEulerRPY(_rot1->getLocalSRP().rotation * vl.rotation.inverse());
  const ePoint3 tl = vw.rotation.inverse() * tau;
  const float arm2 = arm % arm;
  ePoint3 tp = arm2 > 0.0f ? ePoint3(tl.x, tl.y, 0.0f) / arm2 : ePoint3(0, 0, 0);
  tp.x += sign0(q.y, 0.001f) * q.y * q.y / 7.0f;
  tp.y += sign0(q.x, 0.001f) * q.x * q.x / 100.0f;
  tp.z += q.z / 10.0f;
  _vehicleRate += tp * dt;
  _vehicleRot = advanceByRates(_vehicleRot, _vehicleRate, dt);
  _vehicle->setRot(_vehicleRot);
  _vehicleRate.x -= 0.15f * _vehicleRate.x * dt;
  _vehicleRate.y -= 0.075f * _vehicleRate.y * dt;
  _vehicleRate.z -= 0.4f * _vehicleRate.z * dt;
  // The bounce.
  const ePoint3 lv = startSRP.rotation.inverse() * v;
  _bounceRate += dt * (0.5f * (-lv.z - _bounceRate) - 0.5f * _bounceOffset - 0.14f * _bounceRate);
  _bounceOffset = std::min(20.0f, _bounceOffset + _bounceRate * dt);
  _vehicle->setPos(_vehicleRestPos + ePoint3(0, 0, _bounceOffset));
}
