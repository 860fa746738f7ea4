// Float to int as the console's processor converts: toward zero, saturated at
// the int range, NaN as the lowest int. (A host cast of an out-of-range float
// is undefined.)
#pragma once
#include <cstdint>

inline std::int32_t saturatedInt(float f) {
  if (!(f > -2147483648.0f)) return INT32_MIN;
  if (f >= 2147483648.0f) return INT32_MAX;
  return static_cast<std::int32_t>(f);
}
