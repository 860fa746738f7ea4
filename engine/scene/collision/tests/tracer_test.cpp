#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/collision/tests/isectKit.h"

using namespace isectKit;

namespace {

// Keeps the local contact points in the order they were found.
struct Recorder : eTracer {
  Recorder() { collectAll = 1; }
  int hit(const ePoint3& p, eGeometry*, int, ePlane&) override {
    currentHit = 1;
    points.push_back(p);
    return kGoOn;
  }
  using eTracer::hit;
  std::vector<ePoint3> points;
};

struct Tracer : ::testing::Test, World {
  eClosestDistanceTracer tracer{0};
};

TEST_F(Tracer, FreeWayGivesTheFullLength) {
  mesh(collider({0, 0, -5}), floor(0.0f));
  const ePoint3 from(1, 2, 3), to(4, -2, 1);
  EXPECT_EQ(tracer.perform(box, from, to), std::sqrt((to - from).norm()));
  EXPECT_TRUE(tracer.test(box, from, to));
}

TEST_F(Tracer, SurfacesBetweenTheEnds) {
  mesh(collider(), {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}});
  const struct {
    const char* name;
    ePoint3 from, to;
    float distance;  // < 0: nothing hit
  } cases[] = {
      {"through the face", {0.5f, 0.5f, 3}, {0.5f, 0.5f, -1}, 3.0f},
      {"from below", {0.5f, 0.5f, -1}, {0.5f, 0.5f, 3}, 1.0f},
      {"through an edge", {1, 0, 2}, {1, 0, -2}, 2.0f},
      {"through a corner", {0, 0, 2}, {0, 0, -2}, 2.0f},
      {"ending on the plane", {0.5f, 0.5f, 2}, {0.5f, 0.5f, 0}, -1},
      {"beside the triangle", {2, 2, 2}, {2, 2, -2}, -1},
      {"in the plane", {-1, 0.5f, 0}, {3, 0.5f, 0}, -1},
  };
  for (const auto& c : cases) {
    const float length = std::sqrt((c.to - c.from).norm());
    EXPECT_FLOAT_EQ(tracer.perform(box, c.from, c.to), c.distance < 0 ? length : c.distance) << c.name;
    EXPECT_EQ(tracer.test(box, c.from, c.to), c.distance < 0) << c.name;
  }
}

TEST_F(Tracer, WaterIsPassed) {
  mesh(collider(), floor(0.0f), surface(ePhysicProp::GIRAFFE_WATER));
  mesh(collider(), floor(-2.0f), surface(ePhysicProp::ICE));
  EXPECT_FLOAT_EQ(tracer.perform(box, {0.5f, 0.5f, 1}, {0.5f, 0.5f, -5}), 3.0f);
}

TEST_F(Tracer, CylinderSidesFartherFirstNearerKept) {
  // A cylinder node of radius 1, height 4, standing at (5, 0, 0).
  new eCylNode("c", collider({5, 0, 0}), 1.0f, 4.0f);
  Recorder r;
  r.start = {0, 0, 1};
  r.end = {10, 0, 1};
  r.iterateColliders(box);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FLOAT_EQ(r.points[0].x, 1.0f);  // local: the farther side first
  EXPECT_FLOAT_EQ(r.points[1].x, -1.0f);
  EXPECT_FLOAT_EQ(tracer.perform(box, {0, 0, 1}, {10, 0, 1}), 4.0f);
  EXPECT_FLOAT_EQ(tracer.perform(box, {10, 0, 1}, {0, 0, 1}), 4.0f);

  // Parallel to the axis: outside nothing; inside only the caps.
  r.points.clear();
  r.start = {7, 0, -1};
  r.end = {7, 0, 6};
  r.iterateColliders(box);
  EXPECT_TRUE(r.points.empty());
  r.start = {5.5f, 0, -1};
  r.end = {5.5f, 0, 6};
  r.iterateColliders(box);
  EXPECT_EQ(r.points.size(), 2u);
}

TEST_F(Tracer, SpheresAndGadgets) {
  new eSphNode("s", collider({0, 5, 0}), 1.0f);
  EXPECT_FLOAT_EQ(tracer.perform(box, {0, 0, 0}, {0, 10, 0}), 4.0f);
  Recorder r;
  r.start = {0, 0, 0};
  r.end = {10, 0, 0};
  EXPECT_EQ(r.isectSphereShape(1.0f, {5, 0, 0}), 0);
  EXPECT_EQ(r.points.size(), 2u);
  // An upright gadget cylinder is centred on its position.
  r.points.clear();
  r.start = {5, 0, 5};
  r.end = {5, 0, -5};
  r.isectCylinderShape(1.0f, 2.0f, {5, 0, 0});
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FLOAT_EQ(r.points[0].z, 2.0f);  // the top cap, in the cylinder's space
}

// The sphere solves its quadratic for every segment: a short one through a
// small sphere (|D|^2 below 1e-6) meets both sides, the farther first; one
// of no length meets nothing.
TEST_F(Tracer, ShortSegmentsCrossSmallSpheres) {
  struct Case {
    float from, to;
    std::vector<float> xs;
  } cases[] = {
      {-4e-4f, 4e-4f, {1e-4f, -1e-4f}},
      {4e-4f, -4e-4f, {-1e-4f, 1e-4f}},
      {-4e-4f, 0, {-1e-4f}},
      {5e-5f, 5e-5f, {}},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.start = {c.from, 0, 0};
    r.end = {c.to, 0, 0};
    EXPECT_EQ(r.isectSphereShape(1e-4f, {0, 0, 0}), 0);
    ASSERT_EQ(r.points.size(), c.xs.size()) << c.from << " .. " << c.to;
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(r.points[i].x, c.xs[i], 1e-9f) << c.from << " .. " << c.to;
  }
}

TEST_F(Tracer, TraceWalksASubtreeAndCounts) {
  eTransform* t = collider({0, 0, 0});
  mesh(t, floor(0.0f));
  Recorder r;
  r.trace(t, {0.5f, 0.2f, 1}, {0.5f, 0.2f, -1});
  EXPECT_EQ(r.points.size(), 1u);
  EXPECT_EQ(r.traces, 1);
  EXPECT_EQ(r.action(t), 0);                // a transform is no mesh
  EXPECT_EQ(r.action(t->getIthChild(0)), 0);
  EXPECT_EQ(r.objectsTraced, 1);
  r.resetStatistics();
  EXPECT_EQ(r.traces + r.objectsTraced, 0);
}

}  // namespace
