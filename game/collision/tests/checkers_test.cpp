#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/collision/eCylNode.h"
#include "foundation/tests/deathTest.h"
#include "game/collision/eGroundTest.h"
#include "game/collision/checkers.h"
#include "game/base/physicsMath.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;
using P = ePhysicProp;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A scene with an asking actor whose box spans +-1000: every collider placed
// in it joins the asker's overlap list.
struct Probes : testing::Test {
  eRef<eScene> scene = new eScene;
  eRef<Actor> asker = new Actor;
  eALBox* box = new eALBox(asker, eBox3({-1000, -1000, -1000}, {1000, 1000, 1000}));

  eTransform* place(const ePoint3& p = {0, 0, 0}) { return collider(scene, p, {-500, -500, -500}, {500, 500, 500}); }
  // A square floor of half size 100 at height z in a collider of its own.
  eTriMesh* floorAt(float z, u32 type = P::NORMAL, eTransform* t = nullptr) {
    return mesh(t ? t : place(), flat(-100, -100, 100, 100, z), surface(type));
  }
  // A ceiling-facing floor (normal down) at height z.
  eTriMesh* roofAt(float z, u32 type = P::NORMAL) { return mesh(place(), flat(-100, -100, 100, 100, z, true), surface(type)); }
  template <class Trace>
  void run(Trace& t, const ePoint3& p, float ref) {
    t.reset();
    t.setPtFromToRef(p, -2500, 600, ref);
    t.iterateColliders(box);
  }
};

TEST_F(Probes, VerticalTraceOverStackedFloors) {
  floorAt(0, P::NORMAL);
  floorAt(50, P::ICE);
  roofAt(100, P::CLIMB);
  const struct {
    float ref;
    s32 ground, ceil;  // types, -1 none
    float groundZ, ceilZ;
  } cases[] = {
      {70, P::ICE, P::CLIMB, 50, 100},
      {50, P::ICE, P::CLIMB, 50, 100},  // at or below the reference is ground
      {49.9f, P::NORMAL, P::ICE, 0, 50},
      {200, P::CLIMB, -1, 100, 600},   // no ceiling: the top end
      {-10, -1, P::NORMAL, -2500, 0},  // no ground: the bottom end
  };
  for (const auto& c : cases) {
    eVerticalTrace t;
    run(t, {5, 5, 0}, c.ref);
    EXPECT_EQ(t.groundType, c.ground) << c.ref;
    EXPECT_EQ(t.ceilType, c.ceil) << c.ref;
    EXPECT_EQ(t.isGround(), c.ground != -1) << c.ref;
    EXPECT_EQ(t.isCeil(), c.ceil != -1) << c.ref;
    EXPECT_FLOAT_EQ(t.getGroundPoint().z, c.groundZ) << c.ref;
    EXPECT_FLOAT_EQ(t.getCeilPoint().z, c.ceilZ) << c.ref;
    EXPECT_FLOAT_EQ(t.getGroundPoint().x, 5.0f) << c.ref;
    EXPECT_EQ(t.getIsGroundTriMesh(), c.ground != -1) << c.ref;
    EXPECT_EQ(t.getGroundGeo() != nullptr, c.ground != -1) << c.ref;
  }
  // Normals as the triangles are wound, whatever the segment's direction.
  eVerticalTrace t;
  run(t, {5, 5, 0}, 70);
  EXPECT_EQ(t.groundNormal, ePoint3(0, 0, 1));
  EXPECT_EQ(t.ceilNormal, ePoint3(0, 0, -1));
  EXPECT_TRUE(t.collectAll);
}

TEST_F(Probes, TiesKeepTheFirstOffered) {
  eTransform* t = place();
  floorAt(10, P::ICE, t);
  floorAt(10, P::CLIMB, t);
  eVerticalTrace v;
  run(v, {0, 0, 0}, 70);
  EXPECT_EQ(v.groundType, s32(P::ICE));
}

