// The rail cart's physics on rails built in code: substeps by the update
// rate, the frozen cart, the remote's push table, the speed it settles at,
// junctions taken by the sideways tilt, the finish, the start at a knot, the
// respawn's rewind and the refused set-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/tests/isectKit.h"
#include "engine/scene/eTransform.h"
#include "foundation/eMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/tests/deathTest.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/motion/tests/motionKit.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eRailwayTrackCameraCtrl.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

namespace {

using railKit::countOf;

// A floor of the surface kind at height z over x, y in [-half, half] around
// (x, y), with a broadphase box of its own.
void floorAt(eScene* scene, float z, u32 kind = ePhysicProp::NORMAL, float half = 60000.0f, float x = 0.0f,
             float y = 0.0f) {
  eTriMesh* m = isectKit::mesh(scene, isectKit::floor(z, half, x, y), isectKit::surface(kind));
  new eALBox(m, eBox3({x - half, y - half, z - 10}, {x + half, y + half, z + 10}));
}

// A cart actor (anim, probe, history, pad, the rail physics, the body's
// "rot1".."rot3" and the mining truck's wheels) on rails laid by lay over a
// floor 50 below them (none when floor is false), the one player; the
// remote rests flat at (0, 0, 1) g.
struct Ride {
  explicit Ride(const std::function<void(railKit::Rails&)>& lay,
                const std::function<void(heroKit::Gadgets&)>& tune = {}, bool body = true, bool floor = true) {
    lay(rails);
    if (floor) floorAt(rails.scene, -50.0f);
    ePadGadget::EnableAllPadGadgets = 1;
    accel(0, 0, 1);
    actor = motionKit::actor(
        rails.scene, "cart",
        [&](heroKit::Gadgets& g) {
          g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
          g.declare("pad", &ePadGadget::_TypeInfo);
          // The rails float in an empty scene: no ground for the base's sweep.
          g.declare("physics", &eRailwayTrackPhysics::_TypeInfo).set("collision", false);
          if (tune) tune(g);
        },
        [&](Actor* a) {
          // Tall enough to reach ground far below the rails.
          new eALBox(a, eBox3({-200, -200, -3000}, {200, 200, 3000}));
          if (!body) return;
          for (const char* name : {"rot1", "rot2", "rot3", "wheelFR", "wheelFL", "wheelRR", "wheelRL"}) {
            eTransform* t = new eTransform;
            t->setName(name);
            a->attachChild(t, -1);
          }
        });
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(actor, nullptr);
    physics = static_cast<eRailwayTrackPhysics*>(actor->findGadget(&eRailwayTrackPhysics::_TypeInfo));
    history = static_cast<eHistory*>(actor->findGadget(&eHistory::_TypeInfo));
    scriptKit::take();
  }
  ~Ride() {
    theMPGame.detachAllPlayers();
    eInputManager::pad[0].current.clearInput();
    eRailwayTrackPhysics::_QuickFinish = false;
    eRailwayTrackPhysics::_InitialKnot = 0;
    scriptKit::take();
  }
  void accel(float x, float y, float z) {
    ePadData& in = eInputManager::pad[0].current;
    in.accX = x, in.accY = y, in.accZ = z;
  }
  void frame(float step = 1.0f) {
    host::advance(host::ticksPerField() * static_cast<std::uint64_t>(std::lround(step * 2.0f)));
    time += step;
    rails.scene->update(step, time);
  }
  std::string frames(int n, float step = 1.0f) {
    for (int i = 0; i < n; ++i) frame(step);
    return motionKit::heard(scriptKit::take(), "cart");
  }
  const ePoint3& position() const { return actor->getLocalSRP().position; }

  railKit::Rails rails;
  Actor* actor = nullptr;
  eRailwayTrackPhysics* physics = nullptr;
  eHistory* history = nullptr;
  float time = 0.0f;
};

// A straight main line along +X, 1000 between knots, and a side track
// leaving knot 1 to the left (+Y).
void mainLine(railKit::Rails& r) {
  r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}, {4000, 0, 0}, {5000, 0, 0}, {6000, 0, 0}});
  r.add({{1000, 0, 0}, {2000, 1000, 0}, {3000, 2000, 0}});
}

// One straight stretch of 40000.
void longLine(railKit::Rails& r) { r.add({{0, 0, 0}, {20000, 0, 0}, {40000, 0, 0}}); }

const float kTilt = 0.70710678f;

TEST(RailCart, SubstepsFollowTheUpdateRate) {
  const struct {
    float step;
    int quants;
  } cases[] = {{0.5f, 1}, {30.0f / 50, 1}, {1.0f, 2}, {30.0f / 25, 2}, {1.5f, 3}, {30.0f / 17.5f, 3}, {2.0f, 4},
               {5.0f, 4}, {0.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(eRailwayTrackPhysics::quantCountFor(c.step), c.quants) << c.step;
  Ride ride(mainLine);
  ride.frame(1.5f);
  EXPECT_EQ(ride.physics->_numQuants, 3);
  // A zero step runs no substep and keeps the count.
  const ePoint3 before = ride.position();
  ride.frame(0.0f);
  EXPECT_EQ(ride.physics->_numQuants, 3);
  EXPECT_EQ(ride.position(), before);
}

TEST(RailCart, RemotePushTable) {
  Ride ride(mainLine);
  const struct {
    ePoint3 a;
    bool speedUp;
    float push;
  } cases[] = {
      {{0, 0, 1}, false, 0},          {{0, 0, 1}, true, 1},           {{kTilt, 0, kTilt}, false, 1},
      {{-kTilt, 0, kTilt}, false, -1}, {{-kTilt, 0, kTilt}, true, -0.1f}, {{-0.2f, 0, 0.98f}, false, 0},
      {{0.6f, 0.75f, 0.28f}, false, 0.7f}, {{-0.6f, -0.75f, 0.28f}, false, -0.7f}, {{0.6f, 0.69f, 0.4f}, false, 1},
  };
  for (const auto& c : cases) {
    c.speedUp ? ride.physics->setSpeedUp() : ride.physics->setNormalSpeed();
    EXPECT_FLOAT_EQ(ride.physics->pushFactor(c.a), c.push) << c.a << (c.speedUp ? " sped up" : "");
  }
}

TEST(RailCart, TiltedForwardItSettlesAtItsTopSpeedAndFrozenItStays) {
  Ride ride(mainLine);
  ride.accel(kTilt, 0, kTilt);
  const std::string heard = ride.frames(150);
  EXPECT_NEAR(ride.physics->getLocVelocityY(), 17.0f, 0.2f);
  EXPECT_GT(ride.position().x, 1500);
  EXPECT_NEAR(ride.position().y, 0, 1);
  EXPECT_EQ(heard, "");
  // A harder shake sends "truckJump" in every substep of the frame.
  ride.accel(2.0f, 0, 2.0f);
  EXPECT_EQ(countOf(ride.frames(1, 2.0f), "truckJump"), 4);
  // Frozen below 0.1.
  ride.physics->maxVelocityXY = 0.05f;
  const ePoint3 at = ride.position();
  EXPECT_EQ(ride.frames(10), "");
  EXPECT_EQ(ride.position(), at);
}

TEST(RailCart, SidewaysTiltChoosesTheBranch) {
  const struct {
    float y;
    bool side;
  } cases[] = {{0.6f, true}, {0.0f, false}, {-0.6f, false}};
  for (const auto& c : cases) {
    Ride ride(mainLine);
    ride.accel(0.6f, c.y, 0.53f);
    ride.frames(150);
    EXPECT_EQ(ride.physics->_railGraph.segs[ride.physics->_railGraph.state.segId].spl, c.side ? 1 : 0) << c.y;
    EXPECT_EQ(ride.position().y > 100, c.side) << c.y;
  }
}

TEST(RailCart, FinishIsSentOnceAndQuickFinishComesEarly) {
  Ride ride(mainLine);
  eRefMsg option("parseOption", new eString2("-quickfinish"));
  EXPECT_EQ(eRailwayTrackPhysics::handler(nullptr, &option), 1);
  ride.accel(kTilt, 0, kTilt);
  std::string heard = ride.frames(30);
  EXPECT_EQ(countOf(heard, "raceFinished"), 1) << heard;
  EXPECT_GT(ride.physics->getSplineTime(), eRailwayTrackPhysics::kQuickFinish);
  heard = ride.frames(30);
  EXPECT_EQ(countOf(heard, "raceFinished"), 0) << heard;
}

// A bypass: it leaves the main line to the left at knot 1 and rejoins it at
// knot 4, so that its own spline time reaches 1 where it meets the main line.
void bypass(railKit::Rails& r) {
  r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}, {4000, 0, 0}, {5000, 0, 0}, {6000, 0, 0}});
  r.add({{1000, 0, 0}, {2000, 1000, 0}, {3000, 1000, 0}, {4000, 0, 0}});
}

