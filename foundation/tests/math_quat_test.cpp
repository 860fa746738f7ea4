#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include "foundation/eAxisAngle.h"
#include "foundation/eMatrix.h"
#include "foundation/eQuat.h"
#include "foundation/tests/math_expect.h"

namespace {

const float H = 0.70710678f;  // sin and cos of 45 degrees
const ePoint3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

eQuat turn(const ePoint3& axis, int units) { return eQuat(eAxisAngle(axis, units, true)); }

TEST(MathQuat, QuarterTurnAboutZIsClockwise) {
  const eQuat q = turn(Z, 16384);
  EXPECT_TRUE(quatNear(q, {0, 0, H, H}));
  const eMatrix4 m(q);
  EXPECT_TRUE(pointNear(m.xform43(X), {0, -1, 0}));
  EXPECT_TRUE(pointNear(m.xform43(Y), {1, 0, 0}));
  EXPECT_TRUE(pointNear(q * X, {0, -1, 0}));
  // xform gives the very numbers of the matrix.
  const eQuat odd(0.1f, -0.7f, 0.3f, 0.6f);
  const ePoint3 p(1.5f, -2, 0.25f), viaQuat = odd * p;
  EXPECT_TRUE(pointNear(viaQuat, eMatrix4(odd).xform43(p), 0));
}

TEST(MathQuat, FromAxisAngle) {
  const ePoint3 axis(0.6f, 0, 0.8f);
  struct Case {
    const char* what;
    ePoint3 axis;
    int units;
    eQuat want;
  } cases[] = {
      {"quarter", Z, 16384, {0, 0, H, H}},
      {"full turn", axis, 65536, {0, 0, 0, 1}},
      {"zero", axis, 0, {0, 0, 0, 1}},
      {"half turn", axis, 32768, {0.6f, 0, 0.8f, 0}},
      {"minus quarter", Z, -16384, {0, 0, H, -H}},
      {"odd unit dropped", Z, 16385, {0, 0, H, H}},
      {"beyond a turn", Z, 65536 + 16384, {0, 0, H, H}},
  };
  for (const Case& c : cases) EXPECT_TRUE(quatNear(turn(c.axis, c.units), c.want)) << c.what;

  // The minus quarter is the same rotation as a quarter backwards.
  EXPECT_TRUE(pointNear(turn(Z, -16384) * X, {0, 1, 0}));
  // The quaternion uses the axis as it is; the constructor normalises unless told.
  EXPECT_TRUE(quatNear(eQuat(eAxisAngle({0, 0, 2}, 32768, true)), {0, 0, 2, 0}));
  EXPECT_TRUE(pointNear(eAxisAngle({0, 0, 2}, 0).axis, Z, 0));
}

TEST(MathQuat, ProductRotatesByLeftOperandFirst) {
  const eQuat a = turn(Z, 16384), b = turn(X, 16384);
  const ePoint3 viaProduct = (a * b) * X;
  EXPECT_TRUE(pointNear(viaProduct, b * (a * X)));
  EXPECT_TRUE(pointNear(viaProduct, {0, 0, 1}));
  // The matrix of a * b is the matrix of b times the matrix of a.
  EXPECT_TRUE(matrixNear(eMatrix4(a * b), eMatrix4(b) * eMatrix4(a)));
  EXPECT_FALSE(matrixNear(eMatrix4(a * b), eMatrix4(a) * eMatrix4(b)));
}

TEST(MathQuat, DivisionAndInverse) {
  const eQuat u = turn(ePoint3(1, 2, 2) / 3.0f, 5000);
  EXPECT_TRUE(quatNear(u / u, eQuat::identityQuat));
  EXPECT_TRUE(quatNear(eQuat(0, 0, 0, 2).inverse(), {0, 0, 0, 0.5f}, 0));
  // Division does not divide by the norm; inverse does.
  const eQuat big = u * 2.0f;
  EXPECT_TRUE(quatNear(big / big, {0, 0, 0, 4}));
  EXPECT_TRUE(quatNear(big * big.inverse(), eQuat::identityQuat));
}

TEST(MathQuat, Slerp) {
  const eQuat a = turn(Z, 0), b = turn(Z, 16384), c = turn(X, 5000);
  eQuat r;
  struct Case {
    const char* what;
    eQuat from, to;
    float t;
    eQuat want;
  } cases[] = {
      {"start", c, b, 0, c},
      {"end", c, b, 1, b},
      {"halfway", a, b, 0.5f, turn(Z, 8192)},
      {"quarter way", a, b, 0.25f, turn(Z, 4096)},
      {"opposite sign", c, c * -1.0f, 0.5f, c},
      // b and -b are one rotation: the shorter arc is taken either way.
      {"shorter arc", a, b * -1.0f, 0.5f, turn(Z, 8192)},
  };
  for (const Case& k : cases) {
    r.slerp(k.from, k.to, k.t);
    EXPECT_TRUE(quatNear(r, k.want)) << k.what << ": " << r;
  }

  // Nearly equal: dot 0.999999 takes the linear weights and still gives a unit quaternion.
  const float s = std::sqrt(1.0f - 0.999999f * 0.999999f);
  const eQuat p(0, 0, 0, 1), q(s, 0, 0, 0.999999f);
  r.slerp(p, q, 0.5f);
  eQuat lin = p * 0.5f + q * 0.5f;
  lin.unify();
  EXPECT_TRUE(quatNear(r, lin, 0));
  EXPECT_NEAR(r.dot(r), 1.0f, 1e-6f);
}

// Rows of the rotation matrix of q (the images of X, Y and Z).
void axesOf(const eQuat& q, ePoint3* axes) {
  const eMatrix4 m(q);
  for (int i = 0; i < 3; ++i) axes[i] = ePoint3(m[4 * i], m[4 * i + 1], m[4 * i + 2]);
}

TEST(MathQuat, FromCoords) {
  struct Case {
    ePoint3 axes[3];
    eQuat want;
  } cases[] = {
      {{X, Y, Z}, {0, 0, 0, 1}},
      {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, H, H}},
      {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 1, 0}},  // trace -1, largest m[2][2]
      {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {1, 0, 0, 0}},
      {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    eQuat q;
    eQuat_eCoords(q, c.axes);
    EXPECT_TRUE(quatNear(q, c.want)) << c.want;
  }
}

