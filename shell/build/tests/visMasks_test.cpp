// Visibility-set masks of placed objects.
#include "shell/build/visMasks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/eCtrl.h"
#include "engine/render/eEnvironment.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/tests/sceneKit.h"
#include "script/runtime/Actor.h"

namespace {

TEST(VisMasks, NoSetsNoOutputNoChange) {
  eRef<eScene> scene(new eScene);
  scene->setAsCurrent();
  auto* p = new eProxy;
  scene->attachChild(p, -1);
  const u32 before = p->getVisMask();
  testing::internal::CaptureStdout();
  buildVis3_computeVisMasksForInstances();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(p->getVisMask(), before);
}

TEST(VisMasks, CollectsStaticProxiesAndActorsOnly) {
  eRef<eGroup> root(new eGroup);
  auto* group = new eGroup;
  root->attachChild(group, -1);
  auto* still = new eProxy;
  group->attachChild(still, -1);
  auto* moving = new eProxy;
  moving->setSRPCtrl(new sceneKit::ValueCtrl<eSRP>(eSRP(eCtorIDENTITY)));
  moving->attachChild(new eProxy, -1);  // not searched below an animated proxy
  group->attachChild(moving, -1);
  auto* hero = new Actor;
  hero->setName("$hero1");
  root->attachChild(hero, -1);
  auto* guard = new Actor;
  guard->setName("guard");
  guard->attachChild(new eProxy, -1);  // not searched below a collected actor
  root->attachChild(guard, -1);
  eArray<eNode*> list;
  CollectProxiesFromGroups collect(&list);
  root->traverse(collect);
  ASSERT_EQ(list.length(), 2);
  EXPECT_EQ(list[0], still);
  EXPECT_EQ(list[1], guard);
}

// Two visibility sets along x: set 0 is x <= 0, set 1 is -100 <= x <= 200
// (both hold -100..0); nothing holds x > 200. The objects stand in the
// scene's "global_env", as the application lays out a level.
struct TwoSets : testing::Test {
  void SetUp() override {
    scene->setAsCurrent();
    scene->attachChild(env, -1);
    addSet({{{-1, 0, 0}, 0}});
    addSet({{{1, 0, 0}, 100}, {{-1, 0, 0}, 200}});
  }
  void addSet(std::initializer_list<ePlane> planes) {
    ePlaneSet volume;
    for (const ePlane& p : planes) volume.planes.add(p);
    new (scene->visSets) eVisSet;
    scene->visSets[scene->visSets.length() - 1].localizer.sets.add(volume);
  }
  // A node at x holding a mesh of `tris` small triangles, in the environment.
  template <class T>
  T* place(T* node, float x, int tris) {
    node->setPos({x, 0, 0});
    std::vector<ePoint3> corners;
    for (int i = 0; i < tris; ++i) corners.insert(corners.end(), {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}});
    node->attachChild(storedMesh("m", corners, {255, 255, 255, 255}, nullptr), -1);
    env->attachChild(node, -1);
    return node;
  }
  void run() {
    testing::internal::CaptureStdout();
    buildVis3_computeVisMasksForInstances();
    testing::internal::GetCapturedStdout();
  }
  eRef<eScene> scene = new eScene;
  eEnvironment* env = new eEnvironment("global_env");
  eCurrentSceneKeeper keep;
};

TEST_F(TwoSets, MasksAndTriangleCountsOfPlacedObjects) {
  const struct {
    const char* what;
    float x;
    int tris;
    u32 mask;
  } placed[] = {
      {"in set 0 only", -500, 2, 0b01},
      {"in set 1 only", 100, 3, 0b10},
      {"in both: counted in the lower set", -50, 4, 0b11},
      {"in no set: counted in set 0, mask untouched", 1000, 5, 0xFFFFFFFF},
  };
  std::vector<eProxy*> proxies;
  for (const auto& c : placed) proxies.push_back(place(new eProxy, c.x, c.tris));
  Actor* actor = place(new Actor, 150, 6);
  eProxy* moving = place(new eProxy, 150, 7);  // not collected: neither mask nor count
  moving->setSRPCtrl(new sceneKit::ValueCtrl<eSRP>(eSRP(eCtorIDENTITY)));

  for (int pass = 1; pass <= 2; ++pass) {  // a second build adds to the sets' counts
    run();
    EXPECT_EQ(scene->visSets[0].numTris, pass * (2 + 4 + 5)) << "pass " << pass;
    EXPECT_EQ(scene->visSets[1].numTris, pass * (3 + 6)) << "pass " << pass;
  }
  for (size_t i = 0; i < proxies.size(); ++i) EXPECT_EQ(proxies[i]->getVisMask(), placed[i].mask) << placed[i].what;
  EXPECT_EQ(actor->getVisMask(), 0xFFFFFFFFu) << "an actor's bits go to its children";
  EXPECT_EQ(actor->getIthChild(0)->getVisMask(), 0b10u);
  EXPECT_EQ(moving->getVisMask(), 0xFFFFFFFFu);
}

}  // namespace