TEST(RailCart, TheFinishIsOnTheMainLineWhicheverWayTheCartCame) {
  // Standing at spline time 0.999: on the main line past the finish, on the
  // bypass just before it rejoins.
  for (const int spl : {0, 1}) {
    Ride ride(bypass);
    eRailGraph& g = ride.physics->_railGraph;
    int seg = 0;
    while (g.segs[seg].spl != spl || g.segs[seg].end.time != 1.0f) ++seg;
    g.state = eRailState{seg, 0.999f, 1};
    EXPECT_EQ(countOf(ride.frames(1), "raceFinished"), spl == 0 ? 1 : 0) << "subspline " << spl;
  }
  // Ridden through, left onto the bypass or straight on: one finish, at the
  // end of the main line.
  for (const float y : {0.6f, 0.0f}) {
    Ride ride(bypass);
    ride.accel(0.6f, y, 0.53f);
    std::string heard;
    float widest = 0;
    for (int i = 0; i < 600; ++i) {
      heard += ride.frames(1);
      widest = std::max(widest, ride.position().y);
      if (countOf(heard, "raceFinished") > 0) break;
    }
    EXPECT_EQ(widest > 500, y > 0) << y;
    EXPECT_EQ(countOf(heard, "raceFinished"), 1) << y;
    EXPECT_GT(ride.position().x, 5900) << y;
  }
}

TEST(RailCart, AtTheEndOfTheRailsTheCartStopsAndStaysLanded) {
  // The finish lies within one substep's move of the end: a cart as fast as
  // these must still get there, then stand still at the end.
  for (const float top : {17.0f, 30.0f, 45.0f}) {
    Ride ride([](railKit::Rails& r) { r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}}); },
              [&](heroKit::Gadgets& g) { g.set("maxVelocityXY", top); });
    ride.physics->setSpeedUp();
    const std::string heard = ride.frames(500, 0.5f);
    EXPECT_EQ(countOf(heard, "raceFinished"), 1) << top;
    EXPECT_EQ(countOf(heard, "Jump"), 0) << top << ": " << heard;
    EXPECT_NEAR(ride.position().x, 3000, 3) << top;
    EXPECT_LT(ride.history->motionV.length(), 1) << top;
  }
  // A finished cart that jumps lands once and stays on the rails: the
  // coasting after the finish does not throw it again.
  Ride ride(longLine);
  eRailwayTrackPhysics::_QuickFinish = true;
  ride.physics->setSpeedUp();
  ASSERT_EQ(countOf(ride.frames(100), "raceFinished"), 1);
  ride.physics->enterJump();
  const std::string heard = ride.frames(90);
  EXPECT_EQ(countOf(heard, "endJump"), 1) << heard;
  EXPECT_EQ(countOf(heard, "startSelfJump"), 0) << heard;
  EXPECT_FALSE(ride.physics->isJumping());
  EXPECT_NEAR(ride.position().z, 0, 1);
  EXPECT_NEAR(ride.history->motionV.z, 0, 0.01f);
}

TEST(RailCart, KnotOptionStartsJustShortOfTheKnot) {
  Ride ride([](railKit::Rails& r) {
    std::vector<ePoint3> main;
    for (int k = 0; k < 21; ++k) main.push_back({100.0f * float(k), 0, 0});
    r.add(main);
  });
  eRefMsg option("parseOption", new eString2("-knot=3"));
  EXPECT_EQ(eRailwayTrackPhysics::handler(nullptr, &option), 1);
  EXPECT_EQ(eRailwayTrackPhysics::_InitialKnot, 3);
  ride.physics->launch();
  EXPECT_FLOAT_EQ(ride.physics->getSplineTime(), 47.0f / 320.0f);
  EXPECT_NEAR(ride.position().x, 2000.0f * 47 / 320, 0.5f);
  // Past the end knot of the first segment the start stays at that knot.
  eRailwayTrackPhysics::_InitialKnot = 99;
  ride.physics->launch();
  EXPECT_FLOAT_EQ(ride.physics->getSplineTime(), 319.0f / 320.0f);
}

TEST(RailCart, RespawnRewindsToTheSectionOrThreeThousandBack) {
  // Section knots: "-" at knot 2 of 11 knots 1000 apart.
  auto sections = [](railKit::Rails& r) {
    std::vector<ePoint3> main;
    std::vector<std::string> names(11);
    names[2] = "-";
    for (int k = 0; k < 11; ++k) main.push_back({1000.0f * float(k), 0, 0});
    r.add(main, names);
  };
  const struct {
    float failedAt, want, tol;
  } cases[] = {{0.55f, 0.395f, 0.011f}, {0.3f, 0.41f, 0.011f}};
  for (const auto& c : cases) {
    Ride ride(sections);
    ASSERT_TRUE(ride.physics->_hasSectionKnots);
    ride.physics->_railGraph.setTimeAndZeroSeg(c.failedAt);
    ride.physics->_respawnTime = 0.4f;
    ride.physics->_respawnRequested = true;
    ride.history->motionV = ePoint3(5, 0, 0);
    ride.physics->_jumping = true;
    ride.physics->respawnOnSpline();
    EXPECT_NEAR(ride.physics->getSplineTime(), c.want, c.tol) << c.failedAt;
    EXPECT_EQ(ride.history->motionV, ePoint3(0, 0, 0));
    EXPECT_FALSE(ride.physics->_jumping);
    EXPECT_TRUE(ride.physics->isRailing());
    EXPECT_NEAR(ride.position().x, 10000 * ride.physics->getSplineTime(), 1);
  }
  Ride plain([](railKit::Rails& r) { r.add({{0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}}); });
  plain.physics->_railGraph.setTimeAndZeroSeg(5000.0f / 6000);
  plain.physics->_respawnRequested = true;
  plain.physics->respawnOnSpline();
  EXPECT_NEAR(plain.position().x, 2000, 2);
  // A rewind that reaches the start of the rails stays there.
  plain.physics->respawnOnSpline();
  EXPECT_NEAR(plain.position().x, 0, 2);
}

