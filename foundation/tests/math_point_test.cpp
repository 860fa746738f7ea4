#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <sstream>
#include "foundation/eBox.h"
#include "foundation/ePoint.h"
#include "foundation/eSphere.h"
#include "foundation/tests/math_expect.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

template <class T>
std::string text(const T& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

TEST(MathPoint, Vocabulary) {
  ePoint3 a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(a % b, 32.0f);
  EXPECT_TRUE(pointNear(ePoint3(1, 0, 0) ^ ePoint3(0, 1, 0), {0, 0, 1}, 0));
  ePoint3 c;
  c.cross(b, a);
  EXPECT_TRUE(pointNear(c, (a ^ b) * -1.0f, 0));
  EXPECT_EQ(a.norm(), 14.0f);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_EQ(a[2], 3.0f);
  a[1] = 7;
  EXPECT_EQ(static_cast<float*>(a)[1], 7.0f);
  EXPECT_TRUE(a == ePoint3(1, 7, 3));  // by value, not by address
  EXPECT_TRUE(a != ePoint3(1, 7, 3.5f));

  // Division is a product with the reciprocal.
  ePoint3 q = ePoint3(1, 2, 5) / 3.0f;
  float r = 1.0f / 3.0f;
  EXPECT_EQ(q.x, 1.0f * r);
  EXPECT_EQ(q.z, 5.0f * r);
}

TEST(MathPoint, Normalize) {
  EXPECT_TRUE(pointNear(ePoint3(0, 0, 0).normalize(), {0, 0, 0}, 0));
  EXPECT_TRUE(pointNear(ePoint3(3, 0, 4).normalize(), {0.6f, 0, 0.8f}, 1e-7f));
  // Only an exactly zero squared length is left alone: one that underflows to 0 is,
  // a denormal one is not.
  ePoint3 tiny(1e-30f, 0, 0), small(1e-20f, 0, 0);
  tiny.unify();
  small.unify();
  EXPECT_EQ(tiny.x, 1e-30f);
  EXPECT_NEAR(small.x, 1.0f, 1e-5f);

  ePoint4 zero(0, 0, 0, 0), v(0, 0, 3, 4);
  zero.unify();
  v.unify();
  EXPECT_EQ(zero[3], 0.0f);
  EXPECT_FLOAT_EQ(v[2], 0.6f);
  EXPECT_FLOAT_EQ(v[3], 0.8f);
}

TEST(MathBox, Box3Isect) {
  const eBox3 unit({0, 0, 0}, {1, 1, 1});
  struct Case {
    eBox3 other;
    bool hit;
  } cases[] = {
      {{{1, 1, 1}, {2, 2, 2}}, false},          // touching corners
      {{{1, 0, 0}, {2, 1, 1}}, false},          // touching faces
      {{{0.5f, 0.5f, 0.5f}, {2, 2, 2}}, true},  // overlapping
      {{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}}, true},
      {{{0.5f, 0.5f, 1.5f}, {2, 2, 2}}, false},  // apart on z only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit.isect(c.other), c.hit) << c.other;
    EXPECT_EQ(c.other.isect(unit), c.hit) << c.other;
    EXPECT_EQ(unit.isect(c.other.min, c.other.max), c.hit) << c.other;
  }
}

TEST(MathBox, Box2Isect) {
  eBox2 out;
  EXPECT_TRUE(out.isect(eBox2({0, 0}, {1, 1}), eBox2({1, 1}, {2, 2})));
  EXPECT_EQ(out.min.x, 1.0f);
  EXPECT_EQ(out.min.y, 1.0f);
  EXPECT_EQ(out.max.x, 1.0f);
  EXPECT_EQ(out.max.y, 1.0f);

  // Overlap on X but not Y: X is written, Y left, false returned.
  out = eBox2({9, 9}, {9, 9});
  EXPECT_FALSE(out.isect(eBox2({0, 0}, {2, 1}), eBox2({1, 5}, {3, 6})));
  EXPECT_EQ(out.min.x, 1.0f);
  EXPECT_EQ(out.max.x, 2.0f);
  EXPECT_EQ(out.min.y, 9.0f);

  // Apart on X: nothing written.
  out = eBox2({9, 9}, {9, 9});
  EXPECT_FALSE(out.isect(eBox2({0, 0}, {1, 1}), eBox2({3, 0}, {4, 1})));
  EXPECT_EQ(out.min.x, 9.0f);

  // The result may be one of the operands.
  eBox2 a({0, 0}, {4, 4});
  EXPECT_TRUE(a.isect(a, eBox2({1, 2}, {6, 3})));
  EXPECT_EQ(a.min.x, 1.0f);
  EXPECT_EQ(a.min.y, 2.0f);
  EXPECT_EQ(a.max.x, 4.0f);
  EXPECT_EQ(a.max.y, 3.0f);
}

