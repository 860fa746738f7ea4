#include "ai/world/eFloatObject.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/eAnimate.h"
#include "foundation/angleUnits.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eFloatObject, Gadget, 0x3a5611b7);

namespace {

constexpr float kHardImpact = 1.5f;

// The world SRP of the nearest transform above the node; identity without one.
eSRP parentFrame(eNode* node) {
  for (eGroup* p = node->getParent(); p; p = p->getParent())
    if (p->instanceOf(&eTransform::_TypeInfo)) return static_cast<eTransform*>(p)->getWorldSRP();
  return eSRP(eCtorIDENTITY);
}

// Where a damped motion stands: u of the way through a duration (1 when the
// duration is not above 0 or not finite, so that the motion ends at once).
float shareOf(float time, float duration) {
  if (!(duration > 0.0f) || !std::isfinite(duration)) return 1.0f;
  return time / duration;
}

}  // namespace

E_FEATURES(kFloatObjectFeatures)
  E_FPROP("fallDownInertiaTime", eFloatObject, fallDownInertiaTime, 10.0f),
  E_FPROP("totalTime", eFloatObject, totalTime, 100.0f),
  E_FPROP("emergeTime", eFloatObject, emergeTime, -1.0f),
  E_FPROP("deep", eFloatObject, deep, 18.0f),
  E_FPROP("numCycles", eFloatObject, numCycles, 3.0f),
  E_FPROP("dumpWave", eFloatObject, dumpWave, 0.003f),
  E_FPROP("objectLength", eFloatObject, objectLength, 150.0f),
  E_FPROP("downAngleInterpolation", eFloatObject, downAngleInterpolation, 0.05f),
  E_FPROP("upAngleInterpolation", eFloatObject, upAngleInterpolation, 0.05f),
  E_EVENT("fallDown"),
  E_EVENT("startFloat"),
  E_EVENT("fallUp"),
E_FEATURES_END

int eFloatObject::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFloatObjectFeatures, self, eObject::handler);
  if (msg->equals("play")) return 1;
  return eObject::handler(self, msg);
}

int eFloatObject::onto(eObject* self, eMsg* msg) {
  const eFloat* speed = objectAs<eFloat>(paramOf(msg));
  static_cast<eFloatObject*>(self)->steppedOnto(msg->getSender(), speed ? speed->value : 0.0f);
  return -1;
}

int eFloatObject::out(eObject* self, eMsg* msg) {
  static_cast<eFloatObject*>(self)->steppedOut(msg->getSender());
  return -1;
}

void eFloatObject::event(const char* name) {
  eMsg m(name);
  send(actor, &m);
}

float eFloatObject::impactOf(float speed, float previous) {
  const float v = std::fabs(speed);
  const float strength = v < 30.0f ? 0.61f + 0.4f * v / 30.0f : v > 100.0f ? kHardImpact : 1.0f;
  return previous == kHardImpact && strength < 0.9f ? 0.5f : strength;
}

void eFloatObject::steppedOnto(eObject* rider, float speed) {
  standing = true;
  event("fallDown");
  impact = impactOf(speed, impact);
  riders.add(Rider{rider, rider && rider->instanceOf(&Actor::_TypeInfo)});
  event("startFloat");
}

void eFloatObject::steppedOut(eObject* rider) {
  for (int i = 0; i < riders.length(); ++i) {
    if (riders[i].object != rider) continue;
    riders[i] = riders[riders.length() - 1];
    riders.resize(riders.length() - 1);
    if (riders.isEmpty()) {
      standing = false;
      event("fallUp");
    }
    return;
  }
}

void eFloatObject::dropGoneRiders() {
  for (int i = riders.length() - 1; i >= 0; --i) {
    if (!riders[i].isActor) continue;
    const bool live = std::find(theActors.begin(), theActors.end(), riders[i].object) != theActors.end();
    if (live) continue;
    // Held by a plain pointer: an ended rider is dropped, without a word.
    riders[i] = riders[riders.length() - 1];
    riders.resize(riders.length() - 1);
    if (riders.isEmpty()) standing = false;
  }
}

void eFloatObject::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, onto, "derid_stepped_onto", &eFloat::_TypeInfo);
  a->addListener(this, out, "derid_stepped_out", &eFloat::_TypeInfo);
  homePos = a->getLocalSRP().position;
  homeRot = a->getLocalSRP().rotation;
  sinking = rising = standing = false;
  bobAmount = motionTime = wavePhase = 0.0f;
}

