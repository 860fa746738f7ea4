// The pushable object's own physics, its response and world tests and its
// hold check, on kit crates.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/eGeom.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/tests/pushKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;
using pushKit::Crate;

namespace {

constexpr float kEps = 1e-3f;

struct Rig {
  Level level;
  heroKit::Input input{"frame 0 connect nunchuk\n"};
  pushKit::Pusher hero{level.scene, at(kFlat, -250, 250)};

  void frames(int n) {
    for (int i = 0; i < n; ++i) hero.frame();
  }
};

TEST(PushableObject, WithoutGravityItRestsOnGroundAndDriftsOverNothing) {
  const struct {
    const char* name;
    ePoint3 at;
    bool drifts;
  } cases[] = {
      {"on the floor", at(kFlat, 0, 0), false},
      {"past the end of the level", at(kPrecipice, 700, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Crate crate(rig.level.scene, c.at);
    crate.pushable->velocity = ePoint3(4, 0, 0);
    rig.frames(10);
    const ePoint3 moved = crate.position() - c.at;
    if (!c.drifts) {
      EXPECT_NEAR(moved.length(), 0.0f, kEps);
      continue;
    }
    // Quadratic drag only: slower every step, never stopped, never falling.
    const float v = crate.pushable->velocity.x;
    EXPECT_LT(v, 4.0f);
    EXPECT_GT(v, 3.8f);
    EXPECT_GT(moved.x, 10 * 0.5f * v);
    EXPECT_NEAR(moved.z, 0.0f, kEps);
    EXPECT_TRUE(crate.pushable->noGround);
    EXPECT_TRUE(crate.pushable->fallVertical);
  }
}

TEST(PushableObject, WithGravityItFallsWhereThereIsNoGroundAndSlidesToRestOnAFloor) {
  Rig rig;
  Crate falls(rig.level.scene, at(kPrecipice, 700, 0), [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); });
  Crate rests(rig.level.scene, at(kFlat, 0, -200), [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); });
  // 40 above the floor: the probe sees the floor, but it falls onto it.
  Crate lands(rig.level.scene, at(kFlat, 250, 0, 40), [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); });
  falls.pushable->velocity = ePoint3(1, 0, 0);
  rests.pushable->velocity = ePoint3(3, 0, 0);
  lands.pushable->velocity = ePoint3(0.5f, 0, 0);
  rig.frames(24);
  EXPECT_NEAR(lands.position().z, 0.0f, kEps);
  EXPECT_EQ(lands.pushable->velocity.length(), 0.0f);
  EXPECT_LT(falls.pushable->velocity.z, -15.0f);
  EXPECT_LT(falls.position().z, -100.0f);
  EXPECT_TRUE(std::isfinite(falls.position().z));
  // Friction 1 + 0.025 |v| a frame stops it within a few frames, on the floor.
  EXPECT_EQ(rests.pushable->velocity.length(), 0.0f);
  EXPECT_GT(rests.position().x, 0.5f);
  EXPECT_LT(rests.position().x, 6.0f);
  EXPECT_NEAR(rests.position().z, 0.0f, kEps);
  EXPECT_FALSE(rests.pushable->falling);
}

// On the 30 degree ramp the response leaves the base of a crate of R 40 at
// 40 (1 - cos 30) / cos 30 = 6.19 above the slope: it stands on it and
// slides along it with friction (which gravity 4 beats and 2 does not)
// rather than falling. Held 40 above the flat floor it still falls onto it.
TEST(PushableObject, OnARampItSlidesWithFrictionAboveAFloorItFalls) {
  const float lift = 40.0f * (1.0f - std::cos(ePI / 6)) / std::cos(ePI / 6);
  const float slope = std::tan(ePI / 6);
  const struct {
    const char* name;
    ePoint3 at;
    float gravity;
    bool onRamp, rests;
  } cases[] = {
      {"ramp, gravity 2", at(kRamp30, -90, 0, 60 * slope + lift), 2.0f, true, true},
      {"ramp, gravity 4", at(kRamp30, -60, 0, 90 * slope + lift), 4.0f, true, false},
      {"40 above the floor", at(kFlat, 250, 0, 40), 2.0f, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Crate crate(rig.level.scene, c.at, [&](heroKit::Gadgets& g) { g.set("gravity", c.gravity).set("cylinder.r", 40.0f); });
    crate.pushable->velocity = ePoint3(-0.5f, 0, 0);
    for (int f = 0; f < 12; ++f) {
      rig.frames(1);
      const ePoint3 v = crate.pushable->velocity;
      if (!c.onRamp || length2D(v) == 0.0f) continue;
      EXPECT_NEAR(v.z, v.x * slope, 1e-3f) << f;  // along the slope, downhill
      EXPECT_LT(v.x, 0.0f) << f;
    }
    const float x = crate.position().x - centre(c.onRamp ? kRamp30 : kFlat).x;
    const float ground = c.onRamp ? (x + 150) * slope + lift : 0.0f;
    EXPECT_NEAR(crate.position().z, ground, 0.01f);
    if (c.onRamp) EXPECT_GT(x, -150.0f);
    if (c.rests)
      EXPECT_EQ(crate.pushable->velocity.length(), 0.0f);
    else
      EXPECT_LT(crate.pushable->velocity.x, -3.0f);
  }
}

// Come to rest, a pushed object's friction has no direction: it stays put.
TEST(PushableObject, AtRestFrictionDoesNotNudgeIt) {
  Rig rig;
  Crate crate(rig.level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); });
  crate.pushable->velocity = ePoint3(3, 0, 0);
  rig.frames(12);
  ASSERT_EQ(crate.pushable->velocity.length(), 0.0f);
  const ePoint3 rest = crate.position();
  crate.pushable->pushing = true;
  for (int f = 0; f < 4; ++f) {
    rig.frames(1);
    EXPECT_EQ(crate.pushable->velocity.length(), 0.0f) << f;
    EXPECT_NEAR((crate.position() - rest).length(), 0.0f, kEps) << f;
  }
}

