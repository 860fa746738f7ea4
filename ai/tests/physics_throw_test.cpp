// The throwable object's throw rules: who may throw, the base direction, the
// aimed shot, the multiplayer cone search, the ballistic speeds and the
// throws that would have had no finite answer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/physics/eThrowableObject.h"
#include "ai/tests/physicsKit.h"
#include "app/eMPGame.h"
#include "foundation/eGeom.h"
#include "foundation/tests/deathTest.h"
#include "game/levels/tests/levelKit.h"
#include "game/projectiles/eEggTarget.h"
#include "script/runtime/GameLink.h"

using levelKit::at;
using physicsKit::Body;

namespace {

// The players of a test's game, reset to a one-player game after it.
struct Players {
  explicit Players(int n) {
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.numPlayers = n;
  }
  ~Players() {
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.isServer = false;
  }
};

// A target at a fixed point.
class FixedTarget : public eEggTarget {
 public:
  explicit FixedTarget(const ePoint3& p) : p(p) {}
  ePoint3 getTargetPos() override { return p; }
  ePoint3 p;
};

std::function<void(heroKit::Gadgets&)> stone(bool rigid = false) {
  return [=](heroKit::Gadgets& g) {
    g.declare("body", &eThrowableObject::_TypeInfo).set("useRigidBodyDynamics", rigid);
  };
}

bool finiteVector(const ePoint3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The actor turned about Z.
void face(Body& b, float radians) {
  b.actor->setRot(buildQuat(0, 0, 1, radians));
  b.actor->setWorldSRP(b.actor->getLocalSRP());
}

}  // namespace

TEST(ThrowableObject, ANetworkClientDoesNotThrow) {
  Players game(2);
  theMPGame.setActiveViewport(1);
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), stone());
  eThrowableObject* t = b.gadget<eThrowableObject>();
  t->throwObject(10);
  EXPECT_FALSE(t->_active);
  EXPECT_EQ(t->_velocity, ePoint3(0, 0, 0));
}

TEST(ThrowableObject, TheDefaultsThrowAlongTheThrowersForwardAndUp) {
  Players game(1);
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), stone());
  face(b, 0.5f);
  eThrowableObject* t = b.gadget<eThrowableObject>();
  t->throwObject(10);
  const ePoint3 want = (b.actor->getWorldSRP().rotation * ePoint3(0, -1, 0.5f)).normalize() * 10.0f;
  EXPECT_TRUE(t->_active);
  EXPECT_NEAR((t->_velocity - want).length(), 0.0f, 1e-4f);
  EXPECT_FALSE(b.actor->hasFlags(ePivot::kSRPInheritance));
}

TEST(ThrowableObject, AnAimTargetCloserThanOneUnitCountsAsOneUnitAway) {
  Players game(1);
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), stone());
  eThrowableObject* t = b.gadget<eThrowableObject>();
  eRef<FixedTarget> target = new FixedTarget(t->_throwPosition + ePoint3(0.5f, 0, -10));
  t->_aimTarget = target.get();
  t->throwObject(10);
  // h = 1, L = |d|: power 10 / L, flight time L / 10.
  const ePoint3 d(0.5f, 0, -10);
  const float power = 10.0f / d.length(), time = 1.0f / power;
  const ePoint3 shot(d.x / time, d.y / time, d.z / time + 0.5f * t->gravityFactor * time);
  EXPECT_NEAR((t->_velocity - shot.normalize() * power).length(), 0.0f, 1e-4f);
}

TEST(ThrowableObject, TheConeSearchEndsAtTheFirstPlayerInView) {
  levelKit::Level level;
  // Facing +Y across the corner bay: A stands behind the wall y = 200, B in
  // the open; both are in the thrower's cone, A first.
  for (bool withA : {true, false}) {
    Players game(3);
    Body b(level.scene, at(levelKit::kCorner, 0, 100, 0), stone());
    face(b, 3.14159265f);
    Body a(level.scene, at(levelKit::kCorner, 0, 350, 0), {}, "a");
    Body c(level.scene, at(levelKit::kCorner, 40, 180, 0), {}, "c");
    theMPGame.attachPlayer(b.actor.get(), nullptr);
    if (withA) theMPGame.attachPlayer(a.actor.get(), nullptr);
    theMPGame.attachPlayer(c.actor.get(), nullptr);
    eThrowableObject* t = b.gadget<eThrowableObject>();
    t->throwObject(10);
    const ePoint3 base = (b.actor->getWorldSRP().rotation * t->baseThrowVector).normalize() * 10.0f;
    const ePoint3 atC = ePoint3(40, 80, 0).normalize() * 10.0f;
    EXPECT_NEAR((t->_velocity - (withA ? base : atC)).length(), 0.0f, 1e-3f) << (withA ? "behind the wall" : "clear");
  }
}

TEST(ThrowableObject, LandingAt45DegreesFarBelowChangesTheGravity) {
  Players game(1);
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), [](heroKit::Gadgets& g) {
    g.declare("body", &eThrowableObject::_TypeInfo)
        .set("useRigidBodyDynamics", false)
        .set("calculateVelocityPower", true)
        .set("landAt45Angle", true);
  });
  eThrowableObject* t = b.gadget<eThrowableObject>();
  t->_powerL = 100;
  t->_powerZ = -300;
  t->throwObject(10);
  // Horizontal speed 10, t = 10: gravity 2 (L + Z) / t^2.
  EXPECT_FLOAT_EQ(t->gravityFactor, -4.0f);
  EXPECT_NEAR(length2D(t->_velocity), 10.0f, 1e-4f);
  EXPECT_NEAR(t->_velocity.z, (2.0f * -300.0f + 100.0f) / 10.0f, 1e-4f);
}

