#include <gtest/gtest.h>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/collision/tests/isectKit.h"
#include "foundation/eGeom.h"

using namespace isectKit;

namespace {

// One collider holding the given triangles; the sphere query against it.
struct SphereQuery : ::testing::Test, World {
  eSphereIsectAction q;

  bool touches(const ePoint3& centre, float radius) {
    q.centre = centre;
    q.radius = radius;
    return q.iterateColliders(box);
  }
};

const Tri kFloorTri = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};

TEST_F(SphereQuery, TrianglesWithTheirTolerance) {
  mesh(collider(), {kFloorTri});
  const struct {
    const char* name;
    ePoint3 centre;
    bool expect;
  } cases[] = {
      {"0.005 off the face", {0, 0, 0.505f}, true},
      {"0.02 off the face", {0, 0, 0.52f}, false},
      {"below the face", {0, 0, -0.505f}, true},
      {"off an edge's middle, in tolerance", {0, -1.505f, 0.0f}, true},
      {"off an edge's middle, beyond", {0, -1.52f, 0.0f}, false},
      {"off a corner, in tolerance", {-1.3f, -1.3f, 0.0f}, true},
      {"off a corner, beyond", {-1.4f, -1.4f, 0.0f}, false},
  };
  // Radius 0.5, grown by 0.01; the corner (-1, -1) lies 0.42 from (-1.3, -1.3)
  // and 0.57 from (-1.4, -1.4).
  for (const auto& c : cases) EXPECT_EQ(touches(c.centre, 0.5f), c.expect) << c.name;
}

TEST_F(SphereQuery, DegenerateTrianglesAreNeverTouched) {
  mesh(collider(), {{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{5, 5, 0}, {6, 5, 0}, {5, 5, 0}}});
  EXPECT_FALSE(touches({0.5f, 0, 0}, 1.0f));
  EXPECT_FALSE(touches({5.5f, 5, 0}, 1.0f));
}

TEST_F(SphereQuery, TrianglesOfPlacedMeshes) {
  // Rotated a quarter turn about x and scaled 2: the floor triangle stands in
  // the x-z plane, reaching z = -2 .. 2.
  mesh(collider(eSRP(buildQuat(1, 0, 0, ePI / 2), {10, 0, 0}, 2.0f)), {kFloorTri});
  EXPECT_TRUE(touches({10, 0.3f, 0}, 0.3f));
  EXPECT_FALSE(touches({10, 0.35f, 0}, 0.3f));
}

TEST_F(SphereQuery, ShapeNodes) {
  // A sphere node under a scale of -2 counts with twice its radius.
  new eSphNode("s", collider(eSRP(eQuat(0, 0, 0, 1), {0, 0, 0}, -2.0f)), 1.0f);
  EXPECT_TRUE(touches({2.9f, 0, 0}, 1.0f));
  EXPECT_FALSE(touches({3.0f, 0, 0}, 1.0f));
  // A cylinder node standing on its origin, 2 high, radius 1.
  new eCylNode("c", collider(eSRP(eQuat(0, 0, 0, 1), {10, 0, 0}, 1.0f)), 1.0f, 2.0f);
  EXPECT_TRUE(touches({10, 0, 2.4f}, 0.5f));
  EXPECT_FALSE(touches({10, 0, 2.6f}, 0.5f));
  EXPECT_TRUE(touches({11.4f, 0, 1.0f}, 0.5f));
}

TEST_F(SphereQuery, CollisionGadgetShapes) {
  q.centre = {0, 0, 0};
  q.radius = 1.0f;
  EXPECT_EQ(q.isectSphereShape(1.0f, {1.9f, 0, 0}), 1);
  EXPECT_EQ(q.isectSphereShape(1.0f, {2.0f, 0, 0}), 0);
  EXPECT_EQ(q.isectCylinderShape(1.0f, 2.0f, {0, 0, 1.9f}), 1);
  EXPECT_EQ(q.isectCylinderShape(1.0f, 2.0f, {0, 0, 2.1f}), 0);
  q.collectAll = 1;
  EXPECT_EQ(q.isectCylinderShape(1.0f, 2.0f, {0, 0, 1.9f}), 0);
  EXPECT_TRUE(q.currentHit);
}

}  // namespace
