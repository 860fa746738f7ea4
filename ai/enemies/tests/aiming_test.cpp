#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ai/enemies/eFirePosMaster.h"
#include "ai/enemies/eNeckCtrl.h"
#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "engine/anim/eTrack.h"
#include "engine/anim/tests/animKit.h"
#include "engine/render/eObserver.h"
#include "foundation/tests/deathTest.h"
#include "foundation/tests/math_expect.h"
#include "game/eGameApplication.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eMultiTargetThrower.h"

namespace {

using animKit::FixedSRPCtrl;

eQuat turnX(float degrees) { return axisTurn(0, unitsOfDegrees(degrees)); }
eQuat turnZ(float degrees) { return axisTurn(2, unitsOfDegrees(degrees)); }

const eSRP kRest(eQuat::identityQuat, ePoint3(0, 0, 100), 1.0f);
const eSRP kPose(turnX(60), ePoint3(0, 30, 100), 1.0f);

// ---- Fire-position aiming ----

// A kit actor with the arm bones, the upper arm animated by track 0 (rest)
// and track 1 "fire_pos" (the pose).
struct Armed : testing::Test {
  levelKit::Level level;
  std::unique_ptr<heroKit::Hero> hero;
  eFirePosMaster* aim = nullptr;
  eTransform* arm = nullptr;

  void start(bool allBones = true) {
    hero = std::make_unique<heroKit::Hero>(
        level.scene.get(), ePoint3(0, 0, 0), [](heroKit::Gadgets& g) { g.declare("aim", &eFirePosMaster::_TypeInfo); },
        nullptr, [&](Actor* a) {
          a->getPlayer().addTrack(new eTrack(eString("idle"), 0, 10, SINGLE));
          a->getPlayer().addTrack(new eTrack(eString("fire_pos"), 0, 10, SINGLE));
          arm = new eTransform("RightArm", a);
          auto* tracks = new eMultiCtrl<eCtrl<eSRP>>;
          tracks->addTrack(new FixedSRPCtrl(kRest));
          tracks->addTrack(new FixedSRPCtrl(kPose));
          arm->setSRPCtrl(tracks);
          eTransform* fore = new eTransform("RightForeArm", arm);
          if (allBones) new eTransform("RightHand", fore);
        });
    aim = hero->gadget<eFirePosMaster>();
  }
  void TearDown() override {
    if (hero) hero->actor->end();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      time += 1;
      level.scene->update(1.0f, time);
    }
  }
  float time = 0;
};

TEST_F(Armed, InstallsItselfAndLeavesTheSceneAtEnd) {
  start();
  EXPECT_EQ(aim->poseAnim, 1);
  ASSERT_NE(aim->armCtrl, nullptr);
  EXPECT_EQ(arm->getSRPCtrl(), aim->armCtrl);  // the extra rotation around the pose blend
  EXPECT_EQ(level.scene->postUpdates.length(), 1);
  hero->actor->end();
  EXPECT_EQ(level.scene->postUpdates.length(), 0);
  hero.reset();
}

TEST_F(Armed, ActiveForTimeToDeactivateFramesAfterTheLastActivate) {
  start();
  for (int i = 0; i < 50; ++i) {
    frames(1);
    hero->actor->sendv(aim, "activate");
    ASSERT_TRUE(aim->active) << i;
  }
  int more = 0;  // updates from the last activate until inactive
  while (aim->active && more < 100) {
    frames(1);
    ++more;
  }
  EXPECT_EQ(more, 30);
  EXPECT_TRUE(quatNear(aim->armCtrl->_rot, eQuat::identityQuat));
  EXPECT_FLOAT_EQ(aim->armCtrl->_interpolationFactor, 0.1f);
  hero->actor->sendv(aim, "activate");
  hero->actor->sendv(aim, "deactivate");
  EXPECT_FALSE(aim->active);
  EXPECT_EQ(aim->countdown, 0.0f);
}