TEST(MathQuat, RoundTrips) {
  // Each branch of the matrix-to-quaternion conversion: small turns (trace >= 0) and
  // near half turns about each axis.
  const eQuat samples[] = {
      turn(ePoint3(1, 2, 3).normalize(), 7000),  turn(ePoint3(1, 0.1f, 0).normalize(), 31000),
      turn(ePoint3(0.1f, 1, 0).normalize(), 31000), turn(ePoint3(0, 0.1f, 1).normalize(), 31000),
      turn(ePoint3(-2, 1, 0.5f).normalize(), -20000),
  };
  for (const eQuat& q : samples) {
    // quaternion -> matrix -> quaternion
    ePoint3 axes[3];
    axesOf(q, axes);
    eQuat back;
    eQuat_eCoords(back, axes);
    EXPECT_TRUE(sameRotation(back, q)) << q;

    // quaternion -> axis and angle -> quaternion, within the angle's 1/65536 turn
    const eAxisAngle aa(q);
    EXPECT_NEAR(aa.axis.length(), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(eQuat(aa), q, 1e-4f)) << q << " came back as " << eQuat(aa);
  }

  EXPECT_EQ(eAxisAngle(turn(Z, 16384)).angle, 16384);
  const eAxisAngle none(eQuat::identityQuat);
  EXPECT_TRUE(pointNear(none.axis, Z, 0));
  EXPECT_EQ(none.angle, 0);
  // A slightly denormalised quaternion still converts to a usable angle.
  EXPECT_EQ(eAxisAngle(eQuat(0, 0, 0.00001f, 1.0001f)).angle, 0);
}

TEST(MathQuat, StreamText) {
  std::ostringstream os;
  os << eQuat(0, 0.5f, -1, 1) << ' ' << eAxisAngle(turn(Z, 16384));
  EXPECT_EQ(os.str(), "(0, 0.5, -1, 1) ((0, 0, 1), 90)");
}

}  // namespace
