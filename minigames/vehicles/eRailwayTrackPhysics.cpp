#include "minigames/vehicles/eRailwayTrackPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/eMPGame.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/perlin.h"
#include "foundation/platform/gle.h"
#include "game/base/eVibrate.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/eRailwayTrackInternal.h"
#include "script/runtime/Actor.h"
#include "sdk/host/options.h"
#include "ui/hud/eUIIconList.h"

using railwayTrack::isZero;
using railwayTrack::kDeg;
using railwayTrack::unitOrZero;
using railwayTrack::wrapAngles;

E_REGISTER(eRailwayTrackPhysics, eWalkingPhysics, 0x7020814);

int eRailwayTrackPhysics::_InitialKnot = 0;
bool eRailwayTrackPhysics::_QuickFinish = false;

eSphereResponseIA eRailwayTrackPhysics::_ia2;

eSphereResponseIA& eRailwayTrackPhysics::ia2() { return _ia2; }

namespace {

constexpr host::Option kRailOptions[] = {
    {"-knot=", true, "rail-cart races start at this knot of their rails"},
    {"-quickfinish", false, "rail-cart races finish right after the start"},
};
constexpr host::OptionTable kRailOptionTable{"eRailwayTrackPhysics", kRailOptions};

}  // namespace

E_FEATURES(kRailFeatures)
  E_MSG("resetVibration"),
  E_FPROP("wheelOffsetX", eRailwayTrackPhysics, wheelOffsetX, 90.0f),
  E_FPROP("wheelOffsetY", eRailwayTrackPhysics, wheelOffsetY, 180.0f),
  E_FPROP("wheelRadius", eRailwayTrackPhysics, wheelRadius, 60.0f),
  E_FPROP("bodySphereRadius", eRailwayTrackPhysics, bodySphereRadius, 170.0f),
  E_FPROP("gravityInJump", eRailwayTrackPhysics, gravityInJump, 5.0f),
  E_FPROP("minVelToRoll", eRailwayTrackPhysics, minVelToRoll, 20.0f),
  E_FPROP("handRollForce", eRailwayTrackPhysics, handRollForce, 0.3f),
  E_BPROP("canMoveBack", eRailwayTrackPhysics, canMoveBack, true),
  E_BPROP("isRollNoise", eRailwayTrackPhysics, isRollNoise, true),
  E_BPROP("useBounce", eRailwayTrackPhysics, useBounce, true),
  E_BPROP("isMiningTruck", eRailwayTrackPhysics, isMiningTruck, false),
  E_BPROP("isQuarbendil", eRailwayTrackPhysics, isQuarbendil, false),
  E_BPROP("isGrebel", eRailwayTrackPhysics, isGrebel, false),
  E_SIMPLE_PROC("getLocVelocityY", eRailwayTrackPhysics, getLocVelocityY),
  E_SIMPLE_PROC("getLean", eRailwayTrackPhysics, getLean),
  E_SIMPLE_PROC("setVelocityXYExtra", eRailwayTrackPhysics, setVelocityXYExtra),
  E_SIMPLE_PROC("getCurve", eRailwayTrackPhysics, getCurve),
  E_SIMPLE_PROC("isBraking", eRailwayTrackPhysics, isBraking),
  E_SIMPLE_PROC("isJumping", eRailwayTrackPhysics, isJumping),
  E_SIMPLE_PROC("isRailing", eRailwayTrackPhysics, isRailing),
  E_SIMPLE_PROC("successFinish", eRailwayTrackPhysics, successFinish),
  E_SIMPLE_PROC("wasCrashedByPoliceman", eRailwayTrackPhysics, wasCrashedByPoliceman),
  E_SIMPLE_PROC("enterJump", eRailwayTrackPhysics, enterJump),
  E_SIMPLE_PROC("respawnOnSpline", eRailwayTrackPhysics, respawnOnSpline),
  E_EVENT("truckJump"),
  E_EVENT("respawn"),
  E_EVENT("succesTruckJump"),
  E_EVENT("hitObstacle"),
  E_EVENT("hitGrebel"),
  E_EVENT("hitPrzeszkoda"),
  E_EVENT("hitStudnia"),
  E_EVENT("startSelfJump"),
  E_EVENT("endJump"),
  E_SIMPLE_PROC("setSpeedUp", eRailwayTrackPhysics, setSpeedUp),
  E_SIMPLE_PROC("setNormalSpeed", eRailwayTrackPhysics, setNormalSpeed),
  E_EVENT("raceFinished"),
E_FEATURES_END

int eRailwayTrackPhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kRailFeatures, self, eWalkingPhysics::handler);
  if (const eString* option = optionOf(msg, kRailOptionTable)) {
    int knot = 0;
    if (std::sscanf(**option, "-knot=%d", &knot) == 1) {
      _InitialKnot = std::max(0, knot);
      return 1;
    }
    if (*option == "-quickfinish") {
      _QuickFinish = true;
      return 1;
    }
  }
  if (msg->equals("resetVibration") && self) {
    auto* p = static_cast<eRailwayTrackPhysics*>(self);
    p->setVibration(false);
    p->_vibrationReset = true;
    return 1;
  }
  return eWalkingPhysics::handler(self, msg);
}

