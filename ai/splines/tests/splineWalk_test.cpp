#include <gtest/gtest.h>

#include <cmath>

#include "ai/splines/tests/walkKit.h"
#include "engine/anim/eAnimate.h"
#include "foundation/tests/deathTest.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/tests/math_expect.h"
#include "game/base/physicsMath.h"

namespace {

using levelKit::at;
using levelKit::kFlat;

// A straight line of 1000 along +x over the flat bay, at height z.
std::vector<ePoint3> line(float z = 0) { return {at(kFlat, -250, 0, z), at(kFlat, 750, 0, z)}; }

struct Walk : testing::Test {
  levelKit::Level level;
  std::unique_ptr<walkKit::Beat> beat;
  eSplineWalk* w = nullptr;

  void start(const std::vector<ePoint3>& points, const std::function<void(heroKit::Gadgets&)>& tune = {},
             const std::function<void(Actor*)>& dress = {}) {
    beat = std::make_unique<walkKit::Beat>(
        level.scene.get(), points,
        [&](heroKit::Gadgets& g) {
          g.declare("walk", &eSplineWalk::_TypeInfo).set("useDummy", false).set("useGravity", false);
          if (tune) tune(g);
        },
        dress);
    w = beat->walker();
  }
  // One update of the walker alone, of dt frames.
  void update(float dt = 1.0f) {
    eAnimate player;
    player.setDelta(dt);
    beat->actor()->getPlayer().setDelta(dt);
    w->update(&player);
  }
};

TEST_F(Walk, EndsAndTheirEvents) {
  const struct {
    const char* name;
    bool looped;
    float speed, from;
    int updates;
    float time;  // at the last update; < 0: anything
    int reachedEnd, reachedBegin;
  } cases[] = {
      {"open, at the end: every update", false, 12, 0.99f, 3, 1.0f, 3, 0},
      {"open, backward at the start", false, -12, 0.01f, 3, 0.0f, 0, 3},
      {"open, on the way: none", false, 12, 0.5f, 3, 0.536f, 0, 0},
      {"looped, backward: every update", true, -12, 0.5f, 3, 0.464f, 3, 0},
      {"looped, forward: none", true, 12, 0.5f, 3, 0.536f, 0, 0},
      {"looped, over the end: once", true, 12, 0.995f, 3, -1, 1, 0},
  };
  for (const auto& c : cases) {
    start(line(), [&](heroKit::Gadgets& g) { g.set("isLooped", c.looped); });
    w->setSpeed(c.speed);
    w->setAtTime(c.from);
    for (int i = 0; i < c.updates; ++i) update();
    if (c.time >= 0) {
      EXPECT_NEAR(w->time, c.time, 3e-4f) << c.name;  // chords within 0.1 each
    }
    EXPECT_EQ(beat->recorder.count("reachedEnd"), c.reachedEnd) << c.name;
    EXPECT_EQ(beat->recorder.count("reachedBegin"), c.reachedBegin) << c.name;
  }
  EXPECT_LT(w->time, 0.1f);  // wrapped
}

TEST_F(Walk, GravityPutsTheActorOnTheFloorOnTheSecondUpdate) {
  start(line(50), [](heroKit::Gadgets& g) { g.set("useGravity", true); });
  w->setSpeed(0);
  const struct {
    float z, verticalSpeed;
    bool onFloor;
  } updates[] = {{50, 100, false}, {0, 0, true}, {0, 0, true}};
  for (const auto& u : updates) {
    beat->step();
    EXPECT_FLOAT_EQ(beat->actor()->getLocalSRP().position.z, u.z);
    EXPECT_FLOAT_EQ(w->verticalSpeed, u.verticalSpeed);
    EXPECT_EQ(w->getStatus("isOnTheFloor", nullptr), u.onFloor);
  }
}

TEST_F(Walk, WithoutSpeedStillPlacedAndTurned) {
  start(line(7), [](heroKit::Gadgets& g) { g.set("zOffset", 3.0f); });
  w->setSpeed(0);
  w->setAtTime(0.5f);
  Actor* a = beat->actor();
  a->setPos({1, 2, 3});
  a->setRot(eQuat::identityQuat);
  update();
  EXPECT_EQ(w->time, 0.5f);
  EXPECT_TRUE(pointNear(a->getLocalSRP().position, at(kFlat, 250, 0, 10), 1e-3f));
  // A fifth of the way from the identity toward facing +x (a quarter turn).
  eQuat fifth;
  fifth.slerp(eQuat::identityQuat, yawQuatFromUnits(unitsOfRadians(3.141590118408203f + 1.5707964f)), 0.2f);
  EXPECT_TRUE(quatNear(a->getLocalSRP().rotation, fifth));
}

// An animation that moves its actor 20 units along -x every update.
struct Backward : eCtrl<eSRP> {
  using eCtrl<eSRP>::getDelta;
  eSRP getValue(float) override { return eSRP(eCtorIDENTITY); }
  eSRP getValue(eAnimate*) override { return eSRP(eCtorIDENTITY); }
  eSRP getDelta(eAnimate*) override { return moved(); }
  eSRP getDelta(eAnimState*) override { return moved(); }
  static eSRP moved() { return eSRP(eQuat::identityQuat, ePoint3(-20, 0, 0), 1.0f); }
};

TEST_F(Walk, DummyModeWalksTheAnimationsDistance) {
  const struct {
    bool strafe;
    float time;
  } cases[] = {{false, 0.52f}, {true, 0.48f}};  // only strafing walks back
  for (const auto& c : cases) {
    start(line(), [&](heroKit::Gadgets& g) { g.set("useDummy", true).set("strafeMode", c.strafe); },
          [](Actor* a) { a->setSRPCtrl(new Backward); });
    w->setAtTime(0.5f);
    update();
    EXPECT_NEAR(w->time, c.time, 1e-4f) << c.strafe;
  }
}

TEST_F(Walk, TargetingRangeOfOneOrLessLeavesTheOffset) {
  const struct {
    float range, offset;
  } cases[] = {{0, 50}, {1, 50}, {100, 49.5f}};
  for (const auto& c : cases) {
    start(line(), [&](heroKit::Gadgets& g) { g.set("targetingRange", c.range).set("targetingSpeed", 10.0f); });
    w->setAtTime(0.5f);
    w->lateralOffset = 50;
    update();
    // Without a hero the target is the spline itself; facing +x the side is -y.
    EXPECT_FLOAT_EQ(w->lateralOffset, c.offset) << c.range;
    EXPECT_NEAR(beat->actor()->getLocalSRP().position.y, -50.0f, 1e-3f) << c.range;  // applies either way
  }
}

TEST_F(Walk, DistancesBySamplingAndByTheTableAgree) {
  start(line());
  eSplineWalk sampling;  // the same spline without a table
  sampling.spline = w->spline;
  w->useLookup = true;
  w->generateLookups();
  ASSERT_EQ(w->lookups.length(), 10001);
  EXPECT_NEAR(w->lookups[10000], 1000.0f, 0.01f);
  const struct {
    float d, start, end;
  } cases[] = {{0, 0.0001f, 0.9999f}, {1, 0.001f, 0.999f}, {250.5f, 0.2505f, 0.7495f}, {999.9f, 0.9999f, 0.0001f},
               {1500, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(sampling.getTimeOfGivenDistant(c.d, false), c.start, 2e-4f) << c.d;
    EXPECT_NEAR(w->getTimeOfGivenDistant(c.d, false), c.start, 2e-4f) << c.d;
    EXPECT_NEAR(sampling.getTimeOfGivenDistant(c.d, true), c.end, 2e-4f) << c.d;
    if (c.d < 1000) {
      EXPECT_NEAR(w->getTimeOfGivenDistant(c.d, true), c.end, 2e-4f) << c.d;
    }
  }
  EXPECT_FLOAT_EQ(sampling.getTimeOfGivenDistant(0, false), 0.0001f);
  EXPECT_FLOAT_EQ(w->getTimeOfGivenDistant(0, false), 0.0001f);  // the table finds nothing: sampled
  EXPECT_EQ(w->getTimeOfGivenDistant(1500, false), 1.0f);
  EXPECT_EQ(sampling.getTimeOfGivenDistant(1500, false), 1.0f);
  // The fraction walked: from the table, from steps of 10, and with useLookup
  // but no table yet the same estimate.
  w->time = sampling.time = 0.5f;
  EXPECT_NEAR(w->getPercent(), 0.5f, 1e-4f);
  EXPECT_NEAR(sampling.getPercent(), 0.5f, 0.011f);
  w->lookups.empty();
  EXPECT_EQ(w->getPercent(), sampling.getPercent());
}

TEST_F(Walk, PlacementsByPercentPositionDistanceAndPoint) {
  start(line());
  Actor* a = beat->actor();
  a->setWorldSRP(eSRP(eQuat::identityQuat, at(kFlat, -250, 0), 1.0f));
  w->setAtPercent(1);
  EXPECT_EQ(w->time, 1.0f);
  EXPECT_TRUE(pointNear(a->getLocalSRP().position, at(kFlat, -200, 0), 1e-3f));  // 5 percent of the way
  w->setAtPos(250);
  EXPECT_EQ(w->time, 0.25f);
  EXPECT_EQ(w->prevTime, 0.25f);
  EXPECT_EQ(w->distance, 250.0f);
  EXPECT_TRUE(pointNear(a->getLocalSRP().position, at(kFlat, 0, 0), 1e-3f));
  w->setAtDistance(300);
  EXPECT_NEAR(w->time, 0.3f, 1e-4f);
  EXPECT_EQ(w->prevTime, 0.25f);
  const float t = w->time;
  a->setPos({0, 0, 0});
  w->setAtDistance(300.0005f);  // the distance again: nothing
  EXPECT_EQ(w->time, t);
  EXPECT_EQ(w->prevTime, 0.25f);
  EXPECT_EQ(a->getLocalSRP().position, ePoint3(0, 0, 0));
  // The nearest time: never within 250 units of the start.
  w->time = 0;
  EXPECT_NEAR(w->nearestTime(at(kFlat, -150, 80)), 0.25f, 1e-3f);
  EXPECT_NEAR(w->time, 0.25f, 1e-3f) << "the search moves the walker's time";
  EXPECT_NEAR(w->nearestTime(at(kFlat, 350, 80)), 0.6f, 0.002f);
  EXPECT_NEAR(w->time, 0.6f, 0.002f);
}

TEST_F(Walk, DoubleWalkerTurnsItsSecondBodyTowardTheSplineAhead) {
  auto dress = [](Actor* a) { (new eTransform("+kon", a))->setPos({0, -100, 0}); };
  beat = std::make_unique<walkKit::Beat>(
      level.scene.get(), std::vector<ePoint3>{at(kFlat, -250, 0), at(kFlat, 100, 0), at(kFlat, 250, 150)},
      [](heroKit::Gadgets& g) {
        g.declare("walk", &eDoubleSplineWalk::_TypeInfo).set("useDummy", false).set("useGravity", false);
        g.set("isLooped", false).set("turningInterpolation", 1.0f);
      },
      dress);
  auto* d = beat->walker<eDoubleSplineWalk>();
  std::unique_ptr<FeatureList> features(extractFeatures(&eDoubleSplineWalk::_TypeInfo));
  for (const char* name : {"secondBodyName", "speed", "speed_blend", "reachedEnd", "getPercent", "integrate", "setAtNavi"})
    EXPECT_NE(features->findFeature(name), nullptr) << name;
  d->setSpeed(10);
  ASSERT_NE(d->secondBody, nullptr);
  beat->step();
  // On the straight the body looks straight ahead.
  EXPECT_TRUE(sameRotation(d->secondBody->getLocalSRP().rotation, eQuat::identityQuat, 1e-3f));
  for (int i = 0; i < 20; ++i) beat->step();
  // 140 before the bend the point 300 ahead lies beyond it, off to the side.
  const ePoint3 ahead = d->secondBody->getLocalSRP().rotation * ePoint3(0, -1, 0);
  EXPECT_GT(std::fabs(ahead.x), 0.3f);
  EXPECT_NEAR(ahead.z, 0.0f, 1e-4f);
}

using WalkDeathTest = Walk;

TEST_F(WalkDeathTest, WhatTheWalkersCannotDoWithout) {
  const struct {
    const char* name;
    const eTypeInfo* cls;
    bool useDefaultSpline;
    const char* message;
  } cases[] = {
      {"no spline at the update", &eSplineWalk::_TypeInfo, false, "Spline not set !!! "},
      {"no second body", &eDoubleSplineWalk::_TypeInfo, true, "Transform '\\+kon' not found\\."},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          beat = std::make_unique<walkKit::Beat>(level.scene.get(), line(), [&](heroKit::Gadgets& g) {
            g.declare("walk", c.cls).set("useGravity", false).set("useDefaultSpline", c.useDefaultSpline);
          });
          w = beat->walker();
          update();
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

}  // namespace