TEST(PushableObject, AFloorBelowPullsItDownByAtMostTheSpeedOrThreeTimesTheStep) {
  const struct {
    ePoint3 velocity;
    float step;
    bool noGround;
    float z;  // from 30 above the floor
  } cases[] = {
      {{0, 0, 0}, 1.0f, false, 27.0f},    // max(0, 3) x 1
      {{10, 0, 0}, 0.5f, false, 25.0f},   // max(10, 3) x 0.5
      {{0, 0, 0}, 20.0f, false, 0.0f},    // the floor itself: R = 100 rests the centre on it
      {{0, 0, 0}, 0.0f, false, 30.0f},    // no step, no move
      {{10, 0, 0}, 1.0f, true, 30.0f},    // over a gap it is not pulled down
  };
  Rig rig;
  Crate crate(rig.level.scene, at(kFlat, 0, 0, 30));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    crate.pushable->groundNormal = ePoint3(0, 0, 1);
    crate.pushable->noGround = c.noGround;
    ePoint3 p = at(kFlat, 0, 0, 30);
    const ePoint3 r = crate.pushable->computeResponse(p, nullptr, c.step, c.velocity);
    EXPECT_NEAR(p.x, at(kFlat, 0, 0).x, kEps);
    EXPECT_NEAR(p.y, 0.0f, kEps);
    EXPECT_NEAR(p.z, c.z, kEps);
    EXPECT_NEAR(r.z, 70.0f + 100.0f, kEps);  // the response, raised by R
  }
}

TEST(PushableObject, OnFlatGroundAWallDoesNotPushItSidewaysUnlessItIsFalling) {
  // The corner bay's wall x = 200 is 50 from a crate at x = 150 (R = 100).
  const struct {
    bool falling;
    float x;
  } cases[] = {{false, 150.0f}, {true, 147.0f}};
  Rig rig;
  Crate crate(rig.level.scene, at(kCorner, 150, -100));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.falling);
    crate.pushable->groundNormal = ePoint3(0, 0, 1);
    crate.pushable->falling = c.falling;
    ePoint3 p = at(kCorner, 150, -100);
    crate.pushable->computeResponse(p, nullptr, 1.0f, ePoint3(0, 0, 0));
    EXPECT_NEAR(p.x - centre(kCorner).x, c.x, kEps);
    EXPECT_NEAR(p.z, 0.0f, kEps);
  }
}