int eRailwayTrackPhysics::touchHandler(eObject* self, eMsg* msg) {
  auto* p = static_cast<eRailwayTrackPhysics*>(self);
  Actor* other = objectAs<Actor>(paramOf(msg));
  if (!other) return -1;
  if (!p->_manholeActor && other->isKindOf("studzienka_kanalizacyjna")) {
    p->sendToActor("hitStudnia");
    p->_manholeActor = other;
    p->_manholeTimer = 60.0f;
  }
  if (!p->_obstacleActor && other->isKindOf("Wagonik_Przeszkoda")) {
    p->sendToActor("hitPrzeszkoda");
    p->_obstacleActor = other;
    p->_obstacleTimer = 5.0f;
  }
  if (!p->_chaserActor && other->isKindOf(p->isMiningTruck ? "Wagonik_Grebel" : "ParowozPolicyjny"))
    p->_chaserActor = other;
  return -1;
}

void eRailwayTrackPhysics::sendToActor(const char* event) { sendv(actor, event); }

// ---- Life ----

eNode* eRailwayTrackPhysics::findChild(const eString& name, const eTypeInfo* type) {
  eNode* n = findNodeByNameAndType(actor, name, type);
  if (!n) error("xform '%s' not found.", *name);
  return n;
}

void eRailwayTrackPhysics::begin(Actor* a, State* s) {
  eWalkingPhysics::begin(a, s);
  a->addListener(this, touchHandler, "touch", &Actor::_TypeInfo);
  eScene* scene = eScene::current();
  auto splineNamed = [&](const char* name) {
    return scene ? static_cast<eBezierSplineNode*>(
                       findNodeByNameAndType(scene, eString(name), &eBezierSplineNode::_TypeInfo))
                 : nullptr;
  };
  _rightSpline = splineNamed("spline_prawy");
  _interfaceSpline = splineNamed("spline_interface");
  _railGraph.begin(isGrebel ? "spline_grebels" : "spline_wagonik");
  _railGraph.tangentDist = wheelOffsetY;
  _railGraph.draw(6, wheelOffsetX);
  _hasSectionKnots = false;
  if (const eSpline3D* main = _railGraph.splineNode->splines[0].get())
    for (const eSplineKnot& k : main->knots)
      if (k.name == "-" || k.name == "+") _hasSectionKnots = true;
  eTransform** rots[] = {&_rot1, &_rot2, &_rot3};
  ePoint3* poss[] = {&_rot1Pos, &_rot2Pos, &_rot3Pos};
  eQuat* quats[] = {&_rot1Rot, &_rot2Rot, &_rot3Rot};
  for (int i = 0; i < 3; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "rot%d", i + 1);
    *rots[i] = static_cast<eTransform*>(findChild(eString(name), &eTransform::_TypeInfo));
    *poss[i] = (*rots[i])->getLocalSRP().position;
    *quats[i] = (*rots[i])->getLocalSRP().rotation;
  }
  _grebelActor = scene ? static_cast<Actor*>(findNodeByNameAndType(scene, eString("g_Wagonik_Grebel01"),
                                                                   &Actor::_TypeInfo))
                       : nullptr;
  _grebelPhysics = nullptr;
  if (_grebelActor) {
    _grebelPhysics = static_cast<eRailwayTrackPhysics*>(_grebelActor->findGadget(&_TypeInfo));
    if (!_grebelPhysics) error("no eRailwayTrackPhysics in Grebel.");
  }
  perlin::initNoise();
  _cameraListener = nullptr;
  if (isMiningTruck && !isQuarbendil) {
    const char* wheels[] = {"wheelFR", "wheelFL", "wheelRR", "wheelRL"};
    for (int i = 0; i < 4; ++i) {
      _wheels[i] = static_cast<eTransform*>(findChild(eString(wheels[i]), &eTransform::_TypeInfo));
      _wheelRot[i] = _wheels[i]->getLocalSRP().rotation;
    }
  }
  _accelerometer = static_cast<eAccelerometer*>(a->findGadget(&eAccelerometer::_TypeInfo));
  _iconList = static_cast<eUIIconList*>(a->findGadget(&eUIIconList::_TypeInfo));
  // The dog's cart is pushed by the remote's shaking, which only the
  // accelerometer measures.
  if (isQuarbendil && !_accelerometer) error("the dog's cart needs an eAccelerometer gadget.");
}

void eRailwayTrackPhysics::restart() {
  eWalkingPhysics::restart();
  _railGraph.restart();
  _respawnTracking = true;
  _respawnTime = 0.0f;
  _jumpKnotA = _jumpKnotB = _lastJumpKnot = 0;
  _grebelStarted = false;
  if (_interfaceSpline)
    if (eSpline3D* s = _interfaceSpline->getSpline())
      for (eSplineKnot& k : s->knots)
        if (k.name == "skok-po-przeszkodzie") k.name = "skok";
}