TEST(RailCart, AJumpAskedForLeavesTheRailsUpAndLandsOnThem) {
  Ride ride(mainLine);
  ride.accel(kTilt, 0, kTilt);
  ride.frames(40);
  ride.physics->enterJump();
  EXPECT_TRUE(ride.physics->isJumping());
  EXPECT_GE(ride.history->motionV.z, 17.0f) << "up as fast as forward";
  EXPECT_EQ(motionKit::heard(scriptKit::take(), "cart"), "succesTruckJump");
  ride.physics->enterJump();
  EXPECT_EQ(motionKit::heard(scriptKit::take(), "cart"), "") << "once per jump";
  std::string heard;
  float top = 0;
  for (int i = 0; i < 40 && ride.physics->isJumping(); ++i) {
    heard += ride.frames(1);
    top = std::max(top, ride.position().z);
  }
  EXPECT_FALSE(ride.physics->isJumping());
  EXPECT_EQ(heard, "endJump");
  EXPECT_GT(top, 20);
  EXPECT_NEAR(ride.position().y, 0, 1) << "in plan the jump follows the rails";
  EXPECT_NEAR(ride.position().z, 0, 1);
}

TEST(RailCart, LeanIsTheRollOverItsLimit) {
  const struct {
    bool truck;
    float lean;
  } cases[] = {{false, 0.5f}, {true, 12.5f / 35}};
  for (const auto& c : cases) {
    Ride ride(mainLine, [&](heroKit::Gadgets& g) { g.set("isMiningTruck", c.truck).set("useBounce", false); }, true);
    ride.physics->startSRP.rotation = buildQuat(ePoint3(0, 1, 0), 12.5f / 57.29578f);
    EXPECT_NEAR(std::fabs(ride.physics->getLean()), c.lean, 1e-3f) << c.truck;
  }
}

TEST(RailCart, RefusedSetUps) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Ride ride(mainLine, {}, false);
      },
      "xform 'rot1' not found\\.");
  EXPECT_DEATH(
      {
        consoleToStderr();
        Ride ride(mainLine, [](heroKit::Gadgets& g) { g.set("isQuarbendil", true); });
      },
      "the dog's cart needs an eAccelerometer gadget\\.");
  EXPECT_DEATH(
      {
        consoleToStderr();
        Ride ride([](railKit::Rails& r) { r.add({{0, 0, 0}, {100, 0, 0}}); },
                  [](heroKit::Gadgets& g) { g.set("isGrebel", true); });
      },
      "Spline 'spline_grebels' not found\\.");
}

// A long straight line along +X.
float rollOf(const eQuat& q) { return eBasePhysics::computeEulerRPY(q).x; }

TEST(RailCart, OnAStraightRailTheRotationDoesNotDrift) {
  Ride ride(longLine, [](heroKit::Gadgets& g) { g.set("isRollNoise", false); });
  ride.accel(kTilt, 0, kTilt);
  ride.frames(120);
  EXPECT_NEAR(ride.history->rollRate, 0, 1e-5f);
  EXPECT_NEAR(ride.history->pitchRate, 0, 1e-5f);
  EXPECT_NEAR(ride.history->yawRate, 0, 1e-5f);
  const eQuat q = ride.actor->getLocalSRP().rotation;
  EXPECT_NEAR(std::fabs(q.dot(buildFullQuatFromHeadingVec3D(ePoint3(1, 0, 0)))), 1.0f, 1e-5f);
  EXPECT_TRUE(ride.physics->isRailing());
}

TEST(RailCart, SidewaysTiltLeansTheCartOnlyAtSpeed) {
  // 0.7 of the tilt times handRollForce 0.3: a roll of 0.21 once the rates settle.
  const struct {
    float topSpeed, roll;
  } cases[] = {{30, 0.21f}, {17, 0}};
  for (const auto& c : cases) {
    Ride ride(longLine, [&](heroKit::Gadgets& g) { g.set("isRollNoise", false).set("maxVelocityXY", c.topSpeed); });
    ride.accel(0.6f, 0.75f, 0.28f);
    ride.frames(300);
    EXPECT_NEAR(std::fabs(rollOf(ride.physics->_physRot)), c.roll, 0.01f) << c.topSpeed;
    EXPECT_TRUE(ride.physics->isRailing()) << c.topSpeed;
  }
}

TEST(RailCart, RolledPastItsLimitItLeavesTheRails) {
  const struct {
    bool truck;
    float degrees;
    bool stays;
  } cases[] = {{false, 24, true}, {false, 26, false}, {true, 34, true}, {true, 36, false}};
  for (const auto& c : cases) {
    Ride ride(longLine, [&](heroKit::Gadgets& g) { g.set("isMiningTruck", c.truck).set("isRollNoise", false); });
    ride.frame(0.5f);
    ride.physics->_physRot = buildQuat(ePoint3(0, 1, 0), c.degrees / 57.29578f) * buildFullQuatFromHeadingVec3D(ePoint3(1, 0, 0));
    ride.frame(0.5f);
    EXPECT_EQ(ride.physics->_onRails, c.stays) << c.truck << " " << c.degrees;
    EXPECT_EQ(ride.physics->_fellOff, c.truck && !c.stays);
  }
  // Turned more than 10 degrees off its heading in the air: derailed, and the
  // velocity of the substep before comes back.
  Ride ride(longLine);
  ride.frame(0.5f);
  ride.physics->_jumping = true;
  ride.physics->_prevVelocity = ePoint3(10, 0, 5);
  ride.history->motionV = ePoint3(10, 0, 5);
  ride.physics->_physRot = buildQuat(ePoint3(0, 0, 1), 0.2f) * buildFullQuatFromHeadingVec3D(ePoint3(1, 0, 0));
  ride.frame(0.5f);
  EXPECT_TRUE(ride.physics->_derailed);
  EXPECT_FALSE(ride.physics->_derailedInJump) << "cleared once the velocity is restored";
}

