#include <gtest/gtest.h>
#include <cmath>
#include <utility>
#include "foundation/eMatrix.h"
#include "foundation/tests/math_expect.h"

namespace {

eMatrix4 translation(const ePoint3& t) {
  eMatrix4 m(eCtorIDENTITY);
  m[12] = t.x, m[13] = t.y, m[14] = t.z;
  return m;
}

// A quarter turn about Z in the engine's sense: +X goes to -Y.
eMatrix4 quarterTurnZ() {
  eMatrix4 m;
  m.set(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return m;
}

TEST(MathMatrix4, ProductAppliesRightOperandFirst) {
  EXPECT_TRUE(pointNear((translation({1, 2, 3}) * translation({10, 20, 30})).xform43({0, 0, 0}),
                        {11, 22, 33}, 0));

  const eMatrix4 r = quarterTurnZ(), t = translation({1, 0, 0});
  const ePoint3 p(2, 0, 5);
  // R * T: translate first, then turn: R(p + t).
  EXPECT_TRUE(pointNear((r * t).xform43(p), {0, -3, 5}, 0));
  // T * R: turn first, then translate.
  EXPECT_TRUE(pointNear((t * r).xform43(p), {1, -2, 5}, 0));
  EXPECT_TRUE(pointNear((r * t).xform43(p), r.xform43(t.xform43(p)), 0));
}

TEST(MathMatrix4, ProductElementsAndAliasing) {
  eMatrix4 a, b;
  for (int i = 0; i < 16; ++i) a[i] = float(i + 1), b[i] = float((i * 7) % 5 - 2);
  eMatrix4 want;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + i] * b[4 * j + k];
      want[4 * j + i] = sum;
    }
  EXPECT_TRUE(matrixNear(a * b, want, 0));
  eMatrix4 c = a;
  c.multiply(c, b);
  EXPECT_TRUE(matrixNear(c, want, 0));
  c = b;
  c.multiply(a, c);
  EXPECT_TRUE(matrixNear(c, want, 0));
}

TEST(MathMatrix4, InverseAndTranspose) {
  eMatrix4 m;  // a general (not affine) matrix
  m.set(2, 1, 0, 0.5f, -1, 3, 1, 0, 0, 2, 4, 1, 5, -2, 1, 3);
  const eMatrix4 id(eCtorIDENTITY);
  EXPECT_TRUE(matrixNear(m.getInverse() * m, id));
  EXPECT_TRUE(matrixNear(m * m.getInverse(), id));

  // Rigid: the inverse undoes the mapping, and the rotation's inverse is its transpose.
  const eMatrix4 rt = quarterTurnZ() * translation({1, 2, 3});
  EXPECT_TRUE(pointNear(rt.getInverse().xform43(rt.xform43({4, 5, 6})), {4, 5, 6}));
  EXPECT_TRUE(matrixNear(quarterTurnZ().getTranspose(), quarterTurnZ().getInverse(), 0));

  const eMatrix4 t = m.getTranspose();
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[4 * i + j], m[4 * j + i]);

  eMatrix4 zero;
  zero.set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const eMatrix4 bad = zero.getInverse();
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isfinite(bad[i])) << i;
}

TEST(MathMatrix4, XformBox) {
  const float c = std::cos(0.785398163f), s = std::sin(0.785398163f);
  eMatrix4 r;
  r.set(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1);
  eBox3 b({-1, -1, -1}, {1, 1, 1});
  r.xform43(b, b);  // in place
  EXPECT_TRUE(pointNear(b.min, {10 - 1.41421f, -1.41421f, -1}));
  EXPECT_TRUE(pointNear(b.max, {10 + 1.41421f, 1.41421f, 1}));
}

TEST(MathMatrix3, DetAndAccess) {
  const eMatrix3 id(1, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(id.det(), 1.0f);
  eMatrix3 m;
  m.set(2, 0, 1, 1, 3, 2, 1, 1, 2);
  EXPECT_EQ(m(1, 2), 2.0f);
  EXPECT_EQ(m(2, 0), 1.0f);
  EXPECT_EQ(m.det(), 6.0f);  // 2(6 - 2) - 0 + 1(1 - 3)
  EXPECT_EQ((m * 2.0f).det(), 48.0f);
}

TEST(MathMatrix6, Invert) {
  eMatrix6 id{}, swapped{}, out;
  for (int i = 0; i < 6; ++i) id(i, i) = 1;
  swapped = id;
  swapped(0, 0) = swapped(1, 1) = 0;
  swapped(0, 1) = swapped(1, 0) = 1;

  EXPECT_EQ(invertMatrix6(out, id), 1.0f);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(out.e[i], id.e[i]) << i;
  EXPECT_EQ(invertMatrix6(out, swapped), -1.0f);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(out.e[i], swapped.e[i]) << i;

  // A general matrix whose rows need pivoting: out * m is the identity.
  eMatrix6 m;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) m(r, c) = float((r * 5 + c * 3) % 7) - 2.5f + (r == c ? 4 : 0);
  m(0, 0) = 0;
  invertMatrix6(out, m);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      float sum = 0;
      for (int k = 0; k < 6; ++k) sum += out(r, k) * m(k, c);
      EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-4f) << r << "," << c;
    }

  // Upper triangular with the diagonal 1..6 (det 720), rows 0 and 2 exchanged.
  eMatrix6 u{};
  for (int r = 0; r < 6; ++r)
    for (int c = r; c < 6; ++c) u(r, c) = r == c ? float(r + 1) : 1.0f;
  for (int c = 0; c < 6; ++c) std::swap(u(0, c), u(2, c));
  EXPECT_FLOAT_EQ(invertMatrix6(out, u), -720.0f);
}

}  // namespace