void eRailwayTrackPhysics::launch() {
  const eSpline3D* main = _railGraph.mainSpline();
  const int n = main ? main->knots.length() : 2;
  // Past the end knot of segment 0 the start stays at that knot.
  const int last = _railGraph.segs.length() > 0 ? _railGraph.segs[0].end.knot : 0;
  const int knot = std::min(_InitialKnot, last);
  for (int i = 0; i < 16 * knot; ++i) {
    _railGraph.setTimeAndZeroSeg(static_cast<float>(i) / (16.0f * static_cast<float>(n - 1)));
    if (_cameraListener) _cameraListener->movedBack();
  }
  if (isGrebel) _railGraph.update(1500.0f, 0);
  _respawnRequested = false;
  respawnOnSpline();
}


// ---- Helpers ----

eQuat eRailwayTrackPhysics::railHeading() const {
  return isZero(_railDir) ? eQuat{0, 0, 0, 1} : buildFullQuatFromHeadingVec3D(_railDir);
}

void eRailwayTrackPhysics::readRail() {
  _railPoint = _railGraph.getPoint();
  _railDir = unitOrZero(_railGraph.getTangent());
}

void eRailwayTrackPhysics::trackRightSpline() {
  eSpline3D* s = _rightSpline->getSpline();
  cyclicSplinePlaneIntegrate(_rightSplineTime, _rightSpline, _railPoint, 1e-6f, s && s->isLooped(), 0);
  _rightSplineDir = unitOrZero(_rightSpline->derivative(_rightSplineTime));
  _rightSplinePoint = _rightSpline->getValue(_rightSplineTime);
}

void eRailwayTrackPhysics::setVibration(bool on) {
  if (eVibrate::_isVibrationEnabled && pad) pad->setVibration(on ? 1 : 0);
}

float eRailwayTrackPhysics::getLocVelocityY() const { return history ? history->motionV % _railDir : 0.0f; }

float eRailwayTrackPhysics::getLean() const {
  const float roll = computeEulerRPY(startSRP.rotation).x * 57.29578f;
  return roll / (isMiningTruck ? 35.0f : 25.0f);
}

float eRailwayTrackPhysics::getCurve() const {
  const float roll = computeEulerRPY(startSRP.rotation).x;
  if (roll == 0.0f) return _curve;
  return roll > 0.0f ? std::fabs(_curve) : -std::fabs(_curve);
}

// ---- The frame ----

int eRailwayTrackPhysics::quantCountFor(float step) {
  // A step of 0 runs no substep (the rates divided by it keep their values).
  // Compared as steps, so that 50, 25 and 17.5 updates a second, whose
  // steps are not exact in floats, stay in the higher-rate class.
  if (step <= 0.0f) return 0;
  if (step <= 30.0f / 50.0f) return 1;
  if (step <= 30.0f / 25.0f) return 2;
  if (step <= 30.0f / 17.5f) return 3;
  return 4;
}

void eRailwayTrackPhysics::readRailLabel(float t) {
  const eString label = _railGraph.splineNode->getNaviPoint(std::min(_prevRailTime, t), std::max(_prevRailTime, t));
  if (label.length() == 0) return;
  if ((*label)[0] == '-')
    _respawnTracking = t < _prevRailTime;
  else if ((*label)[0] == '+')
    _respawnTracking = t >= _prevRailTime;
  else if (label == "prawo")
    _knotSteer = -1.0f;
  else if (label == "lewo")
    _knotSteer = 1.0f;
  else if (label == "prosto")
    _knotSteer = 0.0f;
  else if (label == "skok") {
    _knotSteer = 0.0f;
    _knotJump = true;
  }
}

ePoint3 eRailwayTrackPhysics::padResponse() {
  const float s = sceneStep();
  const int quants = quantCountFor(s);
  if (quants > 0) _numQuants = quants;
  if (maxVelocityXY < 0.1f) {
    newSRP = startSRP;
    return ePoint3(0, 0, 0);
  }
  if (isMiningTruck && !_grebelStarted) {
    _grebelStarted = true;
    if (_grebelActor) sendv(_grebelActor, "startGrebel");
  }
  const eSRP start = startSRP;
  const float dt = quants > 0 ? s / static_cast<float>(quants) : 0.0f;
  if (isGrebel) checkIfObstacleForGrebels();
  for (int i = 0; i < quants; ++i) {
    startSRP.rotation = _physRot;
    if (!isGrebel) {
      _groundQuat = getQuatNormalToGround();
      _sphereResponse = computeSphereResponse(ePoint3(0, 0, bodySphereRadius), bodySphereRadius, false);
    }
    if (isQuarbendil)
      computeQuarbendil(dt);
    else if (isGrebel)
      computeGrebel(dt);
    else
      padSingleQuantResponse(dt);
    const float t = _railGraph.getTime();
    readRailLabel(t);
    if (_interfaceSpline && !isGrebel) updateHints();
    if (_respawnTracking) _respawnTime = t;
    _prevRailTime = _railGraph.getTime();
    startSRP = newSRP;
  }
  if (isMiningTruck && _onRails && !isGrebel) checkMaterial();
  if (_hitGrebel) {
    _hitGrebelTime += s;
    if (_hitGrebelTime > 5.0f) _hitGrebel = false, _hitGrebelTime = 0.0f;
  }
  if (_grebelPhysics && !isGrebel && !isQuarbendil && !_raceFinished)
    _successFinish = getSplineTime() - _grebelPhysics->getSplineTime() > 0.0f;
  // The finish lies on the main line: a side track's spline times are its
  // own, and a bypass's end (its time 1) is where it rejoins the main line.
  const bool pastFinish = _railGraph.onMainLine() && getSplineTime() > (_QuickFinish ? kQuickFinish : kFinish);
  if (isQuarbendil) {
    if (theGame.isMPMode() && pastFinish) _braking = true;
  } else if (!_raceFinished && pastFinish) {
    _raceFinished = true;
    sendToActor("raceFinished");
    setVibration(false);
  }
  if (isMiningTruck && !isQuarbendil) spinWheels();
  if (_vibrationReset) setVibration(false);
  // The start SRP stays where the last substep left it, so that the lean and
  // the curve read the roll of this frame. A non-finite result puts the
  // frame's start back, for the base to fall back on.
  if (!finiteSRP(newSRP)) startSRP = start;
  return newSRP.position - start.position;
}

