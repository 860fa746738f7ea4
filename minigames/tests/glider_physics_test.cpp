// The balloon glider's physics in a tube built in code: the start on the
// tube, substeps by the update rate, the held glider, thrust and speed limit,
// flying backwards, steering by the tilt, the soft and hard walls, the
// finish, touches, the light point, the landing and the secondary motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/eTransform.h"
#include "foundation/eMsg.h"
#include "foundation/tests/deathTest.h"
#include "game/progress/eLevelList.h"
#include "game/hero/eHistory.h"
#include "game/motion/tests/motionKit.h"
#include "minigames/tests/gliderKit.h"
#include "minigames/vehicles/eGliderPhysics.h"
#include "script/runtime/Actor.h"

namespace {

using namespace gliderKit;
using railKit::countOf;

float angleOf(const eQuat& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))); }

TEST(Glider, StartsOnTheTubeWithItsVehicleSwungOut) {
  Flight f(longTube);
  EXPECT_NEAR(f.position().x, 2000, 1);
  EXPECT_NEAR(f.position().y, 0, 1e-3);
  EXPECT_NEAR(f.glider->_tubeDir % kAlongX, 1, 1e-5);
  // Nose (-Y) along the tube.
  EXPECT_NEAR((f.actor->getLocalSRP().rotation * ePoint3(0, -1, 0)) % kAlongX, 1, 1e-5);
  // 572.958 radians about Y is 68.06 degrees.
  EXPECT_NEAR(angleOf(f.glider->_vehicle->getLocalSRP().rotation) * 57.29578f, 68.06f, 0.05f);
  EXPECT_NEAR(f.glider->getPojazdDeviation(), 68.06f / 90.0f, 0.01f);
  // Two players start 300 to either side across the tube; others on the axis.
  theGame.setMPMode(true);
  f.glider->restart();
  EXPECT_NEAR(f.position().x, 2000, 1e-2);
  EXPECT_NEAR(std::fabs(f.position().y) + std::fabs(f.position().z), 300, 1e-2);
  theMPGame.detachAllPlayers();
  f.glider->restart();
  EXPECT_NEAR(f.position().y, 0, 1e-3);
  theGame.setMPMode(false);
}

TEST(Glider, SubstepsFollowTheUpdateRateAndAZeroStepRunsNone) {
  Flight f(longTube);
  const struct {
    float step;
    int quants;
  } cases[] = {{0.5f, 1}, {1.0f, 2}, {1.5f, 3}, {30.0f / 17.5f, 3}, {2.0f, 4}};
  for (const auto& c : cases) {
    f.frame(c.step);
    EXPECT_EQ(f.glider->_numQuants, c.quants) << c.step;
  }
  const ePoint3 at = f.position();
  f.frame(0.0f);
  EXPECT_EQ(f.glider->_numQuants, 4);
  EXPECT_EQ(f.position(), at);
}

TEST(Glider, HeldItFallsAtATenthWhileTheVehicleSwings) {
  Flight f(longTube);
  f.glider->maxVelocityXY = 0.0f;
  const eQuat swing0 = f.glider->_vehicle->getLocalSRP().rotation;
  const ePoint3 at = f.position();
  EXPECT_EQ(f.frames(10), "");
  EXPECT_NEAR(f.history->motionV.z, -1.0f, 1e-4);
  EXPECT_NEAR(f.history->motionV.x, 0.0f, 1e-6);
  EXPECT_NEAR(f.position().x, at.x, 1e-3);
  EXPECT_LT(f.position().z, at.z - 4);
  EXPECT_FALSE(f.glider->_flightStarted);
  EXPECT_NE(f.glider->_vehicle->getLocalSRP().rotation.w, swing0.w) << "the vehicle swings";
}

TEST(Glider, ThrustAlongTheAxisUpToTheLimitAndOnlyFiveBackwards) {
  const struct {
    float vAlong;   // velocity along the tube at the start
    float lo, hi;   // its change over one frame of one substep (step 0.5)
  } cases[] = {
      {0, 7.49f, 7.51f},          // 15 per frame², half a frame
      {200, -0.01f, 0.01f},     // at vmax the drag cancels the thrust
      {-50, 2.5f, 2.7f},        // backwards: 5, plus a little of the drag
  };
  for (const auto& c : cases) {
    Flight f(longTube);
    f.place(ePoint3(2000, 0, 0), kAlongX * c.vAlong);
    f.frame(0.5f);
    const float dv = f.history->motionV % kAlongX - c.vAlong;
    EXPECT_GE(dv, c.lo) << c.vAlong;
    EXPECT_LE(dv, c.hi) << c.vAlong;
    EXPECT_NEAR(f.history->motionV.z, -0.5f, 0.05f) << c.vAlong;
  }
  // The limit follows maxVelocityXY plus the extra once above 200.
  Flight f(longTube);
  f.glider->maxVelocityXY = 250;
  f.glider->setVelocityXYExtra(50);
  f.place(ePoint3(2000, 0, 0), kAlongX * 300);
  f.frame(0.5f);
  EXPECT_NEAR(f.history->motionV.x, 300, 0.01f);
  EXPECT_NEAR(f.glider->getLocVelocityY(), 300, 0.01f);
}

