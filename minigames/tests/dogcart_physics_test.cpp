// The dog cart's physics on a course built in code: what begin finds and
// refuses, substeps by the update rate, the held start, the leash spring and
// steering, the leash breaking and respawn, the finish, jumps, hits, the
// ground-aligned heading, the wheels, the leash chain and the race camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/tests/deathTest.h"
#include "game/progress/eLevelList.h"
#include "minigames/tests/dogKit.h"

namespace {

using namespace dogKit;
using railKit::countOf;

bool finite(const ePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

TEST(DogCart, BeginFindsTheTeamAndTheMarkers) {
  Options o;
  o.more = [](eScene*) {};
  Race r(straight(20000), o);
  EXPECT_EQ(r.cart->_dogActor, r.dogs);
  EXPECT_EQ(r.cart->_leash->getName(), eString("+smycz"));
  EXPECT_EQ(r.cart->_end->getName(), eString("NaviPoint_end"));
  EXPECT_EQ(r.cart->_end2, nullptr);
  EXPECT_EQ(r.cart->_wheels[0], nullptr);
  EXPECT_EQ(r.cart->_wheels[1]->getName(), eString("+kolo_lewe"));
  EXPECT_EQ(r.cart->_wheels[2]->getName(), eString("+kolo_prawe"));
  EXPECT_EQ(r.cart->_rotNodes[2]->getName(), eString("+rot3"));
  EXPECT_EQ(r.cart->_rotRestPos[2], ePoint3(0, 0, 40));
  EXPECT_EQ(r.cart->_leashGadget, r.smycz);
  // The launch: the cart on the spline 1100 behind the dogs, facing them.
  EXPECT_NEAR((r.dogsAt() - r.position()).length(), 1100, 0.5f);
  EXPECT_NEAR(r.position().x, 900, 0.5f);
  EXPECT_NEAR((r.cartActor->getLocalSRP().rotation * ePoint3(0, -1, 0)).x, 1, 1e-4f);
  EXPECT_FLOAT_EQ(r.cart->_launchDogTime, r.walk->time);

  Options two;
  two.secondPlayer = true;
  Race second(straight(20000), two);
  EXPECT_EQ(second.cart->_dogActor->getName(), eString("+piesek2"));
  EXPECT_EQ(second.cart->_end2->getName(), eString("NaviPoint_end2"));
  EXPECT_EQ(second.dogs->getVisMask(), 0xFFFFFFFFu);
}

// A two-player race has one race spline: the second player's cart starts
// 200 to its right (1100 behind its dogs, facing them), is pulled back
// toward that spline as the dogs run, and respawns onto it.
TEST(DogCart, TheSecondPlayersCartRacesBesideTheOneSpline) {
  theGame.setMPMode(true);
  {
    Options two;
    two.secondPlayer = true;
    Race r(straight(20000), two);
    EXPECT_NEAR((r.dogsAt() - r.position()).length(), 1100, 0.5f);
    const float launchY = -200.0f * 1100.0f / std::hypot(1100.0f, 200.0f);
    EXPECT_NEAR(r.position().y, launchY, 0.5f);
    EXPECT_NEAR(r.position().x, 2000.0f - 1100.0f * 1100.0f / std::hypot(1100.0f, 200.0f), 0.5f);
    r.frames(90);
    EXPECT_GT(r.position().x, 1500.0f) << "the dogs pull it along";
    EXPECT_GT(r.position().y, launchY + 20.0f) << "pulled toward the spline";
    EXPECT_LT(r.position().y, 1.0f) << "not across it";
    r.cart->respawnOnSpline();
    EXPECT_NEAR(r.position().y, 0.0f, 0.5f);
    EXPECT_NEAR((r.dogsAt() - r.position()).length(), 1100, 0.5f);
  }
  theGame.setMPMode(false);
}

TEST(DogCart, ALevelWithoutItsSplineOrEndMarkerIsRefused) {
  const struct {
    void (*change)(Options&);
    const char* message;
  } cases[] = {
      {[](Options& o) { o.raceSpline = false; }, "Spline 'spline' not found\\."},
      {[](Options& o) { o.endMarker = false; }, "'NaviPoint_end' not found\\."},
      {[](Options& o) { o.secondPlayer = true, o.endMarker2 = false; }, "'NaviPoint_end2' not found\\."},
  };
  for (const auto& c : cases) {
    EXPECT_DEATH(
        {
          consoleToStderr();
          Options o;
          c.change(o);
          Race r(straight(20000), o);
        },
        c.message);
  }
}

TEST(DogCart, SubstepsByTheUpdateRate) {
  const struct {
    float step;
    int quants;
  } cases[] = {{0, 0}, {0.5f, 1}, {30.0f / 45.0f, 1}, {1, 2}, {30.0f / 22.5f, 2}, {1.5f, 3}, {30.0f / 16.0f, 3},
               {1.9f, 4}, {2, 4}, {6, 4}};
  for (const auto& c : cases) EXPECT_EQ(eDogCartPhysics::quantCountFor(c.step), c.quants) << c.step;
  // A zero step keeps everything as it was.
  Race r(straight(20000));
  r.frames(10);
  const ePoint3 at = r.position(), v = r.history->motionV;
  const float speed = r.cart->_dogSpeed;
  r.frames(2, 0.0f);
  EXPECT_EQ(r.position(), at);
  EXPECT_EQ(r.history->motionV, v);
  EXPECT_EQ(r.cart->_dogSpeed, speed);
  EXPECT_EQ(r.cart->_dogPrevVel, r.cart->_dogPrevVel);
  EXPECT_TRUE(finite(r.cart->_dogPrevVel));
}

TEST(DogCart, HeldBelowATenthNothingMovesTheLeashStillShown) {
  Options o;
  o.maxVelocityXY = 0.05f;
  Race r(straight(20000), o);
  const ePoint3 cart = r.position(), dogs = r.dogsAt();
  EXPECT_EQ(r.frames(20), "");
  EXPECT_EQ(r.position(), cart);
  EXPECT_EQ(r.dogsAt(), dogs);
  EXPECT_EQ(r.cart->_dogSpeed, 0);
  // Laid out straight from the dogs' leash node, 110 apart, whatever the
  // distance, and shown on the bones.
  const ePoint3 p0 = dogs + ePoint3(0, 0, 50);
  for (int k = 0; k < eDogCartPhysics::kLeashPoints; ++k) {
    EXPECT_NEAR((r.cart->_leashPoints[k] - p0).length(), 110.0f * float(k), 1e-2f) << k;
    EXPECT_NEAR(r.cart->_leashPoints[k].y, 0, 1e-3f) << k;
    EXPECT_EQ(r.smycz->_bones[k]->getLocalSRP().position, r.cart->_leashPoints[k]) << k;
  }
}

TEST(DogCart, TheDogsPullTheCartAlongTheSpline) {
  Race r(straight(20000));
  std::string heard = r.frames(60);
  EXPECT_EQ(heard, "");
  // The dogs run up to maxVelocityXY; the script reads their speed.
  EXPECT_FLOAT_EQ(r.cart->_dogSpeed, 17);
  EXPECT_FLOAT_EQ(r.cart->getLocVelocityY(), 17);
  EXPECT_GT(r.position().x, 1500);
  EXPECT_NEAR(r.position().y, 0, 1);
  EXPECT_NEAR(r.position().z, 0, 5);
  EXPECT_TRUE(finite(r.position())) << "launched over a flat spline";
  EXPECT_NEAR((r.dogsAt() - r.position()).length(), 1100, 60);
  EXPECT_FALSE(r.cart->startMove);
  EXPECT_TRUE(r.cart->_leashTaut);
  for (int k = 0; k < eDogCartPhysics::kLeashPoints; ++k) EXPECT_TRUE(finite(r.cart->_leashPoints[k])) << k;
  // The chain's end follows the cart's leash target.
  EXPECT_NEAR(r.cart->_leashPoints[10].x, r.position().x + 100, 30);
  // With the spline high above the ground (the cart right under it) the
  // pull back to the spline has no side to pull to.
  Race under(straight(20000, {}, 100));
  under.frames(60);
  EXPECT_TRUE(finite(under.position()));
  EXPECT_GT(under.position().x, 1500);
}

TEST(DogCart, SteeringOnlyWithTheLeashTaut) {
  for (float behind : {800.0f, 1300.0f}) {
    Race r(straight(20000));
    r.tilt(1, 1);
    r.cartActor->setPos(r.dogsAt() - ePoint3(behind, 0, 0));
    r.cart->startMove = false;
    r.frame();
    EXPECT_EQ(std::fabs(r.history->motionV.y) > 0.01f, behind > 1100) << behind << " " << r.history->motionV;
    EXPECT_EQ(r.cart->_leashTaut, behind > 1100) << behind;
  }
}

// The chain at rest between the dogs and a cart 650 behind them (its own
// springs pull nowhere: 55 between neighbours on a line), then one step of
// the chain: only a taut leash guides its points toward the straight line
// 110 apart; a slack one has no guide and leaves them where they lie.
TEST(DogCart, TheChainIsGuidedOnlyWhileTheLeashIsTaut) {
  for (bool taut : {false, true}) {
    Race r(straight(20000));
    r.cartActor->setPos(r.dogsAt() - ePoint3(650, 0, 0));
    r.cart->startSRP = r.cart->newSRP = r.cartActor->getLocalSRP();
    // 650 is within the leash's 1100: the physics call it slack
    // (SteeringOnlyWithTheLeashTaut); the taut pass shows what a guide does.
    r.cart->_leashTaut = taut;
    r.cart->_dogSpeed = 0;
    r.cart->_h = 1;
    const ePoint3 from = r.cart->leashStart(), to = r.cart->leashEnd(r.cart->newSRP);
    ASSERT_NEAR((to - from).length(), 550, 1e-2f);
    constexpr int kN = eDogCartPhysics::kLeashPoints;
    for (int k = 0; k < kN; ++k) {
      r.cart->_leashPoints[k] = from + (to - from) * (float(k) / float(kN - 1));
      r.cart->_leashVelocities[k] = ePoint3(0, 0, 0);
    }
    ePoint3 before[kN];
    for (int k = 0; k < kN; ++k) before[k] = r.cart->_leashPoints[k];
    r.cart->computeSpringPos();
    float moved = 0;
    for (int k = 1; k < kN - 1; ++k) moved = std::max(moved, (r.cart->_leashPoints[k] - before[k]).length());
    if (taut)
      EXPECT_GT(moved, 10) << "a taut leash is drawn toward 110 between points";
    else
      EXPECT_LT(moved, 1e-3f) << "a slack leash has no guide";
  }
}

TEST(DogCart, AHeadOnHitAtSpeedMakesTheDogsBrake) {
  Options o;
  o.maxVelocityXY = 60;
  // Low enough for the leash to pass above it.
  o.more = [](eScene* s) { solid(s, "kerb", wall(960, -500, 500, 40)); };
  Race r(straight(20000), o);
  r.cart->_dogSpeed = 25;
  r.frame();
  EXPECT_TRUE(r.cart->_blocked);
  EXPECT_FALSE(r.cart->_leashBroken);
  const float before = r.cart->_dogSpeed;
  r.frame();
  EXPECT_NEAR(r.cart->_dogSpeed, before - 3 - 0.002f * before, 1e-3f);
  // Slower dogs do not brake.
  Race slow(straight(20000), o);
  slow.cart->_dogSpeed = 15;
  slow.frame();
  EXPECT_FALSE(slow.cart->_blocked);
}

TEST(DogCart, SomethingBetweenBreaksTheLeashThenRespawnIsAsked) {
  Options o;
  o.more = [](eScene* s) { solid(s, "wall", wall(1500, -500, 500, 400)); };
  Race r(straight(20000), o);
  EXPECT_FLOAT_EQ(r.cart->getLocVelocityY(), 0);
  std::string heard = r.frames(50);
  EXPECT_EQ(heard, "breakSmycz");
  EXPECT_TRUE(r.cart->_leashBroken);
  // The dogs run on; the script reads the cart's own forward speed.
  EXPECT_GT(r.cart->_dogSpeed, 16);
  r.history->motionV = r.cartActor->getLocalSRP().rotation * ePoint3(0, -7, 0);
  EXPECT_NEAR(r.cart->getLocVelocityY(), 7, 1e-4f);
  r.history->motionV = ePoint3(0, 0, 0);
  EXPECT_EQ(countOf(r.frames(3), "respawn"), 3);
  r.cart->respawnOnSpline();
  EXPECT_FALSE(r.cart->_leashBroken);
  EXPECT_EQ(r.cart->_brokenTime, 0);
  EXPECT_TRUE(r.cart->_leashReset);
  EXPECT_NEAR((r.dogsAt() - r.position()).length(), 1100, 0.5f);
}

TEST(DogCart, RespawnGoesToTheRecordThePlusMarkerOrTheLaunch) {
  // Before any "+": the point recorded while the leash held.
  {
    Race r(straight(20000));
    r.frames(40);
    r.cart->_leashBroken = true;
    const float recorded = r.cart->_respawnDogTime;
    r.frames(40);
    EXPECT_GT(r.walk->time, recorded + 0.01f);
    r.cart->respawnOnSpline();
    EXPECT_FLOAT_EQ(r.walk->time, recorded);
  }
  // A record before the launch: the launch.
  {
    Race r(straight(20000));
    r.cart->_respawnTracking = 0;
    r.cart->_respawnDogTime = 0.01f;
    r.frames(10);
    r.cart->respawnOnSpline();
    EXPECT_FLOAT_EQ(r.walk->time, r.cart->_launchDogTime);
  }
  // Just past a "+": its record.
  {
    Race r(straight(20000, {{2500, "+a"}}));
    for (int i = 0; i < 400 && r.cart->_plusDogTime == 0; ++i) r.frame();
    ASSERT_GT(r.cart->_plusDogTime, 0);
    const float plus = r.cart->_plusDogTime;
    r.frame();
    r.cart->respawnOnSpline();
    EXPECT_FLOAT_EQ(r.walk->time, plus);
  }
}

TEST(DogCart, TheFinishOnceThenRaceFinished50FramesOn) {
  Options o;
  o.maxVelocityXY = 60;
  o.end = ePoint3(5500, 0, 0);
  Race r(straight(20000, {{4000, "koniec"}}), o);
  std::string heard;
  int frames = 0;
  while (heard.find("raceAccomplished") == std::string::npos && frames < 600) {
    const std::string now = r.frames(1);
    if (!now.empty()) heard += (heard.empty() ? "" : " ") + now;
    ++frames;
  }
  EXPECT_TRUE(r.cart->_finalStretch);
  EXPECT_EQ(heard, "breakSmycz raceAccomplished");
  EXPECT_LT((r.position() - o.end).length(), 260);
  EXPECT_EQ(r.frames(49), "");
  EXPECT_EQ(r.frames(3), "raceFinished");
  EXPECT_EQ(r.frames(60), "") << "no respawn once accomplished";
}

TEST(DogCart, JumpsOnlyNearTheGround) {
  Race r(straight(20000));
  r.frames(40);
  r.cart->enterJump();
  EXPECT_EQ(events(motionKit::heard(scriptKit::take(), "cart")), "startJump");
  EXPECT_TRUE(r.cart->isJumping());
  EXPECT_GT(r.history->motionV.z, 5);

  Race high(straight(20000));
  high.cartActor->setPos(high.position() + ePoint3(0, 0, 200));
  high.frame();
  EXPECT_TRUE(high.cart->_highAboveGround);
  EXPECT_TRUE(high.cart->isInAir());
  high.cart->enterJump();
  EXPECT_EQ(events(motionKit::heard(scriptKit::take(), "cart")), "");
  EXPECT_FALSE(high.cart->isJumping());
}

TEST(DogCart, BodyHitsSplitAt45Degrees) {
  Race r(straight(20000));
  r.cart->startSRP.rotation = eQuat::identityQuat;
  const struct {
    ePoint3 v, resp;
    const char* heard;
    ePoint3 after;
  } cases[] = {
      {{0, -10, 0}, {0, 20, 0}, "normalHit", {0, 0, 0}},
      {{-10, 0, 0}, {20, 0, 0}, "sideHit", {0, 0, 0}},
      {{-10, 0, 0}, {20, 19, 0}, "sideHit", {}},
      {{-10, 0, 0}, {19, 20, 0}, "normalHit", {}},
      {{3, 0, -20}, {0, 0, 3}, "hasLanded", {3, 0, 0}},
      {{3, 0, -8}, {0, 0, 3}, "", {3, 0, 0}},
      {{3, 0, 20}, {0, 0, 3}, "", {3, 0, 20}},
  };
  for (const auto& c : cases) {
    r.history->motionV = c.v;
    r.cart->compResVelocity(c.resp, 0, true);
    EXPECT_EQ(events(motionKit::heard(scriptKit::take(), "cart")), c.heard) << c.v << c.resp;
    if (c.after != ePoint3()) EXPECT_EQ(r.history->motionV, c.after) << c.v << c.resp;
  }
  // Wheels raise no events.
  r.history->motionV = ePoint3(0, -10, -20);
  r.cart->compResVelocity(ePoint3(0, 20, 3), 0, false);
  EXPECT_EQ(events(motionKit::heard(scriptKit::take(), "cart")), "");
}

TEST(DogCart, HeadingOnFlatGroundAndWheelSpin) {
  Race r(straight(20000));
  const eQuat heading = buildFullQuatFromHeadingVec3D(ePoint3(3, 4, 0).normalize());
  r.cart->startSRP.rotation = heading;
  r.cart->_groundNormal = ePoint3(0, 0, 1);
  EXPECT_NEAR(std::fabs(r.cart->getQuatNormalToGround().dot(heading)), 1, 1e-5f);
  // At rest the wheels keep still; turning in place spins them opposite ways.
  r.cart->_h = 1;
  r.history->motionV = ePoint3(0, 0, 0);
  r.history->yawRate = 0;
  r.cart->spinWheels();
  EXPECT_EQ(r.cart->_wheelAngle[1], 0);
  EXPECT_EQ(r.cart->_wheelAngle[2], 0);
  r.history->yawRate = 0.1f;
  r.cart->spinWheels();
  EXPECT_FLOAT_EQ(r.cart->_wheelAngle[1], -0.1f);
  EXPECT_FLOAT_EQ(r.cart->_wheelAngle[2], 0.1f);
}

TEST(DogCart, ABrokenLeashIsPutBackOnTopOfTheGround) {
  Race r(straight(20000));
  // Above the ground: unchanged.
  EXPECT_EQ(r.cart->checkCollisiion(ePoint3(3000, 10, 20)), ePoint3(3000, 10, 20));
  // A broken leash trails on the ground, never under it.
  r.frames(40);
  r.cart->_leashBroken = true;
  r.frames(60);
  for (int k = 0; k < eDogCartPhysics::kLeashPoints; ++k) {
    EXPECT_TRUE(finite(r.cart->_leashPoints[k])) << k;
    EXPECT_GT(r.cart->_leashPoints[k].z, -1) << k;
  }
}

TEST(DogCart, CameraFollowsTheCartSidewaysBehindTheDogs) {
  Race r(straight(20000));
  r.cartActor->setPos(ePoint3(3000, 100, 0));
  r.cam->update(1.0f);
  EXPECT_NEAR(r.cam->_lookAt.x, 3000, 0.5f);
  EXPECT_NEAR(r.cam->_lookAt.y, 70, 1e-2f);
  EXPECT_NEAR(r.cam->_lookAt.z, 120, 1e-2f);
  EXPECT_NEAR(r.cam->eye.x, r.dogsAt().x - 1600, 0.5f);
  EXPECT_NEAR(r.cam->eye.y, 70, 1e-2f);
  // On the spline: the eye lookAtH above it.
  r.cartActor->setPos(ePoint3(3000, 0, 0));
  r.cam->update(1.0f);
  EXPECT_NEAR(r.cam->eye.y, 0, 1e-3f);
  EXPECT_NEAR(r.cam->eye.z, 120, 1e-3f);
  // Further back along the spline, not further from the cart sideways.
  r.cam->targetDist = 2000;
  r.cam->restart();
  r.cam->update(1.0f);
  EXPECT_NEAR(r.cam->eye.x, r.dogsAt().x - 2000, 0.5f);
  EXPECT_NEAR(r.cam->eye.y, 0, 1e-3f);
}

}  // namespace
