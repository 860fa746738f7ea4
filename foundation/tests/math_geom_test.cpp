#include <gtest/gtest.h>
#include <cmath>
#include "foundation/eGeom.h"
#include "foundation/tests/math_expect.h"

namespace {

const float PI = 3.14159265f;

TEST(MathGeom, Yaw) {
  struct Case {
    eQuat q;
    float yaw;
  } cases[] = {
      {eQuat::identityQuat, 0},
      {buildQuat(UP_VEC, 1.0f), 1.0f},
      {buildQuat(UP_VEC, -2.0f), -2.0f},
      {buildFullQuatFromHeadingVec3D({1, 0, 0}), -PI / 2},
  };
  for (const Case& c : cases) EXPECT_NEAR(computeYaw(c.q), c.yaw, 1e-6f) << c.q;
}

TEST(MathGeom, AnglesAndPitch) {
  EXPECT_NEAR(computePitch({3, 4, 5}), PI / 4, 1e-6f);
  EXPECT_NEAR(computePitch({0, 0, -2}), -PI / 2, 1e-6f);
  EXPECT_NEAR(computeAngleX1Y0({0, 2, 9}), PI / 2, 1e-6f);

  struct Case {
    ePoint3 a, b;
    float angle;
  } cases[] = {
      {{1, 0, 5}, {0, 2, -1}, PI / 2},
      {{1, 0, 0}, {0, 0, 1}, 0},  // no horizontal part
      {{1, 1, 0}, {3, 3, 7}, 0},
      {{1, 1, 0}, {-3, -3, 7}, PI},
  };
  for (const Case& c : cases) EXPECT_NEAR(computeAngle2D(c.a, c.b), c.angle, 1e-6f) << c.a;

  struct Wrap {
    float in, out;
  } wraps[] = {
      {3.5f, 3.5f - 2 * PI}, {-3.5f, -3.5f + 2 * PI}, {PI, -PI}, {-PI, -PI}, {10, 10 - 2 * PI},
      {1, 1},
  };
  for (const Wrap& w : wraps) EXPECT_FLOAT_EQ(normalizeAngle(w.in), w.out) << w.in;

  ePoint3 v(3, 4, 7);
  setPitchToVec(v, 0);
  EXPECT_TRUE(pointNear(v, {0.6f, 0.8f, 0}, 1e-7f));
  v = ePoint3(-2, 0, 1);
  setPitchToVec(v, 0.5f);
  EXPECT_NEAR(v.length(), 1.0f, 1e-6f);
  EXPECT_NEAR(computePitch(v), 0.5f, 1e-6f);
  EXPECT_LT(v.x, 0.0f);
  v = ePoint3(0, 0, 3);
  setPitchToVec(v, 0.5f);
  EXPECT_TRUE(pointNear(v, {0, 0, std::sin(0.5f)}, 0));
}

TEST(MathGeom, Rotations) {
  ePoint3 v(1, 0, 0);
  rotateZ(v, v, PI / 2);  // in place
  EXPECT_TRUE(pointNear(v, {0, -1, 0}, 1e-6f));
  ePoint3 r;
  rotateAxis(r, {1, 0, 0}, UP_VEC, PI / 2);
  EXPECT_TRUE(pointNear(r, {0, -1, 0}, 1e-6f));

  // rotate() is the matrix of the quaternion of the same axis and angle.
  const ePoint3 u = ePoint3(1, -2, 2) / 3.0f;
  for (float a : {0.3f, -1.2f, 2.9f}) {
    eMatrix4 m;
    rotate(m, u, std::sin(a), std::cos(a));
    EXPECT_TRUE(matrixNear(m, eMatrix4(buildQuat(u, a)), 1e-6f)) << a;
    const ePoint3 p(0.5f, 2, -1);
    rotateAxis(r, p, u, a);
    EXPECT_TRUE(pointNear(r, buildQuat(u, a) * p));
  }
  // The axis is used as it is.
  EXPECT_TRUE(quatNear(buildQuat(0, 0, 2, PI), {0, 0, 2, std::cos(PI / 2)}, 0));
}

TEST(MathGeom, HeadingQuat) {
  const ePoint3 headings[] = {{1, 0, 0}, {0, -5, 0}, {1, 2, 3}, {-1, 0.5f, -4}, {0, 0, 2},
                              {0, 0, -1}};
  for (const ePoint3& h : headings) {
    const eQuat q = buildFullQuatFromHeadingVec3D(h);
    EXPECT_NEAR(q.dot(q), 1.0f, 1e-5f) << h;
    // Local -Y faces the heading; local Z is up as far as the heading allows.
    EXPECT_TRUE(pointNear(q * ePoint3(0, -1, 0), h.normalize())) << h;
    const ePoint3 up = q * ePoint3(0, 0, 1);
    EXPECT_NEAR(up % h, 0.0f, 1e-5f) << h;
    if (h.x != 0 || h.y != 0) {
      EXPECT_GT(up.z, 0.0f) << h;
    }
  }
  const eQuat side = buildFullQuatFromHeadingVec3D({1, 0, 0});
  EXPECT_TRUE(pointNear(side * ePoint3(0, 0, 1), {0, 0, 1}));
  // Straight up: the limit of tilting the default forward (-Y) upwards.
  EXPECT_TRUE(pointNear(buildFullQuatFromHeadingVec3D({0, 0, 1}) * ePoint3(0, 0, 1), {0, 1, 0}));
  EXPECT_TRUE(quatNear(buildFullQuatFromHeadingVec3D({0, 0, 0}), eQuat::identityQuat, 0));
}

TEST(MathGeom, Distances) {
  EXPECT_EQ(length2D({3, 4, 100}), 5.0f);
  EXPECT_EQ(dist2D({1, 1, -50}, {4, 5, 50}), 5.0f);
  EXPECT_EQ(dist({1, 2, 3}, {3, 5, 9}), 7.0f);
}

TEST(MathGeom, NearestPointOnSegment) {
  const ePoint3 a(0, 0, 0), b(2, 0, 0);
  struct Case {
    ePoint3 p, want;
  } cases[] = {{{1, 5, 0}, {1, 0, 0}}, {{-3, 1, 0}, a}, {{9, 0, 0}, b}, {{2, -1, 1}, b}};
  ePoint3 out;
  for (const Case& c : cases) {
    findNearestPointOnLineSegement(out, a, b, c.p);
    EXPECT_TRUE(pointNear(out, c.want, 0)) << c.p;
  }
  findNearestPointOnLineSegement(out, {4, 4, 4}, {4, 4, 4}, {7, 1, 0});
  EXPECT_TRUE(pointNear(out, {4, 4, 4}, 0));
}

TEST(MathGeom, ClosestPointBetweenLines) {
  ePoint3 out;
  EXPECT_TRUE(findClosestPointBetweenLinesOn1stLine(out, {0, 0, 0}, {1, 0, 0}, {3, 1, 2},
                                                    {3, 2, 2}));
  EXPECT_TRUE(pointNear(out, {3, 0, 0}));

  // Skew lines in general position: the segment between the closest points is
  // perpendicular to both lines.
  const ePoint3 p1(1, 2, 0), p2(3, -1, 2), q1(-1, 0, 4), q2(2, 3, 3);
  ASSERT_TRUE(findClosestPointBetweenLinesOn1stLine(out, p1, p2, q1, q2));
  ePoint3 other;
  ASSERT_TRUE(findClosestPointBetweenLinesOn1stLine(other, q1, q2, p1, p2));
  EXPECT_NEAR((other - out) % (p2 - p1), 0.0f, 1e-4f);
  EXPECT_NEAR((other - out) % (q2 - q1), 0.0f, 1e-4f);
  EXPECT_NEAR(((out - p1) ^ (p2 - p1)).length(), 0.0f, 1e-4f);  // on line 1

  // Parallel, a point for a line, and a second line too short: false, out untouched.
  struct Case {
    const char* what;
    ePoint3 p1, p2, q1, q2;
  } bad[] = {
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 1, 0}},
      {"first is a point", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}},
      {"second is a point", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {"second too short", {0, 0, 0}, {1000, 0, 0}, {0, 1, 0}, {0, 1.0005f, 0}},
  };
  for (const Case& c : bad) {
    out = ePoint3(7, 7, 7);
    EXPECT_FALSE(findClosestPointBetweenLinesOn1stLine(out, c.p1, c.p2, c.q1, c.q2)) << c.what;
    EXPECT_TRUE(pointNear(out, {7, 7, 7}, 0)) << c.what;
  }
}