TEST(Glider, TiltSteersTowardTheRimUnlessHeldLevel) {
  const struct {
    float x, remoteZ, nunchukZ;
    bool steers;
  } cases[] = {{0.7f, 0.7f, 1.0f, true}, {0.7f, 0.8f, 0.9f, true}, {0.7f, 0.9f, 1.0f, false},
               {0.0f, 1.0f, 1.0f, false}};
  for (const auto& c : cases) {
    Flight f(longTube);
    f.tilt(c.x, 0, c.remoteZ, c.nunchukZ);
    f.place(ePoint3(2000, 0, 0), ePoint3(0, 0, 0));
    f.frame(0.5f);
    EXPECT_EQ(std::fabs(f.history->motionV.y) > 1.0f, c.steers) << c.x << " " << c.remoteZ + c.nunchukZ;
  }
}

TEST(Glider, WallsOfTheTube) {
  // Between 0.65 and the rim no thrust along the tube; above 0.65 and fast,
  // a drag of 0.03 of the speed along it.
  const struct {
    float w;
    float dvAlong;
  } cases[] = {{0.6f, 3.706f}, {0.65f, 0.0f}, {0.7f, -0.03f * 100 * 0.5f}};
  for (const auto& c : cases) {
    Flight f(longTube);
    // The offset whose ratio to 1100 is c.w in floats.
    float y = 1100 * c.w;
    while (y / 1100 > c.w) y = std::nextafter(y, 0.0f);
    while (y / 1100 < c.w) y = std::nextafter(y, 2000.0f);
    f.place(ePoint3(2000, y, 0), kAlongX * 100);
    f.frame(0.5f);
    EXPECT_NEAR(f.history->motionV.x - 100, c.dvAlong, 0.06f) << c.w;
  }
  // Ending a substep outside: back on the rim, moving along the tube.
  Flight out(longTube);
  out.place(ePoint3(2000, 1050, 0), ePoint3(100, 200, 0));
  out.frame(0.5f);
  EXPECT_NEAR(out.position().y, 1100, 1e-2);
  EXPECT_NEAR(out.history->motionV.y, 0, 1e-4);
  EXPECT_NEAR(out.history->motionV.z, 0, 1e-4);
  EXPECT_TRUE(out.glider->isGlue());
  // Starting outside: the velocity is cut first, so it comes back no farther.
  Flight start(longTube);
  start.place(ePoint3(2000, 1300, 0), ePoint3(50, 100, 0));
  start.frame(0.5f);
  EXPECT_TRUE(start.glider->_outsideTube);
  EXPECT_NEAR(start.history->motionV.y, 0, 1e-4);
  EXPECT_NEAR(start.position().y, 1100, 1e-2);
}

TEST(Glider, RaceFinishedOncePerRestartThenItLands) {
  Flight f(longTube);
  f.place(ePoint3(99700, 0, 0), kAlongX * 50);
  std::string heard = f.frames(3);
  EXPECT_EQ(countOf(heard, "raceFinished"), 1) << heard;
  EXPECT_TRUE(f.glider->_raceFinished);
  EXPECT_EQ(countOf(f.frames(5), "raceFinished"), 0);
  // Landing in the air, level: falls at 5 per frame², no slide.
  f.place(f.position(), ePoint3(0, 0, 0));
  f.frame(0.5f);
  EXPECT_NEAR(f.history->motionV.z, -2.5f, 0.01f);
  EXPECT_NEAR(length2D(f.history->motionV), 0, 0.01f);
  // No bounce off the ground: only the part into the push-out goes.
  const struct {
    ePoint3 v, r, want;
  } contacts[] = {{{3, 0, -10}, {0, 0, 4}, {3, 0, 0}}, {{3, 0, 10}, {0, 0, 4}, {3, 0, 10}}};
  for (const auto& c : contacts) {
    f.history->motionV = c.v;
    f.glider->compResVelocityInLanding(c.r);
    EXPECT_EQ(f.history->motionV, c.want) << c.v;
  }
  f.glider->restart();
  f.place(ePoint3(99700, 0, 0), kAlongX * 50);
  EXPECT_EQ(countOf(f.frames(3), "raceFinished"), 1);
  // Fast enough to cross the last stretch and the tube's end within one
  // substep: finished all the same.
  f.glider->restart();
  f.place(ePoint3(99750, 0, 0), kAlongX * 1000);
  EXPECT_EQ(countOf(f.frames(1, 0.5f), "raceFinished"), 1);
  EXPECT_FLOAT_EQ(f.glider->_tubeTime, 1.0f);
}

