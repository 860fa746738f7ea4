#include "minigames/vehicles/eRailwayTrackPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/perlin.h"
#include "game/base/eVibrate.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/world/splineUtils.h"
#include "script/runtime/Actor.h"
#include "sdk/host/options.h"
#include "ui/hud/eUIIconList.h"

E_REGISTER(eRailwayTrackPhysics, eWalkingPhysics, 0x7020814);

int eRailwayTrackPhysics::_InitialKnot = 0;
bool eRailwayTrackPhysics::_QuickFinish = false;

eSphereResponseIA& eRailwayTrackPhysics::ia2() {
  static eSphereResponseIA ia;
  return ia;
}

namespace {

constexpr host::Option kRailOptions[] = {
    {"-knot=", true, "rail-cart races start at this knot of their rails"},
    {"-quickfinish", false, "rail-cart races finish right after the start"},
};
constexpr host::OptionTable kRailOptionTable{"eRailwayTrackPhysics", kRailOptions};

ePoint3 unitOrZero(const ePoint3& v) { return v.normalize(); }

bool isZero(const ePoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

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
  if (!other) other = objectAs<Actor>(msg->getSender());
  if (!other) return -1;
  if (!p->_manholeActor && other->isKindOf("studzienka_kanalizacyjna")) {
    p->send("hitStudnia");
    p->_manholeActor = other;
    p->_manholeTimer = 60.0f;
  }
  if (!p->_obstacleActor && other->isKindOf("Wagonik_Przeszkoda")) {
    p->send("hitPrzeszkoda");
    p->_obstacleActor = other;
    p->_obstacleTimer = 5.0f;
  }
  if (!p->_chaserActor && other->isKindOf(p->isMiningTruck ? "Wagonik_Grebel" : "ParowozPolicyjny"))
    p->_chaserActor = other;
  return -1;
}

void eRailwayTrackPhysics::send(const char* event) { sendv(actor, event); }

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

// ---- Respawn ----

void eRailwayTrackPhysics::findSplineTimeForCameraAndSplineInterface() {
  if (_cameraListener) _cameraListener->movedBack();
  if (_interfaceSpline && !isGrebel) {
    eSpline3D* s = _interfaceSpline->getSpline();
    cyclicSplinePlaneIntegrate(_interfaceTime, _interfaceSpline, startSRP.position, 1e-6f, s && s->isLooped(), 0);
    _iconLeft = _iconRight = _iconJump = _hiddenLeft = _hiddenRight = false;
    _prevInterfaceTime = _interfaceTime;
    // seam: the hint icons are hidden here once eUIIconList shows them.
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
  // seam: the ground frame follows the probe under the cart (rotation Part).
  _groundQuat = railHeading();
  const eQuat q = isMiningTruck ? _groundQuat : railHeading();
  if (actor) actor->setRot(q);
  startSRP.position = newSRP.position = _railPoint;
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
    // seam: the hint icons are hidden here once eUIIconList shows them.
  }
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
  // seam: the Grebel cart's look-ahead probe runs here (checkIfObstacleForGrebels).
  for (int i = 0; i < quants; ++i) {
    startSRP.rotation = _physRot;
    if (!isGrebel) {
      // seam: the ground frame under the cart and the body sphere's response
      // (getQuatNormalToGround, computeSphereResponse) come with the hazards.
      _groundQuat = railHeading();
      _sphereResponse = ePoint3(0, 0, 0);
    }
    if (isGrebel || isQuarbendil)
      newSRP = startSRP;  // seam: they drive themselves (computeGrebel, computeQuarbendil)
    else
      padSingleQuantResponse(dt);
    const float t = _railGraph.getTime();
    readRailLabel(t);
    // seam: the hints of "spline_interface" on the actor's eUIIconList.
    if (_respawnTracking) _respawnTime = t;
    _prevRailTime = _railGraph.getTime();
    startSRP = newSRP;
  }
  // seam: the mining truck's surface check (checkMaterial).
  if (_hitGrebel) {
    _hitGrebelTime += s;
    if (_hitGrebelTime > 5.0f) _hitGrebel = false, _hitGrebelTime = 0.0f;
  }
  if (_grebelPhysics && !isGrebel && !isQuarbendil && !_raceFinished)
    _successFinish = getSplineTime() - _grebelPhysics->getSplineTime() > 0.0f;
  const float finish = _QuickFinish ? kQuickFinish : kFinish;
  if (isQuarbendil) {
    // seam: the dog's cart brakes past the finish in multiplayer mode.
  } else if (!_raceFinished && getSplineTime() > finish) {
    _raceFinished = true;
    send("raceFinished");
    setVibration(false);
  }
  // seam: the mining truck's wheels spin here.
  if (_vibrationReset) setVibration(false);
  const ePoint3 moved = newSRP.position - start.position;
  startSRP = start;
  return moved;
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
  // seam: the coasting step after the finish (finishComputation).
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
  if (a.length() > 2.5f) send("truckJump");
  a = unitOrZero(a);
  ePoint3 push = _railDir * (pushFactor(a) * inertia);
  if (_pulseOn) push = push * 0.2f;
  const ePoint3 total = push + _railDir * (_railDir % ePoint3(0, 0, -5));
  // seam: the hole check under the wheels (checkHoles) and a mining truck hit
  // in the air come with the hazards.
  if (_derailed) target = _groundQuat;
  // seam: the rotation integrator (integrateRotation) turns the cart by its
  // rates; until then it faces its target.
  newSRP.rotation = target;
  _prevVelocity = v;
  // seam: crests throw the cart into jumps (the jump checks of the rotation).
  _grebelClose = false;
  computeVelocity(total, push, dt);
  newSRP.position = startSRP.position + v * dt;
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
  } else if (!_selfJump) {
    // seam: the mining truck's own flight models come with it.
    v += (gj - v * 0.02f) * dt;
  } else {
    const ePoint3 h(v.x, v.y, 0);
    v += (gj * 0.7f + unitOrZero(h) * (0.001f * -0.001f * h.norm())) * dt;
  }
}

void eRailwayTrackPhysics::computePosition(const ePoint3& push, float dt) {
  if (!_onRails || _holeMinusX || _holePlusX || _inHole || _derailed) _offRailsTime += dt;
  if (_inHole && !isMiningTruck) {
    // seam: the fall into a hole (computePositionInHole) comes with the hazards.
  } else if (_onRails && !_derailed) {
    computePositionOnRails(push, dt);
    return;
  }
  // seam: off the rails the probes' responses and the rumble train come with
  // the hazards; the cart falls freely.
  if (_offRailsTime > 50.0f) {
    _respawnRequested = true;
    if (!_raceFinished) send("respawn");
  }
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
      send("endJump");
    }
    setVibration(v.z < 0.0f && newSRP.position.z - p.z < 100.0f);
    return;
  }
  newSRP.position = p;
  const float roll = computeEulerRPY(newSRP.rotation).x;
  newSRP.position.z += wheelOffsetX * std::fabs(std::sin(roll));
  if (_railGraph.getTime() < 0.0001f && vA < -0.1f && dt > 0.0f)
    v = (newSRP.position - startSRP.position) / dt;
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
  if (!_jumping) send("succesTruckJump");
  _jumping = true;
}
