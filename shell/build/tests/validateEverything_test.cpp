// The scene's validation at load: updatable flags, baked controllers, world
// transforms, retargeted camera actions.
#include "shell/build/validateEverything.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eAction.h"
#include "game/camera/eCamera.h"
#include "script/runtime/Actor.h"

namespace {

using sceneKit::ValueCtrl;

class MovingCtrl : public ValueCtrl<eSRP> {
 public:
  using ValueCtrl::ValueCtrl;
  bool isAnimated() override { return true; }
};

eSRP at(float x) {
  eSRP s(eCtorIDENTITY);
  s.position = ePoint3(x, 0, 0);
  return s;
}

bool updatable(eNode* n) { return n->hasFlags(eNode::kUpdated); }

struct Validate : ::testing::Test {
  void SetUp() override { scene = new eScene; }
  template <class T>
  T* add(T* n, const char* name, eGroup* parent = nullptr) {
    n->setName(name);
    (parent ? parent : scene.get())->attachChild(n, -1);
    return n;
  }
  std::string run() {
    std::ostringstream out;
    auto* old = std::cout.rdbuf(out.rdbuf());
    validateEverything(scene.get());
    std::cout.rdbuf(old);
    return out.str();
  }
  eRef<eScene> scene;
};

TEST_F(Validate, UpdatableFlagsFollowWhatMoves) {
  eGroup* still = add(new eGroup, "still");
  eGeometry* plain = add(new eGeometry, "plain", still);
  eGroup* blinking = add(new eGroup, "blinking");
  eGeometry* lit = add(new eGeometry, "lit", blinking);
  lit->setVisCtrl(new ValueCtrl<float>(1.0f));
  eTransform* baked = add(new eTransform, "baked");
  baked->setSRPCtrl(new ValueCtrl<eSRP>(at(5)));
  eTransform* moving = add(new eTransform, "moving");
  moving->setSRPCtrl(new MovingCtrl(at(7)));
  auto* pivot = add(new ePivot, "pivot", still);
  pivot->setFlags(eNode::kInheritTransform, false);
  pivot->setInitialSRP(at(3));
  eProxy* hero = add(new eProxy, "hero");
  hero->setCategory(1);
  eProxy* pending = add(new eProxy, "pending");

  EXPECT_EQ(run(), "");
  EXPECT_FALSE(updatable(plain));
  EXPECT_TRUE(updatable(lit));
  EXPECT_TRUE(updatable(blinking));
  EXPECT_FALSE(updatable(baked));
  EXPECT_EQ(baked->getSRPCtrl(), nullptr);
  EXPECT_FLOAT_EQ(baked->getLocalSRP().position.x, 5);
  EXPECT_FLOAT_EQ(baked->getWorldSRP().position.x, 5);
  EXPECT_FLOAT_EQ(baked->getPrevWorldSRP().position.x, 5);
  EXPECT_TRUE(updatable(moving));
  EXPECT_NE(moving->getSRPCtrl(), nullptr);
  EXPECT_TRUE(updatable(pivot));
  EXPECT_TRUE(updatable(still));  // a pivot below it
  EXPECT_FLOAT_EQ(pivot->getWorldSRP().position.x, 3);
  EXPECT_FALSE(updatable(hero));
  EXPECT_TRUE(updatable(pending));  // unresolved
  EXPECT_TRUE(updatable(scene.get()));
}

TEST_F(Validate, CameraActionsOfZonesAimAtThePlayersCamera) {
  eCamera* camera = add(new eCamera, "camera");
  Actor* actor = add(new Actor, "actor");
  eBoxZone* z = add(new eBoxZone(eBox3({0, 0, 0}, {1, 1, 1})), "zone");
  eAction toCamera(camera, "cut_to_camera", nullptr, 0, false), toActor(actor, "cut_to_camera", nullptr, 0, false),
      other(camera, "enable", nullptr, 0, false);
  z->addEnterAction(toCamera);
  z->addEnterAction(toActor);
  z->addLeaveAction(other);
  run();
  const eAction& a = z->getEnterActions().actions[0];
  EXPECT_EQ(a.targetName, "$observer");
  EXPECT_EQ(a.targetType, eAction::kObserver);
  EXPECT_EQ(a.parameter.get(), camera);
  EXPECT_EQ(z->getEnterActions().actions[1].target.get(), actor);
  EXPECT_EQ(z->getLeaveActions().actions[0].target.get(), camera);
  EXPECT_TRUE(updatable(z));
}

TEST_F(Validate, InvalidBoxBoundIsWarnedOnceAndTheBoxStays) {
  eGeometry* g = add(new eGeometry, "empty");
  eALBox* box = new eALBox(g, eBox3({0, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(run(), "WARNING: invalid box bound for [eGeometry]: empty\n");
  EXPECT_EQ(box->getBounds().max.x, 1.0f);
}

}  // namespace