TEST_F(Probes, WaterAndHurtGroundSkipped) {
  floorAt(0, P::NORMAL);
  floorAt(60, P::GIRAFFE_WATER);
  floorAt(30, P::HURT_GROUND);
  const struct {
    bool skipWater, skipHurt;
    float ref;
    s32 ground, ceil;
  } cases[] = {
      {false, false, 70, s32(P::GIRAFFE_WATER), -1},
      {true, false, 70, s32(P::HURT_GROUND), -1},
      {true, true, 70, s32(P::NORMAL), -1},
      {true, true, 40, s32(P::NORMAL), s32(P::GIRAFFE_WATER)},  // still a ceiling
  };
  for (const auto& c : cases) {
    eVerticalTrace t;
    t.skipWaterGround = c.skipWater;
    t.skipHurtGround = c.skipHurt;
    run(t, {0, 0, 0}, c.ref);
    EXPECT_EQ(t.groundType, c.ground) << c.skipWater << c.skipHurt << c.ref;
    EXPECT_EQ(t.ceilType, c.ceil) << c.skipWater << c.skipHurt << c.ref;
  }
}

TEST_F(Probes, HeroTraceIsBlindToHurtNoResponse) {
  floorAt(0, P::NORMAL);
  floorAt(50, P::HURT_NO_RESPONSE);
  roofAt(100, P::HURT_NO_RESPONSE);
  eVerticalTrace plain;
  run(plain, {0, 0, 0}, 70);
  EXPECT_EQ(plain.groundType, s32(P::HURT_NO_RESPONSE));
  EXPECT_EQ(plain.ceilType, s32(P::HURT_NO_RESPONSE));
  eHeroVerticalTrace hero;
  run(hero, {0, 0, 0}, 70);
  EXPECT_EQ(hero.groundType, s32(P::NORMAL));
  EXPECT_FALSE(hero.isCeil());
}

TEST_F(Probes, MissesAndWhatIsNotANumber) {
  eVerticalTrace t;
  run(t, {0, 0, 0}, 70);
  EXPECT_FALSE(t.isGround());
  EXPECT_FALSE(t.isCeil());
  EXPECT_EQ(t.getGroundPoint(), ePoint3(0, 0, -2500));
  EXPECT_EQ(t.getCeilPoint(), ePoint3(0, 0, 600));
  floorAt(0);
  run(t, {kNaN, 0, 0}, 70);
  EXPECT_FALSE(t.isGround());
  run(t, {0, 0, 0}, 70);
  EXPECT_TRUE(t.isGround());  // the same probe, used again after reset
}

// A mesh in world space uses the vertical box test, a placed one the
// general one; both find the same floors. Cylinder hits carry no triangle.
TEST_F(Probes, WorldSpaceMeshesCylindersAndTheCollidersOffered) {
  eTransform* world = place();
  mesh(world, flat(-100, -100, 100, 100, 10), surface(P::ICE));
  eTransform* moved = place({300, 0, 0});
  mesh(moved, flat(-100, -100, 100, 100, 20), surface(P::CLIMB));
  new eCylNode("pillar", place({-300, 0, 0}), 10, 40);

  const struct {
    ePoint3 p;
    float ref;
    s32 ground;
    float z;
    bool mesh;
  } cases[] = {
      {{0, 0, 0}, 70, s32(P::ICE), 10, true},
      {{300, 0, 0}, 70, s32(P::CLIMB), 20, true},
      {{0, 0, 0}, 10, s32(P::ICE), 10, true},  // the reference on the floor
      {{-300, 0, 0}, 70, 0, 40, false},        // the cylinder's top cap, no material
  };
  for (const auto& c : cases) {
    eVerticalTrace t;
    run(t, c.p, c.ref);
    EXPECT_EQ(t.groundType, c.ground) << c.p.x << " " << c.ref;
    EXPECT_FLOAT_EQ(t.getGroundPoint().z, c.z) << c.p.x;
    EXPECT_EQ(t.getIsGroundTriMesh(), c.mesh) << c.p.x;
  }

  // The world-space box test of a vertical segment from z = 0 to 10 at
  // (5, 5): touching counts.
  const struct {
    eABB node;
    bool meets;
  } boxes[] = {
      {{{0, 0, 0}, 0, {10, 10, 10}, 0}, true},
      {{{6, 0, 0}, 0, {10, 10, 10}, 0}, false},
      {{{0, 0, 10}, 0, {10, 10, 20}, 0}, true},
      {{{0, 0, 10.5f}, 0, {10, 10, 20}, 0}, false},
      {{{0, 0, -9}, 0, {10, 10, -0.5f}, 0}, false},
      {{{5, 5, -5}, 0, {5, 5, 0}, 0}, true},
  };
  for (const auto& b : boxes) {
    eVerticalTrace v;
    v.worldSpaceMesh = true;
    v.setPtFromToRef({5, 5, 0}, 0, 10, 5);
    EXPECT_EQ(v.isectABBox(b.node), b.meets) << b.node.min.x << " " << b.node.min.z << " " << b.node.max.z;
  }

  // A free-direction trace along a slanted segment.
  eFreeDirTrace slant;
  slant.setBegin({-50, 0, 100});
  slant.setEnd({50, 0, -100});
  slant.setMinCeilValue(50);
  slant.setMaxGroundValue(50);
  slant.iterateColliders(box);
  EXPECT_EQ(slant.groundType, s32(P::ICE));
  EXPECT_FLOAT_EQ(slant.getGroundPoint().x, -5.0f);

  // A collider whose box lies between the limits is not offered at all.
  eTransform* between = collider(scene, {600, 0, 0}, {-100, -100, 55}, {100, 100, 65});
  mesh(between, flat(500, -100, 700, 100, 0), surface(P::SWAMP_FLOOR));
  eVerticalTrace culled;
  culled.setPtFromToRef({600, 0, 0}, -100, 200, 60);
  culled.maxGroundValue = 50;
  culled.minCeilValue = 70;
  culled.iterateColliders(box);
  EXPECT_FALSE(culled.isGround());
}