float eRailwayTrackPhysics::pushFactor(const ePoint3& a) const {
  int c;
  if (a.x > -0.25f && a.x <= 0.0f && a.z > 0.8f)
    c = 0;
  else
    c = a.x > -0.25f ? 1 : -1;
  float p = c > 0 ? 1.0f : c == 0 ? (_speedUp ? 1.0f : 0.0f) : (_speedUp ? -0.1f : -1.0f);
  if (std::fabs(a.y) > 0.7f) p = std::clamp(p, -0.7f, 0.7f);
  return p;
}

void eRailwayTrackPhysics::padSingleQuantResponse(float dt) {
  ePoint3& v = history->motionV;
  // What the coasting after the finish does to the velocity (its gravity
  // above all) is not the rails' doing: the crest check leaves it out, or a
  // finished cart would read that pull as the rails bending away under it
  // and jump and land again every substep.
  ePoint3 coasted(0, 0, 0);
  if (_raceFinished) {
    const ePoint3 before = v;
    finishComputation();
    coasted = v - before;
  }
  if (_manholeActor) {
    _manholeTimer -= dt;
    if (_manholeTimer < 0.0f) _manholeTimer = 0.0f, _manholeActor = nullptr;
    setVibration(_manholeTimer > 50.0f);
  }
  if (_obstacleActor) {
    _obstacleTimer -= dt;
    if (_obstacleTimer < 0.0f)
      _obstacleTimer = 0.0f, _obstacleActor = nullptr;
    else
      v = v - _railDir * (0.2f * (v % _railDir));
  }
  if (_pulseOn) {
    setVibration(isMiningTruck && _pulseTimer < 10.0f);
    _pulseTimer += dt;
    if (_pulseTimer > 30.0f) _pulseOn = false;
  } else {
    setVibration(false);
  }
  readRail();
  eQuat target = _onRails ? railHeading() : _groundQuat;

  ePoint3 a = pad ? pad->wiiAcc : ePoint3(0, 0, 1);
  if (a.length() > 2.5f) sendToActor("truckJump");
  a = unitOrZero(a);
  ePoint3 push = _railDir * (pushFactor(a) * inertia);
  if (_pulseOn) push = push * 0.2f;
  const ePoint3 total = push + _railDir * (_railDir % ePoint3(0, 0, -5));
  if (isMiningTruck && _jumping && _onRails && startSRP.position.z - _railPoint.z > 200.0f &&
      _sphereResponse.length() > 1.0f)
    _derailed = true;  // hit something in the air
  if (!_jumping && _onRails && !_holeMinusX && !_holePlusX && !isMiningTruck) checkHoles();
  if (_derailed) {
    const ePoint3 unit = unitOrZero(v);
    const bool free = isZero(_sphereResponse) && ePoint3(unit.x, unit.y, 0).length() > 0.001f &&
                      ePoint3(v.x, v.y, 0).length() > 1.0f;
    target = free ? buildFullQuatFromHeadingVec3D(v) : _groundQuat;
  }
  const ePoint3 accel = dt > 0.0f ? (v - _prevVelocity) / dt : ePoint3(0, 0, 0);
  newSRP.rotation = integrateRotation(startSRP.rotation, target, accel, a);
  _prevVelocity = v;
  if (_onRails) checkCrest(dt > 0.0f ? accel - coasted / dt : accel);
  bool close = false;
  if (_grebelActor && isMiningTruck && _onRails) {
    const ePoint3 d = _grebelActor->getWorldSRP().position - actor->getWorldSRP().position;
    close = d.length() < 750.0f && unitOrZero(d) % _railDir > 0.5f;
  }
  if (close)
    _grebelClose = true;
  else if (!(_jumping && _onRails))
    _grebelClose = false;
  computeVelocity(total, push, dt);
  newSRP.position += v * dt;
  computePosition(push, dt);
  _physRot = newSRP.rotation;
  if (isRollNoise && _onRails && !_jumping) {
    eScene* scene = eScene::current();
    const float clock = scene ? scene->getPlayer().outerTime : 0.0f;
    const float n = perlin::noise1(clock / 7.5f / 3.0f);
    const float angle = (v % _railDir) * n / std::max(getMaxVelocityXY(), 1.0f);
    newSRP.rotation = buildQuat(ePoint3(0, 1, 0), angle) * newSRP.rotation;
  }
}

