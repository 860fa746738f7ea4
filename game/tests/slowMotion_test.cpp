#include <gtest/gtest.h>

#include <cmath>

#include "app/tests/appKit.h"
#include "foundation/eGeom.h"
#include "game/eSlowMotionCtrl.h"
#include "game/eGameApplication.h"
#include "game/gameRegistration.h"
#include "script/runtime/Actor.h"
#include "script/runtime/StaticPool.h"

namespace {

// The game application with a hero at the origin and an enemy; the
// controller is the global one, restarted.
struct SlowMotion : appKit::AppTest {
  eGameApplication* app = nullptr;
  eRef<Actor> hero = new Actor, enemy = new Actor;
  eSlowMotionCtrl& c = theSlowMotionCtrl;

  void SetUp() override {
    AppTest::SetUp();
    app = new eGameApplication;
    app->setHero(hero);
    c.restart();
  }
  void TearDown() override {
    c.restart();
    app->setHero(nullptr);
    delete app;
    AppTest::TearDown();
  }
  void track(const ePoint3& at, const eQuat& rot = eQuat(0, 0, 0, 1)) {
    enemy->setPos(at);
    enemy->setRot(rot);
    eRefMsg msg(eString("startTrackingEnemy"), enemy);
    EXPECT_EQ(eSlowMotionCtrl::handler(&c, &msg), 1);
  }
};

TEST_F(SlowMotion, TheRateOfEnemyDistanceAndFactor) {
  struct Case {
    const char* name;
    ePoint3 enemy;  // null: none tracked
    float factor, rate;
  } cases[] = {
      {"nothing", {0, 0, 0}, 1, 1},
      {"enemy at 350", {350, 0, 40}, 1, 0.7f},
      {"enemy at 100: not below 0.4", {60, 80, 0}, 1, 0.4f},
      {"enemy at 600: full speed", {0, 600, 0}, 1, 1},
      {"factor 0.5, enemy at 200", {0, -200, 0}, 0.5f, 0.2f},
      {"factor 0.3 alone", {0, 0, 0}, 0.3f, 0.3f},
  };
  for (const Case& c0 : cases) {
    c.restart();
    if (c0.enemy != ePoint3(0, 0, 0)) track(c0.enemy);
    c.setSlowDownFactor(c0.factor);
    EXPECT_NEAR(c.update(1), c0.rate, 1e-6f) << c0.name;
    EXPECT_NEAR(app->slowRate, c0.rate, 1e-6f) << c0.name;
  }
}

TEST_F(SlowMotion, ATiltedEnemyCountsFromItsRaisedPoint) {
  // Tipped 90 degrees about X: the point 170 "above" it lies 170 aside.
  track({0, 300, 0}, eQuat(std::sin(ePI / 4), 0, 0, std::cos(ePI / 4)));
  const ePoint3 raised = enemy->getLocalSRP().rotation * ePoint3(0, 0, 170);
  const float d = std::hypot(raised.x, 300 + raised.y);
  EXPECT_NEAR(c.update(1), std::fmax(d, 200) / 500, 1e-5f);
  EXPECT_TRUE(c.isTrackingEnemy());
  c.stopTrackingEnemy();
  EXPECT_FALSE(c.isTrackingEnemy());
  EXPECT_EQ(c.update(1), 1);
}

TEST_F(SlowMotion, AfterTheLeaderDiesTimeRunsDownUntilRestart) {
  c.leaderDied();
  c.setSlowDownFactor(0.5f);
  float rate = 0;
  for (int i = 0; i < 30; ++i) rate = c.update(1);
  EXPECT_NEAR(rate, 0.5f * std::exp(-1.0f), 1e-5f);
  for (int i = 0; i < 300; ++i) rate = c.update(1);
  EXPECT_LT(rate, 1e-4f);
  c.restart();
  EXPECT_EQ(c.update(1), 1);
}

TEST_F(SlowMotion, BadFactorsAreZeroAndAFreshControllerRunsAtOne) {
  for (float f : {-0.5f, NAN}) {
    c.setSlowDownFactor(f);
    EXPECT_EQ(c.slowDownFactor, 0) << f;
  }
  eSlowMotionCtrl fresh;  // never restarted
  EXPECT_EQ(fresh.update(1), 1);
  EXPECT_EQ(fresh.getName(), eString("theSlowMotionCtrl"));
}

TEST_F(SlowMotion, ItListensToTheSceneAndSkipsDeadFrames) {
  gameRegistration();
  EXPECT_GE(theStaticPool.findGadget(&theSlowMotionCtrl), 0);
  c.showDeadFrames(3);
  EXPECT_EQ(app->deadFrames, 3);
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  c.begin(nullptr, nullptr);
  c.setSlowDownFactor(0.25f);
  scene->update(1, 1);
  EXPECT_EQ(app->slowRate, 0.25f);
  c.end(nullptr, nullptr);
  c.setSlowDownFactor(0.5f);
  scene->update(1, 2);
  EXPECT_EQ(app->slowRate, 0.25f);
}

}  // namespace
