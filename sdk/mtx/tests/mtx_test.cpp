#include <gtest/gtest.h>

#include <cmath>

#include "sdk/mtx/mtx.h"

namespace {

struct V4 {
  f32 x, y, z, w;
};

V4 project(const Mtx44 m, f32 x, f32 y, f32 z) {
  f32 r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[i][0] * x + m[i][1] * y + m[i][2] * z + m[i][3];
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3], r[3]};
}

void expectNear(V4 got, V4 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(MtxTest, PerspectiveMapsTheFrustum) {
  Mtx44 m;
  const f32 n = 2, f = 102, aspect = 16.0f / 9.0f;
  C_MTXPerspective(m, 90.0f, aspect, n, f);  // cot(45°) = 1
  EXPECT_NEAR(m[0][0], 1 / aspect, 1e-6f);
  EXPECT_NEAR(m[1][1], 1, 1e-6f);
  EXPECT_EQ(m[3][2], -1);
  EXPECT_EQ(m[3][3], 0);
  expectNear(project(m, 0, 0, -n), {0, 0, -1, 0}, "near centre");
  expectNear(project(m, 0, 0, -f), {0, 0, 0, 0}, "far centre");
  expectNear(project(m, aspect * n, n, -n), {1, 1, -1, 0}, "near top right");
  expectNear(project(m, -aspect * f, -f, -f), {-1, -1, 0, 0}, "far bottom left");
  EXPECT_EQ(project(m, 0, 0, -10).w, 10) << "w' = -z";
}

TEST(MtxTest, OrthoMapsTheBox) {
  struct Case {
    const char* what;
    f32 t, b, l, r, n, f;
  };
  const Case cases[] = {
      {"panic screen", -0.5f, 479.5f, -0.5f, 639.5f, -1, 1},
      {"unit", 1, -1, -1, 1, -1, 1},
      {"home menu", 228, -228, -304, 304, 0, 500},
  };
  for (const Case& c : cases) {
    Mtx44 m;
    C_MTXOrtho(m, c.t, c.b, c.l, c.r, c.n, c.f);
    expectNear(project(m, c.l, c.b, -c.n), {-1, -1, -1, 1}, c.what);
    expectNear(project(m, c.r, c.t, -c.f), {1, 1, 0, 1}, c.what);
    EXPECT_EQ(project(m, c.r, c.t, 3).w, 1) << c.what;
  }
}

void expectMtx(const Mtx a, const Mtx b, const char* what) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-5f) << what << " [" << i << "][" << j << "]";
}

TEST(MtxTest, ConcatAppliesTheRightOperandFirst) {
  Mtx t, s, ts;
  PSMTXTrans(t, 1, 2, 3);
  PSMTXScale(s, 2, 3, 4);
  PSMTXConcat(t, s, ts);
  Vec p{1, 1, 1};
  PSMTXMultVec(ts, &p, &p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(p.z, 7);
  PSMTXConcat(t, s, t);  // in place
  expectMtx(t, ts, "aliased concat");
}

TEST(MtxTest, InverseUndoesAnAffineMatrix) {
  Mtx m = {{0, -2, 0, 5}, {3, 0, 0, -1}, {0, 0, 0.5f, 2}};  // rotate, scale, move
  Mtx inv, product, identity;
  PSMTXIdentity(identity);
  ASSERT_EQ(PSMTXInverse(m, inv), 1u);
  PSMTXConcat(m, inv, product);
  expectMtx(product, identity, "m · inverse");
  PSMTXInverse(inv, inv);  // in place
  expectMtx(inv, m, "inverse of the inverse");
}

TEST(MtxTest, SingularInverseFailsAndLeavesTheResult) {
  Mtx singular, inv, before;
  PSMTXScale(singular, 1, 0, 1);
  PSMTXTrans(inv, 7, 8, 9);
  PSMTXCopy(inv, before);
  EXPECT_EQ(PSMTXInverse(singular, inv), 0u);
  expectMtx(inv, before, "untouched");
}

TEST(MtxTest, TransposeDropsTheTranslation) {
  Mtx m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  const Mtx want = {{1, 5, 9, 0}, {2, 6, 10, 0}, {3, 7, 11, 0}};
  PSMTXTranspose(m, m);
  expectMtx(m, want, "transpose");
}

}  // namespace
