#include <gtest/gtest.h>

#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/collision/tests/isectKit.h"

using namespace isectKit;

namespace {

// A collect-all cylinder query that keeps its contact points.
struct Contacts : eCylinderIsectAction {
  int hit(const ePoint3& p, eGeometry* g, int t, ePlane& plane) override {
    points.push_back(p);
    return eCylinderIsectAction::hit(p, g, t, plane);
  }
  using eCylinderIsectAction::hit;
  std::vector<ePoint3> points;
};

struct CylinderQuery : ::testing::Test, World {
  Contacts q;
  CylinderQuery() {
    q.radius = 1.0f;
    q.height = 2.0f;  // spans z = -1 .. 1 around the origin
  }
  // The triangles as the only collider.
  bool touches(const std::vector<Tri>& tris) {
    if (current) current->detach();
    current = collider();
    mesh(current, tris);
    q.points.clear();
    return q.iterateColliders(box);
  }
  eTransform* current = nullptr;
};

// A triangle far larger than the cylinder, level at z: all its corners lie
// outside the cylinder.
std::vector<Tri> level(float z) { return {{{-20, -20, z}, {20, -20, z}, {0, 20, z}}}; }

TEST_F(CylinderQuery, TopFaceThroughTheAxisProbe) {
  EXPECT_TRUE(touches(level(1.0f)));
  ASSERT_EQ(q.points.size(), 1u);
  EXPECT_EQ(q.points[0], ePoint3(0, 0, 1));
  // 0.005 higher every corner lies above the top: no tolerance applies.
  EXPECT_FALSE(touches(level(1.005f)));
  // A floor under the centre inside the slab.
  EXPECT_TRUE(touches(level(-0.5f)));
  EXPECT_FALSE(touches(level(-1.02f)));
}

TEST_F(CylinderQuery, WallsThroughTheClippedEdges) {
  // A vertical wall in the plane x = d, reaching far above and below.
  const auto wall = [](float d) { return std::vector<Tri>{{{d, -5, -5}, {d, 5, -5}, {d, 0, 5}}}; };
  EXPECT_TRUE(touches(wall(0.5f)));
  EXPECT_GE(q.points.size(), 2u);
  for (const ePoint3& p : q.points) {
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_LE(p.x * p.x + p.y * p.y, 1.0201f);
  }
  EXPECT_TRUE(touches(wall(0.999f)));
  EXPECT_FALSE(touches(wall(1.02f)));
}

TEST_F(CylinderQuery, SlopesAndCornersInside) {
  // A corner inside the cylinder is a contact by itself.
  EXPECT_TRUE(touches({{{0.2f, 0.2f, 0}, {5, 0, 0}, {0, 5, 0}}}));
  // A slope z = x / 2 - 1 crosses the bottom; 2 lower it passes beneath.
  EXPECT_TRUE(touches({{{-20, -20, -11}, {20, -20, 9}, {0, 20, -1}}}));
  EXPECT_FALSE(touches({{{-20, -20, -13}, {20, -20, 7}, {0, 20, -3}}}));
}

TEST(RollEdge, CrossingsOfTheSide) {
  ePoint3 c1, c2;
  // Along x through the axis: the smaller x first.
  ASSERT_EQ(roll_edge_(c1, c2, {2, 0, 0}, {-2, 0, 0}, 1.0f, 2.0f, false), 2);
  EXPECT_EQ(c1.x, -1.0f);
  EXPECT_EQ(c2.x, 1.0f);
  // A sloped edge: the crossing towards a first.
  ASSERT_EQ(roll_edge_(c1, c2, {2, 2, 0}, {-2, -2, 0}, 1.0f, 2.0f, false), 2);
  EXPECT_GT(c1.x, 0.0f);
  // Outside the slab, unless unchecked; a short edge has none.
  EXPECT_EQ(roll_edge_(c1, c2, {2, 0, 3}, {-2, 0, 3}, 1.0f, 2.0f, false), 0);
  EXPECT_EQ(roll_edge_(c1, c2, {2, 0, 3}, {-2, 0, 3}, 1.0f, 2.0f, true), 2);
  EXPECT_EQ(roll_edge_(c1, c2, {0.5f, 0, 0}, {0.505f, 0.005f, 0}, 1.0f, 2.0f, true), 0);
  // The crossing must lie on the edge.
  EXPECT_EQ(roll_edge_(c1, c2, {2, 0, 0}, {0, 0, 0}, 1.0f, 2.0f, false), 1);
}

TEST(PointOnTriangle, BothWindingsAndEdges) {
  const ePoint3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
  EXPECT_TRUE(point_on_triangle({0.5f, 0.5f, 0}, a, b, c, {0, 0, 1}));
  EXPECT_TRUE(point_on_triangle({0.5f, 0.5f, 0}, a, c, b, {0, 0, -1}));
  EXPECT_TRUE(point_on_triangle({1, 0, 0}, a, b, c, {0, 0, 1}));
  EXPECT_FALSE(point_on_triangle({2, 2, 0}, a, b, c, {0, 0, 1}));
  EXPECT_FALSE(point_on_triangle({0.5f, 0.5f, 0}, a, b, c, {1, 0, 0}));
}

TEST_F(CylinderQuery, ShapeNodesAndGadgets) {
  // The cylinder query takes a sphere node's radius unscaled; the sphere
  // query scales it.
  new eSphNode("s", collider(eSRP(eQuat(0, 0, 0, 1), {2.5f, 0, 0}, 2.0f)), 1.0f);
  EXPECT_FALSE(q.iterateColliders(box));
  eSphereIsectAction s;
  s.radius = 1.0f;
  EXPECT_TRUE(s.iterateColliders(box));

  // Two upright gadgets side by side touch below the sum of the radii.
  EXPECT_EQ(q.isectCylinderShape(1.0f, 2.0f, {1.99f, 0, 0}), 1);
  EXPECT_EQ(q.isectCylinderShape(1.0f, 2.0f, {2.0f, 0, 0}), 0);
  EXPECT_EQ(q.isectSphereShape(0.5f, {0, 0, 1.4f}), 1);
}

}  // namespace