TEST(Glider, TouchesByCushionBarrelAndEnemy) {
  Flight f(longTube);
  scriptKit::ScriptBuilder cushion("canyon_poduszka");
  scriptKit::ScriptBuilder both(cushion.script.get(), "canyon_beczka");
  scriptKit::ScriptBuilder enemy("canyon_woz01");
  auto touch = [&](scriptKit::ScriptBuilder& kind) {
    eRef<Actor> other = new Actor;
    other->setScript(kind.script);
    eMsg m("touch");
    m.setSender(other.get());
    eGliderPhysics::touchHandler(f.glider, &m);
    return motionKit::heard(scriptKit::take(), "glider");
  };
  EXPECT_EQ(touch(both), "hitPoduszka hitBeczka");
  EXPECT_EQ(f.glider->_enemyActor, nullptr);
  EXPECT_EQ(touch(cushion), "hitPoduszka") << "every touch counts";
  EXPECT_EQ(touch(enemy), "");
  EXPECT_NE(f.glider->_enemyActor, nullptr);
  EXPECT_FLOAT_EQ(f.glider->_enemyTimer, 0.5f);
  // The window closes after half a frame; without a hard contact nothing is sent.
  EXPECT_EQ(countOf(f.frames(1), "hitEnemyBaloon"), 0);
  EXPECT_EQ(f.glider->_enemyActor, nullptr);
}

TEST(Glider, LightPointAheadOnTheTube) {
  Flight f(longTube);
  f.frame(0.5f);
  const struct {
    float dist, ahead;
  } cases[] = {{0, 0}, {1000, 1000}, {4096, 4096}};
  for (const auto& c : cases) {
    f.glider->lightDist = c.dist;
    const ePoint3 p = f.glider->getLightPt();
    EXPECT_NEAR(p.x - f.glider->_tubePoint.x, c.ahead, 1.0f) << c.dist;
  }
}

TEST(Glider, BalloonSwayAndVehicleBounce) {
  // rot1 turns twice the sway's angle about the same axis.
  const struct {
    eQuat sway;
    float want;  // radians
  } cases[] = {{buildQuat(ePoint3(0, 1, 0), 0.3f), 0.6f},
               {buildQuat(ePoint3(0.6f, 0, 0.8f), -0.2f), 0.4f},
               {eQuat(1e-7f, 0, 0, 1), 0.0f}};
  for (const auto& c : cases) {
    const eQuat r = eGliderPhysics::doubledAngle(c.sway);
    EXPECT_NEAR(angleOf(r), c.want, 1e-3f) << c.sway;
    if (c.want > 0) {
      EXPECT_NEAR(ePoint3(r.x, r.y, r.z).normalize() % ePoint3(c.sway.x, c.sway.y, c.sway.z).normalize(), 1, 1e-4f);
    }
  }
  // No tilt and the sway at rest: the rigging keeps the identity pose.
  Flight f(longTube);
  f.place(ePoint3(2000, 0, 0), ePoint3(0, 0, 0));
  f.frame(0.5f);
  EXPECT_NEAR(angleOf(f.glider->_rot2->getLocalSRP().rotation), 0, 1e-3f);
  EXPECT_NEAR(f.glider->_balloon->getLocalSRP().position.length(), 0, 1e-2f);
  // The bounce never exceeds 20.
  f.history->motionV = ePoint3(0, 0, -1000);
  float top = 0;
  for (int i = 0; i < 50; ++i) {
    f.glider->integratePojazdRoatation(0.5f);
    top = std::max(top, f.glider->_bounceOffset);
  }
  EXPECT_FLOAT_EQ(top, 20.0f);
  EXPECT_NEAR(f.glider->_vehicle->getLocalSRP().position.z, -180, 1e-3f);
  // The swing measure: degrees of 90, at most 1.
  const struct {
    float degrees, want;
  } swings[] = {{45, 0.5f}, {90, 1}, {120, 1}};
  for (const auto& s : swings) {
    f.glider->_rot1->setRot(eQuat::identityQuat);
    f.glider->_vehicle->setRot(buildQuat(ePoint3(1, 0, 0), s.degrees / 57.29578f));
    EXPECT_NEAR(f.glider->getPojazdDeviation(), s.want, 1e-3f) << s.degrees;
  }
}

TEST(Glider, RefusedSetUps) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Flight f(longTube, false);
      },
      "xform 'rot1' not found\\.");
  EXPECT_DEATH(
      {
        consoleToStderr();
        Flight f([](railKit::Rails& r) { r.node->setName("other_spline"); r.add({{0, 0, 0}, {100, 0, 0}}); });
      },
      "Potrzebny spline dla kamery 'rura_spline'\\.");
}

}  // namespace