TEST(MathGeom, PlanePlane) {
  ePoint3 point, dir;
  ASSERT_TRUE(plane_plane(point, dir, ePlane({0, 0, 1}, 0), ePlane({1, 0, 0}, -1)));
  EXPECT_TRUE(pointNear(point, {1, 0, 0}, 0));
  EXPECT_TRUE(pointNear(dir, {0, 1, 0}, 0));

  // Oblique planes: the point lies on both and is the line's point nearest the origin.
  const ePlane a({1, 1, 0}, -2), b({0, 2, 2}, 3);
  ASSERT_TRUE(plane_plane(point, dir, a, b));
  EXPECT_NEAR(a.n % point + a.d, 0.0f, 1e-5f);
  EXPECT_NEAR(b.n % point + b.d, 0.0f, 1e-5f);
  EXPECT_NEAR(point % dir, 0.0f, 1e-5f);

  // Parallel (and nearly parallel): false, point untouched, dir still set.
  point = ePoint3(7, 7, 7);
  EXPECT_FALSE(plane_plane(point, dir, ePlane({0, 0, 1}, 0), ePlane({0, 0.05f, 1}, 4)));
  EXPECT_TRUE(pointNear(point, {7, 7, 7}, 0));
  EXPECT_TRUE(pointNear(dir, {-0.05f, 0, 0}, 0));
}

