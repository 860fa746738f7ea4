// The rail cart's physics on rails built in code: substeps by the update
// rate, the frozen cart, the remote's push table, the speed it settles at,
// junctions taken by the sideways tilt, the finish, the start at a knot, the
// respawn's rewind and the refused set-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eTransform.h"
#include "foundation/eMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/tests/deathTest.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/motion/tests/motionKit.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

namespace {

using railKit::countOf;

// A cart actor (anim, probe, history, pad, the rail physics, the body's
// "rot1".."rot3" and the mining truck's wheels) on rails laid by lay, the one player; the remote rests
// flat at (0, 0, 1) g.
struct Ride {
  explicit Ride(const std::function<void(railKit::Rails&)>& lay,
                const std::function<void(heroKit::Gadgets&)>& tune = {}, bool body = true) {
    lay(rails);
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
          new eALBox(a, eBox3({-200, -200, -200}, {200, 200, 200}));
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

}  // namespace