TEST(RailCart, ACrestThrowsTheCartIntoAJump) {
  // Flat, then down 0.5 rad; the tangent taken over 20 either way and a
  // top speed of 40: the rail would have to pull the cart down harder than gravity. The
  // ground far below is not NORMAL: no hole.
  Ride ride([](railKit::Rails& r) { r.add({{0, 0, 0}, {4000, 0, 0}, {5000, 0, -546}, {30000, 0, -546}}); },
            [](heroKit::Gadgets& g) { g.set("wheelOffsetY", 20.0f).set("maxVelocityXY", 40.0f); }, true, false);
  floorAt(ride.rails.scene, -1000, ePhysicProp::SWAMP_FLOOR);
  ride.accel(kTilt, 0, kTilt);
  std::string heard;
  bool flew = false;
  for (int i = 0; i < 400 && !flew; ++i) {
    heard += ride.frames(1);
    flew = ride.physics->isJumping();
  }
  ASSERT_TRUE(flew) << heard;
  EXPECT_EQ(countOf(heard, "startSelfJump"), 1) << heard;
  EXPECT_NEAR(ride.position().x, 4000, 60);
  for (int i = 0; i < 200 && ride.physics->isJumping(); ++i) heard += ride.frames(1);
  EXPECT_FALSE(ride.physics->isJumping());
  EXPECT_EQ(countOf(heard, "endJump"), 1) << heard;
  EXPECT_TRUE(ride.physics->isRailing());
}

TEST(RailCart, HolesUnderTheWheels) {
  // A floor 150 under the rails is ground, 150.01 a hole.
  for (const float depth : {150.0f, 150.01f}) {
    Ride ride(longLine, {}, true, false);
    floorAt(ride.rails.scene, -depth);
    EXPECT_EQ(ride.physics->checkIfHole(ePoint3(0, 0, 0)), depth > 150.0f) << depth;
  }
  // Ground only under the +X wheels (world -Y): the -X wheels are over a hole,
  // which a remote tilted toward +X passes at speed.
  const struct {
    float tiltY, speed;
    bool falls;
  } cases[] = {{0.9f, 25, false}, {0.9f, 10, true}, {0.0f, 25, true}, {-0.9f, 25, true}};
  for (const auto& c : cases) {
    Ride ride(longLine, {}, true, false);
    floorAt(ride.rails.scene, -50, ePhysicProp::NORMAL, 5000, 0, 5000);
    ride.physics->pad->wiiAcc = ePoint3(0, c.tiltY, 1);
    ride.history->motionV = ePoint3(c.speed, 0, 0);
    ride.physics->checkHoles();
    EXPECT_EQ(ride.physics->_inHole, c.falls) << c.tiltY << " " << c.speed;
    EXPECT_EQ(ride.physics->_holeMinusX, c.falls);
    EXPECT_FALSE(ride.physics->_holePlusX);
  }
}

TEST(RailCart, AFallenCartAsksForTheRespawnEverySubstep) {
  Ride ride(longLine, {}, true, false);
  floorAt(ride.rails.scene, -400);
  ride.accel(kTilt, 0, kTilt);
  std::string heard = ride.frames(20);
  EXPECT_TRUE(ride.physics->_inHole);
  EXPECT_FALSE(ride.physics->isRailing());
  heard += ride.frames(60);
  EXPECT_GE(countOf(heard, "respawn"), 10) << heard;
  EXPECT_TRUE(ride.physics->_respawnRequested);
  EXPECT_LT(ride.position().z, -100) << "it fell into the hole";
  ride.physics->respawnOnSpline();
  EXPECT_TRUE(ride.physics->isRailing());
  EXPECT_FALSE(ride.physics->_inHole || ride.physics->_holeMinusX || ride.physics->_holePlusX);
}

TEST(RailCart, VelocityReflection) {
  const ePoint3 wall(-2, 0, 0);
  const struct {
    ePoint3 v;
    bool chaserHit, hitGrebel, marquiseHold;
    ePoint3 want;
  } cases[] = {
      {{-5, 0, 0}, false, false, false, {-5, 0, 0}},  // already leaving
      {{5, 3, 0}, false, false, false, {0, 3, 0}},
      {{5, 3, 0}, true, false, false, {-2.5f, 3, 0}},
      {{5, 3, 0}, false, true, false, {-5, 0, 0}},    // bounced back along the rail
      {{5, 3, 0}, false, true, true, {0, 0, 0}},      // held by MARQUISE: no bounce
  };
  Ride ride(longLine);
  for (const auto& c : cases) {
    ride.history->motionV = c.v;
    ride.physics->_chaserHit = c.chaserHit;
    ride.physics->_hitGrebel = c.hitGrebel;
    ride.physics->_marquiseHold = c.marquiseHold;
    ride.physics->compResVelocity(wall);
    EXPECT_NEAR((ride.history->motionV - c.want).length(), 0, 1e-4f) << c.v << " " << ride.history->motionV;
  }
}

TEST(RailCart, SwampSlowCancelsTheBodyResponseAndPulses) {
  for (const bool speedUp : {false, true}) {
    Ride ride(longLine);
    floorAt(ride.rails.scene, 20, ePhysicProp::SWAMP_SLOW);
    if (speedUp) ride.physics->setSpeedUp();
    const ePoint3 r = ride.physics->computeSphereResponse(ePoint3(0, 0, 170), 170, false);
    EXPECT_EQ(r, ePoint3(0, 0, 0));
    EXPECT_EQ(ride.physics->_pulseOn, !speedUp);
  }
}

// The manhole a cart has hit, or the obstacle a mining truck has hit, is
// left out of the body query: a floor under it pushes nothing.
TEST(RailCart, TheHazardAlreadyHitIsLeftOutOfTheBodyQuery) {
  for (const bool truck : {false, true})
    for (const bool known : {false, true}) {
      Ride ride(longLine, [&](heroKit::Gadgets& g) { g.set("isMiningTruck", truck); }, true, false);
      Actor* hazard = motionKit::actor(ride.rails.scene, "hazard", {});
      const eRef<eTriMesh> m =
          isectKit::mesh(ride.rails.scene, isectKit::floor(20, 2000, 0, 0), isectKit::surface(ePhysicProp::NORMAL));
      m->detach();
      hazard->attachChild(m, -1);
      new eALBox(hazard, eBox3({-2000, -2000, 10}, {2000, 2000, 30}));
      ride.frame(0.5f);
      if (known) (truck ? ride.physics->_obstacleActor : ride.physics->_manholeActor) = hazard;
      const ePoint3 r = ride.physics->computeSphereResponse(ePoint3(0, 0, 170), 170, false);
      EXPECT_EQ(r.length() > 1.0f, !known) << truck << known << " " << r;
    }
}

// Off the rails the two probe spheres stand where the substep started, not
// where it has moved the cart to.
TEST(RailCart, OffTheRailsTheProbesStandAtTheSubstepsStart) {
  for (const bool truck : {false, true}) {
    Ride ride(longLine, [&](heroKit::Gadgets& g) { g.set("isMiningTruck", truck); }, true, false);
    floorAt(ride.rails.scene, 20);
    ride.frame(0.5f);
    ride.physics->_onRails = false;
    ride.physics->startSRP.position = ePoint3(0, 0, 0);
    ride.physics->startSRP.rotation = eQuat::identityQuat;
    ride.physics->newSRP.position = ePoint3(0, 0, 1000);
    ride.physics->newSRP.rotation = eQuat::identityQuat;
    ride.physics->computePositionOffRails();
    EXPECT_TRUE(ride.physics->_touching) << truck;
    EXPECT_GT(ride.physics->newSRP.position.z, 1001.0f) << truck;
  }
}

