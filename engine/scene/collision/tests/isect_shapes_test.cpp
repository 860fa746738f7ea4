#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/collision/tests/isectKit.h"
#include "foundation/eGeom.h"

using namespace isectKit;

namespace {

// Counts the contacts the shape tests announce.
struct Counter : eSphereIsectAction {
  int hit(const ePoint3& p, eGeometry* g, int t, ePlane& plane) override {
    ++surfaceHits;
    return eSphereIsectAction::hit(p, g, t, plane);
  }
  int hit(const ePoint3& p) override {
    ++shapeHits;
    return eSphereIsectAction::hit(p);
  }
  int surfaceHits = 0, shapeHits = 0;
};

eSRP upright(const ePoint3& p, float scale = 1.0f) { return eSRP(eQuat(0, 0, 0, 1), p, scale); }

TEST(ShapePairs, StrictAndInclusiveBoundaries) {
  Counter a;
  const struct {
    const char* name;
    bool expect;
    bool (*test)(Counter&);
  } cases[] = {
      {"spheres at r1 + r2", false, [](Counter& a) { return sphere_sphere(a, 1.0f, {0, 0, 0}, 1.0f, {2, 0, 0}); }},
      {"spheres nearer", true, [](Counter& a) { return sphere_sphere(a, 1.0f, {0, 0, 0}, 1.0f, {1.99f, 0, 0}); }},
      {"cylinders at r1 + r2", false,
       [](Counter& a) { return cylinder_cylinder(a, 1.0f, 2.0f, {0, 0, 0}, 1.0f, 2.0f, {2, 0, 0}); }},
      {"cylinders nearer", true,
       [](Counter& a) { return cylinder_cylinder(a, 1.0f, 2.0f, {0, 0, 0}, 1.0f, 2.0f, {1.99f, 0, 0}); }},
      {"sphere on the side", true,
       [](Counter& a) { return cylinder_sphere(a, 1.0f, 2.0f, {0, 0, 0}, 0.5f, {1.5f, 0, 0}); }},
      {"sphere on the cap", true,
       [](Counter& a) { return cylinder_sphere(a, 1.0f, 2.0f, {0, 0, 0}, 0.5f, {0, 0, 1.5f}); }},
      {"sphere over the cap's rim", true,
       [](Counter& a) { return cylinder_sphere(a, 1.0f, 2.0f, {0, 0, 0}, 0.5f, {1.3f, 0, 1.4f}); }},
      {"sphere off the cap", false,
       [](Counter& a) { return cylinder_sphere(a, 1.0f, 2.0f, {0, 0, 0}, 0.5f, {0, 0, 1.51f}); }},
      // Centred at the cap's height: tested as beside the cylinder.
      {"sphere at cap height", true,
       [](Counter& a) { return cylinder_sphere(a, 1.0f, 2.0f, {0, 0, 0}, 0.5f, {1.5f, 0, 1.0f}); }},
      {"oriented cylinder, sphere above", true,
       [](Counter& a) { return ocylinder_sphere(a, upright({0, 0, 0}, 2.0f), 1.0f, 1.0f, {0, 0, 2.9f}, 1.0f); }},
      {"oriented cylinder, sphere beside", false,
       [](Counter& a) { return ocylinder_sphere(a, upright({0, 0, 0}, 2.0f), 1.0f, 1.0f, {4.1f, 0, 1}, 2.0f); }},
  };
  for (const auto& c : cases) {
    const int before = a.shapeHits;
    EXPECT_EQ(c.test(a), c.expect) << c.name;
    EXPECT_EQ(a.shapeHits - before, c.expect ? 1 : 0) << c.name;
  }
}

// Two cylinders side by side, b tilted about x by the angle of the cosine:
// beyond 0.999 they are tested as parallel upright cylinders (an overlap),
// otherwise b's facing line is traced through a, whose contacts the sphere
// query only counts (the answer stays false).
TEST(ShapePairs, ParallelThresholdOfOrientedCylinders) {
  const struct {
    float cosine;
    bool flipped;
    bool expect;
  } cases[] = {{1.0f, false, true}, {0.9995f, false, true}, {1.0f, true, true}, {0.998f, false, false}};
  for (const auto& c : cases) {
    Counter a;
    const float angle = std::acos(c.cosine);
    const eQuat flip = c.flipped ? buildQuat(1, 0, 0, ePI) : eQuat(0, 0, 0, 1);
    const eSRP ta(flip, {0, 0, 0}, 1.0f), tb(flip * buildQuat(1, 0, 0, angle), {1.5f, 0, 0}, 1.0f);
    EXPECT_EQ(ocylinder_ocylinder(a, ta, 1.0f, 2.0f, tb, 1.0f, 2.0f, nullptr), c.expect) << c.cosine;
  }
}

TEST(ShapePairs, TraceCylinderReportsSideAndCaps) {
  Counter a;
  // Across the side at mid-height: two side contacts.
  EXPECT_FALSE(traceCylinder(a, {-3, 0, 1}, {3, 0, 1}, upright({0, 0, 0}), 1.0f, 2.0f, nullptr));
  EXPECT_EQ(a.surfaceHits, 2);
  // Down the axis: both caps. Parallel to a cap plane: never that cap.
  a.surfaceHits = 0;
  traceCylinder(a, {0, 0, 3}, {0, 0, -1}, upright({0, 0, 0}), 1.0f, 2.0f, nullptr);
  EXPECT_EQ(a.surfaceHits, 2);
  a.surfaceHits = 0;
  traceCylinder(a, {0, -0.5f, 2}, {0, 0.5f, 2}, upright({0, 0, 0}), 1.0f, 2.0f, nullptr);
  EXPECT_EQ(a.surfaceHits, 0);
}

TEST(ShapePairs, PlaneHelpers) {
  ePlane p;
  EXPECT_FALSE(ePlane_create(p, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
  EXPECT_EQ(p.d, 0.0f);
  ASSERT_TRUE(ePlane_create(p, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}));
  EXPECT_EQ(p.n, ePoint3(0, 0, 1));
  EXPECT_EQ(p.d, -2.0f);
  ePoint3 tiny(1e-9f, 0, 0);
  EXPECT_FALSE(ePoint3_unify(tiny));
  EXPECT_EQ(tiny.x, 1e-9f);
}

TEST(ShapeNodes, BoundsPassAndCopies) {
  eRef<eCylNode> cyl = new eCylNode("c", nullptr, 1.0f, 2.0f);
  EXPECT_EQ(cyl->getSphBound().centre, ePoint3(0, 0, 1));
  EXPECT_FLOAT_EQ(cyl->getSphBound().radius, std::sqrt(3.0f));
  cyl->radius = 2.0f;  // the sphere follows the size as it is, not an earlier box
  cyl->recomputeSphBound();
  EXPECT_EQ(cyl->getSphBound().centre, ePoint3(0, 0, 1));
  EXPECT_FLOAT_EQ(cyl->getSphBound().radius, 3.0f);
  cyl->radius = 1.0f;
  cyl->recomputeBoxBound();
  EXPECT_EQ(cyl->getBoxBound().min, ePoint3(-1, -1, 0));
  EXPECT_EQ(cyl->getBoxBound().max, ePoint3(1, 1, 2));
  cyl->setMaterial(surface(0));
  EXPECT_EQ(cyl->getFlags() & eNode::kDrawPassField, u32(eNode::kDrawPass3));

  eRef<eSphNode> sph = new eSphNode("s", nullptr, 0.0f);
  EXPECT_EQ(sph->getSphBound().radius, 0.0f);
  sph->recomputeBoxBound();
  EXPECT_EQ(sph->getBoxBound().min, sph->getBoxBound().max);

  cyl->setMaterial(nullptr);  // materials are not archived yet
  const eRef<eCylNode> loaded = dynamic_cast<eCylNode*>(loadFromMemory(saveToMemory(cyl)));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->radius, 1.0f);
  EXPECT_EQ(loaded->height, 2.0f);
  const eRef<eNode> made = static_cast<eNode*>(eSphNode::newObject());
  EXPECT_TRUE(made->hasFlags(eNode::kDrawPass3));
}

}  // namespace
