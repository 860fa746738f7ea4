#include "ai/splines/eSplineWalk.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/anim/eAnimate.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/base/physicsMath.h"
#include "game/collision/eGroundTest.h"
#include "game/eGameApplication.h"
#include "game/hero/sceneStep.h"
#include "script/runtime/Actor.h"

E_REGISTER(eSplineWalk, eSplineBase, 0x3b93177b);

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const std::size_t kSpeed = offsetof(eSplineWalk, speed);
#pragma GCC diagnostic pop
constexpr float kDefaultSpeed = 32.0f;
constexpr float kFloorRaise = 32.0f;
constexpr unsigned kFloorMask = 0x40;

float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

// The actor's messages that reach the walker before its script.
int routeToWalker(eObject* walker, eMsg* msg) { return eSplineWalk::handler(walker, msg); }

}  // namespace

E_FEATURES(kSplineWalkFeatures)
  E_BPROP("disableUpdate", eSplineWalk, disableUpdate, false),
  E_BPROP("useDummy", eSplineWalk, useDummy, true),
  E_BPROP("useDummyZ", eSplineWalk, useDummyZ, false),
  E_BPROP("follow", eSplineWalk, follow, false),
  E_BPROP("useGravity", eSplineWalk, useGravity, true),
  E_BPROP("isLooped", eSplineWalk, isLooped, true),
  E_BPROP("strafeMode", eSplineWalk, strafeMode, false),
  E_BPROP("useWorldSpace", eSplineWalk, useWorldSpace, false),
  E_BPROP("ignoreAnimRate", eSplineWalk, ignoreAnimRate, false),
  E_BPROP("useLookup", eSplineWalk, useLookup, false),
  E_FPROP("zOffset", eSplineWalk, zOffset, 0.0f),
  E_FPROP("gravityFactor", eSplineWalk, gravityFactor, 100.0f),
  E_FPROP("targetingRange", eSplineWalk, targetingRange, 0.0f),
  E_FPROP("targetingSpeed", eSplineWalk, targetingSpeed, 0.0f),
  E_FPROP("turningInterpolation", eSplineWalk, turningInterpolation, 0.2f),
  E_FPROP("splineIntegrationFactor", eSplineWalk, splineIntegrationFactor, 0.1f),
  E_STATUS("isOnTheFloor"),
  E_EVENT("reachedBegin"),
  E_EVENT("reachedEnd"),
  E_MSG("generateLookups"),
  E_MSG("setAtPercent", eFloat),
  E_MSG("setAtPos", eFloat),
  E_MSG("setAtDistance", eFloat),
  E_MSG("integrateByMsg", eFloat),
  E_SIMPLE_PROC("getTangent", eSplineWalk, getTangent),
  E_SIMPLE_PROC("getWorldTangent", eSplineWalk, getWorldTangent),
  E_SIMPLE_PROC("getTime", eSplineWalk, getTime),
  E_SIMPLE_PROC("getPrevTime", eSplineWalk, getPrevTime),
  E_SIMPLE_PROC("getDistance", eSplineWalk, getDistance),
  E_SIMPLE_PROC("getSplineLength", eSplineWalk, getSplineLength),
  E_SIMPLE_PROC("getFloor", eSplineWalk, getFloor),
  E_SIMPLE_PROC("getPos3f", eSplineWalk, getPos3f),
  E_SIMPLE_PROC("getPercent", eSplineWalk, getPercent),
  E_SIMPLE_PROC("getTimeOfGivenDistant", eSplineWalk, getTimeOfGivenDistantFromStart),
  E_SIMPLE_PROC("getTimeOfGivenDistantFromTheEndOfSpline", eSplineWalk, getTimeOfGivenDistantFromEnd),
  E_SIMPLE_PROC("integrate", eSplineWalk, nearestTime),
  E_SIMPLE_PROC("setAtDistance", eSplineWalk, setAtDistance),
  E_SIMPLE_PROC("getSpeed", eSplineWalk, getSpeed),
