#include <gtest/gtest.h>

#include <limits>

#include "game/base/physicsMath.h"

namespace {

// Quantised turns: truncated towards zero through 32 bits, then wrapped.
TEST(PhysicsMath, QuantisedYaw) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    float degrees;
    int32_t units;
    float sameAs;  // degrees of the same turn
  } cases[] = {
      {"a quarter", 90, 16384, 90},
      {"below one unit", 0.005f, 0, 0},
      {"below one unit, negative", -0.005f, 0, 0},
      {"negative", -90, -16384, 270},
      {"beyond a turn", 450, 81920, 90},
      {"saturated", 1e12f, INT32_MAX, 360.0f - 360.0f / 65536},
      {"not a number", nan, INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unitsOfDegrees(c.degrees), c.units) << c.name;
    const eQuat q = quantizedYaw(c.degrees), want = quantizedYaw(c.sameAs);
    EXPECT_FLOAT_EQ(q.z, want.z) << c.name;
    EXPECT_FLOAT_EQ(q.w, want.w) << c.name;
  }
  const ePoint3 forward = quantizedYaw(90) * ePoint3(0, -1, 0);
  EXPECT_NEAR(forward.x, -1.0f, 1e-6f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
  EXPECT_FALSE(isFinite({0, nan, 0}));
  EXPECT_FALSE(isFinite({std::numeric_limits<float>::infinity(), 0, 0}));
  EXPECT_TRUE(isFinite({1, 2, 3}));
}

}  // namespace