void eRailwayTrackPhysics::computeVelocity(const ePoint3& total, const ePoint3& push, float dt) {
  ePoint3& v = history->motionV;
  const float vA = v % _railDir, vMax = getMaxVelocityXY(), m = std::max(vMax, 1.0f);
  const ePoint3 gj(0, 0, -gravityInJump);
  if (_onRails && !_derailed && !_jumping) {
    if (vA > vMax)
      v += (total - v * 0.02f - _railDir * (total.length() * vA * vA / (m * m))) * dt;
    else
      v += (total - v * 0.02f) * dt;
    v = _railDir * (v % _railDir);
    _braking = unitOrZero(push) % unitOrZero(v) < -0.5f;
  } else if (!_onRails || _derailed) {
    v += (gj - v * 0.05f) * dt;
  } else if (isMiningTruck) {
    const float vA2 = v % _railDir;
    if (!_selfJump) {
      v += (gj - v * 0.02f + (_grebelClose && vA2 <= vMax ? push : ePoint3(0, 0, 0))) * dt;
    } else {
      v += (gj + unitOrZero(v) * (0.1f * -0.001f * v.norm())) * dt;
    }
    const ePoint3 side = _groundQuat * ePoint3(1, 0, 0);
    v = v - side * (side % v);
  } else if (!_selfJump) {
    v += (gj - v * 0.02f) * dt;
  } else {
    const ePoint3 h(v.x, v.y, 0);
    v += (gj * 0.7f + unitOrZero(h) * (0.001f * -0.001f * h.norm())) * dt;
  }
}

void eRailwayTrackPhysics::checkCrest(const ePoint3& accel) {
  // The track would have to pull the cart down to keep it: it flies off.
  const ePoint3 across = accel - _railDir * (accel % _railDir);
  const ePoint3 up = (isMiningTruck ? _groundQuat : railHeading()) * ePoint3(0, 0, 1);
  const float c = unitOrZero(ePoint3(0, 0, -5) - across) % up;
  if (c <= 0.01f) return;
  const ePoint3 local = startSRP.rotation.inverse() * history->motionV;
  if (!_jumping && _onRails && !_marquiseHold && local.y < 0.0f) {
    _selfJump = _jumping = true;
    if (!_swampFloor) sendToActor("startSelfJump");
  }
  if (up.z < 0.0f && !_marquiseHold) {
    _selfJump = _jumping = false;
    if (!_swampFloor) _derailed = true;
  }
}

void eRailwayTrackPhysics::computePosition(const ePoint3& push, float dt) {
  if (!_onRails || _holeMinusX || _holePlusX || _inHole || _derailed) _offRailsTime += dt;
  if (_inHole && !isMiningTruck)
    computePositionInHole();
  else if (_onRails && !_derailed)
    computePositionOnRails(push, dt);
  else
    computePositionOffRails();
}

