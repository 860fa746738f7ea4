// Angles of the aiming gadgets (fire-position aiming, the neck, the bone
// auto-targeting), in 16-bit units: 65536 a full turn, degrees and radians
// truncated toward zero (foundation/angleUnits.h).
//
//   short a = bearingUnits(d) - headingUnits(actor->getWorldSRP().rotation);
//   bone->setRotation(axisTurn(2, a));      // axisTurn: game/hero/eLookAtCtrl.h
#pragma once
#include <cmath>
#include <cstdint>

#include "foundation/angleUnits.h"
#include "foundation/eQuat.h"

// The heading of a rotation taken from its half angle: 2 int(acos(w) in
// units), negative when the normalised vector part points down; 0 when the
// vector part is shorter than 1e-6.
inline std::int32_t headingUnits(const eQuat& q) {
  const float v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (!(v > 1e-6f)) return 0;
  const std::int32_t h = static_cast<std::int32_t>(2u * static_cast<std::uint32_t>(unitsOfRadians(std::acos(q.w))));
  return q.z / v < 0.0f ? -h : h;
}

// The bearing of a horizontal direction: atan2(d.x, d.y), x first.
inline std::int32_t bearingUnits(const ePoint3& d) { return unitsOfRadians(std::atan2(d.x, d.y)); }

// Wrapped to a signed 16-bit angle.
inline std::int16_t wrap16(std::int32_t a) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a)); }
