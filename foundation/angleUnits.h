// Angles as the rotations keep them: whole units of 1/65536 of a full turn
// (see eAxisAngle), from degrees or radians truncated toward zero through the
// console's conversion (saturated at the int range, NaN as the lowest int).
//
//   unitsOfDegrees(90.0f)       // 16384
//   unitsOfRadians(-ePI / 2)    // -16384
//   yawRadians * kDegreesPerRadian
#pragma once
#include <cstdint>

#include "foundation/saturatedInt.h"

inline constexpr float kUnitsPerDegree = 182.04445f;   // 65536 / 360
inline constexpr float kUnitsPerRadian = 10430.378f;   // 65536 / 2 pi
inline constexpr float kDegreesPerRadian = 57.29578f;  // 180 / pi
inline constexpr float kRadiansPerUnit = 9.587380e-05f; // 2 pi / 65536

inline std::int32_t unitsOfDegrees(float degrees) { return saturatedInt(degrees * kUnitsPerDegree); }
inline std::int32_t unitsOfRadians(float radians) { return saturatedInt(radians * kUnitsPerRadian); }