TEST(PushableObject, PushedOverAnEdgeItStartsFallingWithThePushVelocity) {
  // 20 past the ledge bay's lip at z = 200: the block's edge pushes it on, +x.
  const struct {
    const char* name;
    ePoint3 velocity;
    bool falling;
  } cases[] = {
      {"pushed over the lip", {5, 0, 0}, true},
      {"pulled back from it", {-5, 0, 0}, false},
      {"standing", {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Crate crate(rig.level.scene, at(kLedge, 20, 0, 200));
    crate.pushable->noGround = true;
    crate.pushable->groundNormal = ePoint3(0, 0, 0);
    crate.pushable->falling = false;
    crate.pushable->velocity = ePoint3(0, 0, 0);
    ePoint3 p = at(kLedge, 20, 0, 200);
    crate.pushable->computeResponse(p, nullptr, 1.0f, c.velocity);
    EXPECT_EQ(crate.pushable->falling, c.falling);
    EXPECT_EQ(crate.pushable->velocity.x, c.falling ? c.velocity.x : 0.0f);
    EXPECT_NEAR(p.z, 200.0f, kEps);  // no ground: never pulled down
  }
}

TEST(PushableObject, TheWorldTestSeesOnlyWhatRisesAbove120OverTheBase) {
  const struct {
    const char* name;
    ePoint3 at;
    ePoint3 offset;
    bool hit;
  } cases[] = {
      {"beside the 40 step", at(kStep, -50, 0), {0, 0, 0}, false},
      {"beside the 200 wall", at(kCorner, 150, -100), {0, 0, 0}, true},
      {"offset away from it", at(kCorner, 150, -100), {-100, 0, 0}, false},
      {"on the flat floor", at(kFlat, 0, 0), {0, 0, 0}, false},
      {"beside the ledge's 200 face", at(kLedge, 50, 0), {0, 0, 0}, true},
  };
  Rig rig;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Crate crate(rig.level.scene, c.at);
    EXPECT_EQ(crate.pushable->checkWorldCollision(c.at, c.offset, rig.hero.actor), c.hit);
  }
}

TEST(PushableObject, AHeroTakesHoldOnlyWalkingTowardsALinkableObject) {
  const struct {
    const char* name;
    ePoint3 velocity;
    bool linkable;
    bool taken;
  } cases[] = {
      {"walking towards it", {3, 0, 0}, true, true},
      {"walking past it at an angle", {3, 2, 0}, true, true},
      {"standing still", {0, 0, 0}, true, false},
      {"walking away", {-3, 0, 0}, true, false},
      {"walking sideways", {0, 3, 0}, true, false},
      {"an object that cannot be linked", {3, 0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0), [&](heroKit::Gadgets& g) { g.set("canBeLinked", c.linkable); });
    rig.hero.place(at(kFlat, -300, 0));
    rig.hero.face({1, 0, 0});
    rig.hero.history()->motionV = c.velocity;
    ePushPhysics* physics = rig.hero.physics();
    physics->_pushable = crate.pushable;
    physics->_holdRot = eQuat(0, 0, 0, 1);
    EXPECT_EQ(crate.pushable->checkHeroAlignment(rig.hero.actor, physics), c.taken);
    if (!c.taken) continue;
    // Facing the object (+x): the hold point 100 + 60 before its centre.
    EXPECT_NEAR(computeYaw(physics->_holdRot), computeYaw(rig.hero.actor->getLocalSRP().rotation), kEps);
    EXPECT_NEAR(physics->_wHoldPoint.x - centre(kFlat).x, -160.0f, kEps);
    EXPECT_NEAR(physics->_wHoldPoint.y, 0.0f, kEps);
  }
}

TEST(PushableObject, LinkingAndUnlinkingRaiseTheEventsOnceAndItIsNeverStable) {
  Rig rig;
  Crate crate(rig.level.scene, at(kFlat, 0, 0));
  ePushableObject* p = crate.pushable;
  p->velocity = ePoint3(2, 0, 0);
  p->falling = p->wallResponse = true;
  p->linkedToPhysics(rig.hero.physics());
  EXPECT_TRUE(p->linked);
  EXPECT_EQ(p->linkedPhysics, rig.hero.physics());
  EXPECT_EQ(p->velocity.length(), 0.0f);
  EXPECT_FALSE(p->falling || p->wallResponse || p->isStable());
  p->setPushing(true);
  p->setPushing(true);
  EXPECT_TRUE(p->pushing);
  p->unlinkedFromPhysics();
  EXPECT_FALSE(p->linked || p->pushing || p->isStable());
  p->detachMe();  // nobody holds it: nothing happens
  EXPECT_EQ(rig.hero.physics()->_pushable, nullptr);
}

TEST(PushableObject, OnAMovingPlatformItFollowsTheTranslationButNotTheRotation) {
  Rig rig;
  const ePoint3 start = at(kPlatform, 0, 0, 20);
  Crate crate(rig.level.scene, start, [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); });
  const eQuat rotation = crate.actor->getWorldSRP().rotation;
  crate.pushable->velocity = ePoint3(0.5f, 0, 0);  // a nudge: the crate notes its ground
  rig.frames(4);
  const ePoint3 settled = crate.position();
  ASSERT_NE(crate.pushable->prevGeo, nullptr);
  rig.level.movePlatform({40, 30, 0});
  rig.level.platform->setRot(buildQuat(0, 0, 1, 0.5f));
  rig.frames(4);
  EXPECT_NEAR(crate.position().x - settled.x, 40.0f, kEps);
  EXPECT_NEAR(crate.position().y - settled.y, 30.0f, kEps);
  EXPECT_NEAR(crate.position().z, settled.z, kEps);
  const eQuat now = crate.actor->getWorldSRP().rotation;
  EXPECT_NEAR(std::fabs(now.dot(rotation)), 1.0f, 1e-6f);
}

TEST(PushableObject, RegisteringListsItWithEachPlayersManagerOnce) {
  Rig rig;
  Crate a(rig.level.scene, at(kFlat, 0, 0));
  Crate b(rig.level.scene, at(kFlat, 200, 0));
  ePowerUpManager* m = rig.hero.manager();
  a.actor->sendv(a.pushable, "register");
  a.actor->sendv(a.pushable, "register");
  b.actor->sendv(b.pushable, "register");
  ASSERT_EQ(m->pushables.length(), 2);
  a.actor->sendv(a.pushable, "unregister");
  ASSERT_EQ(m->pushables.length(), 1);
  EXPECT_EQ(m->pushables[0], b.pushable);
}

}  // namespace