TEST_F(Probes, CheckGroundTakesTheHighestSolidSurface) {
  floorAt(0, P::NORMAL);
  floorAt(40, P::ICE);
  floorAt(80, P::KILL_WATER);
  const struct {
    float from, to;
    bool found;
    float z;
  } cases[] = {{200, -200, true, 40}, {30, -200, true, 0}, {200, 60, false, 0}, {-10, -200, false, 0}};
  for (const auto& c : cases) {
    eCheckGround g;
    g.start = {0, 0, c.from};
    g.end = {0, 0, c.to};
    g.collectAll = 1;
    g.iterateColliders(box);
    EXPECT_EQ(g.found, c.found) << c.from << " " << c.to;
    if (c.found) {
      EXPECT_FLOAT_EQ(g.point.z, c.z) << c.from;
      EXPECT_EQ(g.normal, ePoint3(0, 0, 1));
    }
  }
}

TEST_F(Probes, ClimbWallChecker) {
  // A NORMAL wall face at x = 100 in front of a CLIMB wall face at x = 200,
  // both facing -x; a wall without material at x = 50; a floor.
  mesh(place(), levelKit::box({100, -50, 0}, {120, 50, 200}), surface(P::NORMAL));
  mesh(place(), levelKit::box({200, -50, 0}, {220, 50, 200}), surface(P::CLIMB));
  eTriMesh* bare = mesh(place(), levelKit::box({50, -50, 0}, {60, 50, 200}), nullptr);
  bare->setMaterial(nullptr);
  const struct {
    bool climbOnly;
    float wallX;
  } cases[] = {{false, 100}, {true, 200}};
  for (const auto& c : cases) {
    eClimbWallChecker w;
    w.climbOnly = c.climbOnly;
    w.collectAll = 1;
    for (eNode* n : box->getOverlaps()) w.trace(n, {0, 0, 100}, {300, 0, 100});
    ASSERT_TRUE(w.found) << c.climbOnly;
    EXPECT_FLOAT_EQ(w.wallPoint.x, c.wallX) << c.climbOnly;
    // Its forward axis points into the wall.
    const ePoint3 forward = w.wallRotation * ePoint3(0, -1, 0);
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f) << c.climbOnly;
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << c.climbOnly;
  }
  // A flat surface sets the point, not the rotation.
  mesh(place(), flat(-100, -100, 100, 100, 10), surface(P::CLIMB));
  eClimbWallChecker down;
  down.climbOnly = true;
  down.wallRotation = eQuat(0, 0, 1, 0);
  for (eNode* n : box->getOverlaps()) down.trace(n, {0, 0, 100}, {0, 0, -100});
  EXPECT_TRUE(down.found);
  EXPECT_FLOAT_EQ(down.wallPoint.z, 10.0f);
  EXPECT_EQ(down.wallRotation.z, 1.0f);
}

