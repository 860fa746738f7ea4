// Angles as the rotations keep them: whole units of 1/65536 of a full turn
// (see eAxisAngle), from degrees or radians truncated toward zero through the
// console's conversion (saturated at the int range, NaN as the lowest int).
//
//   unitsOfDegrees(90.0f)       // 16384
//   unitsOfRadians(-ePI / 2)    // -16384
//   yawRadians * kDegreesPerRadian
//   quatOfRadians({0, 0, 1}, ePI / 2)   // a quarter turn about +Z
//
// The turns (quatOfRadians, quatOfDegrees) cut the angle to whole units the
// same way, so that a rotation built from an angle matches the stored ones;
// their axis is used as it is (pass a unit axis).
#pragma once
#include <cstdint>

#include "foundation/eAxisAngle.h"
#include "foundation/eQuat.h"
#include "foundation/saturatedInt.h"

inline constexpr float ePI = 3.14159265f;
// Pi cut to five decimals (3.14159), as the headings of thrown pieces, flocks
// and walkers are turned by half a turn; it stays apart from ePI so that
// those rotations keep their whole units.
inline constexpr float kPiFiveDigits = 3.14159f;
inline constexpr float kRadiansPerDegree = ePI / 180.0f;
// 180 / ePI worked in float (57.2957764): one step under kDegreesPerRadian,
// the factor the aiming, the view cones and the direction control turn
// radians into degrees with.
inline constexpr float kDegreesPerRadianFromPi = 180.0f / ePI;

inline constexpr float kUnitsPerDegree = 182.04445f;   // 65536 / 360
inline constexpr float kUnitsPerRadian = 10430.378f;   // 65536 / 2 pi
inline constexpr float kDegreesPerRadian = 57.29578f;  // 180 / pi
inline constexpr float kRadiansPerUnit = 9.587380e-05f; // 2 pi / 65536

inline std::int32_t unitsOfDegrees(float degrees) { return saturatedInt(degrees * kUnitsPerDegree); }
inline std::int32_t unitsOfRadians(float radians) { return saturatedInt(radians * kUnitsPerRadian); }

inline eQuat quatOfRadians(const ePoint3& unitAxis, float radians) {
  return eQuat(eAxisAngle(unitAxis, unitsOfRadians(radians), true));
}
inline eQuat quatOfDegrees(const ePoint3& unitAxis, float degrees) {
  return eQuat(eAxisAngle(unitAxis, unitsOfDegrees(degrees), true));
}
