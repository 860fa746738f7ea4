// The hero intersection action on one-triangle fixtures: the traced bands,
// the ground and ceiling responses, wall edges from triangles, cylinders,
// spheres and collision gadgets, the edge store and the wall response.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eSphNode.h"
#include "game/combat/eEnemyKiller.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/collision/zEzadoVE.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/eCollision.h"

using namespace levelKit;
using P = ePhysicProp;

namespace {

void expectNear(const ePoint3& got, const ePoint3& want, const std::string& what, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

// An actor that keeps the names of the messages it is sent.
struct Listener : Actor {
  int vhandler(eMsg* m) override {
    heard.emplace_back(*m->getName());
    if (eRefMsg* r = dynamic_cast<eRefMsg*>(m))
      if (eFloatTriple* t = dynamic_cast<eFloatTriple*>(r->getParam())) point = ePoint3(t->x, t->y, t->z);
    return Actor::vhandler(m);
  }
  int count(const char* name) const {
    int n = 0;
    for (const std::string& s : heard) n += s == name;
    return n;
  }
  std::vector<std::string> heard;
  ePoint3 point{0, 0, 0};
};

// A cylinder node that counts the "destroy" requests it gets.
struct Target : eCylNode {
  using eCylNode::eCylNode;
  int vhandler(eMsg* m) override {
    destroys += m->equals("destroy");
    return eCylNode::vhandler(m);
  }
  int destroys = 0;
};

// A scene around the origin, a hero listener with a box over +-1000, the
// default shape and an action bound to them.
struct Sweep : testing::Test {
  eRef<eScene> scene;
  eRef<Listener> hero;
  eALBox* box = nullptr;
  eTransform* world = nullptr;
  eRef<eHShape> shape = new eHShape;
  zEzadoVE ia;

  Sweep() {
    heroKit::editShape(shape);
    fresh();
  }
  // A new empty scene and hero.
  void fresh() {
    scene = new eScene;
    world = collider(scene, {0, 0, 0}, {-500, -500, -500}, {500, 500, 500});
    hero = new Listener;
    box = new eALBox(hero, eBox3({-1000, -1000, -1000}, {1000, 1000, 1000}));
    ia.setShape(shape, -100, 200);
    ia.setNotifier(hero);
    ia.setWaterDetect(0, 110);
  }

  eTriMesh* tri(const ePoint3& a, const ePoint3& b, const ePoint3& c, u32 type = P::NORMAL) {
    return mesh(world, {{a, b, c}}, surface(type));
  }
  // A level triangle at z around the vertical line, facing up or down.
  eTriMesh* level(float z, u32 type = P::NORMAL, bool down = false) {
    return mesh(world, face({{-300, -300, z}, {300, -300, z}, {0, 300, z}}, {0, 0, down ? z + 1 : z - 1}),
                surface(type));
  }
  // A vertical wall d from the axis across the diagonal x = y, from z -300
  // to 300, facing the origin.
  eTriMesh* wall(float d, u32 type = P::NORMAL) {
    const ePoint3 c = ePoint3(1, 1, 0).normalize() * d, t = ePoint3(1, -1, 0).normalize() * 300;
    return mesh(world, face({c + t + ePoint3(0, 0, -300), c - t + ePoint3(0, 0, -300), c + ePoint3(0, 0, 300)}, {0, 0, 0}),
                surface(type));
  }
  void sweep(const ePoint3& p = {0, 0, 0}) {
    ia.setPosition(p);
    ia.collectAll = 1;
    ia.beginIsect();
    ia.iterateColliders(box);
    ia.closeIsect(0);
  }
  // The offered edges merged and the wall response computed from start.
  ePoint3 wallResponse(const std::vector<eEdge>& edges, ePoint3 start = {0, 0, 0}) {
    ia.setPosition({0, 0, 0});
    ia.beginIsect();
    for (eEdge e : edges) ia.addEdge(e);
    ia.closeIsect(0);
    ia.computeWallResponse({0, 0, 0}, start);
    return ia.getResponse();
  }
};

TEST_F(Sweep, NothingHitLeavesEmptyResults) {
  sweep();
  EXPECT_EQ(ia.getGroundType(), -1);
  EXPECT_EQ(ia.getCeilType(), -1);
  expectNear(ia.getGroundNormal(), {0, 0, 1}, "normal");
  EXPECT_EQ(ia.getEdgeCount(), 0);
  const float step = 0;
  ia.computeGroundResponse({0, 0, 0}, step, 0, 0);
  ia.computeCeilResponse({0, 0, 0});
  EXPECT_EQ(ia.computeWallResponse({0, 0, 0}, {0, 0, 0}), 0.0f);
  expectNear(ia.getGroundResponse() + ia.getCeilResponse() + ia.getResponse(), {0, 0, 0}, "responses");
  EXPECT_FALSE(ia.isCollision());
}

// Level surfaces above and below the position and what the bands make of them.
TEST_F(Sweep, TracedPointsFallIntoBands) {
  struct Surface {
    float z;
    u32 type;
    bool down;
  };
  struct Case {
    const char* what;
    std::vector<Surface> surfaces;
    bool skipWater;
    int groundKind;
    float groundZ;
    int midKind;
    int ceilFound;
    float ceilZ;
    bool contact;  // traced points alone are no contact; water and HURT_NO_RESPONSE are
  };
  const Case cases[] = {
      {"floors -20 and +10", {{-20, P::NORMAL, false}, {10, P::NORMAL, false}}, true, 1, 10, 0, 0, 0, false},
      {"ceilings 70 and 90", {{70, P::NORMAL, true}, {90, P::NORMAL, true}}, true, 0, 0, 0, 1, 70, false},
      {"30 is ground", {{30, P::NORMAL, false}}, true, 1, 30, 0, 0, 0, false},
      {"45 is middle", {{45, P::NORMAL, false}}, true, 0, 0, 1, 0, 0, false},
      {"60 is ceiling", {{60, P::NORMAL, true}}, true, 0, 0, 0, 1, 60, false},
      {"HURT_NO_RESPONSE ground", {{0, P::HURT_NO_RESPONSE, false}}, true, 0, 0, 0, 0, 0, false},
      {"HURT_NO_RESPONSE middle touches", {{45, P::HURT_NO_RESPONSE, false}}, true, 0, 0, 0, 0, 0, true},
      {"HURT_NO_RESPONSE ceiling", {{70, P::HURT_NO_RESPONSE, true}}, true, 0, 0, 0, 0, 0, false},
      {"KILL_WATER with skipWater", {{-10, P::KILL_WATER, false}}, true, 0, 0, 0, 0, 0, false},
      {"KILL_WATER without skipWater", {{-10, P::KILL_WATER, false}}, false, 1, -10, 0, 0, 0, false},
      {"GIRAFFE_WATER in the water band", {{20, P::GIRAFFE_WATER, false}}, false, 0, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    fresh();
    for (const Surface& s : c.surfaces) level(s.z, s.type, s.down);
    ia.skipWater = c.skipWater;
    sweep();
    EXPECT_EQ(ia.groundKind, c.groundKind) << c.what;
    if (c.groundKind) EXPECT_NEAR(ia.groundPoint.z, c.groundZ, 1e-4f) << c.what;
    EXPECT_EQ(ia.midKind, c.midKind) << c.what;
    EXPECT_EQ(ia.ceilFound, c.ceilFound) << c.what;
    if (c.ceilFound) EXPECT_NEAR(ia.ceilPoint.z, c.ceilZ, 1e-4f) << c.what;
    EXPECT_EQ(ia.isCollision(), c.contact) << c.what;
  }
}

TEST_F(Sweep, SlopeLimitDependsOnSwamp) {
  // A plane through the origin with normal (0.6, 0, 0.8).
  for (u32 type : {u32(P::NORMAL), u32(P::SWAMP_FLOOR)}) {
    fresh();
    mesh(world, face({{-100, -100, 75}, {100, -100, -75}, {0, 100, 0}}, {0, 0, -10}), surface(type));
    sweep();
    EXPECT_EQ(ia.groundKind, type == P::NORMAL ? 2 : 1);
    expectNear(ia.getGroundNormal(), {0.6f, 0, 0.8f}, "normal");
    if (type == P::NORMAL) {
      const float step = -2;  // falling 2 this substep
      ia.computeGroundResponse({0, 0, 0}, step, -1, 0.1f);
      expectNear(ia.getGroundResponse(), {1.6f, 0, -1.2f}, "slide");
      EXPECT_EQ(ia.getGroundType(), -5);
    }
  }
}

TEST_F(Sweep, GroundResponses) {
  eTriMesh* floor = level(-5);
  struct Case {
    bool snapDown;
    int direction;
    float snap;
    float dz;
    s32 type;
  };
  const Case cases[] = {
      {true, 0, 0, -5, P::NORMAL},
      {false, 0, 0, 0, P::NORMAL},
      {true, -1, 0.1f, 0, -1},  // falling: out of reach
      {true, -1, 10, -5, P::NORMAL},
  };
  for (const Case& c : cases) {
    ia.snapDown = c.snapDown;
    sweep();
    const float step = 0;
    ia.computeGroundResponse({0, 0, 0}, step, c.direction, c.snap);
    expectNear(ia.getGroundResponse(), {0, 0, c.dz}, "ground");
    EXPECT_EQ(ia.getGroundType(), c.type);
    EXPECT_EQ(ia.getGroundOwner(), c.type == -1 ? nullptr : floor);
  }
}

TEST_F(Sweep, CeilingAboveGivesNegativeResponse) {
  level(100, P::NORMAL, true);
  sweep();
  ia.computeCeilResponse({0, 0, 0});
  expectNear(ia.getCeilResponse(), {0, 0, -15}, "ceiling");
  ePoint3 at;
  EXPECT_TRUE(ia.getCeilPoint(at));
  EXPECT_EQ(at.z, 100.0f);
}

TEST_F(Sweep, CylinderSliceMeetsWallsWithinReach) {
  for (float x : {33.0f, 36.0f}) {
    fresh();
    wall(x);
    sweep();
    EXPECT_EQ(ia.getEdgeCount() > 0, x == 33.0f) << x;
    for (int i = 0; i < ia.getEdgeCount(); ++i) {
      EXPECT_EQ(zEzadoVE::edge(i).flags, eEdge::kValid | eEdge::kCylinder);
      EXPECT_EQ(zEzadoVE::edge(i).radius, 30.0f);
    }
  }
}

// A wall square to x is tested while its own box (no margin) overlaps the
// shape's box, which reaches x = 32.
TEST_F(Sweep, AWallBeyondTheShapesBoxIsNotTested) {
  for (float x : {31.5f, 32.5f}) {
    fresh();
    tri({x, -300, -300}, {x, 300, -300}, {x, 0, 300});
    sweep();
    EXPECT_EQ(ia.getEdgeCount() > 0, x < 32.0f) << x;
  }
}

// Clipped edges by their slope: rising 3 over a run of 10 counts only
// without flatEdgesOnly, rising 10 over 4 never.
TEST_F(Sweep, SteepClippedEdgesAreSkipped) {
  tri({20, -5, 60}, {20, 5, 63}, {20, 0, 80});
  sweep();
  EXPECT_EQ(ia.getEdgeCount(), 0);
  ia.flatEdgesOnly = false;
  sweep();
  EXPECT_EQ(ia.getEdgeCount(), 1);

  fresh();
  tri({20, -2, 60}, {20, 2, 70}, {20, 0, 40.5f});
  sweep();
  EXPECT_EQ(ia.getEdgeCount(), 0);
}

TEST_F(Sweep, HurtingWallsTellTheDirection) {
  struct Case {
    u32 type;
    bool skipWater;
    bool edges;
    int messages;
  };
  const Case cases[] = {
      {P::NORMAL, true, true, 0},
      {P::HURT_LAVA, true, false, 1},
      {P::HURT_OBJECT, true, true, 1},
      {P::KILL_WATER, true, true, 1},
      {P::KILL_WATER, false, false, 1},
  };
  for (const Case& c : cases) {
    fresh();
    ia.skipWater = c.skipWater;
    wall(33, c.type);
    sweep();
    EXPECT_EQ(ia.getEdgeCount() > 0, c.edges) << std::hex << c.type;
    EXPECT_EQ(hero->count("decrease_energy_position") > 0, c.messages > 0) << std::hex << c.type;
    if (c.messages) expectNear(hero->point, ePoint3(1, 1, 0).normalize() * 33, "contact point");
    EXPECT_TRUE(ia.materials.ifTouchMaterial(c.type));
  }
}

TEST_F(Sweep, EdgeTablesOverflow) {
  // 33 short flat edges for the cylinder slice: the last one is dropped.
  for (int i = 0; i < 33; ++i) {
    const float y = -16.5f + float(i);
    tri({20, y, 60}, {20, y + 0.9f, 60}, {20, y + 0.45f, 80});
  }
  ia.flatEdgesOnly = false;
  sweep();
  EXPECT_EQ(ia.sliceEdgeCount[1], 32);
  EXPECT_EQ(ia.getEdgeCount(), 32);

  testing::internal::CaptureStdout();
  for (int i = 0; i < 17; ++i) {
    eEdge e = zEzadoVE::createEdge({1, 0, 0}, {0, 0, 0}, float(i), 30);
    ia.addEdge(e);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "overrun\n");
  EXPECT_EQ(ia.actorEdgeCount, 16);
}

TEST_F(Sweep, MergeOrdersByLineDistanceStably) {
  const eEdge near = zEzadoVE::createEdge({1, 0, 0}, {0, 0, 0}, 10, 30);
  const eEdge far = zEzadoVE::createEdge({0, 1, 0}, {0, 0, 0}, 25, 30);
  eEdge tieA = zEzadoVE::createEdge({-1, 0, 0}, {0, 0, 0}, 10, 1);
  eEdge tieB = zEzadoVE::createEdge({0, -1, 0}, {0, 0, 0}, 10, 2);
  ia.setPosition({0, 0, 0});
  ia.beginIsect();
  for (eEdge e : {near, far, tieA, tieB}) ia.addEdge(e);
  ia.closeIsect(0);
  ASSERT_EQ(ia.getEdgeCount(), 4);
  EXPECT_NEAR(std::fabs(zEzadoVE::edge(0).distance({0, 0, 0})), 25, 1e-4f);
  // Equal distances keep the order they were offered in.
  EXPECT_EQ(zEzadoVE::edge(1).radius, 30.0f);
  EXPECT_EQ(zEzadoVE::edge(2).radius, 1.0f);
  EXPECT_EQ(zEzadoVE::edge(3).radius, 2.0f);
}

// The cylinder slice's spokes and the lower cone's spoke at its top meet
// the pillar; the second and third directions coincide for an upright node.
TEST_F(Sweep, UprightCylinderNodeGivesTangentEdges) {
  eTransform* at = collider(scene, {35, 0, 0}, {-20, -20, -10}, {20, 20, 210});
  new eCylNode("pillar", at, 10, 200);
  sweep();
  ASSERT_EQ(ia.getEdgeCount(), 4);
  int cylinderEdges = 0;
  for (int i = 0; i < 4; ++i) {
    const eEdge& e = zEzadoVE::edge(i);
    cylinderEdges += e.flags == (eEdge::kValid | eEdge::kCylinder);
    EXPECT_EQ(e.radius, 30.0f);
    EXPECT_NEAR((e.p1 - e.p0).length(), 100, 1e-3f);
    EXPECT_NEAR(e.p0.x, 25, 1e-3f);  // tangent where the spokes meet it
    EXPECT_NEAR(e.p1.x, 25, 1e-3f);
  }
  EXPECT_EQ(cylinderEdges, 2);
  EXPECT_NEAR(ia.computeWallResponse({0, 0, 0}, {0, 0, 0}), 5, 1e-3f);
}

TEST_F(Sweep, JumpAttackDestroysTheCylinderBelow) {
  eTransform* at = collider(scene, {0, 0, -50}, {-50, -50, -10}, {50, 50, 60});
  eMaterial* m = surface(P::DESTROYABLE);
  for (int attack : {0, 8}) {
    Target* t = new Target("crate", at, 40, 50);
    t->setMaterial(m);
    eRef<eEnemyKiller> killer = new eEnemyKiller;
    killer->attackType = attack;
    ia.enemyKiller = killer;
    sweep();
    EXPECT_EQ(t->destroys > 0, attack == 8) << attack;
    EXPECT_EQ(ia.getGroundType(), attack == 8 ? -1 : s32(P::DESTROYABLE)) << attack;
    ia.enemyKiller = nullptr;
    t->detach();
  }
}

TEST_F(Sweep, SphereNodeBesideAndBelow) {
  // Within the cylinder slice's height: one actor edge, offset from the
  // slice's bottom centre B (0, 0, 40) by the sphere's distance from it
  // less its radius, along B - S with z: v = (-45, 0, -27.5).
  eTransform* at = collider(scene, {45, 0, 67.5f}, {-30, -30, -30}, {30, 30, 30});
  new eSphNode("ball", at, 20);
  sweep();
  ASSERT_EQ(ia.getEdgeCount(), 1);
  const ePoint3 v(-45, 0, -27.5f);
  const float line = -(v.length() - 20) * v.x / v.length();
  EXPECT_NEAR(ia.computeWallResponse({0, 0, 0}, {0, 0, 0}), 30 - line, 1e-3f);
  expectNear(ia.getResponse(), {line - 30, 0, 0}, "push");
  // Standing on one far from its top: too steep.
  at->detach();
  eTransform* under = collider(scene, {20, 0, -30}, {-40, -40, -40}, {40, 40, 40});
  new eSphNode("ball", under, 25);
  sweep();
  EXPECT_EQ(ia.groundKind, 2);
  EXPECT_NEAR(ia.groundPoint.z, -30 + 15, 1e-3f);
  expectNear(ia.getGroundNormal(), ePoint3(-20, 0, 15).normalize(), "sphere normal");
}

// A platform actor's own deck, as a raft in a level's room: the actor has no
// broadphase box of its own, the room's collider reaches it, and it moves
// after the level was placed. Under the hero the deck is the ground where the
// actor stands now; moved away, it is no ground.
TEST_F(Sweep, APlatformActorsDeckIsGroundWhereTheActorStands) {
  eRef<Actor> raft = new Actor;
  raft->setNoCollisionFlags(0);
  raft->setFlags(eNode::kEnabled, true);
  world->attachChild(raft, -1);
  eTriMesh* deck = mesh(raft, levelGeometry::box({-20, -20, -4}, {20, 20, 0}), surface(P::NORMAL));
  struct Case {
    const char* what;
    ePoint3 raftAt;
    eGeometry* owner;
    float groundZ;
  };
  const Case cases[] = {
      {"at rest", {0, 0, -5}, deck, -5},
      {"sunk", {0, 0, -14}, deck, -14},
      {"moved away", {100, 0, -5}, nullptr, 0},
  };
  for (const Case& c : cases) {
    raft->setPos(c.raftAt);
    raft->setWorldSRP(eSRP(eQuat::identityQuat, c.raftAt, 1.0f));
    sweep();
    const float step = 0;
    ia.computeGroundResponse({0, 0, 0}, step, 0, 0);
    EXPECT_EQ(ia.getGroundOwner(), c.owner) << c.what;
    if (c.owner) EXPECT_NEAR(ia.getGroundResponse().z, c.groundZ, 1e-3f) << c.what;
  }
}

// Collision gadgets of another actor beside and below the hero.
TEST_F(Sweep, CollisionGadgets) {
  struct Case {
    const char* what;
    ePoint3 at;
    float r, h;
    bool heroResponse, canStandOn;
    int edges;
    int groundKind;
  };
  const Case cases[] = {
      {"solid beside", {40, 0, 0}, 20, 200, true, false, 1, 0},
      {"not solid beside", {40, 0, 0}, 20, 200, false, false, 0, 0},
      {"stand on", {0, 0, -100}, 50, 100, true, true, 0, 1},
      {"stand on, not solid", {0, 0, -100}, 50, 100, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    heroKit::Hero other(scene, c.at, [&](heroKit::Gadgets& g) {
      g.declare("body", &eCollisionCylinder::_TypeInfo)
          .set("r", c.r)
          .set("h", c.h)
          .set("heroResponse", c.heroResponse)
          .set("canStandOn", c.canStandOn);
    });
    eCollisionCylinder* body = other.gadget<eCollisionCylinder>();
    body->touchNow = 0;
    sweep();
    EXPECT_EQ(ia.getEdgeCount(), c.edges) << c.what;
    EXPECT_EQ(ia.groundKind, c.groundKind) << c.what;
    if (c.groundKind) EXPECT_NEAR(ia.groundPoint.z, -50, 1e-3f) << c.what;
    if (c.edges) EXPECT_NEAR(ia.computeWallResponse({0, 0, 0}, {0, 0, 0}), 10, 1e-3f) << c.what;
    EXPECT_EQ(body->touchNow != 0, c.at.x != 0) << c.what;
    other.actor->detach();
  }
}

// A raft whose collision-mesh gadget stands for its ICE mesh: a deck 10
// thick with its top at the raft's origin and a post on it whose face is 20
// along x from it. Moved after it began, the sweep meets the mesh where the
// raft is now, with the mesh's own surface, and marks the gadget and the
// surface.
TEST_F(Sweep, ACollisionMeshGadgetIsMetWhereItsActorIs) {
  level(-200);  // a NORMAL level floor: another mesh is walked first
  eTriMesh* deck = nullptr;
  heroKit::Hero raft = heroKit::withCollisionMesh(scene, {200, 0, -60}, [&](Actor* a) {
    Tris tris = levelGeometry::box({-60, -60, -10}, {60, 60, 0});
    append(tris, levelGeometry::box({20, -20, 0}, {60, 20, 100}));
    return deck = mesh(a, tris, surface(P::ICE));
  });
  auto* gadget = raft.gadget<eCollisionMesh>();
  ASSERT_EQ(gadget->mesh, deck);
  const ePoint3 moved(10, 0, -5);
  raft.actor->setPos(moved);
  raft.actor->setWorldSRP(eSRP(eQuat::identityQuat, moved, 1.0f));
  gadget->touchNow = 0;
  sweep();
  const float step = 0;
  ia.computeGroundResponse({0, 0, 0}, step, 0, 0);
  EXPECT_EQ(ia.getGroundOwner(), deck);
  EXPECT_NEAR(ia.groundPoint.z, -5, 1e-3f);
  EXPECT_EQ(ia.getGroundType(), static_cast<s32>(P::ICE));
  ASSERT_GT(ia.getEdgeCount(), 0);
  for (int i = 0; i < ia.getEdgeCount(); ++i)  // the post's face is at x = 30 now
    EXPECT_GE(std::fmin(zEzadoVE::edge(i).p0.x, zEzadoVE::edge(i).p1.x), 30 - 1e-3f) << i;
  EXPECT_TRUE(ia.materials.ifTouchMaterial(P::ICE));
  EXPECT_EQ(gadget->touchNow, eCollision::kNormalContact);
  EXPECT_EQ(gadget->hero, hero.get());
}

TEST_F(Sweep, WallResponses) {
  const auto line = [](ePoint3 n, float d, float radius = 30) {
    // The line d from the origin whose push points along -n.
    return zEzadoVE::createEdge(n, n * d, 0, radius);
  };
  expectNear(wallResponse({line({1, 0, 0}, 10)}), {-20, 0, 0}, "one wall at 10");
  EXPECT_FALSE(ia.isAcuteEdgesSet());
  expectNear(wallResponse({line({1, 0, 0}, 10), line({0, 1, 0}, 10)}), {-20, -20, 0}, "corner");
  EXPECT_FALSE(ia.isAcuteEdgesSet());
  // A wedge narrower than the shape, opening towards +y.
  eEdge a = zEzadoVE::createEdge(ePoint3(1, -0.1f, 0).normalize(), {10, 0, 0}, 0, 30);
  eEdge b = zEzadoVE::createEdge(ePoint3(-1, -0.1f, 0).normalize(), {-25, 0, 0}, 0, 30);
  b.flags = eEdge::kValid | eEdge::kLowerCone;
  expectNear(wallResponse({a, b}), {0, 1, 0}, "wedge");
  EXPECT_TRUE(ia.isAcuteEdgesSet());
  EXPECT_TRUE(ia.acuteLower);
  EXPECT_FALSE(ia.acuteUpper);
  // Pushed across the line by the start vector: no push back.
  expectNear(wallResponse({line({-1, 0, 0}, 10)}, {-40, 0, 0}), {-40, 0, 0}, "crossed");
  expectNear(wallResponse({}, {1, 0, 7}), {1, 0, 0}, "start only");
  EXPECT_EQ(ia.computeWallResponse({0, 0, 0}, {1, 0, 7}), 1.0f);
}

// A store filled to its 112 records merges and relaxes within its tables.
TEST_F(Sweep, FullStoreIsRelaxedInBounds) {
  ia.setPosition({0, 0, 0});
  ia.beginIsect();
  for (int s = 0; s < 3; ++s) {
    ia.wallBlockBase = zEzadoVE::kSliceEdges * s;
    ia.wallBlockCount = 0;
    for (int i = 0; i < zEzadoVE::kSliceEdges; ++i) {
      const float angle = float(s * 32 + i) * 0.0654f;
      eEdge e = zEzadoVE::createEdge({std::cos(angle), std::sin(angle), 0}, {0, 0, 0}, -20 - float(i % 7), 30);
      ia.addWallEdge(e);
    }
  }
  for (int i = 0; i < zEzadoVE::kActorEdges; ++i) {
    eEdge e = zEzadoVE::createEdge({std::cos(float(i)), std::sin(float(i)), 0}, {0, 0, 0}, -25, 30);
    ia.addEdge(e);
  }
  ia.closeIsect(0);
  EXPECT_EQ(ia.getEdgeCount(), zEzadoVE::kEdges);
  const float length = ia.computeWallResponse({0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(std::isfinite(length));
}

TEST_F(Sweep, UnusableSweepsFindNothing) {
  level(0);
  // A shape that was never edited.
  eRef<eHShape> fresh = new eHShape;
  ia.setShape(fresh, -100, 200);
  sweep();
  EXPECT_EQ(ia.groundKind, 0);
  // A position that is not a number: nothing, quietly, no NaN out.
  ia.setShape(shape, -100, 200);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  testing::internal::CaptureStdout();
  sweep({nan, 0, 0});
  sweep({0, nan, 0});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ia.groundKind, 0);
  const float step = 0;
  ia.computeGroundResponse({nan, 0, 0}, step, 0, 0);
  ia.computeCeilResponse({nan, 0, 0});
  ia.computeWallResponse({nan, 0, 0}, {nan, 0, 0});
  expectNear(ia.getGroundResponse() + ia.getCeilResponse() + ia.getResponse(), {0, 0, 0}, "no NaN");
}

}  // namespace

namespace {

struct Walk {
  ePoint3 at;  // bay coordinates
  s32 groundType;
  eGeometry* owner;
};

// The default shape carried over the kit level: each frame it moves by v,
// is swept, and takes the ground, ceiling and wall responses.
Walk walk(Level& /*level*/, Bay bay, const ePoint3& from, const ePoint3& v, int frames) {
  eRef<Actor> asker = new Actor;
  new eALBox(asker, eBox3({-400, -400, -500}, {kBaySize * static_cast<float>(kBays), 400, 700}));
  eRef<eHShape> shape = new eHShape;
  heroKit::editShape(shape);
  zEzadoVE ia;
  ia.setShape(shape, -100, 200);
  ia.setNotifier(asker);
  ePoint3 p = at(bay, from.x, from.y, from.z);
  for (int f = 0; f < frames; ++f) {
    p += v;
    ia.setPosition(p);
    ia.collectAll = 1;
    ia.beginIsect();
    ia.iterateColliders(asker->getALBox());
    ia.closeIsect(0);
    const float step = 0;
    ia.computeGroundResponse(p, step, 0, 0);
    ia.computeCeilResponse(p);
    const ePoint3 g = ia.getGroundResponse();
    ia.computeWallResponse(p, g);
    p += ePoint3(0, 0, g.z) + ia.getCeilResponse() + ia.getResponse();
  }
  return {p - centre(bay), ia.getGroundType(), ia.getGroundOwner()};
}

TEST(SweepScenario, KitLevelWalks) {
  Level level;
  level.movePlatform({40, 0, 0});  // its near face at x = -60
  level.scene->update(1, 1);
  const float diag = 9 / std::sqrt(2.0f);
  struct Case {
    const char* what;
    Bay bay;
    ePoint3 from, v;
    int frames;
    ePoint3 want;
  };
  const Case cases[] = {
      // 30 from each wall line, standing on the floor.
      {"into the corner", kCorner, {100, 100, 0}, {diag, diag, 0}, 30, {170, 170, 0}},
      // The step's top edge, 40 high, lies in the lower cone's slab at its
      // full radius: a wall 30 away.
      {"against the step", kStep, {-100, 0, 0}, {9, 0, 0}, 20, {-30, 0, 0}},
      // The ceiling 100 up pushes the 115 tall shape 15 down, the ground
      // lifts it back the next frame; the side wall y = 100 stops it at 70.
      {"under the low ceiling", kCorridor, {0, 0, 0}, {0, 9, 0}, 20, {0, 70, 0}},
      // The platform's 20 high face meets the lower cone 5 into its slab
      // (radius 6): pushed back to -66, then across the line onto the top:
      // -57 pushed on to -54, lifted 20, then 9 a frame.
      {"onto the platform", kPlatform, {-200, 0, 0}, {9, 0, 0}, 20, {-18, 0, 20}},
  };
  for (const Case& c : cases) {
    const Walk w = walk(level, c.bay, c.from, c.v, c.frames);
    expectNear(w.at, c.want, c.what, 1e-2f);
    EXPECT_EQ(w.groundType, s32(P::NORMAL)) << c.what;
    EXPECT_NE(w.owner, nullptr) << c.what;
    const Walk again = walk(level, c.bay, c.from, c.v, c.frames);
    EXPECT_TRUE(again.at == w.at) << c.what;  // to the bit
  }
  EXPECT_EQ(walk(level, kPlatform, {-200, 0, 0}, {9, 0, 0}, 20).owner, level.platformMesh);
}

}  // namespace

namespace {

// A hero actor bound with initialize: its shape, its enemy killer (emptied
// by every sweep, then given the actors the sweep enters) and the history's
// switches through the lookup.
TEST(SweepBinding, InitializeFindsTheHerosParts) {
  Level level;
  heroKit::Hero hero(level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) {
    g.declare("powerUps", &ePowerUpManager::_TypeInfo);  // the killer needs one
    g.declare("killer", &eEnemyKiller::_TypeInfo);
  });
  heroKit::Hero other(level.scene, at(kFlat, 50, 0));
  eEnemyKiller* killer = hero.gadget<eEnemyKiller>();
  killer->addEnemy(other.actor);
  killer->addEnemy(other.actor);

  const eHeroSweepLink kept = heroSweepLink();
  setHeroSweepLink({.settings = [](Actor*) { return eHeroSweepSettings{false, true}; }});
  zEzadoVE ia;
  ia.initialize(hero.actor);
  setHeroSweepLink(kept);
  EXPECT_EQ(ia.shape, hero.shape);
  EXPECT_EQ(ia.enemyKiller, killer);
  EXPECT_FALSE(ia.skipWater);
  EXPECT_FALSE(ia.materials.isCheckOn(P::HURT_OBJECT));
  EXPECT_FALSE(ia.materials.isTraceOn(P::HURT_OBJECT));

  ia.setPosition(hero.position());
  ia.collectAll = 1;
  ia.ignoredNode = hero.actor;
  ia.beginIsect();
  EXPECT_EQ(killer->enemies.length(), 0);
  ia.iterateColliders(hero.box());
  ia.closeIsect(0);
  EXPECT_EQ(ia.getGroundType(), s32(P::NORMAL));
  // An actor that passes the filter joins the list.
  other.actor->setNoCollisionFlags(0);
  other.actor->setFlags(eNode::kEnabled, true);
  EXPECT_EQ(ia.processActor(other.actor), 0);
  ASSERT_GE(killer->enemies.length(), 1);
  EXPECT_EQ(killer->enemies[killer->enemies.length() - 1], other.actor.get());
}

}  // namespace