// Throws without a finite answer go with the power along the direction, with
// one warning; a mass of 0 or less is refused.
TEST(ThrowableObject, ThrowsWithoutAnAnswerFallBackToThePower) {
  Players game(1);
  levelKit::Level level;
  Actor* leader = nullptr;
  const ScriptGameLink kept = scriptGameLink();
  struct Case {
    const char* name;
    ePoint3 base;
    bool power, at45, toLeader;
    float L, Z, time;
    const char* warning;
  } cases[] = {
      {"out of reach", {0, -1, 0.1f}, true, false, false, 100, 1000, 15, "out of reach"},
      {"vertical at 45", {0, 0, 1}, true, true, false, 100, 0, 15, "vertical throw"},
      {"L = 0 at 45", {0, -1, 0.5f}, true, true, false, 0, 0, 15, "no 45 degree landing"},
      {"no time to the leader", {0, -1, 0.5f}, false, false, true, 0, 0, 0, "timeToGetTarget"},
  };
  Body leaderBody(level.scene, at(levelKit::kFlat, 200, 0, 100), {}, "leader");
  leader = leaderBody.actor.get();
  static Actor* theLeader = nullptr;
  theLeader = leader;
  setScriptGameLink({.getHero = [] { return theLeader; }});
  for (const Case& c : cases) {
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), [&](heroKit::Gadgets& g) {
      g.declare("body", &eThrowableObject::_TypeInfo)
          .set("useRigidBodyDynamics", false)
          .set("enableAutotargetingAtStart", false)
          .set("calculateVelocityPower", c.power)
          .set("landAt45Angle", c.at45)
          .set("aimToLeader", c.toLeader)
          .set("timeToGetTarget", c.time);
    });
    eThrowableObject* t = b.gadget<eThrowableObject>();
    t->baseThrowVector = c.base;
    t->_powerL = c.L;
    t->_powerZ = c.Z;
    t->_throwPosition = b.position();
    testing::internal::CaptureStdout();
    t->throwObject(7);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finiteVector(t->_velocity)) << c.name;
    EXPECT_NEAR(t->_velocity.length(), 7.0f, 1e-4f) << c.name;
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(out.find("throw:"), out.rfind("throw:")) << c.name << ": one warning";
  }
  setScriptGameLink(kept);

  Body heavy(level.scene, at(levelKit::kFlat, 0, 0, 100), stone(true));
  eThrowableObject* t = heavy.gadget<eThrowableObject>();
  t->mass = 0;
  testing::internal::CaptureStdout();
  t->throwObject(7);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("mass 0"), std::string::npos);
  EXPECT_FALSE(t->_active);
}

// The hero option turns the throw and a forced roll by the first player in a
// game of any size, and by the thrower when there is no player.
TEST(ThrowableObject, TheHerosFrameIsTheFirstPlayersInAnyGame) {
  struct Case {
    int players;
    bool hero;
  } cases[] = {{1, false}, {1, true}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, hero " << c.hero);
    Players game(c.players);
    levelKit::Level level;
    Body hero(level.scene, at(levelKit::kFlat, 300, 0, 100), stone());
    face(hero, 2.0f);
    if (c.hero) theMPGame.attachPlayer(hero.actor.get(), nullptr);
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), [](heroKit::Gadgets& g) {
      g.declare("body", &eThrowableObject::_TypeInfo)
          .set("useRigidBodyDynamics", false)
          .set("enableAutotargetingAtStart", false)
          .set("useHeroRotationAsForceVector", true)
          .set("forceRotationAxis", true);
    });
    face(b, 1.0f);
    eThrowableObject* t = b.gadget<eThrowableObject>();
    t->throwObject(5);
    const eQuat frame = (c.hero ? hero : b).actor->getWorldSRP().rotation;
    EXPECT_NEAR((t->_velocity - (frame * t->baseThrowVector).normalize() * 5.0f).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((t->_contactRotation * ePoint3(1, 0, 0) - frame * ePoint3(1, 0, 0)).length(), 0.0f, 1e-5f);
    EXPECT_EQ(t->_rollAxis, ePoint3(0, 1, 0));
  }
}

TEST(ThrowableObjectDeathTest, ThrowingAwayFromNobodyInAMultiplayerGameStops) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Players game(2);
        levelKit::Level level;
        Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), [](heroKit::Gadgets& g) {
          g.declare("body", &eThrowableObject::_TypeInfo).set("heroForceVector", true);
        });
        b.gadget<eThrowableObject>()->throwObject(5);
      },
      "_touchActor not set !");
}

TEST(ThrowableObject, TheHandlerTakesTouchesAndStartsFlyingUp) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), stone());
  Body other(level.scene, at(levelKit::kFlat, 100, 0, 100), {}, "other");
  eThrowableObject* t = b.gadget<eThrowableObject>();
  EXPECT_EQ(other.actor->sendv(t, "touch"), -1);
  EXPECT_EQ(t->_touchActor, other.actor.get());
  EXPECT_EQ(level.scene->sendv(t, "touch"), -1);
  EXPECT_EQ(t->_touchActor, nullptr);
  // The thrower's listened messages reach the gadget through its actor.
  other.actor->sendr(b.actor.get(), "eagle", other.actor.get());
  EXPECT_EQ(t->_thrower, other.actor.get());
  eRef<eFloat> up = new eFloat(12.0f);
  eRefMsg fly(eString("startFlyUp"), up.get());
  EXPECT_EQ(t->vhandler(&fly), 1);
  EXPECT_EQ(t->_velocity, ePoint3(0, 0, 12));
  EXPECT_TRUE(t->_active);
}