TEST(MathBox, Box2ExtendByPoint) {
  eBox2 b({1, 0}, {0, 0});  // empty
  b.extendBy(ePoint2(3, 4));
  EXPECT_EQ(b.min.x, 3.0f);
  EXPECT_EQ(b.max.y, 4.0f);
  b.extendBy(ePoint2(-1, 6));
  EXPECT_EQ(b.min.x, -1.0f);
  EXPECT_EQ(b.min.y, 4.0f);
  EXPECT_EQ(b.max.x, 3.0f);
  EXPECT_EQ(b.max.y, 6.0f);
}

TEST(MathBox, Box3Extend) {
  const eBox3 empty({1, 0, 0}, {0, 0, 0}), nanBox({NaN, 0, 0}, {0, 0, 0});
  const eBox3 b12({1, 1, 1}, {2, 2, 2});
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(nanBox.isEmpty());
  EXPECT_FALSE(eBox3({1, 1, 1}, {1, 1, 1}).isEmpty());

  struct Case {
    const char* what;
    eBox3 start;
    eBox3 byBox;
    eSphere bySphere;
    eBox3 want;
  } cases[] = {
      {"empty by box", empty, b12, {{0, 0, 0}, -1}, b12},
      {"NaN box by box", nanBox, b12, {{0, 0, 0}, -1}, b12},
      {"box by empty", b12, empty, {{0, 0, 0}, -1}, b12},
      {"box by sphere", b12, empty, {{0, 0, 0}, 1}, {{-1, -1, -1}, {2, 2, 2}}},
      {"box by box", b12, {{0, 1.5f, 1}, {1, 3, 1}}, {{0, 0, 0}, -1}, {{0, 1, 1}, {2, 3, 2}}},
  };
  for (const Case& c : cases) {
    eBox3 b = c.start;
    b.extendBy(c.byBox);
    b.extendBy(c.bySphere);
    EXPECT_TRUE(pointNear(b.min, c.want.min, 0)) << c.what;
    EXPECT_TRUE(pointNear(b.max, c.want.max, 0)) << c.what;
  }

  // An empty box takes an empty argument's bounds as they are.
  eBox3 b = empty;
  b.extendBy(nanBox);
  EXPECT_TRUE(std::isnan(b.min.x));
}

TEST(MathBox, Corner) {
  const eBox3 b({0, 0, 0}, {1, 2, 3});
  struct Case {
    int i;
    ePoint3 want;
  } cases[] = {{0, {0, 0, 0}}, {5, {1, 0, 3}}, {6, {0, 2, 3}}, {7, {1, 2, 3}}};
  for (const Case& c : cases) EXPECT_TRUE(pointNear(b.corner(c.i), c.want, 0)) << c.i;
  // Outside 0..7 the origin, not a corner.
  const eBox3 far({5, 5, 5}, {6, 6, 6});
  for (int i : {8, -1, 100}) EXPECT_TRUE(pointNear(far.corner(i), {0, 0, 0}, 0)) << i;
}

TEST(MathSphere, ExtendBy) {
  struct Case {
    const char* what;
    eSphere by;
    float radius;
  } cases[] = {
      {"outside", {{3, 0, 0}, 1}, 4},
      {"inside", {{0.2f, 0, 0}, 0.5f}, 1},
      {"empty", {{30, 0, 0}, -1}, 1},
  };
  for (const Case& c : cases) {
    eSphere s({0, 0, 0}, 1);
    s.extendBy(c.by);
    EXPECT_EQ(s.radius, c.radius) << c.what;
    EXPECT_TRUE(pointNear(s.centre, {0, 0, 0}, 0)) << c.what;
  }
  EXPECT_TRUE(eSphere({0, 0, 0}, -0.5f).isEmpty());
  EXPECT_TRUE(eSphere({0, 0, 0}, NaN).isEmpty());
  EXPECT_FALSE(eSphere({0, 0, 0}, 0).isEmpty());
}

TEST(MathPoint, StreamText) {
  EXPECT_EQ(text(ePoint2(1, -2.5f)), "(1, -2.5)");
  EXPECT_EQ(text(ePoint3(1, 2, 3)), "(1, 2, 3)");
  EXPECT_EQ(text(eBox3({0, 0, 0}, {1, 2, 3})), "(0, 0, 0)(1, 2, 3)");
  EXPECT_EQ(text(eInterval(0.5f, 2)), "(0.5, 2)");
  eInterval zero;
  EXPECT_EQ(text(zero), "(0, 0)");
}

}  // namespace