TEST_F(Armed, PoseBlendsInOverTwoFramesAndOutOverTwelve) {
  start();
  auto* blend = static_cast<eFirePosCtrl*>(aim->armCtrl->_ctrl.get());
  eAnimate player;
  player.setDelta(1);
  aim->active = true;
  const eSRP first = blend->getValue(&player);
  EXPECT_EQ(first.position, kRest.position);
  blend->getValue(&player);
  EXPECT_TRUE(pointNear(blend->getValue(&player).position, kPose.position, 1e-4f));  // fully in on the third
  aim->active = false;
  int evaluations = 0;
  while (!pointNear(blend->getValue(&player).position, kRest.position, 1e-4f) && evaluations < 100) ++evaluations;
  EXPECT_EQ(evaluations, 12);
}

TEST_F(Armed, PitchCorrectionLevelsTheArmsParent) {
  start();
  const struct {
    float tilt;  // of the actor (the arm's parent) about X
    eQuat pitch;
  } cases[] = {{0, eQuat::identityQuat}, {45, turnX(-45)}, {90, eQuat::identityQuat}};  // 90: vertical Y
  aim->active = true;
  aim->countdown = 1000;
  for (const auto& c : cases) {
    hero->actor->setWorldSRP(eSRP(turnX(c.tilt), ePoint3(0, 0, 0), 1.0f));
    aim->aimYaw = 0;
    aim->postUpdate();
    EXPECT_TRUE(sameRotation(aim->armCtrl->_rot, c.pitch, 1e-4f)) << c.tilt;
  }
}

// An armed player with its camera behind it, both facing -y, and targets.
struct Targets : Armed {
  eRef<eObserver> camera = new eObserver;
  std::vector<eRef<eEggTarget>> targets;
  std::vector<eRef<Actor>> actors;

  void SetUp() override {
    start();
    camera->setPitchYaw(0, 180);  // looking along -y
    camera->setWorldSRP(eSRP(eQuat::identityQuat, ePoint3(0, 300, 200), 1.0f));
    theMPGame.attachPlayer(hero->actor, camera);
  }
  void TearDown() override {
    for (auto& t : targets) eMultiTargetThrower::removeTarget(t.get());
    theMPGame.detachAllPlayers();
    Armed::TearDown();
  }
  Actor* target(const ePoint3& at, bool enabled = true) {
    actors.push_back(new Actor);
    actors.back()->setWorldSRP(eSRP(eQuat::identityQuat, at, 1.0f));
    targets.push_back(new eEggTarget);
    targets.back()->actor = actors.back();
    targets.back()->enabled = enabled;
    eMultiTargetThrower::addTarget(targets.back().get());
    return actors.back();
  }
};

TEST_F(Targets, BestTargetWithinReachCostAndCone) {
  const float s = std::sin(0.17453292f), c = std::cos(0.17453292f);  // 10 degrees
  const struct {
    const char* name;
    ePoint3 at;
    bool enabled, chosen;
  } cases[] = {
      {"ahead, 10 degrees off", {800 * s, -800 * c, 128}, true, true},
      {"disabled", {800 * s, -800 * c, 128}, false, false},
      {"beyond 2100", {0, -2200, 128}, true, false},
      {"behind the camera: negative cost", {0, 2000, 128}, true, false},
      {"45 degrees off: outside the cone", {400, -400, 128}, true, false},
  };
  for (const auto& k : cases) {
    Actor* t = target(k.at, k.enabled);
    EXPECT_EQ(aim->findTarget(), k.chosen ? t : nullptr) << k.name;
    eMultiTargetThrower::removeTarget(targets.back().get());
  }
  // Among several the cheapest wins.
  target({0, -1500, 128});
  Actor* nearer = target({0, -600, 128});
  EXPECT_EQ(aim->findTarget(), nearer);
}