TEST(MathGeom, Ease) {
  struct Case {
    float t, in, out, want;
  } cases[] = {
      {0.5f, 0, 0, 0.5f},     {0.2f, 0.5f, 0.5f, 0.08f}, {0.75f, 0.5f, 0.5f, 0.875f},
      {0.5f, 0.5f, 0.5f, 0.5f}, {0.2f, 1, 1, 0.08f},       {0.75f, 1, 1, 0.875f},
      {0, 0.3f, 0.2f, 0},     {1, 0.3f, 0.2f, 1},        {0.5f, 0, 1, 0.75f},
      // t outside 0..1 with a ramp of zero length stays on the linear part.
      {-0.5f, 0, 0.5f, -2.0f / 3}, {1.5f, 0.5f, 0, 5.0f / 3},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ease(c.t, c.in, c.out), c.want, 1e-6f) << c.t << " " << c.in << " " << c.out;

  // The pieces meet with equal value and slope.
  const float in = 0.3f, out = 0.2f, d = 1e-3f;
  for (float edge : {in, 1 - out})
    EXPECT_NEAR(ease(edge - d, in, out), ease(edge + d, in, out) - 4 * d / (2 - in - out), 1e-5f);
}

TEST(MathGeom, DeadZone) {
  struct Case {
    float v, dz, want;
  } cases[] = {{0.1f, 0.2f, 0}, {0.2f, 0.2f, 0}, {-0.2f, 0.2f, 0}, {0.6f, 0.2f, 0.5f},
               {-0.6f, 0.2f, -0.5f}, {1, 0.2f, 1}, {-1, 0.2f, -1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(applyDeadZone(c.v, c.dz), c.want) << c.v;
}

}  // namespace
