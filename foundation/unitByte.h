// A 0..1 value (a colour channel, an opacity) as a byte: 255 v truncated
// toward zero. The two differ only outside 0..1.
//
//   byteClamped(1.2f)   // 255: held at the ends, NaN as 0
//   byteWrapped(1.2f)   // 50: the low byte of the console's conversion (306)
#pragma once
#include <cstdint>

#include "foundation/saturatedInt.h"

inline std::uint8_t byteClamped(float v) {
  return !(v >= 0.0f) ? 0 : v > 1.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(255.0f * v));
}
inline std::uint8_t byteWrapped(float v) { return static_cast<std::uint8_t>(saturatedInt(255.0f * v)); }