TEST_F(Targets, AimYawFollowsTheTargetAndDecaysWithout) {
  aim->active = true;
  aim->countdown = 1000;
  aim->aimYaw = 10;
  aim->postUpdate();
  EXPECT_FLOAT_EQ(aim->aimYaw, 9.9f);  // no target: 1 percent less
  const float s = std::sin(0.17453292f), c = std::cos(0.17453292f);
  target({-800 * s, -800 * c, 128});  // 10 degrees to the side
  aim->aimYaw = 0;
  aim->postUpdate();
  EXPECT_NEAR(std::fabs(aim->aimYaw), 0.5f, 0.01f);  // 5 percent of 10 degrees
  EXPECT_TRUE(sameRotation(aim->armCtrl->_rot, turnZ(aim->aimYaw), 1e-3f));
}

using ArmedDeathTest = Armed;

TEST_F(ArmedDeathTest, AMissingArmBoneStops) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        start(false);
      },
      testing::ExitedWithCode(1), "Cannot find xform RightHand in eFirePosMaster");
}

// ---- The neck ----

// A kit actor with the bone "Head" looking for a target transform.
struct Neck : testing::Test {
  levelKit::Level level;
  std::unique_ptr<heroKit::Hero> looker;
  eRef<eTransform> mark = new eTransform("mark", nullptr);
  eNeckCtrl* neck = nullptr;
  eAnimate player;

  void start(const std::function<void(heroKit::Gadgets&)>& tune) {
    looker = std::make_unique<heroKit::Hero>(
        level.scene.get(), ePoint3(0, 0, 0),
        [&](heroKit::Gadgets& g) {
          g.declare("neck", &eNeckCtrl::_TypeInfo).set("boneName", "Head").set("enabled", true);
          tune(g);
        },
        nullptr, [](Actor* a) { (new eTransform("Head", a))->setSRPCtrl(new FixedSRPCtrl(kRest)); });
    neck = looker->gadget<eNeckCtrl>();
    player.setDelta(1);
  }
  void TearDown() override {
    if (looker) looker->actor->end();
  }
  // The mark at the bearing (degrees from the actor's facing, positive
  // toward +x) and distance, at height z.
  void aimAt(float bearing, float distance = 500, float z = 100) {
    const float r = bearing / kDegreesPerRadian;
    mark->setWorldSRP(eSRP(eQuat::identityQuat, ePoint3(distance * std::sin(r), -distance * std::cos(r), z), 1.0f));
    testing::internal::CaptureStdout();
    looker->actor->sendr(neck, "setTarget", mark);
    testing::internal::GetCapturedStdout();
  }
  const eQuat& turn() const { return neck->_rotCtrl->_rot; }
  // The horizontal turn the neck computes for the mark at that bearing.
  static short pitchUnits(float bearing) {
    const float r = bearing / kDegreesPerRadian;
    return static_cast<short>(unitsOfRadians(std::atan2(-std::sin(r), std::cos(r))));
  }
};

TEST_F(Neck, DefaultsApplyNothing) {
  start([](heroKit::Gadgets&) {});
  aimAt(30);
  neck->update(&player);
  EXPECT_TRUE(quatNear(turn(), eQuat::identityQuat));
}

TEST_F(Neck, MultipliersAreWholeNumbers) {
  const struct {
    float mult, times;
  } cases[] = {{1.9f, 1}, {-0.5f, 0}, {2.0f, 2}};
  for (const auto& c : cases) {
    start([&](heroKit::Gadgets& g) { g.set("allowPitch", true).set("pitchMult", c.mult); });
    aimAt(10);
    neck->update(&player);
    EXPECT_TRUE(quatNear(turn(), axisTurn(1, static_cast<int>(c.times) * pitchUnits(10)), 1e-5f)) << c.mult;
    looker->actor->end();
    looker.reset();
  }
}

