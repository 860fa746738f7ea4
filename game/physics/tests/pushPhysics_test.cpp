// The push physics: acceptance, correction, the stick's velocity along the
// handle axis, circling and detaching, on a kit hero and kit crates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/eKey.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "foundation/eGeom.h"
#include "game/base/physicsMath.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/tests/pushKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;
using pushKit::Crate;

namespace {

constexpr float kEps = 1e-3f;
constexpr float kDeg = ePI / 180.0f;

ePoint3 dirDeg(float a) { return {std::cos(a * kDeg), std::sin(a * kDeg), 0}; }
ePoint3 forward(const eQuat& q) { return q * ePoint3(0, -1, 0); }

// The pad's left stick (its y is the input's, negated): input up moves +X,
// input right -Y.
struct Stick {
  float x, y;
};
constexpr Stick kPlusX{0, -1}, kMinusX{0, 1}, kPlusY{-1, 0}, kMinusY{1, 0}, kIdle{0, 0};

struct Rig {
  explicit Rig(const std::string& script = "frame 0 connect nunchuk\n") : input(script) {}

  // The hero at from (facing u, walking along it) offered the crate.
  bool offer(Crate& crate, const ePoint3& from, const ePoint3& u) {
    hero.place(from);
    hero.face(u);
    hero.history()->motionV = u;
    return hero.physics()->acceptPushable(crate.pushable);
  }
  // Offered and linked, then the correction frame of the pad response.
  void hold(Crate& crate, const ePoint3& from, const ePoint3& u) {
    hero.frame();  // the scene's step
    ASSERT_TRUE(offer(crate, from, u));
    hero.physics()->sendv(hero.physics(), "link");
    hero.frame();  // the correction
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) hero.frame();
  }

  Level level;
  heroKit::Input input;
  pushKit::Pusher hero{level.scene, at(kFlat, -250, 250)};
};

TEST(PushPhysics, TheHeroMustFaceTheCentreWithin30DegreesAndStandWithin50OfItsHeight) {
  const struct {
    float facing, towards, below;
    bool accepted;
  } cases[] = {
      {0, 29.99f, 0, true},   {0, 31, 0, false},   {0, -29.99f, 0, true}, {0, -31, 0, false},
      {175, -160, 0, true},   // 25 degrees across the seam at 180
      {175, -140, 0, false},  // 45 degrees across it
      {0, 0, 50, true},       {0, 0, 51, false},   {0, 0, -51, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing << " " << c.towards << " " << c.below);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0));
    const ePoint3 d = dirDeg(c.towards);
    const ePoint3 from = at(kFlat, 0, 0, -c.below) - d * 200.0f;
    rig.hero.place(from);
    rig.hero.face(dirDeg(c.facing));
    rig.hero.history()->motionV = d;
    EXPECT_EQ(rig.hero.physics()->acceptPushable(crate.pushable), c.accepted);
    EXPECT_EQ(rig.hero.physics()->_pushable, crate.pushable);  // kept also when refused
  }
}

TEST(PushPhysics, HandlesOfferTheLocalAxesInTurn) {
  const ePoint3 mY{0, -1, 0}, pY{0, 1, 0}, mX{-1, 0, 0}, pX{1, 0, 0};
  const struct {
    int handles;
    ePoint3 facing;
    bool accepted;
  } cases[] = {
      {1, mY, true}, {1, pY, false}, {1, mX, false}, {1, pX, false},
      {2, mY, true}, {2, pY, true},  {2, mX, false}, {2, pX, false},
      {3, mY, true}, {3, pY, true},  {3, mX, true},  {3, pX, false},
      {0, pX, true}, {0, mX, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.handles << " facing " << c.facing.x << "," << c.facing.y);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0), [&](heroKit::Gadgets& g) { g.set("numHandles", c.handles); });
    ASSERT_EQ(rig.offer(crate, at(kFlat, 0, 0) - c.facing * 200.0f, c.facing), c.accepted);
    if (!c.accepted) continue;
    ePushPhysics* p = rig.hero.physics();
    // Pushing moves the object away from the hero, who faces along the axis.
    const ePoint3 pushing = c.handles > 0 ? c.facing : ePoint3(0, -1, 0);  // local to the hold without handles
    EXPECT_NEAR((p->_lPushingDir - pushing).length(), 0.0f, kEps);
    EXPECT_NEAR((forward(p->_holdRot) - c.facing).length(), 0.0f, kEps);
    const ePoint3 hold = at(kFlat, 0, 0) - c.facing * 160.0f;
    EXPECT_NEAR(p->_wHoldPoint.x, hold.x, kEps);
    EXPECT_NEAR(p->_wHoldPoint.y, hold.y, kEps);
    EXPECT_FALSE(crate.pushable->side2Chosen);
  }
}

