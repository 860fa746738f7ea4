// The throw rules that eThrowableObject and eThrowableObjectEuler share:
// the start of a throw, its base direction, the throw away from the hero,
// the ballistic shot at an aim target and the multiplayer search through the
// thrower's view cone. Each works on any body with the throwable's fields
// (the two classes name them alike).
#pragma once
#include <cmath>
#include <cstdint>

#include "ai/physics/eSphereBasedPhysics.h"
#include "app/eMPGame.h"
#include "engine/scene/collision/eTracer.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eGeom.h"
#include "foundation/eRnd.h"
#include "game/projectiles/eEggTarget.h"
#include "game/world/viewCone.h"
#include "script/runtime/gadgets/Float.h"
#include "script/runtime/Actor.h"

namespace throwRules {

// One player and no network slot, as eMPGame::setupSPGame leaves it.
inline bool onePlayerGame() { return theMPGame.numPlayers <= 1 && theMPGame.activeViewport < 0; }
// The game's first player actor, in a game of any size; null without players.
inline Actor* firstPlayer() { return theMPGame.getPlayerCount() > 0 ? theMPGame.getPlayer(0) : nullptr; }
// The one player's actor in a one-player game, else null.
inline Actor* hero() { return onePlayerGame() ? firstPlayer() : nullptr; }


// The frame the hero option names: the first player's, or the thrower's when
// there is no player (or the option is off).
template <class B>
eQuat baseFrame(const B& b) {
  Actor* h = b.useHeroRotationAsForceVector ? firstPlayer() : nullptr;
  return (h ? h : b._thrower)->getWorldSRP().rotation;
}

// The first steps of a throw; false when nothing is thrown (a network
// client, no thrower). resetRotation: a body without roll faces the
// identity too.
template <class B>
bool start(B& b, bool resetRotation) {
  if (theMPGame.isMPClient() || !b._thrower) return false;
  b._spinFactor = 1.0f;
  if (!b.enableRotation) {
    if (resetRotation) {
      b.actor->setRot(eQuat::identityQuat);
      b.actor->dirtySphBound();
    }
    b._rollAxis = ePoint3(1, 0, 0);
    b._rollAngle = 0.0f;
    b._contactRotation = eQuat::identityQuat;
  }
  if (b.forceRotationAxis) {
    b._rollAxis = b.forcedRotationAxis.normalize();
    b._rollAngle = 0.0f;
    b._contactRotation = baseFrame(b);
    b.actor->setRot(b._contactRotation);
  }
  b.actor->setFlags(ePivot::kSRPInheritance, false);
  b.actor->dirtySphBound();
  b._floating = b._inWater = false;
  b._active = true;
  return true;
}

// baseThrowVector turned about +Z by a degrees, through 1/65536 of a turn.
inline ePoint3 turnedAboutZ(const ePoint3& v, float degrees) {
  return eQuat(eAxisAngle(ePoint3(0, 0, 1), static_cast<int32_t>(degrees * 182.04445f), true)) * v;
}

// The base direction, then the throw away from the hero.
template <class B>
void direction(B& b) {
  if (b.enableDirRandomRot)
    b._velocity = turnedAboutZ(b.baseThrowVector, 360.0f * eRnd::ranf());
  else
    b._velocity = baseFrame(b) * b.baseThrowVector;
  if (!b.heroForceVector) return;
  const ePoint3 from = b._thrower->getWorldSRP().position;
  Actor* h = hero();
  if (onePlayerGame() && h) {
    b._velocity = from - h->getWorldSRP().position;
  } else {
    if (!b._touchActor) b.error("_touchActor not set !");
    b._velocity = from - b._touchActor->getWorldSRP().position;
  }
  b._velocity.z = 0.0f;
  b._velocity.unify();
  b._velocity.z = 0.3f;
  b._velocity.unify();
}

// The ballistic shot from the throw position at the target: a flight time
// of the horizontal distance (at least 1) over the power, the power scaled
// to the slope (the throw goes on with it).
template <class B>
void shootAt(B& b, eEggTarget* target, float& power) {
  const ePoint3 d = target->getTargetPos() - b._throwPosition;
  float h = length2D(d);
  if (h < 1.0f) h = 1.0f;
  power = power * h / d.length();
  const float t = h / power;
  if (!(power > 0.0f) || !std::isfinite(t)) {
    b._velocity = d.normalize() * 0.0f;
    return;
  }
  b._velocity = ePoint3(d.x / t, d.y / t, d.z / t + 0.5f * b.gravityFactor * t);
}

// The multiplayer search: the first other enabled player in the thrower's
// view cone ends it; with a clear line to that player the throw goes
// horizontally at it, the power scaled by the distance with scalePower.
template <class B>
void searchPlayers(B& b, float& power) {
  Actor* thrower = b._thrower;
  for (int i = 0; i < theMPGame.getPlayerCount(); ++i) {
    Actor* p = theMPGame.getPlayer(i);
    if (!p || p == thrower || !p->hasFlags(eNode::kEnabled)) continue;
    if (!checkIfActorInCone(thrower, p, b.autoTargetingRange, nullptr, b.targetZRange)) continue;
    const ePoint3 from = thrower->getWorldSRP().position + ePoint3(0, 0, 64);
    const ePoint3 to = p->getWorldSRP().position + ePoint3(0, 0, 64);
    eClosestDistanceTracer tracer(0x38);
    eALBox* box = thrower->getALBox();
    const float closest = box ? tracer.perform(box, from, to) : (to - from).length();
    if ((to - from).length() - closest < 1.0f) {
      b._velocity = p->getWorldSRP().position - thrower->getWorldSRP().position;
      b._velocity.z = 0.0f;
      if (b.scalePower) {
        const float s = length2D(b._velocity) / b.powerScaleMaxDist;
        if (s < 1.0f) power = power * (b.powerScaleFactor * s + 1.0f - b.powerScaleFactor);
      }
    }
    return;
  }
}

// The number a "throw" or "startFlyUp" carries: an eFloat or a Float
// gadget's value; 0 without.
inline float numberOf(eMsg* msg) {
  eRefCounter* p = paramOf(msg);
  if (const eFloat* f = objectAs<eFloat>(p)) return f->value;
  if (Float* f = objectAs<Float>(p)) return f->get();
  return 0.0f;
}

// The messages both throwables answer themselves: "throw", "startFlyUp"
// (straight up, no throw rules) and "touch" (the sender, when an actor, is
// the touching actor; the message goes on). False for any other message.
template <class B>
bool answer(B& b, eMsg* msg, int& result) {
  if (msg->equals("throw")) {
    b.throwObject(numberOf(msg));
    result = 1;
  } else if (msg->equals("startFlyUp")) {
    b._velocity = ePoint3(0, 0, numberOf(msg));
    b._active = true;
    b._inWater = b._floating = false;
    result = 1;
  } else if (msg->equals("touch")) {
    b._touchActor = objectAs<Actor>(msg->getSender());
    result = -1;
  } else {
    return false;
  }
  return true;
}

}  // namespace throwRules