TEST_F(Neck, TurnsWithinTheLimitsAndTheVerticalTurnNeverBuildsUp) {
  start([](heroKit::Gadgets& g) { g.set("allowPitch", true).set("allowYaw", true).set("yawAxis", 0); });
  aimAt(80, 500, 100);  // beyond the 45 degree limit
  neck->update(&player);
  const int down = unitsOfRadians(std::atan2(-200.0f, 500.0f));  // 100 below, less the 100 of the head
  EXPECT_TRUE(sameRotation(turn(), axisTurn(1, unitsOfDegrees(-45)) * axisTurn(0, down), 1e-4f));
  // Only the vertical turn: each update starts from the identity again.
  looker->actor->end();
  start([](heroKit::Gadgets& g) { g.set("allowYaw", true).set("yawAxis", 0); });
  aimAt(0, 500, -400);
  neck->update(&player);
  const eQuat once = turn();
  EXPECT_FALSE(quatNear(once, eQuat::identityQuat));
  neck->update(&player);
  EXPECT_TRUE(quatNear(turn(), once, 1e-6f));
}

TEST_F(Neck, SetTargetTakesOverAndIsReported) {
  start([](heroKit::Gadgets& g) { g.set("allowPitch", true); });
  mark->setName("post");
  testing::internal::CaptureStdout();
  looker->actor->sendr(neck, "setTarget", mark);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "setTarget\t$hero to " + std::string(*mark->formatFullName()) + "\n");
  EXPECT_EQ(neck->targetNode, mark.get());
  aimAt(-20);
  neck->update(&player);
  EXPECT_TRUE(quatNear(turn(), axisTurn(1, pitchUnits(-20)), 1e-5f));
  looker->actor->sendv(neck, "deactivate");
  EXPECT_TRUE(quatNear(turn(), eQuat::identityQuat));
  neck->update(&player);  // paused
  EXPECT_TRUE(quatNear(turn(), eQuat::identityQuat));
}

TEST_F(Neck, HeroOffsetAppliesOnlyWhileTheHeroMoves) {
  start([](heroKit::Gadgets& g) {
    g.set("localTargetOffset.x", 100.0f).set("targetOffsetApliedOnTargetMove", true);
  });
  eRef<Actor> hero = new Actor;
  auto app = std::make_unique<eGameApplication>();
  app->setHero(hero);
  const struct {
    float moved;
    float x;
  } cases[] = {{4.9f, 0}, {5.0f, 100}, {0, 0}};
  for (const auto& c : cases) {
    hero->setPrevWorldSRP(eSRP(eQuat::identityQuat, ePoint3(-c.moved, 300, 0), 1.0f));
    hero->setWorldSRP(eSRP(eQuat::identityQuat, ePoint3(0, 300, 0), 1.0f));
    EXPECT_TRUE(pointNear(neck->getTargetPos(), ePoint3(c.x, 300, 0))) << c.moved;
  }
  app->setHero(nullptr);
}

TEST(BoneAutoTargeting, OnePlayerGameKeepsTheBoneAtZeroAndDeactivatedPauses) {
  levelKit::Level level;
  heroKit::Hero looker(
      level.scene.get(), ePoint3(0, 0, 0),
      [](heroKit::Gadgets& g) {
        g.declare("auto", &eBoneMPAutoTargeting::_TypeInfo).set("boneName", "Head");
      },
      nullptr, [](Actor* a) { (new eTransform("Head", a))->setSRPCtrl(new FixedSRPCtrl(kRest)); });
  auto* bone = looker.gadget<eBoneMPAutoTargeting>();
  EXPECT_TRUE(bone->_rotCtrl->_inWorld);
  eAnimate player;
  player.setDelta(1);
  bone->_rotCtrl->setRot(turnZ(30));
  bone->update(&player);
  EXPECT_TRUE(bone->enabled);
  EXPECT_EQ(bone->targetActor, nullptr);
  EXPECT_TRUE(quatNear(bone->_rotCtrl->_rot, eQuat::identityQuat));
  looker.actor->sendv(bone, "deactivate");
  bone->_rotCtrl->setRot(turnZ(30));
  bone->update(&player);  // paused: untouched
  EXPECT_TRUE(quatNear(bone->_rotCtrl->_rot, turnZ(30)));
  looker.actor->end();
}

}  // namespace
