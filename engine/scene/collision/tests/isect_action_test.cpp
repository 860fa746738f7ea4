#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/collision/tests/isectKit.h"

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
  std::vector<eTriMesh*> walked;
  int tris = 0;
};

struct IsectAction : ::testing::Test, World {
  SpySphere q;

  // A collider at p holding a floor of half-size 1 at its height.
  eTransform* floorAt(const ePoint3& p) {
    eTransform* t = collider(p);
    mesh(t, floor(0.0f, 1.0f));
    return t;
  }
  IsectAction() {
    q.radius = 0.5f;
    q.centre = ePoint3(0, 0, 0.2f);
  }
};

TEST_F(IsectAction, FirstHitStopsAtTheFirstColliderHitCollectAllTestsEvery) {
  floorAt({50, 0, 0});  // missed
  floorAt({0, 0, 0});
  floorAt({0.5f, 0, 0});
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
  eTransform* t = floorAt({0, 0, 0});
  eTriMesh* boxed = mesh(t, floor(0.0f));
  ownBox(boxed);
  q.collectAll = 1;
  q.iterateColliders(box);
  // Once as a collider of its own, never through t.
  EXPECT_EQ(q.walked.size(), 2u);
  EXPECT_EQ(std::count(q.walked.begin(), q.walked.end(), boxed), 1);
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
      // Only exactly PRECIPICE is skipped: with a flag bit it collides.
      {"none: precipice water",
       [](eTransform*, eTriMesh* m, SpySphere&) { m->setMaterial(surface(u32(ePhysicProp::PRECIPICE) | ePhysicProp::kWater)); }},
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
    World w;
    eTransform* t = w.collider();
    eTriMesh* m = mesh(t, floor(0.0f));
    SpySphere s;
    s.radius = 0.5f;
    c.setup(t, m, s);
    EXPECT_EQ(s.iterateColliders(w.box), std::string(c.name).starts_with("none"));
  }
}

TEST_F(IsectAction, NotifierHearsTouchOnceThenUntouchOnce) {
  Listener* wall = new Listener("wall", scene);
  ownBox(wall);
  mesh(wall, floor(0.0f));
  q.setNotifier(asker);
  const struct {
    float z;
    std::vector<std::string> heard;
  } steps[] = {{0.2f, {"touch"}}, {0.2f, {}}, {5.0f, {"untouch"}}, {5.0f, {}}, {0.1f, {"touch"}}};
  for (const auto& s : steps) {
    q.centre.z = s.z;
    q.iterateColliders(box);
    EXPECT_EQ(asker->take(), s.heard) << "z " << s.z;
    EXPECT_EQ(wall->take(), s.heard) << "z " << s.z;
  }
}

TEST_F(IsectAction, InsideAnActorOnlyTheActorIsReported) {
  Listener* other = new Listener("other", scene);
  ownBox(other);
  eTransform* arm = at(other, {0, 0, 0});
  eTriMesh* m = mesh(arm, floor(0.0f));
  q.setNotifier(asker);
  EXPECT_TRUE(q.iterateColliders(box));
  EXPECT_EQ(q.walked, std::vector<eTriMesh*>{m});
  EXPECT_EQ(asker->take(), std::vector<std::string>{"touch"});
  EXPECT_EQ(asker->carried, other);
  EXPECT_EQ(q.notifyTarget, nullptr);
}

// A box tree far deeper than the walk's fixed stack: every leaf is reached.
TEST_F(IsectAction, DeepBoxTreesAreWalkedWhole) {
  constexpr int kDepth = 3000;
  std::vector<Tri> tris(kDepth + 1, Tri{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
  eTriMesh* m = mesh(collider(), tris);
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
