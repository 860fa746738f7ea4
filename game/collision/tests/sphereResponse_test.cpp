#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eSphNode.h"
#include "game/collision/eSphereResponseIA.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/eCollision.h"

using namespace levelKit;
using P = ePhysicProp;

namespace {

void expectNear(const ePoint3& got, const ePoint3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

struct Counter : eResponseItemProcessor {
  void processResponseItem(eResponseItem* item) override {
    ++heard;
    last = *item;
  }
  int heard = 0;
  eResponseItem last;
};

// A scene with an asking actor whose box spans +-1000 and a sphere response.
struct Response : testing::Test {
  eRef<eScene> scene = new eScene;
  eRef<Actor> asker = new Actor;
  eALBox* box = new eALBox(asker, eBox3({-1000, -1000, -1000}, {1000, 1000, 1000}));
  eTransform* world = collider(scene, {0, 0, 0}, {-500, -500, -500}, {500, 500, 500});
  eSphereResponseIA ia;

  // One triangle, wound counter-clockwise seen from where its normal points.
  eTriMesh* tri(const ePoint3& a, const ePoint3& b, const ePoint3& c, u32 type = P::NORMAL) {
    return mesh(world, {{a, b, c}}, surface(type));
  }
  // A floor triangle at z facing up, wide enough for every sphere here.
  eTriMesh* floorAt(float z, u32 type = P::NORMAL) { return tri({-300, -300, z}, {300, -300, z}, {0, 300, z}, type); }
  // A wall triangle in the plane x = x0 facing +x (or -x).
  eTriMesh* wallAt(float x0, bool facingPlusX) {
    const ePoint3 a(x0, -300, -300), b(x0, 300, -300), c(x0, 0, 300);
    return facingPlusX ? tri(a, b, c) : tri(a, c, b);
  }
  ePoint3 push(float R, const ePoint3& C) {
    ia.initialize(R, C);
    ia.iterateColliders(box);
    ia.computeResponse();
    return ia.getResponse();
  }
};

TEST_F(Response, FloorRestAndSinking) {
  floorAt(0);
  const struct {
    float z;
    ePoint3 push;
    int items;
  } cases[] = {
      {30, {0, 0, 0}, 1},      // resting at R: no push
      {25, {0, 0, 5}, 1},      // sunk 5: pushed 5
      {-10, {0, 0, 40}, 1},    // behind, within the rest distance: through to the front
      {-29.995f, {0, 0, 0}, 1},  // behind, not below R - 0.01
      {-31, {0, 0, 0}, 0},     // beyond the sphere
      {40, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    expectNear(push(30, {10, 0, c.z}), c.push, "floor");
    EXPECT_EQ(ia.getItemCount(), c.items) << c.z;
  }
  EXPECT_EQ(eSphereResponseIA::_items[0].type, RI_FACE);
  EXPECT_FLOAT_EQ(eSphereResponseIA::_items[0].restDist, 30.0f);
}

TEST_F(Response, CornerAddsParallelWallsCancel) {
  floorAt(0);
  wallAt(0, true);
  expectNear(push(30, {25, 0, 25}), {5, 0, 5}, "corner");
  EXPECT_EQ(ia.getItemCount(), 2);
}

// Equal sort keys keep the order in which the contacts were found: the
// first wall found pushes, the second only adds its sideways part (none).
TEST_F(Response, ParallelWallsFirstFoundWins) {
  const struct {
    bool plusFirst;
    float x;
  } cases[] = {{true, 10}, {false, -10}};
  for (const auto& c : cases) {
    eRef<eScene> s = new eScene;
    eRef<Actor> a = new Actor;
    eALBox* b = new eALBox(a, eBox3({-1000, -1000, -1000}, {1000, 1000, 1000}));
    world = collider(s, {0, 0, 0}, {-500, -500, -500}, {500, 500, 500});
    if (c.plusFirst) {
      wallAt(-20, true);
      wallAt(20, false);
    } else {
      wallAt(20, false);
      wallAt(-20, true);
    }
    ia.initialize(30, {0, 0, 0});
    ia.iterateColliders(b);
    ia.computeResponse();
    expectNear(ia.getResponse(), {c.x, 0, 0}, c.plusFirst ? "+x wall first" : "-x wall first");
  }
}

TEST_F(Response, EdgeAndVertexContacts) {
  tri({0, 0, 0}, {100, 0, 0}, {0, 100, 0});
  const struct {
    const char* name;
    ePoint3 C;
    eRIType type;
    float rest;
  } cases[] = {
      {"face", {20, 20, 20}, RI_FACE, 30},
      {"edge", {50, -10, 20}, RI_EDGE, std::sqrt(800.0f)},
      {"vertex", {-10, -10, 20}, RI_VERTEX, std::sqrt(700.0f)},
  };
  for (const auto& c : cases) {
    const ePoint3 r = push(30, c.C);
    ASSERT_EQ(ia.getItemCount(), 1) << c.name;
    EXPECT_EQ(eSphereResponseIA::_items[0].type, c.type) << c.name;
    EXPECT_NEAR(eSphereResponseIA::_items[0].restDist, c.rest, 1e-3f) << c.name;
    EXPECT_NEAR(r.z, c.rest - 20, 1e-3f) << c.name;
  }
  // After the vertex push the corner lies on the sphere.
  const ePoint3 moved = ePoint3(-10, -10, 20) + push(30, {-10, -10, 20});
  EXPECT_NEAR(moved.length(), 30.0f, 1e-3f);
  // Beside the edge, farther than R from it: nothing.
  push(30, {50, -35, 0});
  EXPECT_EQ(ia.getItemCount(), 0);
}

TEST_F(Response, SixteenItemsStoredEveryContactHeard) {
  for (int i = 0; i < 16; ++i) floorAt(0);
  for (int i = 0; i < 4; ++i) floorAt(10);
  Counter counter;
  ia.setResponseItemProcessor(&counter);
  const ePoint3 r = push(30, {0, 0, 25});
  EXPECT_EQ(counter.heard, 20);
  EXPECT_EQ(ia.getItemCount(), 16);
  expectNear(r, {0, 0, 5}, "the 16 floors at 0 only");
}

TEST_F(Response, SurfaceSwitchesAndHurtingSurfaces) {
  floorAt(0, P::ICE);
  floorAt(0, P::HURT_GROUND);
  tri({200, 200, 200}, {210, 200, 200}, {200, 210, 200}, P::CLIMB);  // same collider, out of reach
  Counter counter;
  ia.setResponseItemProcessor(&counter);
  ia.materials.setIfCheckMaterial(P::ICE, false);
  ia.initialize(30, {0, 0, 25});
  EXPECT_TRUE(ia.iterateColliders(box));  // the hurting floor touches
  ia.computeResponse();
  expectNear(ia.getResponse(), {0, 0, 0}, "no push");
  EXPECT_EQ(ia.getItemCount(), 0);
  EXPECT_EQ(counter.heard, 0);
  EXPECT_TRUE(ia.materials.ifTouchMaterial(P::HURT_GROUND));
  EXPECT_FALSE(ia.materials.ifTouchMaterial(P::ICE));
  ia.materials.setIfCheckMaterial(P::ICE, true);
  expectNear(push(30, {0, 0, 25}), {0, 0, 5}, "ice checked again");
  EXPECT_TRUE(ia.materials.ifTouchMaterial(P::ICE));
  EXPECT_FALSE(ia.materials.ifTouchMaterial(P::CLIMB));  // marked by its own contacts only
}

// A mirrored mesh (scale -1) faces the other way: a sphere above its floor
// lies behind it and goes through to its front.
TEST_F(Response, MirroredMeshes) {
  eTransform* mirror = collider(scene, {0, 0, 0}, {-500, -500, -500}, {500, 500, 500});
  mirror->setScl(-1);
  const eSRP root(eCtorIDENTITY);
  mirror->update(nullptr, 0, 0, &root, false);
  mesh(mirror, {{{-300, -300, 0}, {300, -300, 0}, {0, 300, 0}}}, surface(P::NORMAL));
  expectNear(push(30, {10, 0, 25}), {0, 0, -55}, "behind the mirrored floor");
  EXPECT_EQ(eSphereResponseIA::_items[0].type, RI_FACE);
  EXPECT_EQ(eSphereResponseIA::_items[0].normal, ePoint3(0, 0, -1));
}

TEST_F(Response, SpheresAndCylinders) {
  new eSphNode("ball", collider(scene, {0, 0, 0}, {-50, -50, -50}, {50, 50, 50}), 10);
  new eCylNode("post", collider(scene, {300, 0, 0}, {-50, -50, -50}, {50, 50, 100}), 10, 50);
  const struct {
    const char* name;
    ePoint3 C;
    ePoint3 push;
    int items;
    eRIType type;
  } cases[] = {
      {"sphere beside", {35, 0, 0}, {5, 0, 0}, 1, RI_SPHERE},
      {"same centre: hit, no item", {0, 0, 0}, {0, 0, 0}, 0, RI_NONE},
      {"sphere out of reach", {45, 0, 0}, {0, 0, 0}, 0, RI_NONE},
      {"cylinder side", {335, 0, 25}, {5, 0, 0}, 1, RI_CYLINDER},
      {"cylinder top", {300, 0, 75}, {0, 0, 5}, 1, RI_CYLINDER},
      {"cylinder bottom", {300, 0, -25}, {0, 0, -5}, 1, RI_CYLINDER},
      {"beyond the rim", {320, 0, 70}, {0, 0, std::sqrt(800.0f) - 20}, 1, RI_CYLINDER},
  };
  for (const auto& c : cases) {
    ia.initialize(30, c.C);
    const bool touched = ia.iterateColliders(box);
    ia.computeResponse();
    expectNear(ia.getResponse(), c.push, c.name);
    EXPECT_EQ(ia.getItemCount(), c.items) << c.name;
    EXPECT_EQ(touched, c.items > 0 || c.C == ePoint3(0, 0, 0)) << c.name;
    if (c.items) {
      EXPECT_EQ(eSphereResponseIA::_items[0].type, c.type) << c.name;
    }
  }
}

TEST_F(Response, CollisionGadgetsPushWhenSolidAndADisabledBoneIsSaidSo) {
  // A guard whose cylinder gadget (r 10, h 50) stands centred on its bone
  // 25 above its feet, 300 along x from everything else.
  eTransform* bone = nullptr;
  heroKit::Hero hero(
      scene, {300, 0, 0},
      [](heroKit::Gadgets& g) {
        g.declare("body", &eCollisionCylinder::_TypeInfo).set("r", 10.0f).set("h", 50.0f).set("heroResponse", true);
      },
      nullptr,
      [&](Actor* a) {
        bone = new eTransform("Kolizja", a);
        bone->setPos({0, 0, 25});
      });
  hero.frame();
  auto* body = hero.gadget<eCollisionCylinder>();
  ASSERT_EQ(body->bone, bone);
  const struct {
    const char* name;
    bool solid, everyGadget, boneEnabled;
    bool touched;
    ePoint3 push;
    const char* said;
  } cases[] = {
      {"solid", true, false, true, true, {5, 0, 0}, ""},
      {"not solid: not tested", false, false, true, false, {0, 0, 0}, ""},
      {"not solid, every gadget asked: touched only", false, true, true, true, {0, 0, 0}, ""},
      {"disabled bone", true, false, false, true, {5, 0, 0}, "isecting disabled actor\n"},
  };
  for (const auto& c : cases) {
    body->heroResponse = c.solid;
    bone->setFlags(eNode::kEnabled, c.boneEnabled);
    testing::internal::CaptureStdout();
    ia.initialize(30, {335, 0, 25});
    ia.testAllCollisionGadgets = c.everyGadget;
    const bool touched = ia.iterateColliders(box);
    ia.computeResponse();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said) << c.name;
    EXPECT_EQ(touched, c.touched) << c.name;
    EXPECT_EQ(ia.getItemCount(), c.solid ? 1 : 0) << c.name;
    expectNear(ia.getResponse(), c.push, c.name);
  }
}

// A collision-mesh gadget's floor goes through the mesh rules: its surface's
// switch, no push from a hurting surface, the touched mark.
TEST_F(Response, CollisionMeshGadgetsFollowTheirMeshesSurface) {
  const struct {
    const char* name;
    u32 type;
    bool checked;
    ePoint3 push;
    bool touched;
  } cases[] = {
      {"solid", P::ICE, true, {0, 0, 5}, true},
      {"not to be tested", P::ICE, false, {0, 0, 0}, false},
      {"hurting", P::HURT_GROUND, true, {0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    heroKit::Hero raft = heroKit::withCollisionMesh(scene, {0, 0, -20}, [&](Actor* a) {
      return mesh(a, levelGeometry::box({-100, -100, -10}, {100, 100, 0}), surface(c.type));
    });
    ia.materials.setIfCheckMaterial(c.type, c.checked);
    expectNear(push(30, {0, 0, 5}), c.push, c.name);
    EXPECT_EQ(ia.materials.ifTouchMaterial(c.type), c.touched) << c.name;
    ia.materials.setIfCheckMaterial(c.type, true);
    raft.actor->detach();
  }
}

TEST_F(Response, ASphereThatIsNotANumberTouchesNothing) {
  floorAt(0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ia.initialize(30, {nan, 0, 25});
  EXPECT_FALSE(ia.iterateColliders(box));
  ia.computeResponse();
  EXPECT_EQ(ia.getItemCount(), 0);
  expectNear(ia.getResponse(), {0, 0, 0}, "nan");
}

TEST(ResponseHelpers, PlanesAndSegmentCrossings) {
  ePlane p;
  ePlane_create(p, {0, 0, 1}, {3, 4, 5});
  EXPECT_FLOAT_EQ(p.d, -5.0f);
  const struct {
    const char* name;
    ePoint3 a, b;
    int crossings;
  } cases[] = {
      {"through", {-20, 0, 0}, {20, 0, 0}, 2},   {"from inside", {0, 0, 0}, {20, 0, 0}, 1},
      {"inside", {-5, 0, 0}, {5, 0, 0}, 0},      {"beside", {-20, 20, 0}, {20, 20, 0}, 0},
      {"tangent", {-20, 10, 0}, {20, 10, 0}, 1}, {"short of it", {-30, 0, 0}, {-20, 0, 0}, 0},
      {"zero length", {10, 0, 0}, {10, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(edgeSphere(c.a, c.b, {0, 0, 0}, 10), c.crossings) << c.name;
}

}  // namespace
