// Small maths shared by the character physics.
//
// Turns about the up axis as the character code builds them: the angle is
// quantised to 1/65536 of a full turn (truncated towards zero) before the
// quaternion is made, so that a facing written by one frame reads back the
// same in the next.
//
//   eQuat q = quantizedYaw(90.0f);       // the forward axis (0, -1, 0) -> (-1, 0, 0)
//   int32_t units = unitsOfDegrees(-0.005f);  // 0: too small to turn
//
// The conversion goes through a 32-bit integer (saturating, NaN as the lowest
// value) and then keeps only the angle modulo 65536, so huge or negative
// angles wrap instead of overflowing a 16-bit cast.
#pragma once
#include <cmath>
#include <cstdint>

#include "foundation/eAxisAngle.h"
#include "foundation/eQuat.h"
#include "foundation/angleUnits.h"

// The turn about +Z by `units` of 1/65536 of a turn: (0, 0, sin h, cos h) with
// h half of the angle taken in [0, 2 pi).
inline eQuat yawQuatFromUnits(int32_t units) {
  return eQuat(eAxisAngle(ePoint3(0.0f, 0.0f, 1.0f), units & 0xFFFF, true));
}

inline eQuat quantizedYaw(float degrees) { return yawQuatFromUnits(unitsOfDegrees(degrees)); }

// All three components are numbers and not infinite: probes and responses
// take nothing from a point that is not.
inline bool isFinite(const ePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// v scaled to unit length; a zero vector stays zero.
inline ePoint3 unitOrZero(const ePoint3& v) {
  const float l = v.length();
  return l != 0.0f ? v / l : v;
}
