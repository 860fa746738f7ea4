#include <gtest/gtest.h>
#include <cstdint>
#include <limits>
#include "foundation/saturatedInt.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Conversions, SaturatedIntTowardZeroClampedNaNLowest) {
  struct Case {
    float f;
    std::int32_t want;
  } cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {-0.9f, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {2147483648.0f, INT32_MAX},
      {3e9f, INT32_MAX},
      {-2147483648.0f, INT32_MIN},
      {-3e9f, INT32_MIN},
      {kInf, INT32_MAX},
      {-kInf, INT32_MIN},
      {kNaN, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(saturatedInt(c.f), c.want) << c.f;
}

}  // namespace