TEST_F(Probes, EdgeDetection) {
  // The character at the origin facing -y; the detection centre 50 ahead and
  // 100 up. Edges lie across the forward line at y = -50, z = 100.
  const struct {
    const char* name;
    std::vector<ePoint3> points;  // in the edge node's space, placed at (0, 0, 0)
    float maxDist;
    bool found;
    ePoint3 v0;
  } cases[] = {
      {"-10 to 10", {{-10, -50, 100}, {10, -50, 100}}, 100, true, {-10, -50, 100}},
      {"reversed: origin kept to the left", {{10, -50, 100}, {-10, -50, 100}}, 100, true, {-10, -50, 100}},
      {"-9 to 50", {{-9, -50, 100}, {50, -50, 100}}, 100, false, {}},
      {"farther than maxDist", {{-20, -200, 100}, {20, -200, 100}}, 100, false, {}},
      {"along the forward line", {{0, -20, 100}, {0, -80, 100}}, 100, false, {}},
      {"first, not nearest", {{-20, -100, 100}, {20, -100, 100}, {-20, -50, 100}, {20, -50, 100}}, 100, true,
       {-20, -100, 100}},
      {"zero length", {{-20, -50, 100}, {-20, -50, 100}}, 100, false, {}},
  };
  for (const auto& c : cases) {
    eRef<eScene> s = new eScene;
    eRef<Actor> a = new Actor;
    eALBox* b = new eALBox(a, eBox3({-1000, -1000, -1000}, {1000, 1000, 1000}));
    eTransform* t = collider(s, {0, 0, 0}, {-500, -500, -500}, {500, 500, 500});
    mesh(t, flat(-100, -100, 100, 100, 0), surface(P::NORMAL));  // meshes are not searched
    edges(t, c.points);
    eEdgeIsectAction e;
    e.maxDist = c.maxDist;
    e.origin = {0, 0, 0};
    e.localOffset = {0, -50, 100};
    e.iterateColliders(b);
    EXPECT_EQ(e.found, c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(e.edgeV0, c.v0) << c.name;
    EXPECT_EQ(e.edgeNormal, ePoint3(0, 1, 0)) << c.name;
    EXPECT_EQ(e.edgePoint.x, 0.0f) << c.name;
  }
}

// A turned character on a placed edge node: the crossing comes back in the
// node's space and the normal in world space.
TEST_F(Probes, EdgeFromATurnedCharacterOnAPlacedNode) {
  // Turned by 90 degrees the character faces -x; 80 ahead of it, at world
  // x = 900, runs an edge along y.
  eTransform* t = place({1000, 0, 0});
  eGeoEdge* node = edges(t, {{-100, -20, 0}, {-100, 20, 0}});
  eEdgeIsectAction e;
  e.maxDist = 100;
  e.origin = {1000, 0, 0};
  e.rotation = quantizedYaw(90);
  e.localOffset = {0, -80, 0};
  e.iterateColliders(box);
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.edgeGeo, node);
  EXPECT_NEAR(e.edgePoint.x, -100.0f, 1e-3f);
  EXPECT_NEAR(e.edgePoint.y, 0.0f, 1e-3f);
  EXPECT_NEAR(e.edgeNormal.x, 1.0f, 1e-5f);
  EXPECT_EQ(e.edgeV0, ePoint3(-100, 20, 0));  // the origin lies left of v0 -> v1

  eEdgeIsectAction lost;
  lost.maxDist = 100;
  lost.origin = {kNaN, 0, 0};
  lost.localOffset = {0, -80, 0};
  lost.iterateColliders(box);
  EXPECT_FALSE(lost.found);
}

TEST_F(Probes, FindFloor) {
  floorAt(0, P::NORMAL);
  floorAt(20, P::GIRAFFE_WATER);
  ePoint3 out;
  EXPECT_TRUE(eGroundTest::findFloor(out, {5, 5, 30}, 50, asker, 0));
  EXPECT_EQ(out, ePoint3(5, 5, 0));
  EXPECT_FALSE(eGroundTest::findFloor(out, {500, 5, 30}, 50, asker, 0));
  EXPECT_EQ(out, ePoint3(500, 5, 30));  // the point's own height, not the start's
}

TEST(ProbesDeathTest, GroundTestNeedsABox) {
  eRef<eScene> scene = new eScene;
  eRef<Actor> a = new Actor;
  a->setName("walker");
  EXPECT_EXIT((consoleToStderr(), eGroundTest::checkALBox(a.get())), testing::ExitedWithCode(1),
              "eGroundTest needs eALBox.\nactor: '.*walker'");
}

}  // namespace