E_FEATURES_END

int eSplineWalk::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kSpeed, "speed", msg, kDefaultSpeed);
    return e->declare(kSplineWalkFeatures, self, eSplineBase::handler);
  }
  auto* w = static_cast<eSplineWalk*>(self);
  if (!w) return eSplineBase::handler(self, msg);  // a class-level question
  const eFloat* f = objectAs<eFloat>(paramOf(msg));
  if (msg->equals("generateLookups")) {
    w->generateLookups();
    return 1;
  }
  if (f) {
    if (msg->equals("setAtPercent")) return w->setAtPercent(f->value), 1;
    if (msg->equals("setAtPos")) return w->setAtPos(f->value), 1;
    if (msg->equals("setAtDistance")) return w->setAtDistance(f->value), 1;
    if (msg->equals("integrateByMsg")) return w->integrateByMsg(f->value), 1;
  }
  if (msg->equals("setAtNavi")) {
    if (const eString2* s = objectAs<eString2>(paramOf(msg))) {
      w->setAtNavi(s->value);
      w->distance = w->time * w->getSplineLength();
      std::cout << *s->value << "  " << w->distance << eendl;
    }
    return 1;
  }
  if (eFloatValue::handler(self, kSpeed, "speed", msg, kDefaultSpeed) == 1) return 1;
  return eSplineBase::handler(self, msg);
}

void eSplineWalk::begin(Actor* a, State* s) {
  eSplineBase::begin(a, s);
  a->addListener(this, routeToWalker, "setAtPercent", &eFloat::_TypeInfo);
  a->addListener(this, routeToWalker, "setAtTime", &eFloat::_TypeInfo);
  a->addListener(this, routeToWalker, "setSpline", &eBezierSplineNode::_TypeInfo);
  a->addListener(this, routeToWalker, "generateLookups", nullptr);
  time = 0.0f;
  if (useGravity) eGroundTest::checkALBox(a);
}

void eSplineWalk::restart() {
  eSplineBase::restart();
  verticalSpeed = 0.0f;
  lateralOffset = 0.0f;
  distance = 0.0f;
  isOnTheFloor = false;
  eScene* scene = eScene::current();
  speed.restart(scene ? &scene->getPlayer() : nullptr);
}

bool eSplineWalk::getStatus(const eString& name, eObject* param) {
  if (name == "isOnTheFloor") return isOnTheFloor;
  return eSplineBase::getStatus(name, param);
}

float eSplineWalk::getSplineLength() {
  const eSpline3D* s = spline ? spline->getSpline() : nullptr;
  return s ? s->length : 0.0f;
}

ePoint3 eSplineWalk::getFloor() {
  ePoint3 floor(0, 0, 0);
  if (actor) eGroundTest::findFloor(floor, actor->getWorldSRP().position, kFloorRaise, actor, kFloorMask);
  return floor;
}

void eSplineWalk::integrateByMsg(float d) {
  if (!spline) return;
  prevTime = time;
  ePoint3 at;
  time = spline->integrate(time, d, at, 0.1f, false);
}