// A cart derailed in a jump flies on with the velocity it had before; the
// alignment torque of that substep already follows that velocity.
TEST(RailCart, TheAlignmentAfterADerailedJumpFollowsTheVelocitySetBack) {
  float pitch[2] = {};
  for (const bool reset : {false, true}) {
    Ride ride(longLine);
    ride.frame(0.5f);
    eRailwayTrackPhysics& p = *ride.physics;
    p._jumping = p._onRails = p._derailed = p._derailedInJump = true;
    p._touching = p._chaserHit = p._hitGrebel = false;
    p._prevVelocity = ePoint3(0, 0, -50);
    ride.history->motionV = reset ? ePoint3(0, -10, 0) : p._prevVelocity;
    ride.history->pitchRate = ride.history->rollRate = ride.history->yawRate = 0.0f;
    p.integrateRotation(eQuat::identityQuat, eQuat::identityQuat, ePoint3(0, 0, 0), ePoint3(0, 0, 0));
    EXPECT_EQ(ride.history->motionV, p._prevVelocity) << reset;
    pitch[reset] = ride.history->pitchRate;
  }
  EXPECT_NE(pitch[0], 0.0f);
  EXPECT_EQ(pitch[1], pitch[0]);
}

// The mining truck's surface check at the origin: patches of a surface kind
// 5 above the floor under its front wheels on the +X or -X side (both reach
// the body sphere too), or a whole floor of a kind.
TEST(RailCart, TheMiningTrucksSurfaceCheck) {
  const u32 wall = ePhysicProp::SWAMP_WALL, hurt = ePhysicProp::HURT_NO_RESPONSE;
  const struct {
    const char* what;
    std::vector<std::pair<float, u32>> patches;  // x of the patch, its kind
    u32 floor;                                    // a whole floor's kind, or 0
    bool grebel;
    bool plus, minus, inHole, derailed, onRails, boost, swamp;
  } cases[] = {
      {"+X wheels over a hole", {{90, wall}}, 0, false, true, false, true, false, false, false, false},
      {"-X wheels over a hole", {{-90, wall}}, 0, false, false, true, true, false, false, false, false},
      {"hurt without response", {{90, hurt}}, 0, false, true, false, true, false, false, false, false},
      {"both sides: off whole", {{90, wall}, {-90, wall}}, 0, false, false, false, false, true, false, false, false},
      {"both, the Grebel cart just struck", {{90, wall}, {-90, wall}}, 0, true, false, false, false, false, true,
       false, false},
      {"the boost floor", {}, ePhysicProp::MARQUISE, false, false, false, false, false, true, true, false},
      {"a swamp floor", {}, ePhysicProp::SWAMP_FLOOR, false, false, false, false, false, true, false, true},
  };
  for (const auto& c : cases) {
    Ride ride(longLine, [](heroKit::Gadgets& g) { g.set("isMiningTruck", true); }, true, false);
    for (const auto& [x, kind] : c.patches) floorAt(ride.rails.scene, 5, kind, 30, x, -180);
    if (c.floor) floorAt(ride.rails.scene, 5, c.floor);
    ride.frame(0.5f);
    eRailwayTrackPhysics& p = *ride.physics;
    p.startSRP.position = ePoint3(0, 0, 0);
    p.startSRP.rotation = eQuat::identityQuat;
    p._onRails = true;
    p._holePlusX = p._holeMinusX = p._inHole = p._derailed = false;
    p._marquiseHold = true;
    p._hitGrebel = c.grebel;
    p._chaserActor = nullptr;
    p.checkMaterial();
    EXPECT_EQ(p._holePlusX, c.plus) << c.what;
    EXPECT_EQ(p._holeMinusX, c.minus) << c.what;
    EXPECT_EQ(p._inHole, c.inHole) << c.what;
    EXPECT_EQ(p._derailed, c.derailed) << c.what;
    EXPECT_EQ(p._onRails, c.onRails) << c.what;
    EXPECT_EQ(p._boostSurface, c.boost) << c.what;
    EXPECT_EQ(p._marquiseHold, c.boost) << c.what << ": held only on the boost floor";
    EXPECT_EQ(p._swampFloor, c.swamp) << c.what;
  }
}

// A wall in the plane y = at (or x = at), 2 half wide and tall around (u, z)
// of that plane (4000 around its origin unless told), facing the origin,
// with a broadphase box of its own.
void wallAt(eScene* scene, float at, bool acrossX, float half = 2000.0f, float u0 = 0.0f, float z0 = 0.0f) {
  auto p = [&](float u, float z) { return acrossX ? ePoint3(u0 + u, at, z0 + z) : ePoint3(at, u0 + u, z0 + z); };
  // Wound so that the face looks toward the origin.
  const bool flip = acrossX ? at < 0 : at > 0;
  const float s = flip ? -1.0f : 1.0f;
  eTriMesh* m = isectKit::mesh(scene, {{p(-half * s, -half), p(half * s, -half), p(half * s, half)},
                                       {p(-half * s, -half), p(half * s, half), p(-half * s, half)}});
  const ePoint3 c = p(0, 0), h(half, half, half);
  new eALBox(m, eBox3(c - h, c + h));
}

// What moves the cart inside a substep before its own motion stays in the
// frame's move: the chaser's push-out (a patch of wall that only the body
// sphere reaches pushes it across) and, after the finish, the coasting
// step's move on top of the substep's (a jump 100 up at 20 upwards: the
// coast's 17.5 and then the flight's 14.825 over half a frame each); the
// dog's cart likewise.
TEST(RailCart, TheStrikeAndTheCoastAddToTheSubstepsMove) {
  {
    // The strike's push-out, as the body query of a twin ride finds it.
    ePoint3 push;
    for (const bool twin : {true, false}) {
      Ride ride(longLine);
      ride.frame(0.5f);
      const ePoint3 p = ride.position();
      wallAt(ride.rails.scene, 165, true, 20, p.x, 170);
      ride.physics->_chaserActor = ride.actor;
      if (twin) {
        push = ride.physics->computeSphereResponse(ePoint3(0, 0, 170), 170, false);
        continue;
      }
      ride.frame(0.5f);
      EXPECT_TRUE(ride.physics->_chaserHit);
      const ePoint3 extra = ride.position() - p - ride.history->motionV * 0.5f;
      EXPECT_LT(push.y, -1.0f);
      EXPECT_NEAR(extra.x, push.x, 1e-3f);
      EXPECT_NEAR(extra.y, push.y, 1e-3f);
      EXPECT_NEAR(extra.z, push.z, 1e-3f);
    }
  }
  {
    Ride ride(longLine, [](heroKit::Gadgets& g) { g.set("isRollNoise", false); });
    ride.frame(0.5f);
    const ePoint3 p = ride.position() + ePoint3(0, 0, 100);
    ride.actor->setPos(p);
    ride.physics->_physRot = buildFullQuatFromHeadingVec3D(ePoint3(1, 0, 0));
    ride.physics->_raceFinished = ride.physics->_jumping = true;
    ride.history->motionV = ePoint3(0, 0, 20);
    ride.frame(0.5f);
    EXPECT_TRUE(ride.physics->isJumping());
    EXPECT_NEAR(ride.history->motionV.z, 14.825f, 1e-3f);
    EXPECT_NEAR(ride.position().z - p.z, (17.5f + 14.825f) * 0.5f, 1e-2f);
  }
  {
    // The dog's cart in an automatic jump, pushed 5 down before its substep:
    // the substep's fall of 2.5 over half a frame comes on top.
    Ride ride(longLine, [](heroKit::Gadgets& g) {
      g.set("isQuarbendil", true);
      g.declare("accelerometer", &eAccelerometer::_TypeInfo);
    });
    ride.frame(0.5f);
    eRailwayTrackPhysics& c = *ride.physics;
    c.startSRP.position = ride.position() + ePoint3(0, 0, 100);
    c.newSRP.position = c.startSRP.position - ePoint3(0, 0, 5);
    c._autoJumping = true;
    ride.history->motionV = ePoint3(0, 0, 0);
    c.computeQuarbendil(0.5f);
    EXPECT_NEAR(c.newSRP.position.z - c.startSRP.position.z, -5.0f - 1.25f, 1e-3f);
  }
}