TEST(PushPhysics, AHandleReachesExactlySideLimitEitherSide) {
  const struct {
    float lateral;
    bool accepted, side2;
    float holdX;
  } cases[] = {
      {15, true, false, 0},  {-15, true, false, 0}, {15.01f, false, false, 0},
      {25, true, true, 40},  {55, true, true, 40},  {55.01f, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lateral);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) {
      g.set("numHandles", 1).set("sideLimit", 15.0f).set("sideOffset2", 40.0f);
    });
    ASSERT_EQ(rig.offer(crate, ePoint3(c.lateral, 200, 0), {0, -1, 0}), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(crate.pushable->side2Chosen, c.side2);
    EXPECT_NEAR(rig.hero.physics()->_wHoldPoint.x, c.holdX, kEps);
    EXPECT_NEAR(rig.hero.physics()->_wHoldPoint.y, 160.0f, kEps);
  }
}

TEST(PushPhysics, TheCorrectionEasesTheHeroToTheHoldPoint) {
  // Half a scene frame a field: 1 - (1 - t / T)^2 of the way after t.
  const struct {
    float time;
    bool interpRot;
    std::vector<float> done;  // after each response
  } cases[] = {
      {0, false, {1}},
      {4, false, {0.234375f, 0.4375f, 0.609375f, 0.75f, 0.859375f, 0.9375f, 0.984375f, 1, 1}},
      {1, true, {0.75f, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0));
    rig.hero.physics()->correctionTime = c.time;
    rig.hero.physics()->interpRot = c.interpRot;
    rig.hero.frame();
    const ePoint3 from = at(kFlat, -200, 40);
    ASSERT_TRUE(rig.offer(crate, from, {1, -0.2f, 0}));
    ePushPhysics* p = rig.hero.physics();
    const ePoint3 offset = p->_wHoldPoint - from;
    ePoint3 done{0, 0, 0};
    for (float want : c.done) {
      done += rig.hero.respond(0, 0);
      EXPECT_NEAR(done.x, offset.x * want, kEps);
      EXPECT_NEAR(done.y, offset.y * want, kEps);
    }
    const float finalYaw = computeYaw(p->newSRP.rotation);
    EXPECT_NEAR(finalYaw, computeYaw(p->_holdRot), kEps);
    // Then the push: the stick moves hero and crate.
    const ePoint3 move = rig.hero.respond(kPlusX.x, kPlusX.y);
    EXPECT_GT(move.x, 0.0f);
    EXPECT_TRUE(crate.pushable->pushing);
  }
}

TEST(PushPhysics, PullingAwayFromARotatableObjectLetsGoSidewaysCirclesIt) {
  const struct {
    const char* name;
    Stick stick;
    bool detached;
    float turn;  // degrees a frame
  } cases[] = {
      {"straight back", kMinusX, true, 2},  // either way round; the hold ends
      {"sideways", kMinusY, false, 2},
      {"the other way", kPlusY, false, -2},
      {"pushing", kPlusX, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) { g.set("canRotate", true); });
    rig.hold(crate, at(kFlat, -200, 0), {1, 0, 0});
    ePushPhysics* p = rig.hero.physics();
    rig.hero.respond(c.stick.x, c.stick.y);
    EXPECT_EQ(p->_detachRequested, c.detached);
    const float turn = p->getLocalAngularVel();
    EXPECT_NEAR(c.detached ? std::fabs(turn) : turn, c.turn, kEps);
    if (c.turn != 0) {  // still 160 from the centre, facing it
      EXPECT_NEAR(length2D(p->_woffset), 160.0f, kEps);
      EXPECT_NEAR((forward(p->newSRP.rotation) - unitOrZero(p->_woffset)).length(), 0.0f, kEps);
    }
    p->sendEvents();
    EXPECT_EQ(p->_pushable == nullptr, c.detached);
    EXPECT_EQ(crate.pushable->linked, !c.detached);
  }
}

