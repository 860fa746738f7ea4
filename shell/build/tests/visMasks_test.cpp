// Visibility-set masks of placed objects.
#include "shell/build/visMasks.h"

#include <gtest/gtest.h>

#include "engine/anim/eCtrl.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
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

}  // namespace
