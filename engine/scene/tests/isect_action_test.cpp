#include <gtest/gtest.h>

#include "engine/scene/eSphereIsectAction.h"
#include "engine/scene/tests/isectKit.h"

using namespace isectKit;

namespace {

// A sphere query that records which meshes it walked and how many triangles
// it tested.
struct SpySphere : eSphereIsectAction {
  int isectMesh(eTriMesh* m) override {
    walked.push_back(m);
    return eSphereIsectAction::isectMesh(m);
  }
  int processTri(eTriMesh* m, int t, int t1, int t2) override {
    ++tris;
    return eSphereIsectAction::processTri(m, t, t1, t2);
  }
  using eIsectAction::isectActorNode;
  std::vector<eTriMesh*> walked;
  int tris = 0;
};

struct IsectAction : ::testing::Test {
  eRef<eGroup> root = new eGroup;
  eRef<Listener> actor = new Listener;
  eALBox* box = ownBox(actor);
  SpySphere q;

  // A collider: a transform at p holding a floor at height 0.
  eTransform* collider(const ePoint3& p) {
    eTransform* t = at(root, p);
    ownBox(t);
    collide(box, t);
    mesh(t, floor(0.0f, 1.0f));
    return t;
  }
  IsectAction() {
    q.radius = 0.5f;
    q.centre = ePoint3(0, 0, 0.2f);
  }
};

TEST_F(IsectAction, FirstHitStopsAtTheFirstColliderHitCollectAllTestsEvery) {
  collider({50, 0, 0});  // missed
  collider({0, 0, 0});
  collider({0.5f, 0, 0});
  EXPECT_TRUE(q.iterateColliders(box));
  EXPECT_EQ(q.walked.size(), 2u);

  q.walked.clear();
  q.collectAll = 1;
  EXPECT_TRUE(q.iterateColliders(box));
  EXPECT_EQ(q.walked.size(), 3u);
  // Collect-all walks every triangle of a hit mesh (two per floor).
  EXPECT_EQ(q.tris, 1 + 2 + 2);
}

TEST_F(IsectAction, ChildrenWithTheirOwnBoxAreLeftToTheBroadphase) {
  eTransform* t = collider({0, 0, 0});
  eTriMesh* boxed = mesh(t, floor(0.0f));
  ownBox(boxed);
  q.collectAll = 1;
  q.iterateColliders(box);
  ASSERT_EQ(q.walked.size(), 1u);
  EXPECT_NE(q.walked[0], boxed);
}

// Every filter that keeps a collider out of the query.
TEST_F(IsectAction, FiltersSkipColliders) {
  struct Case {
    const char* name;
    void (*setup)(eTransform* t, eTriMesh* m, SpySphere& q);
  } cases[] = {
      {"none", [](eTransform*, eTriMesh*, SpySphere&) {}},
      {"scale 0", [](eTransform* t, eTriMesh*, SpySphere&) {
         t->setScl(0.0f);
         const eSRP id(eCtorIDENTITY);
         t->update(nullptr, 0, 0, &id, false);
       }},
      {"precipice", [](eTransform*, eTriMesh* m, SpySphere&) { m->setMaterial(surface(ePhysicProp::PRECIPICE)); }},
      {"used by a checker", [](eTransform*, eTriMesh* m, SpySphere&) { m->setRefByChecker(true); }},
      {"disabled", [](eTransform*, eTriMesh* m, SpySphere&) { m->setFlags(eNode::kEnabled, false); }},
      {"no collision", [](eTransform*, eTriMesh* m, SpySphere&) { m->setNoCollisionFlags(255); }},
      {"masked", [](eTransform*, eTriMesh* m, SpySphere& q) {
         m->setNoCollisionFlags(0x10);
         q.setNoCollideMask(0x30);
       }},
      {"ignored", [](eTransform*, eTriMesh* m, SpySphere& q) { q.ignoredNode = m; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eRef<eGroup> scene = new eGroup;
    eRef<Listener> asker = new Listener;
    eALBox* b = ownBox(asker);
    eTransform* t = at(scene, {0, 0, 0});
    collide(b, t);
    eTriMesh* m = mesh(t, floor(0.0f));
    SpySphere s;
    s.radius = 0.5f;
    c.setup(t, m, s);
    EXPECT_EQ(s.iterateColliders(b), std::string(c.name) == "none");
  }
  // A surface that is only partly PRECIPICE (a flag bit set) still collides.
  eTransform* t = collider({0, 0, 0});
  static_cast<eTriMesh*>(t->getIthChild(0))->setMaterial(surface(ePhysicProp::PRECIPICE | ePhysicProp::kWater));
  EXPECT_TRUE(q.iterateColliders(box));
}

TEST_F(IsectAction, NotifierHearsTouchOnceThenUntouchOnce) {
  eRef<Listener> wall = new Listener("wall", root);
  ownBox(wall);
  collide(box, wall);
  mesh(wall, floor(0.0f));
  q.setNotifier(actor);
  const struct {
    float z;
    std::vector<std::string> heard;
  } steps[] = {{0.2f, {"touch"}}, {0.2f, {}}, {5.0f, {"untouch"}}, {5.0f, {}}, {0.1f, {"touch"}}};
  for (const auto& s : steps) {
    q.centre.z = s.z;
    q.iterateColliders(box);
    EXPECT_EQ(actor->take(), s.heard) << "z " << s.z;
    EXPECT_EQ(wall->take(), s.heard) << "z " << s.z;
  }
}

TEST_F(IsectAction, InsideAnActorOnlyTheActorIsReported) {
  eRef<eGroup> scene = new eGroup;
  Listener* other = new Listener("other", scene);
  ownBox(other);
  eTriMesh* m = mesh(other, floor(0.0f));
  q.setNotifier(actor);
  int gadgetCalls = 0;
  q.clean();
  q.isectActorNode(other, [&] { return ++gadgetCalls, 0; });
  EXPECT_EQ(gadgetCalls, 1);
  EXPECT_EQ(q.walked, std::vector<eTriMesh*>{m});
  EXPECT_EQ(other->take(), std::vector<std::string>{"touch"});
  EXPECT_EQ(q.notifyTarget, nullptr);
  // A gadget that decides the test leaves the subtree alone.
  q.walked.clear();
  q.isectActorNode(other, [] { return 1; });
  EXPECT_TRUE(q.walked.empty());
}

// A box tree far deeper than the walk's fixed stack: every leaf is reached.
TEST_F(IsectAction, DeepBoxTreesAreWalkedWhole) {
  constexpr int kDepth = 3000;
  std::vector<Tri> tris(kDepth + 1, Tri{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
  eTransform* t = at(root, {0, 0, 0});
  collide(box, t);
  eTriMesh* m = mesh(t, tris);
  // A chain: node i keeps leaf i second and goes on to node i + 1 first.
  eGeoArray<eABB>* chain = new eGeoArray<eABB>(kDepth);
  for (int i = 0; i < kDepth; ++i) {
    const u32 next = i + 1 < kDepth ? u32(i + 1) : (eGeoSet::kLeaf | u32(3 * kDepth));
    chain->data[i] = {{-2, -2, -2}, next, {2, 2, 2}, eGeoSet::kLeaf | u32(3 * i)};
  }
  m->getGeoSet()->setABArray(chain);
  q.collectAll = 1;
  EXPECT_TRUE(q.iterateColliders(box));
  EXPECT_EQ(q.tris, kDepth + 1);
}

}  // namespace