// The lean and the curve read the roll the frame has just given the cart.
TEST(RailCart, TheLeanReadsThisFramesRoll) {
  Ride ride(longLine, [](heroKit::Gadgets& g) { g.set("isRollNoise", false).set("maxVelocityXY", 30.0f); });
  ride.accel(0.6f, 0.75f, 0.28f);
  float before = 0.0f, most = 0.0f;  // the roll a frame before; its largest change
  for (int i = 0; i < 300; ++i) {
    ride.frame();
    const float roll = rollOf(ride.actor->getLocalSRP().rotation);
    EXPECT_NEAR(ride.physics->getLean(), roll * 57.29578f / 25, 1e-4f) << i;
    if (roll != 0.0f && ride.physics->_curve != 0.0f) EXPECT_EQ(ride.physics->getCurve() > 0, roll > 0) << i;
    most = std::max(most, std::fabs(roll - before));
    before = roll;
  }
  EXPECT_GT(most, 0.005f) << "the roll changed from frame to frame";
}

TEST(RailCart, AChaserStrikesOnlyAboveALengthOfOne) {
  // The body sphere (radius 170, 170 above the cart) pushed up out of a
  // floor by exactly 1 is no strike; by 1.001 it is.
  for (const float depth : {1.0f, 1.001f}) {
    Ride ride(longLine, {}, true, false);
    floorAt(ride.rails.scene, depth);
    ride.frame(0.5f);
    ride.physics->_chaserActor = ride.actor;
    ride.physics->computeSphereResponse(ePoint3(0, 0, 170), 170, false);
    EXPECT_EQ(ride.physics->_chaserActor, nullptr) << "forgotten either way";
    EXPECT_EQ(ride.physics->_chaserHit, depth > 1.0f) << depth;
    EXPECT_EQ(ride.physics->isRailing(), depth <= 1.0f) << depth;
  }
  // The locomotive strikes above the centre from the cart's +X side (world
  // +Y for a cart running along +X), pushing toward -X: the turning sense is
  // negative and the cart tips toward +X; from the other side toward -X.
  const struct {
    float wallY;
    bool plus, minus;
  } sides[] = {{165, true, false}, {-165, false, true}};
  for (const auto& c : sides) {
    Ride ride(longLine);
    wallAt(ride.rails.scene, c.wallY, true);
    ride.frame(0.5f);
    ride.physics->_chaserActor = ride.actor;
    ride.physics->computeSphereResponse(ePoint3(0, 0, 170), 170, false);
    EXPECT_TRUE(ride.physics->_chaserHit) << c.wallY << " dir " << ride.physics->_chaserContactDir << " rot " << ride.physics->startSRP.rotation.x << "," << ride.physics->startSRP.rotation.y << "," << ride.physics->startSRP.rotation.z << "," << ride.physics->startSRP.rotation.w << " pos " << ride.position();
    EXPECT_EQ(ride.physics->_holePlusX, c.plus) << c.wallY;
    EXPECT_EQ(ride.physics->_holeMinusX, c.minus) << c.wallY;
    EXPECT_TRUE(ride.physics->wasCrashedByPoliceman());
  }
}

TEST(RailCart, AMiningTruckHitsTheGrebelCartAheadOnce) {
  // The truck at 10 along +X runs into the Grebel cart ahead (its body 5
  // deep into the cart's front): "hitGrebel" once, on the rails, bounced back
  // along the rail at full speed; held on MARQUISE it only stops.
  const struct {
    bool hold;
    float back;
  } cases[] = {{false, -10}, {true, 0}};
  for (const auto& c : cases) {
    Ride ride(longLine, [](heroKit::Gadgets& g) { g.set("isMiningTruck", true); });
    wallAt(ride.rails.scene, 165, false);
    Actor* grebel = motionKit::actor(ride.rails.scene, "Wagonik_Grebel", {});
    grebel->setPos(ePoint3(500, 0, 0));
    ride.frame(0.5f);
    scriptKit::take();
    ride.physics->_grebelActor = grebel;
    ride.physics->_marquiseHold = c.hold;
    std::string heard;
    for (int i = 0; i < 2; ++i) {
      ride.history->motionV = ePoint3(10, 0, 0);
      ride.physics->_chaserActor = grebel;
      ride.physics->computeSphereResponse(ePoint3(0, 0, 170), 170, false);
      heard += motionKit::heard(scriptKit::take(), "cart");
      if (i == 0) EXPECT_NEAR(ride.history->motionV.x, c.back, 1e-3f) << c.hold;
    }
    EXPECT_EQ(countOf(heard, "hitGrebel"), 1) << heard << " " << c.hold;
    EXPECT_TRUE(ride.physics->_hitGrebel);
    EXPECT_TRUE(ride.physics->isRailing());
    EXPECT_FALSE(ride.physics->_chaserHit) << "the truck ignores the cart for that strike";
    EXPECT_NEAR(ride.history->motionV.y, 0, 1e-4f);
    EXPECT_NEAR(ride.history->motionV.z, 0, 1e-4f);
  }
}

TEST(RailCart, AnUpsideDownCrestDerailsUnlessOnSwampFloor) {
  // The mining truck's ground frame turned over by a second rail laid on its
  // left: the rails would have to pull it down, the track is upside down
  // and it falls off, unless it stands on SWAMP_FLOOR.
  const struct {
    float prawyY;
    u32 floor;
    bool derailed;
  } cases[] = {{-180, ePhysicProp::NORMAL, false}, {180, ePhysicProp::NORMAL, true}, {180, ePhysicProp::SWAMP_FLOOR, false}};
  for (const auto& c : cases) {
    Ride ride(
        [&](railKit::Rails& r) {
          longLine(r);
          auto* node = new eBezierSplineNode;
          node->setName("spline_prawy");
          node->splines.add(railKit::straightSpline({{0, c.prawyY, 0}, {20000, c.prawyY, 0}, {40000, c.prawyY, 0}}));
          r.scene->attachChild(node, -1);
        },
        [](heroKit::Gadgets& g) { g.set("isMiningTruck", true).set("isRollNoise", false); }, true, false);
    floorAt(ride.rails.scene, -50, c.floor);
    ride.physics->launch();  // placed on both rails, turned to their ground frame
    ride.physics->_swampFloor = c.floor == ePhysicProp::SWAMP_FLOOR;
    ride.history->motionV = ePoint3(10, 0, 0);
    ride.frame(0.5f);
    EXPECT_EQ(ride.physics->_derailed, c.derailed) << c.prawyY << " " << c.floor;
    EXPECT_EQ(ride.physics->isJumping(), false) << c.prawyY << " " << c.floor;
  }
}

