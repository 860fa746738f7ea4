// What the projectile gadgets share of their geometry: horizontal lengths,
// turns in whole 1/65536 turns, the facing of a flight direction, and
// placing an actor's local transform.
//
//   setLocalRotation(actor, facing(velocity, 3.14f, 1.57f));   // forward (-Y) onto velocity
#pragma once
#include <cmath>

#include "foundation/angleUnits.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "script/runtime/Actor.h"

namespace projectileMath {

inline float horizontalLength(const ePoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The rotation that turns the forward axis (minus Y) onto d, starting from
// `start`: about +Z by atan2(d.x, d.y) + half (when d has a horizontal part
// above 0.001), then, when d is longer than 0.001, about +X by
// atan2(-horizontal, d.z) + quarter applied first. The two constants are the
// callers' own roundings of pi and pi / 2.
inline eQuat facing(const ePoint3& d, const eQuat& start, float half, float quarter) {
  eQuat q = start;
  const float h = horizontalLength(d);
  if (h > 0.001f) q = quatOfRadians(ePoint3(0, 0, 1), std::atan2(d.x, d.y) + half);
  if (d.length() > 0.001f) q = quatOfRadians(ePoint3(1, 0, 0), std::atan2(-h, d.z) + quarter) * q;
  return q;
}

inline void setLocalPosition(Actor* a, const ePoint3& p) {
  eSRP local = a->getLocalSRP();
  local.position = p;
  a->setLocalSRP(local);
}

inline void setLocalRotation(Actor* a, const eQuat& q) {
  eSRP local = a->getLocalSRP();
  local.rotation = q;
  a->setLocalSRP(local);
}

}  // namespace projectileMath