void eSplineWalk::update(eAnimate* anim) {
  if (disableUpdate) return;
  eSplineBase::update(anim);
  if (!spline) error("Spline not set !!! ");
  const float v = speed.computeValue();
  const float animStep = anim ? anim->delta : 0.0f;

  // Advance.
  ePoint3 p;
  if (useDummy) {
    const eSRP delta = getRelativeCtrlDelta();
    float s = length2D(delta.position);
    if (strafeMode) {
      const ePoint3 moved = actor->getWorldSRP().rotation * ePoint3(delta.position.x, delta.position.y, 0.0f);
      if (moved % spline->derivative(time) < 0.0f) s = -s;
    }
    if (std::fabs(s) > 1e-4f)
      time = spline->integrate(time, s, p, splineIntegrationFactor, false);
    else
      p = spline->getValue(time);
  } else if (v != 0.0f) {
    const float d = v * (ignoreAnimRate ? sceneStep() : animStep);
    time = spline->integrate(time, d, p, splineIntegrationFactor, false);
    distance += d;
  } else {
    p = spline->getValue(time);
  }
  if (useWorldSpace) p = spline->getWSPoint(time);
  if (time > 1.0f && !isLooped) time = 1.0f;

  ePoint3 tangent = useWorldSpace ? spline->getWSDeriv(time) : spline->derivative(time);
  if (v < 0.0f) tangent = -tangent;
  const ePoint3 n = tangent.normalize();
  const ePoint3 side(n.y, -n.x, 0.0f);
  if (std::fabs(lateralOffset) > 0.1f) p += side * lateralOffset;
  if (targetingRange > 1.0f) {
    Actor* hero = gameHero();
    const ePoint3 target = hero ? hero->getWorldSRP().position : spline->getValue(time);
    const float e = side.normalize() % (target - p);
    const float change = clampTo(e * targetingSpeed * 0.001f * animStep, -2.0f * targetingSpeed, 2.0f * targetingSpeed);
    lateralOffset = clampTo(lateralOffset + change, -targetingRange, targetingRange);
  }

  // Ends and their events.
  if (isLooped) {
    time = std::fmod(time, 1.0f);
    if (time < 0.0f) time += 1.0f;
    if (prevTime > time) sendv(actor, "reachedEnd");
  } else {
    time = clampTo(time, 0.0f, 1.0f);
    if (time == 1.0f)
      sendv(actor, "reachedEnd");
    else if (time == 0.0f)
      sendv(actor, "reachedBegin");
  }

  if (useGravity) {
    // The floor lies in the world: the point goes there from the spline's
    // frame, and the actor's place comes back into its parent's.
    const eTransform* frame = useWorldSpace ? nullptr : spline->getParentTransform();
    ePoint3 q = frame ? frame->getWorldSRP() * p : p;
    q.z = actor->getWorldSRP().position.z;
    setFloor(q, actor->getPlayer().delta);
  } else {
    actor->setPos(ePoint3(p.x, p.y, p.z + zOffset));
  }
  facing(tangent);
}

void eSplineWalk::setFloor(ePoint3 q, float step) {
  ePoint3 floor;
  if (eGroundTest::findFloor(floor, q, kFloorRaise, actor, kFloorMask)) {
    const float h = floor.z + zOffset;
    if (h < q.z) q.z -= verticalSpeed * step;
    verticalSpeed += gravityFactor * step;
    if (q.z <= h) {
      q.z = h;
      verticalSpeed = 0.0f;
      isOnTheFloor = true;
    } else {
      isOnTheFloor = false;
    }
  }
  if (useDummyZ) q.z += actor->getWorldSRP().scale * getRelativeCtrlDelta().position.z;
  const eTransform* parent = actor->getParentTransform();
  actor->setPos(parent ? parent->getWorldSRP().inverse() * q : q);
}

void eSplineWalk::facing(const ePoint3& tangent) {
  const float yaw = std::atan2(tangent.x, tangent.y);
  eQuat r = yawQuatFromUnits(strafeMode ? unitsOfRadians(yaw - 1.5707963705062866f)
                                        : unitsOfRadians(kPiFiveDigits + yaw));
  const float along = length2D(tangent);
  if (follow && along > 1e-4f) {
    const float pitch = std::atan2(-along, tangent.z) + 1.5707950592041016f;
    const ePoint3 axis = (r * ePoint3(1, 0, 0)).normalize();
    r = r * eQuat(eAxisAngle(axis, unitsOfRadians(pitch) & 0xFFFF, true));
  }
  eQuat turned;
  turned.slerp(actor->getLocalSRP().rotation, r, turningInterpolation);
  actor->setRot(turned);
}