void eRailwayTrackPhysics::computePositionOnRails(const ePoint3& push, float dt) {
  ePoint3& v = history->motionV;
  float vA = v % _railDir;
  const ePoint3 localPush = unitOrZero(startSRP.rotation.inverse() * push);
  if (!canMoveBack && vA < 0.0f && std::fabs(localPush.y) > 0.1f && !_jumping) v = ePoint3(0, 0, 0), vA = 0.0f;
  if (vA < 0.0f && _boostSurface && !_marquiseHold && !_jumping) _marquiseHold = true;
  if (_marquiseHold) v = _railDir * 25.0f, vA = 25.0f;
  _bounceClock += dt;
  if (useBounce) {
    const float vp = v % push, wave = std::sin(_bounceClock / 3.0f);
    if (!_braking && !_jumping && vp != 0.0f)
      _bounceRate += dt * (wave > 0.0f ? 0.05f * vp * wave - _bounceOffset - 0.4f * _bounceRate : -_bounceOffset);
    else
      _bounceRate += dt * (-_bounceOffset - 0.4f * _bounceRate);
    _bounceOffset += dt * _bounceRate;
    eTransform* rots[] = {_rot1, _rot2, _rot3};
    const ePoint3 poss[] = {_rot1Pos, _rot2Pos, _rot3Pos};
    for (int i = 0; i < 3; ++i)
      if (rots[i]) rots[i]->setPos(poss[i] + ePoint3(0, 0, _bounceOffset));
  }
  const ePoint3 raw = pad ? pad->wiiAcc : ePoint3(0, 0, 1);
  int way = 0;
  if (raw.y > 0.5f) way = -1;
  if (raw.y < -0.5f) way = 1;
  if (_jumping) way = 0;
  _alongAccel = dt > 0.0f ? (vA - _prevAlongSpeed) / dt : _alongAccel;
  _railGraph.update(vA * dt, way);
  readRail();
  if (_rightSpline) trackRightSpline();
  _prevAlongSpeed = vA;
  const ePoint3 p = _railGraph.getPoint();
  if (_jumping) {
    newSRP.position.x = p.x;
    newSRP.position.y = p.y;
    if (newSRP.position.z < p.z) {
      newSRP.position.z = p.z;
      _jumping = _selfJump = false;
      sendToActor("endJump");
    }
    setVibration(v.z < 0.0f && newSRP.position.z - p.z < 100.0f);
    return;
  }
  newSRP.position = p;
  // The lower wheel stays on the rail when the cart leans.
  if (isMiningTruck) {
    const float roll = computeEulerRPY(_groundQuat * newSRP.rotation.inverse()).x;
    newSRP.position += (_groundQuat * ePoint3(0, 0, 1)) * (wheelOffsetX * std::fabs(std::sin(roll)));
  } else {
    newSRP.position.z += wheelOffsetX * std::fabs(std::sin(computeEulerRPY(newSRP.rotation).x));
  }
  // At either end of the rails the cart stops: its velocity becomes what it
  // really moved, rather than a speed that the rails no longer let it make.
  const bool atStart = _railGraph.getTime() < 0.0001f && vA < -0.1f;
  if ((atStart || _railGraph.atDeadEnd) && dt > 0.0f) v = (newSRP.position - startSRP.position) / dt;
}

void eRailwayTrackPhysics::enterJump() {
  if (_manholeActor && _manholeTimer > 20.0f) return;
  if (!_onRails || _derailed || _selfJump || _marquiseHold || isQuarbendil || !history) return;
  const eQuat frame = isMiningTruck ? _groundQuat : railHeading();
  if (std::fabs(computeEulerRPY(frame * startSRP.rotation.inverse()).x) > 10.0f / 57.29578f) return;
  ePoint3& v = history->motionV;
  v = _railDir * (v % _railDir);
  ePoint3 l = startSRP.rotation.inverse() * v;
  l.y = std::min(l.y, -60.0f);
  l.z = std::fabs(l.y);
  if (_grebelClose) l.y = std::min(l.y, -90.0f);
  l.z = std::min(l.z, _grebelClose ? 90.0f : 75.0f);
  v = frame * l;
  if (isMiningTruck) {
    const ePoint3 side = _groundQuat * ePoint3(1, 0, 0);
    v = v - side * (side % v);
  }
  if (!_jumping) sendToActor("succesTruckJump");
  _jumping = true;
}

// ---- Rotation and body pose ----

namespace {

// (roll, pitch, yaw) as (pitch, roll, yaw): the order of the rates.
ePoint3 pitchRollYaw(const ePoint3& rpy) { return ePoint3(rpy.y, rpy.x, rpy.z); }

float signOf(float x) { return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f; }

}  // namespace

float eRailwayTrackPhysics::quantStep() const {
  return sceneStep() / static_cast<float>(std::max(_numQuants, 1));
}

eQuat eRailwayTrackPhysics::getQuatNormalToGround() {
  const bool truckOnRails = isMiningTruck && _onRails;
  const ePoint3 at = truckOnRails ? _railPoint : startSRP.position;
  const eQuat ref = truckOnRails ? railHeading() : startSRP.rotation;
  ePoint3 axes[3];
  // Both rails give the frame when the level lays the second one; without
  // it every cart stands on the ground's normal.
  const bool twoRails = _rightSpline && ((isMiningTruck && _onRails && !_derailed) || isQuarbendil || isGrebel);
  if (twoRails) {
    ePoint3 x = unitOrZero(_railPoint - _rightSplinePoint);
    const ePoint3 y = -_railDir;
    const ePoint3 z = unitOrZero(x ^ y);
    x = unitOrZero(y ^ z);
    axes[0] = x, axes[1] = y, axes[2] = z;
  } else {
    ePoint3 n(0, 0, 1);
    if (history) {
      const eHistory::VerticalHits h = history->checkVerticalBounding(at, actor);
      if (h.groundType != eHistory::kNoSurface) n = h.groundNormal;
    }
    const ePoint3 z = unitOrZero(n);
    const ePoint3 y0 = unitOrZero(ref * ePoint3(0, 1, 0));
    const ePoint3 y = unitOrZero((z ^ y0) ^ z);
    axes[0] = unitOrZero(y ^ z), axes[1] = y, axes[2] = z;
  }
  if (isZero(axes[0]) || isZero(axes[1]) || isZero(axes[2])) return ref;
  eQuat q;
  eQuat_eCoords(q, axes);
  return q;
}