TEST(PushPhysics, PushingOrDraggingWhatTheObjectForbidsLetsGo) {
  // Two handles along local Y; the hero faces +Y: pushing is +Y.
  const struct {
    const char* name;
    bool canPush, canDrag;
    Stick stick;
    bool detached, moves;
  } cases[] = {
      {"push", true, true, kPlusY, false, true},
      {"push forbidden", false, true, kPlusY, true, false},
      {"drag", true, true, kMinusY, false, true},
      {"drag forbidden", true, false, kMinusY, true, false},
      {"sideways is held to the axis", true, true, kPlusX, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0), [&](heroKit::Gadgets& g) {
      g.set("numHandles", 2).set("canPush", c.canPush).set("canDrag", c.canDrag);
    });
    rig.hold(crate, at(kFlat, 0, -200), {0, 1, 0});
    const ePoint3 move = rig.hero.respond(c.stick.x, c.stick.y);
    ePushPhysics* p = rig.hero.physics();
    EXPECT_EQ(p->_detachRequested, c.detached);
    EXPECT_EQ(move.length() > 0.0f, c.moves);
    EXPECT_NEAR(move.x, 0.0f, kEps);
    EXPECT_NEAR(crate.position().y - rig.hero.actor->getLocalSRP().position.y - move.y, 160.0f, kEps);
  }
}

TEST(PushPhysics, AlongTheAxisASpeedBelowOneTenthNeitherMovesNorLetsGo) {
  const struct {
    float along;
    bool detached;
  } cases[] = {{0.09f, false}, {-0.09f, false}, {0.2f, true}, {-0.2f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.along);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0), [&](heroKit::Gadgets& g) {
      g.set("numHandles", 2).set("canPush", false).set("canDrag", false);
    });
    rig.hold(crate, at(kFlat, 0, -200), {0, 1, 0});
    ePushPhysics* p = rig.hero.physics();
    p->_wVelocity = ePoint3(0.3f, c.along, 0);
    EXPECT_EQ(rig.hero.respond(0, 0).length(), 0.0f);
    EXPECT_EQ(p->_detachRequested, c.detached);
    EXPECT_EQ(p->_wVelocity.length(), 0.0f);
  }
}

TEST(PushPhysics, ReleasedTheVelocityDecaysByOnePlusATwentiethOfTheSpeed) {
  // A frame is half a scene frame: v - (1 + 0.05 v) / 2, or 0 once it would turn.
  const struct {
    float v, after;
  } cases[] = {{10, 9.25f}, {1.2f, 0.67f}, {0.5f, 0}, {0.12f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    Rig rig;
    Crate crate(rig.level.scene, at(kFlat, 0, 0));
    rig.hold(crate, at(kFlat, -200, 0), {1, 0, 0});
    ePushPhysics* p = rig.hero.physics();
    p->_wVelocity = ePoint3(c.v, 0, 0);
    p->frameStep = 0.25f;  // the physics' own step, apart from the scene's 0.5
    const ePoint3 move = rig.hero.respond(0, 0);
    EXPECT_NEAR(p->_wVelocity.x, c.after, kEps);
    EXPECT_NEAR(move.x, c.after * 0.5f, kEps);
    EXPECT_NEAR(p->getLocalLinearVel(), c.after, kEps);
    // The hero's velocity: the move per physics step.
    if (move.x != 0.0f) EXPECT_NEAR(rig.hero.history()->motionV.x, move.x / 0.25f, kEps);
  }
}

TEST(PushPhysics, AnAutoContinueObjectKeepsGoingAfterTheFirstPush) {
  Rig rig;
  Crate crate(rig.level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) {
    g.set("numHandles", 2).set("autoContinue", true);
  });
  rig.hold(crate, at(kFlat, 0, -200), {0, 1, 0});
  ePushPhysics* p = rig.hero.physics();
  rig.hero.respond(kIdle.x, kIdle.y);
  EXPECT_FALSE(p->_pushStarted);
  EXPECT_EQ(p->_wVelocity.length(), 0.0f);
  rig.hero.respond(kPlusY.x, kPlusY.y);
  EXPECT_TRUE(p->_pushStarted);
  float last = p->_wVelocity.y;
  for (int i = 0; i < 10; ++i) {  // released: full strength along +Y
    rig.hero.respond(kIdle.x, kIdle.y);
    EXPECT_GT(p->_wVelocity.y, last);
    EXPECT_NEAR(p->_wVelocity.x, 0.0f, kEps);
    last = p->_wVelocity.y;
  }
  p->sendv(p, "detachFromObject");
  EXPECT_EQ(p->_pushable, nullptr);
  EXPECT_FALSE(crate.pushable->linked);
}

