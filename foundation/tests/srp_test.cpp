#include <gtest/gtest.h>
#include <sstream>
#include "foundation/eGeom.h"
#include "foundation/eSRP.h"
#include "foundation/tests/math_expect.h"

namespace {

const eSRP ID(eCtorIDENTITY);

// A few transforms with awkward rotations, offsets and scales.
const eSRP samples[] = {
    {buildQuat(UP_VEC, 1.5707964f), {10, 0, 0}, 2},
    {buildQuat(ePoint3(1, 2, 2) / 3.0f, -0.8f), {-1, 4, 2.5f}, 0.5f},
    {buildQuat(ePoint3(0, 1, 0), 2.9f), {0.25f, 0, -7}, 3},
};

TEST(SRP, IdentityIsNeutral) {
  for (const eSRP& t : samples) {
    EXPECT_TRUE(ID + t == t);
    EXPECT_TRUE(t + ID == t);
    EXPECT_TRUE(pointNear(t * ePoint3(0, 0, 0), t.position, 0));
  }
  EXPECT_TRUE(eSRP_isIdentity(ID));
}

TEST(SRP, ConcatPlacesChildUnderParent) {
  const eSRP parent(buildQuat(UP_VEC, 1.5707964f), {10, 0, 0}, 2);
  const eSRP child(eQuat::identityQuat, {1, 0, 0}, 1);
  eSRP world;
  eSRP::concat(world, parent, child);
  EXPECT_TRUE(pointNear(world.position, parent * ePoint3(1, 0, 0)));
  EXPECT_TRUE(pointNear(world.position, {10, -2, 0}));
  EXPECT_EQ(world.scale, 2.0f);
}

TEST(SRP, ComposeMatchesPointsAndMatrices) {
  const ePoint3 p(0.5f, -2, 3);
  for (const eSRP& a : samples)
    for (const eSRP& b : samples) {
      const eSRP ab = a + b;
      EXPECT_TRUE(pointNear(ab * p, b * (a * p), 1e-4f));
      // Following a by b is the matrix product M(b) * M(a).
      EXPECT_TRUE(matrixNear(ab.toMatrix4(), b.toMatrix4() * a.toMatrix4(), 1e-4f));
    }
}

TEST(SRP, InverseUndoes) {
  const ePoint3 p(0.5f, -2, 3);
  for (const eSRP& t : samples) {
    const eSRP inv = t.inverse();
    for (const eSRP& r : {t + inv, inv + t, t - t}) {
      EXPECT_TRUE(pointNear(r.position, {0, 0, 0}, 1e-5f)) << r.position;
      EXPECT_FLOAT_EQ(r.scale, 1.0f);
      EXPECT_TRUE(sameRotation(r.rotation, eQuat::identityQuat));
    }
    EXPECT_TRUE(pointNear(inv * (t * p), p, 1e-5f));
    // The inverse matrix: from the SRP's own formulas, of inverse(), and of the matrix.
    const eMatrix4 m = t.toInverseMatrix4();
    EXPECT_TRUE(matrixNear(m, inv.toMatrix4(), 1e-5f));
    EXPECT_TRUE(matrixNear(m, t.toMatrix4().getInverse(), 1e-5f));
  }
  // Relative transform: a expressed relative to b, then put back under b, is a.
  const eSRP rel = samples[0] - samples[1];
  const eSRP back = rel + samples[1];
  EXPECT_TRUE(pointNear(back.position, samples[0].position, 1e-5f));
  EXPECT_TRUE(sameRotation(back.rotation, samples[0].rotation));
}

TEST(SRP, MatrixMapsPointsAsTheSRP) {
  const ePoint3 p(0.5f, -2, 3);
  for (const eSRP& t : samples) {
    const eMatrix4 m = t.toMatrix4();
    EXPECT_TRUE(pointNear(m.xform43(p), t * p, 1e-5f));
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[12], t.position.x);
  }
  // Unit scale: exactly the quaternion's matrix plus the translation.
  const eSRP r(samples[1].rotation, {1, 2, 3}, 1);
  eMatrix4 want(r.rotation);
  want[12] = 1, want[13] = 2, want[14] = 3;
  EXPECT_TRUE(matrixNear(r.toMatrix4(), want, 0));
}

TEST(SRP, IsIdentity) {
  struct Case {
    const char* what;
    eSRP t;
    bool identity;
  } cases[] = {
      {"identity", ID, true},
      {"scale off by an ulp", {eQuat::identityQuat, {0, 0, 0}, 1.0000001f}, false},
      {"position on the bound", {eQuat::identityQuat, {0.000001f, 0, 0}, 1}, true},
      {"position beyond", {eQuat::identityQuat, {0, -0.0000011f, 0}, 1}, false},
      {"rotation on the bound", {{0, 0, -0.000001f, 1}, {0, 0, 0}, 1}, true},
      {"rotation beyond", {{0.00001f, 0, 0, 1}, {0, 0, 0}, 1}, false},
      {"half turn", {{0, 0, 0, -1}, {0, 0, 0}, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(eSRP_isIdentity(c.t), c.identity) << c.what;
}

TEST(SRP, EqualityIsExact) {
  const eSRP t = samples[1];
  for (int field = 0; field < 8; ++field) {
    eSRP u = t;
    float* f[] = {&u.rotation.x, &u.rotation.y, &u.rotation.z, &u.rotation.w,
                  &u.position.x, &u.position.y, &u.position.z, &u.scale};
    *f[field] = std::nextafter(*f[field], 100.0f);
    EXPECT_FALSE(u == t) << field;
    EXPECT_TRUE(u != t) << field;
  }
  EXPECT_TRUE(eSRP(t) == t);
}

TEST(SRP, XformSphere) {
  const eSRP t(buildQuat(UP_VEC, 1.5707964f), {10, 0, 0}, -3);
  eSphere s({1, 0, 0}, 2);
  eSRP_xform(t, s, s);  // in place
  EXPECT_EQ(s.radius, 6.0f);
  EXPECT_TRUE(pointNear(s.centre, t * ePoint3(1, 0, 0)));
  // An empty sphere does not stay empty.
  eSRP_xform(t, s, eSphere({0, 0, 0}, -1));
  EXPECT_EQ(s.radius, 3.0f);
}

TEST(SRP, StreamText) {
  std::ostringstream os;
  os << samples[0];
  EXPECT_EQ(os.str(), "xx");
}

}  // namespace