eQuat eRailwayTrackPhysics::integrateRotation(const eQuat& current, const eQuat& target, const ePoint3& accel,
                                              const ePoint3& remote) {
  const float dt = quantStep();
  ePoint3& v = history->motionV;
  const ePoint3 c = computeEulerRPY(current);
  eQuat goal = target;
  ePoint3 t = computeEulerRPY(goal);
  const ePoint3 e = wrapAngles(isMiningTruck ? computeEulerRPY(_groundQuat * current.inverse()) : t - c);
  if (!_derailed && _onRails && _jumping && std::fabs(e.z) > 10.0f * kDeg && !_derailedInJump)
    _derailed = _derailedInJump = true;
  float Y = e.z / 5.0f;
  const float steer = _marquiseHold ? 0.0f : std::clamp(remote.y, -0.7f, 0.7f);
  const float vA = std::max(std::fabs(v % _railDir), 1.0f);
  const ePoint3 lateral = current.inverse() * (accel - _railDir * (accel % _railDir));
  _curve = -lateral.x;
  const float h = vA < minVelToRoll ? 0.0f : steer * handRollForce;
  const float r = h + _curve / 20.0f;

  const bool leansHard = signOf(_curve) == signOf(c.x) && _curve != 0.0f &&
                         (std::fabs(_curve) > 20.0f || (std::fabs(_curve) > 10.0f && std::fabs(c.x) > 10.0f * kDeg));
  if (leansHard)
    setVibration(true);
  else if (!_pulseOn)
    setVibration(false);

  const bool struck = _chaserHit;
  const bool trouble = !_onRails || _holeMinusX || _holePlusX || _inHole || _derailed || _raceFinished;
  integrateAnimRoatation(trouble && !struck ? ePoint3(0, 0, 0)
                                            : ePoint3(-_alongAccel / 20.0f, 0.3f * h + 0.75f * _curve / 20.0f, 0));

  const float limit = (isMiningTruck ? 35.0f : 25.0f) * kDeg;
  if (std::fabs(e.x) > limit && _onRails && !_jumping) {
    if (!isMiningTruck) {
      _onRails = false;
    } else if ((_groundQuat * ePoint3(0, 0, 1)).z > 0.0f && !_swampFloor) {
      _fellOff = true;
      _onRails = false;
    }
  }
  const float R = e.x + (isMiningTruck && _jumping ? 0.0f : r);

  // The terms (pitch, roll, yaw); each case below refines the one before.
  ePoint3 term;
  const ePoint3 down = current.inverse() * ePoint3(0, 0, -2);
  const ePoint3 local = current.inverse() * v;
  // Of the velocity as it stands when asked (a jump may have reset it).
  auto alignment = [&] {
    const ePoint3 l = current.inverse() * v;
    const ePoint3 a(0, l.y > 1.0f ? -5.0f : 5.0f, 0);
    return (a ^ -l) * 0.002f;
  };
  if (_onRails && !struck) {
    term = ePoint3(e.y, std::clamp(R, -0.5f, 0.5f), Y);
  } else {
    // Lying on a side: toward the hole, else toward the side it leans to.
    float g = signOf(c.x);
    if (_holePlusX) g = 1.0f;
    if (_holeMinusX) g = -1.0f;
    const eQuat side = buildQuat(ePoint3(0, 1, 0), (g > 0.1f ? -90.0f : 90.0f) * kDeg) * _groundQuat;
    ePoint3 k = ePoint3(g, 0, 1) ^ down;
    const bool upsideDown = std::fabs(c.x) > 90.0f * kDeg;
    if (upsideDown) {
      k = ePoint3(0, 0, 0);
      history->rollRate = 0.0f;
    }
    float P = normalizeAngle(computeEulerRPY(side).y - c.y);
    if (upsideDown || (_inHole && _offRailsTime > 30.0f) || (_inHole && std::fabs(c.x) > 80.0f * kDeg)) P = 0.0f;
    term = ePoint3(P, std::clamp(k.y / 5.0f, -0.5f, 0.5f), 0.0f);
  }
  if (_jumping && _onRails && !_hitGrebel) {
    if (_derailedInJump) {
      _derailedInJump = false;
      v = _prevVelocity;
      const ePoint3 flat(v.x, v.y, 0);
      const ePoint3 unit = unitOrZero(v);
      goal = flat.length() > 1.0f && ePoint3(unit.x, unit.y, 0).length() > 0.001f ? buildFullQuatFromHeadingVec3D(v)
                                                                                  : railHeading();
      t = computeEulerRPY(goal);
    }
    const ePoint3 l = current.inverse() * v;
    if (!_touching) {
      if (!isMiningTruck) term.y = -c.x;
      term.x = std::atan2(-l.z, -l.y);
      if (_derailed) term.z = 0.0f;
    } else if (_derailed) {
      term = pitchRollYaw(wrapAngles(t - c));
      term.z /= 5.0f;
      if (!isMiningTruck) term = ePoint3(0, 0, -0.5f) ^ down;
    }
  }
  if ((struck || _derailed) && !isMiningTruck) {
    ePoint3 k(0, 0, 0);
    if (_touching && !_holeMinusX && !_holePlusX) k = ePoint3(0, 0, -0.5f);
    if (_holeMinusX) k = ePoint3(0.5f, 0, 0);
    if (_holePlusX) k = ePoint3(-0.5f, 0, 0);
    term = k ^ down;
    if (!_touching && !struck) {
      const ePoint3 a = alignment();
      term.x = a.x, term.y = a.y;
    }
  }
  if (isMiningTruck && !_onRails && !_touching) term = alignment();
  if (isMiningTruck && (!_onRails || _derailed) && _touching && !_inHole && !_fellOff) {
    const ePoint3 k = std::fabs(c.x) > 20.0f * kDeg ? ePoint3(c.x > 0.0f ? 0.1f : -0.1f, 0, 0) : ePoint3(0, 0, -0.5f);
    term = (_jumping ? ePoint3(0, 0, 0) : k ^ down) + alignment();
  }
  if (_raceFinished) term = pitchRollYaw(wrapAngles(t - c));

  float& wx = history->pitchRate;
  float& wy = history->rollRate;
  float& wz = history->yawRate;
  wz += dt * term.z;
  wx += dt * term.x / 10.0f;
  wy += dt * std::clamp(term.y, -0.5f, 0.5f) / 10.0f;
  eQuat q = advanceByRates(current, ePoint3(wx, wy, wz), dt);
  if (isMiningTruck) {
    _jumpRoll += wy * dt;
    _jumpPitch += wx * dt;
    if (_onRails && !_derailed)
      q = _groundQuat * buildQuat(_railDir, _jumpRoll) * buildQuat(_groundQuat * ePoint3(1, 0, 0), -_jumpPitch);
  }
  wx -= 0.4f * wx * dt;
  wy -= 0.4f * wy * dt;
  wz -= 0.4f * wz * dt;
  if (egetKeyToggleCount('\\') % 13 == 2) {
    userYName = "20.f+50.f*_history->_yawRate", userYData = 20.0f + 50.0f * wz;
    userBName = "40.f+50.f*_history->_pitchRate", userBData = 40.0f + 50.0f * wx;
    userGName = "60.f+50.f*_history->_rollRate", userGData = 60.0f + 50.0f * wy;
    userRName = "80.f+1.f*lv.x", userRData = 80.0f + local.x;
  }
  return q;
}

