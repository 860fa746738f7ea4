#include <gtest/gtest.h>

#include <cmath>

#include "foundation/eEulerAngles.h"
#include "foundation/eGeom.h"

namespace {

constexpr float kDeg = ePI / 180;

TEST(EulerAngles, TheIdentityGivesZeroForEveryOrder) {
  for (int order : {0x61, 0x24, 0x06, 0x12, 0x64, 0x124, 0x161, 0x118}) {
    eEulerAngles a(order);
    a.fromMatrix(eMatrix4(eCtorIDENTITY));
    EXPECT_EQ(a.x, 0) << std::hex << order;
    EXPECT_EQ(a.y, 0) << std::hex << order;
    EXPECT_EQ(a.z, 0) << std::hex << order;
    EXPECT_EQ(a.order, order);
  }
}

// The game's order reads back a rotation made by turning about Y (roll),
// then X (pitch), then Z (yaw) as minus those angles.
TEST(EulerAngles, TheGameOrderReadsRollPitchAndYaw) {
  struct Case {
    float roll, pitch, yaw;
  } cases[] = {
      {0, 0, 90},  {20, 0, 0},   {0, 35, 0},     {10, -40, 120},
      {-60, 55, -170}, {170, 10, 5}, {0, 89, 30},
  };
  eEulerAngles a(eEulerAngles::kOrderYXZ);
  for (const Case& c : cases) {
    const eQuat q = buildQuat(0, 1, 0, c.roll * kDeg) * buildQuat(1, 0, 0, c.pitch * kDeg) *
                    buildQuat(UP_VEC, c.yaw * kDeg);
    a.fromMatrix(eMatrix4(q));
    EXPECT_NEAR(-a.x / kDeg, c.roll, 1e-2f) << c.roll << " " << c.pitch << " " << c.yaw;
    EXPECT_NEAR(-a.y / kDeg, c.pitch, 1e-2f) << c.roll << " " << c.pitch << " " << c.yaw;
    EXPECT_NEAR(-a.z / kDeg, c.yaw, 1e-2f) << c.roll << " " << c.pitch << " " << c.yaw;
  }
}

TEST(EulerAngles, AQuarterTurnOfTheSecondAxisTakesTheDegenerateBranch) {
  eEulerAngles a(eEulerAngles::kOrderYXZ);
  a.fromMatrix(eMatrix4(buildQuat(1, 0, 0, 90 * kDeg) * buildQuat(UP_VEC, 30 * kDeg)));
  EXPECT_EQ(a.z, 0);
  EXPECT_NEAR(std::fabs(a.y), 90 * kDeg, 1e-3f);
  EXPECT_TRUE(std::isfinite(a.x));
}

TEST(EulerAngles, TheRepeatedAxisFormExchangesTheOuterAngles) {
  // Z, X, Z with the repeated-axis bit: i = Z, j = X, k = Y.
  const int order = 0x100 | 2 | (0 << 2) | (1 << 4);
  eMatrix4 m;
  for (int i = 0; i < 16; ++i) m.e[i] = 0;
  // m(2, 2) = cos b, m(2, 0) = sin b sin a, m(2, 1) = sin b cos a,
  // m(0, 2) = sin b sin c, m(1, 2) = -sin b cos c for a = 30, b = 40, c = 50.
  const float a = 30 * kDeg, b = 40 * kDeg, c = 50 * kDeg;
  m.e[4 * 2 + 2] = std::cos(b);
  m.e[4 * 0 + 2] = std::sin(b) * std::sin(a);
  m.e[4 * 1 + 2] = std::sin(b) * std::cos(a);
  m.e[4 * 2 + 0] = std::sin(b) * std::sin(c);
  m.e[4 * 2 + 1] = -std::sin(b) * std::cos(c);
  eEulerAngles e(order);
  e.fromMatrix(m);
  EXPECT_NEAR(e.x, c, 1e-5f);
  EXPECT_NEAR(e.y, b, 1e-5f);
  EXPECT_NEAR(e.z, a, 1e-5f);
  // Refilled with the identity: the pole, third angle 0, the order kept.
  e.fromMatrix(eMatrix4(eCtorIDENTITY));
  EXPECT_EQ(e.order, order);
  EXPECT_EQ(e.x, 0);
}

}  // namespace