void eFloatObject::enter(State*) {
  if (emergeTime == -1.0f) emergeTime = totalTime;
  if (actor) actor->setSRPCtrl(nullptr);
}

void eFloatObject::restart() {
  if (actor) actor->setPos(homePos);
  sinking = rising = standing = false;
  bobAmount = motionTime = wavePhase = 0.0f;
  impact = 1.0f;
  riders.empty();
}

void eFloatObject::update(eAnimate* anim) {
  if (!actor) return;
  dropGoneRiders();
  if (!standing && !sinking && !rising) return;
  const float dt = anim ? anim->delta : 1.0f;
  const eSRP p = parentFrame(actor);
  eSRP w;
  eSRP::concat(w, p, actor->getLocalSRP());
  const ePoint3 home = homePos + p.position;
  const eQuat rest = p.rotation * homeRot;

  ePoint3 r(0, 0, 0);
  int counted = 0;
  for (const Rider& rider : riders)
    if (rider.object && rider.object->instanceOf(&eTransform::_TypeInfo)) {
      r = r + static_cast<eTransform*>(rider.object)->getWorldSRP().position;
      ++counted;
    }
  if (counted) r = r / static_cast<float>(counted);

  wavePhase += dt;
  const float bob = bobAmount * 0.25f * deep * std::sin(0.20933335f * wavePhase);
  w.position.z -= bob;
  const ePoint3 moved = r - lastRiderPos;
  const bool ridersMoved = std::fabs(moved.x) > 1.0f || std::fabs(moved.y) > 1.0f || std::fabs(moved.z) > 1.0f;
  bobAmount = std::clamp(bobAmount + (sunk && ridersMoved ? 0.1f : -0.01f) * dt, 0.0f, 1.0f);
  lastRiderPos = r;

  if (standing) {
    if (!sinking && impact > 0.6f) {
      sinking = true;
      rising = false;
      motionDepth = deep * impact + (w.position.z - home.z);
      motionTime = 0.0f;
      motionStartZ = w.position.z;
      motionDuration = impact > 1.4f ? 0.9f * totalTime : totalTime;
      offTime = 0.0f;
      timeRate = 1.0f;
    }
    const ePoint3 d(r.x - w.position.x, r.y - w.position.y, 0.0f);
    const ePoint3 axis = d.normalize() ^ ePoint3(0, 0, 1);
    eQuat target = rest;
    if (axis.length() > 0.001f && objectLength > 0.0f) {
      const float degrees = 10.0f * d.length() / objectLength;
      target = rest * eQuat(eAxisAngle(axis.normalize(), static_cast<int>(182.04445f * degrees), true));
    }
    w.rotation.slerp(w.rotation, target, downAngleInterpolation);
  } else {
    offTime += dt;
    if (offTime >= fallDownInertiaTime) {
      if (sinking) {
        rising = true;
        motionTime = 0.0f;
        motionStartZ = w.position.z;
        motionDuration = emergeTime / numCycles;
        bobAmount = 0.0f;
        motionDepth = w.position.z - home.z;
      }
      sinking = false;
      sunk = false;
    }
    w.rotation.slerp(w.rotation, rest, upAngleInterpolation);
  }

  if (sinking) {
    motionTime += timeRate * dt;
    timeRate += dumpWave;
    if (shareOf(motionTime, motionDuration) >= 1.0f) {
      motionTime = motionDuration;
      offTime = fallDownInertiaTime;
      if (!sunk) {
        bobAmount = 0.3f;
        sunk = true;
      }
    }
    const float u = shareOf(motionTime, motionDuration), a = 1.0f - u;
    w.position.z = motionStartZ + motionDepth * (a * a * std::cos(3.5f * ePI * numCycles * u) - 1.0f);
  } else if (rising) {
    motionTime += dt;
    if (shareOf(motionTime, motionDuration) >= 1.0f) {
      motionTime = motionDuration;
      rising = false;
    }
    const float u = shareOf(motionTime, motionDuration), a = 1.0f - u;
    w.position.z = motionStartZ + motionDepth * (a * a * std::cos(10.995575f * u) - 1.0f);
  }
  w.position.z += bob;
  actor->setLocalSRP(w - p);
}