void eRailwayTrackPhysics::integrateAnimRoatation(ePoint3 lean) {
  const float dt = quantStep();
  const bool struck = _chaserHit;
  if (_boostSurface) lean = ePoint3(0, 0, 0);
  if (struck) lean = _jumping ? ePoint3(0, 0, 0) : lean * 5.0f;
  const ePoint3 e = computeEulerRPY(_poseRot);
  lean.y = std::clamp(lean.y, -0.5f, 0.5f);
  if (isMiningTruck) lean.x = std::clamp(lean.x, -ePI / 4.0f, ePI / 4.0f);
  ePoint3 err(lean.x - e.y, lean.y - e.x, -e.z);
  if (_hitGrebel && isMiningTruck)
    for (int i = 0; i < 3; ++i) err[i] = std::clamp(err[i], -5.0f, 5.0f);
  if (_derailed || (!_onRails && (_inHole || isMiningTruck))) {
    const float roll = computeEulerRPY(startSRP.rotation).x;
    const eQuat tilt = isMiningTruck ? buildQuat(ePoint3(-1, 0, 0), 15.0f * kDeg)
                                     : buildQuat(ePoint3(0, roll < 0.0f ? -1.0f : 1.0f, 0), 15.0f * kDeg);
    err = pitchRollYaw(wrapAngles(computeEulerRPY(tilt * _rot2Rot * _poseRot.inverse())));
    if (isMiningTruck) err *= 0.2f;
    // The body sinks into the cart, deeper for the second player's hero.
    const bool second = theGame.isMPMode() && actor && theMPGame.getPlayer(1) == actor;
    const float floor = second ? -100.0f : -45.0f;
    _bounceRate -= 0.5f * dt;
    _bounceOffset += _bounceRate * dt;
    if (_bounceOffset < floor) _bounceOffset = floor, _bounceRate = 0.0f;
    if (_rot2) _rot2->setPos(_rot2Pos + ePoint3(0, 0, _bounceOffset));
  }
  if (struck && !isMiningTruck) {
    _chaserContactDir = unitOrZero(_chaserContactDir);
    const float step = quantStep();
    const ePoint3 acc = step > 0.0f ? (history->motionV - _prevVelocity) / step : ePoint3(0, 0, 0);
    err = -pitchRollYaw(e) + (_chaserContactDir ^ (startSRP.rotation.inverse() * acc)) * 0.02f;
  }
  _poseRate += err * (0.1f * dt);
  _poseRot = advanceByRates(_poseRot, _poseRate, dt);
  _poseRate -= _poseRate * (0.4f * dt);
  for (eTransform* t : {_rot1, _rot3, _rot2})
    if (t) {
      t->setRot(_poseRot);
      t->dirtySphBound();
    }
}