// A second spline node, "spline_grebels", beside the cart's rails.
void grebelLine(railKit::Rails& r) {
  longLine(r);
  auto* node = new eBezierSplineNode;
  node->setName("spline_grebels");
  node->splines.add(railKit::straightSpline({{0, 0, 0}, {20000, 0, 0}, {40000, 0, 0}}));
  r.scene->attachChild(node, -1);
}

TEST(RailCart, GrebelCart) {
  auto grebel = [](heroKit::Gadgets& g) { g.set("isGrebel", true); };
  for (const float limit : {17.0f, 40.0f}) {
    // Held near 25 over MARQUISE whatever its limit.
    Ride ride(grebelLine, [&](heroKit::Gadgets& g) { g.set("isGrebel", true).set("maxVelocityXY", limit); }, true,
              false);
    floorAt(ride.rails.scene, -100, ePhysicProp::MARQUISE);
    EXPECT_NEAR(ride.position().x, 1500, 1) << "launched 1500 along its rails";
    ride.frames(3);
    const float x = ride.position().x;
    ride.frames(1);
    EXPECT_NEAR(ride.position().x - x, 25, 0.5f) << limit;
  }
  {
    Ride ride(grebelLine, grebel);
    ride.physics->maxVelocityXY = 0;
    ride.frames(10);
    EXPECT_NEAR(ride.position().x, 1500, 1) << "a limit of 0 keeps it still";
    // An obstacle cart makes it jump in the next substep; on a level rail it
    // lands in the one after.
    ride.physics->maxVelocityXY = 17;
    ride.physics->_obstacleActor = ride.actor;
    ride.frame(0.5f);
    EXPECT_TRUE(ride.physics->_autoJumping);
    EXPECT_EQ(ride.physics->_obstacleActor, nullptr);
    ride.frame(0.5f);
    EXPECT_FALSE(ride.physics->_autoJumping);
    EXPECT_NEAR(ride.position().z, 0, 1e-3f);
  }
}

TEST(RailCart, DogsCartNeverRunsBackwardsAndFinishesOnce) {
  auto dog = [](heroKit::Gadgets& g) {
    g.set("isQuarbendil", true);
    g.declare("accelerometer", &eAccelerometer::_TypeInfo);
  };
  Ride ride(longLine, dog);
  ride.history->motionV = ePoint3(-5, 0, 0);
  ride.frames(5);
  EXPECT_GE(ride.history->motionV.x, 0.0f);
  EXPECT_NEAR(ride.position().x, 0, 1e-3f);
  ride.history->motionV = ePoint3(10, 0, 0);
  ride.physics->_braking = true;
  const std::string heard = ride.frames(120);
  EXPECT_EQ(countOf(heard, "raceFinished"), 1) << heard;
  EXPECT_EQ(ride.history->motionV, ePoint3(0, 0, 0));
}

// The side-tracked line ridden by a script of tilts: every 40 frames the
// position and the events heard since.
std::vector<std::string> scriptedRide() {
  Ride ride(mainLine);
  struct Tilt {
    int until;
    ePoint3 a;
    bool jump;
  };
  const Tilt script[] = {{60, {kTilt, 0, kTilt}, false},     // forward
                         {140, {0.6f, 0.6f, 0.53f}, false},  // and left at the junction
                         {141, {2.0f, 0, 2.0f}, false},      // a shake
                         {200, {kTilt, 0, kTilt}, true},     // a jump asked for
                         {280, {-kTilt, 0, kTilt}, false}};  // braking
  std::vector<std::string> rows;
  std::string heard;
  int frame = 0;
  for (const Tilt& t : script) {
    ride.accel(t.a.x, t.a.y, t.a.z);
    if (t.jump) ride.physics->enterJump();
    for (; frame < t.until; ++frame) {
      heard += ride.frames(1);
      if ((frame + 1) % 40 == 0) {
        char row[160];
        std::snprintf(row, sizeof row, "%d: %.0f %.0f %.0f %s", frame + 1, ride.position().x, ride.position().y,
                      ride.position().z, heard.c_str());
        rows.push_back(row);
        heard.clear();
      }
    }
  }
  return rows;
}

TEST(RailCart, ScriptedTiltsRideTheSameWayTwice) {
  // Onto the side track at the junction, the shake and the jump heard, the
  // cart stopped at the side track's dead end (no finish there: the finish
  // is on the main line), then braked back down the side track.
  const std::vector<std::string> want = {
      "40: 522 0 0 ",
      "80: 1145 145 3 ",
      "120: 1628 628 0 ",
      "160: 2548 1548 121 truckJump truckJumpsuccesTruckJump",
      "200: 3000 2000 0 endJump",
      "240: 2553 1553 0 ",
      "280: 1571 571 0 ",
  };
  EXPECT_EQ(scriptedRide(), want);
  EXPECT_EQ(scriptedRide(), want) << "the second ride";
}

// A spline node of one subspline beside the rails.
eBezierSplineNode* splineBeside(eScene* scene, const char* name, const std::vector<ePoint3>& pts,
                                const std::vector<std::string>& names = {}) {
  auto* node = new eBezierSplineNode;
  node->setName(name);
  node->splines.add(railKit::straightSpline(pts, names));
  scene->attachChild(node, -1);
  return node;
}

TEST(RailCart, HintsFollowTheKnotsOfTheHintSpline) {
  Ride ride([](railKit::Rails& r) {
    longLine(r);
    std::vector<ePoint3> pts;
    for (int k = 0; k <= 10; ++k) pts.push_back({1000.0f * float(k), 300, 0});
    splineBeside(r.scene, "spline_interface", pts, {"", "prawo", "prawo", "lewo", "-"});
  });
  ride.physics->launch();
  eRailwayTrackPhysics& p = *ride.physics;
  auto driveTo = [&](float x) {
    for (int i = 0; i < 400 && (ride.position().x - x) * (ride.history->motionV.x >= 0 ? 1 : -1) < 0; ++i) ride.frame();
  };
  ride.accel(kTilt, 0, kTilt);
  driveTo(1100);
  EXPECT_TRUE(p._iconRight);
  driveTo(2100);
  EXPECT_FALSE(p._iconRight) << "a second \"prawo\" switches it off";
  driveTo(3100);
  EXPECT_TRUE(p._iconLeft);
  driveTo(4100);
  EXPECT_FALSE(p._iconLeft) << "put away by \"-\"";
  EXPECT_TRUE(p._hiddenLeft);
  // Back over the "-" knot the hint comes back.
  ride.accel(-kTilt, 0, kTilt);
  for (int i = 0; i < 400 && ride.position().x > 3900; ++i) ride.frame();
  EXPECT_TRUE(p._iconLeft);
  EXPECT_FALSE(p._hiddenLeft);
}