TEST(PushPhysics, AnObjectOnAnAnimatedTrackStopsExactlyAtItsEndPoint) {
  Rig rig("frame 0 connect nunchuk\nframe 0 stick 0 1\n");
  eTransform* track = new eTransform("track", rig.level.scene);
  eSRPCombineCtrl* ctrl = new eSRPCombineCtrl;
  eLeafCtrl<ePoint3Key>* path = new eLeafCtrl<ePoint3Key>;
  path->constValue = ePoint3(137.5f, 0, 0);
  ctrl->posCtrl = path;
  track->setSRPCtrl(ctrl);
  Crate crate(rig.level.scene, ePoint3(0, 0, 0), [](heroKit::Gadgets& g) { g.set("takeEndPtFromAnim", true); },
              eQuat(0, 0, 0, 1), track);
  ASSERT_TRUE(crate.pushable->takeEndPtFromAnim);
  EXPECT_NEAR((crate.pushable->endPt - ePoint3(137.5f, 0, 0)).length(), 0.0f, kEps);
  rig.hold(crate, ePoint3(-200, 0, 0), {1, 0, 0});
  for (int f = 0; f < 200 && !crate.pushable->endPtReached; ++f) rig.hero.frame();
  ASSERT_TRUE(crate.pushable->endPtReached);
  rig.frames(20);
  EXPECT_EQ(crate.position().x, 137.5f);
  EXPECT_EQ(crate.position().y, 0.0f);
  EXPECT_LT(rig.hero.position().x, 137.5f - 159.0f);
  // Carried 5 past the end, the next push brings hero and object back to it.
  const ePoint3 held = rig.hero.position();
  rig.hero.place(held + ePoint3(5, 0, 0));
  rig.hero.frame();
  EXPECT_NEAR(crate.position().x, 137.5f, kEps);
  EXPECT_NEAR(rig.hero.position().x, held.x, kEps);
}

TEST(PushPhysics, CanPushOffersTheRegisteredObjectsInTurn) {
  Rig rig;
  rig.hero.frame();
  Crate far(rig.level.scene, at(kFlat, 0, 250));
  Crate near(rig.level.scene, at(kFlat, 0, 0));
  ePowerUpManager* m = rig.hero.manager();
  ASSERT_EQ(m->pushPhysics, rig.hero.physics());
  rig.hero.place(at(kFlat, -200, 0));
  rig.hero.face({1, 0, 0});
  rig.hero.history()->motionV = ePoint3(1, 0, 0);
  EXPECT_FALSE(m->getStatus("canPush", nullptr));  // nothing registered
  far.actor->sendv(far.pushable, "register");
  EXPECT_FALSE(m->getStatus("canPush", nullptr));  // out of the facing cone
  near.actor->sendv(near.pushable, "register");
  EXPECT_TRUE(m->getStatus("canPush", nullptr));
  EXPECT_EQ(rig.hero.physics()->_pushable, near.pushable);
}

}  // namespace
