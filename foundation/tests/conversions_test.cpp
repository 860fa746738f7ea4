#include <gtest/gtest.h>
#include <cstdint>
#include <limits>
#include "foundation/angleUnits.h"
#include "foundation/eGeom.h"
#include "foundation/saturatedInt.h"
#include "foundation/unitByte.h"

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

// Degrees and radians to 1/65536 of a turn: truncated toward zero through the
// saturating conversion, so a huge angle or a NaN gives no undefined cast.
TEST(Conversions, AngleUnitsOfDegreesAndRadians) {
  struct Case {
    const char* what;
    std::int32_t (*convert)(float);
    float angle;
    std::int32_t want;
  } cases[] = {
      {"a quarter in degrees", unitsOfDegrees, 90, 16384},
      {"a whole turn", unitsOfDegrees, 360, 65536},
      {"negative", unitsOfDegrees, -90, -16384},
      {"below one unit", unitsOfDegrees, 0.005f, 0},
      {"below one unit, negative", unitsOfDegrees, -0.005f, 0},
      {"degrees beyond the int range", unitsOfDegrees, 1e12f, INT32_MAX},
      {"degrees not a number", unitsOfDegrees, kNaN, INT32_MIN},
      {"a quarter in radians", unitsOfRadians, ePI / 2, 16384},
      {"a half, negative", unitsOfRadians, -ePI, -32768},
      {"one radian", unitsOfRadians, 1, 10430},
      {"radians beyond the int range", unitsOfRadians, -kInf, INT32_MIN},
      {"radians not a number", unitsOfRadians, kNaN, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.angle), c.want) << c.what;
  EXPECT_FLOAT_EQ(ePI * kDegreesPerRadian, 180.0f);
  EXPECT_EQ(unitsOfDegrees(ePI / 3 * kDegreesPerRadian), unitsOfRadians(ePI / 3));
}

// A turn is the rotation of the angle cut to whole units: the same quaternion
// as the axis-angle record of those units, from radians or degrees alike.
TEST(Conversions, TurnsAboutAnAxisCutToWholeUnits) {
  struct Case {
    const char* what;
    ePoint3 axis;
    float radians;
    int units;
  } cases[] = {
      {"a quarter about z", {0, 0, 1}, ePI / 2, 16384},
      {"a half, negative, about x", {1, 0, 0}, -ePI, -32768},
      {"below one unit: the identity", {0, 1, 0}, 5e-5f, 0},
      {"a heading past a half turn", {0, 0, 1}, kPiFiveDigits + 1.0f, 43198},
      {"not a number: the lowest int's turn", {0, 0, 1}, kNaN, INT32_MIN},
  };
  for (const Case& c : cases) {
    const eQuat want(eAxisAngle(c.axis, c.units, true));
    const eQuat fromRadians = quatOfRadians(c.axis, c.radians);
    EXPECT_EQ(unitsOfRadians(c.radians), c.units) << c.what;
    EXPECT_TRUE(fromRadians.x == want.x && fromRadians.y == want.y && fromRadians.z == want.z && fromRadians.w == want.w)
        << c.what;
  }
  const eQuat quarter = quatOfDegrees({0, 0, 1}, 90.0f), byRadians = quatOfRadians({0, 0, 1}, ePI / 2);
  EXPECT_TRUE(quarter.z == byRadians.z && quarter.w == byRadians.w);
  EXPECT_NEAR(quarter.w, std::cos(ePI / 4), 1e-6f);
  const eQuat back = quatOfDegrees({1, 0, 0}, -10.0f), cut(eAxisAngle({1, 0, 0}, -1820, true));
  EXPECT_TRUE(back.x == cut.x && back.w == cut.w) << "-10 degrees: -1820 units, cut toward zero";
  EXPECT_FLOAT_EQ(kRadiansPerDegree * kDegreesPerRadianFromPi, 1.0f);
}

// A 0..1 value as a byte: both truncate 255 v; outside 0..1 one holds at the
// ends, the other keeps the low byte of the console's conversion.
TEST(Conversions, UnitToByteClampedOrWrapped) {
  struct Case {
    float v;
    int clamped, wrapped;
  } cases[] = {
      {0, 0, 0},        {0.5f, 127, 127}, {0.999f, 254, 254}, {1, 255, 255},  {1.2f, 255, 50},
      {2, 255, 254},    {-0.1f, 0, 231},  {-1, 0, 1},         {kNaN, 0, 0},   {kInf, 255, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(byteClamped(c.v), c.clamped) << c.v;
    EXPECT_EQ(byteWrapped(c.v), c.wrapped) << c.v;
  }
}

}  // namespace