TEST(RailCart, AnObstacleHitDropsTheNearerOfTheLastTwoJumpHintsUntilRestart) {
  eBezierSplineNode* hints = nullptr;
  Ride ride(
      [&](railKit::Rails& r) {
        longLine(r);
        std::vector<ePoint3> pts;
        for (int k = 0; k <= 10; ++k) pts.push_back({1000.0f * float(k), 300, 0});
        hints = splineBeside(r.scene, "spline_interface", pts, {"", "skok", "", "skok", "", "skok"});
      },
      [](heroKit::Gadgets& g) { g.set("isMiningTruck", true); });
  ride.physics->launch();
  eRailwayTrackPhysics& p = *ride.physics;
  ride.accel(kTilt, 0, kTilt);
  for (int i = 0; i < 400 && ride.position().x < 3300; ++i) ride.frame();
  ASSERT_GE(ride.position().x, 3300);
  ASSERT_LT(ride.position().x, 3900);  // the hints' knot is 3
  EXPECT_EQ(p._jumpKnotA, 3);
  EXPECT_EQ(p._jumpKnotB, 1);
  eSpline3D* s = hints->getSpline();
  const struct {
    int a, b, dropped;
  } cases[] = {{3, 1, 3}, {5, 1, 1}, {1, 4, 4}};  // the nearer; B on a tie
  Actor* obstacle = motionKit::actor(ride.rails.scene, "obstacle", {});
  for (const auto& c : cases) {
    for (int k : {1, 3, 5}) s->knots[k].name = "skok";
    p._jumpKnotA = c.a, p._jumpKnotB = c.b, p._lastJumpKnot = 3;
    p._iconJump = true;
    p._obstacleActor = obstacle;
    p.updateHints();
    for (int k : {1, 3, 4, 5})
      EXPECT_EQ(*s->knots[k].name, std::string(k == c.dropped ? "skok-po-przeszkodzie" : k == 4 ? "" : "skok"))
          << c.a << " " << c.b << " knot " << k;
    EXPECT_FALSE(p._iconJump);
  }
  p._obstacleActor = nullptr;
  p.restart();
  EXPECT_EQ(*s->knots[4].name, std::string("skok")) << "restart names the dropped knot \"skok\" again";
}

TEST(RailCart, CameraEyeKeepsItsDistanceFromTheRailPoint) {
  for (const bool solver2D : {false, true}) {
    Ride ride(
        [](railKit::Rails& r) {
          longLine(r);
          splineBeside(r.scene, "spline_kamera", {{-4000, 400, 300}, {20000, 400, 300}, {40000, 400, 300}});
        },
        [&](heroKit::Gadgets& g) {
          g.declare("cam", &eRailwayTrackCameraCtrl::_TypeInfo).set("use2DSolver", solver2D);
        });
    auto* cam = static_cast<eRailwayTrackCameraCtrl*>(ride.actor->findGadget(&eRailwayTrackCameraCtrl::_TypeInfo));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(ride.physics->_cameraListener, static_cast<eMovedBackListener*>(cam));
    ride.accel(kTilt, 0, kTilt);
    ride.frames(60);
    cam->update(1.0f);
    const ePoint3 rail = ride.physics->getSplinePt(), eye = cam->eye;
    const ePoint3 d = solver2D ? ePoint3(rail.x - eye.x, rail.y - eye.y, 0) : rail - eye;
    EXPECT_NEAR(d.length(), 1600, 1) << solver2D;
    EXPECT_LT(eye.x, rail.x) << "behind the cart";
    // A placement by launch brings the eye along at once.
    ride.physics->launch();
    EXPECT_NEAR((ride.physics->getSplinePt() - cam->eye).length(), solver2D ? std::sqrt(1600.f * 1600 + 300 * 300) : 1600, 2);
  }
}

TEST(RailCart, TheRailCameraRefusesItsSetUps) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        railKit::Rails rails;
        longLine(rails);
        motionKit::actor(
            rails.scene, "cart",
            [](heroKit::Gadgets& g) {
              g.declare("history", &eHistory::_TypeInfo);
              g.declare("pad", &ePadGadget::_TypeInfo);
              g.declare("cam", &eRailwayTrackCameraCtrl::_TypeInfo);
            },
            [](Actor* a) { new eALBox(a, eBox3({-200, -200, -200}, {200, 200, 200})); });
      },
      "eRailwayTrackPhysics required\\.");
  for (const int paths : {0, 2}) {
    EXPECT_DEATH(
        {
          consoleToStderr();
          Ride ride(
              [&](railKit::Rails& r) {
                longLine(r);
                auto* node = new eBezierSplineNode;
                node->setName("spline_kamera");
                for (int i = 0; i < paths; ++i)
                  node->splines.add(railKit::straightSpline({{-4000, 400, 300}, {40000, 400, 300}}));
                r.scene->attachChild(node, -1);
              },
              [](heroKit::Gadgets& g) { g.declare("cam", &eRailwayTrackCameraCtrl::_TypeInfo); });
        },
        "'spline_kamera': Tylko jeden 'subspline' jest obs.ugiwany\\. Znaleziono ich " + std::to_string(paths) + "\\.");
  }
}

TEST(RailCart, TouchesRememberTheirActorsOnce) {
  for (const bool truck : {false, true}) {
    Ride ride(longLine, [&](heroKit::Gadgets& g) { g.set("isMiningTruck", truck); });
    auto other = [&](const char* cls) { return motionKit::actor(ride.rails.scene, cls, {}); };
    Actor* manhole = other("studzienka_kanalizacyjna");
    Actor* obstacle = other("Wagonik_Przeszkoda");
    Actor* police = other("ParowozPolicyjny");
    Actor* grebel = other("Wagonik_Grebel");
    scriptKit::take();
    auto touch = [&](Actor* a) {
      eRefMsg msg("touch", a);
      EXPECT_EQ(eRailwayTrackPhysics::touchHandler(ride.physics, &msg), -1);
      return motionKit::heard(scriptKit::take(), "cart");
    };
    EXPECT_EQ(touch(manhole), "hitStudnia");
    EXPECT_EQ(touch(manhole), "") << "remembered";
    EXPECT_EQ(ride.physics->_manholeTimer, 60.0f);
    EXPECT_EQ(touch(obstacle), "hitPrzeszkoda");
    EXPECT_EQ(touch(obstacle), "");
    EXPECT_EQ(ride.physics->_obstacleTimer, 5.0f);
    EXPECT_EQ(touch(police), "");
    EXPECT_EQ(touch(grebel), "");
    // The truck races the Grebel cart; the other carts flee the locomotive.
    EXPECT_EQ(ride.physics->_chaserActor, truck ? grebel : police) << truck;
  }
}

}  // namespace

