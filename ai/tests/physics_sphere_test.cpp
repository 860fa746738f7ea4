// The sphere body: substeps, the stepped sweep, the contact response and its
// events, water entry, and the roll.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "ai/physics/eSphereBasedPhysics.h"
#include "ai/tests/physicsKit.h"
#include "foundation/eGeom.h"
#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "game/levels/tests/levelKit.h"

using levelKit::at;
using physicsKit::Body;
using physicsKit::events;

namespace {

using Sphere = eSphereBasedPhysics;

// Counts the substeps the update asks for.
class CountingSphere : public eSphereBasedPhysics {
 public:
  void calcLoads(float fraction, float h, int n) override {
    fractions.push_back(fraction);
    lastH = h;
    lastN = n;
  }
  std::vector<float> fractions;
  float lastH = 0;
  int lastN = 0;
};

std::function<void(heroKit::Gadgets&)> sphere(float radius, float gravity = 0.0f) {
  return [=](heroKit::Gadgets& g) {
    g.declare("body", &Sphere::_TypeInfo).set("radius", radius).set("gravityFactor", gravity).set("numQuants", 1);
  };
}

// A body started with the velocity.
Sphere* launch(Body& b, const ePoint3& v) {
  Sphere* s = b.gadget<Sphere>();
  s->setForceVector(v);
  s->_active = true;
  return s;
}

}  // namespace

TEST(SphereBody, SubstepsFollowTheDelta) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 200), {});
  struct Case {
    float delta;
    int n;
  } cases[] = {{1.0f, 8}, {0.5f, 4}, {0.1f, 1}, {0.0f, 1}};
  for (const Case& c : cases) {
    eRef<CountingSphere> s = new CountingSphere;
    s->actor = b.actor.get();
    s->radius = 0.0f;  // no sweep
    s->_active = true;
    level.scene->getPlayer().setDelta(c.delta);
    s->update(&level.scene->getPlayer());
    ASSERT_EQ(static_cast<int>(s->fractions.size()), c.n) << "delta " << c.delta;
    EXPECT_EQ(s->lastN, c.n) << "delta " << c.delta;
    EXPECT_FLOAT_EQ(s->lastH, c.delta / static_cast<float>(c.n)) << "delta " << c.delta;
    EXPECT_FLOAT_EQ(s->fractions.front(), 1.0f / static_cast<float>(c.n)) << "delta " << c.delta;
    EXPECT_FLOAT_EQ(s->fractions.back(), 1.0f) << "delta " << c.delta;
  }
}

TEST(SphereBody, TheSweepStepsThroughAThinFloorAndStopsAtTheFirstContact) {
  levelKit::Level level;
  // 400 down in one update from 200 above the floor: in steps of 48 the
  // sphere meets the floor at 8 and rests on it, never passing through.
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 200), sphere(32));
  Sphere* s = launch(b, {0, 0, -400});
  b.step<Sphere>(1.0f);
  EXPECT_NEAR(b.position().z, 32.0f, 1e-3f);
  EXPECT_TRUE(s->_inContact);

  // 100 down from 100: steps of 48, 48 and 4; the second one touches.
  Body c(level.scene, at(levelKit::kFlat, 100, 0, 100), sphere(32));
  launch(c, {0, 0, -100});
  c.step<Sphere>(1.0f);
  EXPECT_NEAR(c.position().z, 32.0f, 1e-3f);
}

TEST(SphereBody, ContactResponse) {
  levelKit::Level level;
  struct Case {
    const char* name;
    ePoint3 v;
    float friction;
    ePoint3 want;  // x < 0: only "still sliding forward" is checked
  } cases[] = {
      // 10 x 0.5 x 0.6: restitution and damping, no friction without sliding.
      {"straight drop", {0, 0, -10}, 0.08f, {0, 0, 3}},
      // The friction impulse (0.08 x 15) exceeds the slide of 1: it stops.
      {"slow slide stops", {1, 0, -10}, 0.08f, {0, 0, 3}},
      {"fast slide goes on", {5, 0, -10}, 0.08f, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 36), sphere(32));
    Sphere* s = launch(b, c.v);
    s->frictionImpulse = c.friction;
    b.step<Sphere>(1.0f);
    ASSERT_TRUE(s->_inContact) << c.name;
    if (c.want.x < 0) {
      EXPECT_GT(s->_velocity.x, 0.0f) << c.name;
    } else {
      EXPECT_EQ(s->_velocity.x, c.want.x) << c.name;
      EXPECT_NEAR(s->_velocity.z, c.want.z, 1e-4f) << c.name;
    }
    EXPECT_NEAR(b.position().z, 32.0f, 1e-3f) << c.name;
    EXPECT_EQ(events(), "") << c.name;
  }
}

TEST(SphereBody, ComingToRestRaisesFinishedPhysicThenContact) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 32.2f), [](heroKit::Gadgets& g) {
    g.declare("body", &Sphere::_TypeInfo).set("gravityFactor", 0.0f).set("numQuants", 1).set("notifyContact", true);
  });
  Sphere* s = launch(b, {0, 0, -0.5f});
  b.step<Sphere>(1.0f);
  EXPECT_EQ(events(), "finishedPhysic contact");
  EXPECT_FALSE(s->_active);
  // Stopped: the next update does nothing.
  b.step<Sphere>(1.0f);
  EXPECT_EQ(events(), "");
}

TEST(SphereBody, ASplashHandlerThatStopsKeepsTheBodyOutOfWater) {
  levelKit::Level level;
  physicsKit::killWater(level.scene, {-2000, 0, 60});
  Body b(level.scene, {-2000, 0, 120}, sphere(32));
  Sphere* s = launch(b, {0, 0, -40});
  struct Stopper {
    static int onSplash(eObject* self, eMsg*) {
      eMsg stop{eString("stop")};
      static_cast<Sphere*>(self)->vhandler(&stop);
      return -1;
    }
  };
  b.actor->addListener(s, Stopper::onSplash, "splash", nullptr);
  b.step<Sphere>(1.0f);
  EXPECT_EQ(events(), "splash");
  EXPECT_EQ(b.position(), ePoint3(-2000, 0, 80));  // where the sweep stopped
  EXPECT_FALSE(s->_active);
  EXPECT_FALSE(s->_inWater);
  EXPECT_FALSE(s->_floating);
}

TEST(SphereBody, AWaterEntryFloatsBackUpAndBobs) {
  levelKit::Level level;
  physicsKit::killWater(level.scene, {-2000, 0, 60});
  Body b(level.scene, {-2000, 0, 160}, [](heroKit::Gadgets& g) {
    g.declare("body", &Sphere::_TypeInfo).set("radius", 16.0f);
  });
  Sphere* s = launch(b, {0, 0, -20});
  bool floated = false;
  for (int f = 0; f < 120 && !floated; ++f) {
    b.step<Sphere>(1.0f);
    floated = s->_floating;
  }
  EXPECT_EQ(events(), "splash");
  ASSERT_TRUE(s->_inWater);
  EXPECT_NEAR(s->_waterLevel, 60.0f, 16.0f);
  ASSERT_TRUE(floated);
  EXPECT_EQ(s->_velocity, ePoint3(0, 0, 0));
  // Bobbing settles on the surface.
  for (int f = 0; f < 200; ++f) b.step<Sphere>(1.0f);
  EXPECT_NEAR(b.position().z, s->_waterLevel, 0.5f);
}

TEST(SphereBody, SkippedSweeps) {
  levelKit::Level level;
  struct Case {
    const char* name;
    float radius;
    ePoint3 v;
    const char* console;
  } cases[] = {
      {"radius 0 never sweeps", 0.0f, {0, 0, -50}, ""},
      {"over 1000 is not swept", 32.0f, {0, 0, -1001}, "skipping collision check: direction: (0, 0, -1003)\n"},
  };
  for (const Case& c : cases) {
    const ePoint3 start = at(levelKit::kFlat, 0, 0, 36);
    Body b(level.scene, start, sphere(c.radius, 2.0f));
    Sphere* s = launch(b, c.v);
    testing::internal::CaptureStdout();
    b.step<Sphere>(1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.name;
    EXPECT_EQ(b.position(), start) << c.name;
    EXPECT_FLOAT_EQ(s->_velocity.z, c.v.z - 2.0f) << c.name;
    EXPECT_FALSE(s->_inContact) << c.name;
  }
}

TEST(SphereBody, FallingFasterThan200IsReportedEveryUpdate) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 5000), sphere(0.0f, 1.0f));
  launch(b, {0, 0, -199.5f});
  b.step<Sphere>(1.0f);
  b.step<Sphere>(1.0f);
  EXPECT_EQ(events(), "fallInInfinity fallInInfinity");
}

TEST(SphereBody, RestartDrawsTheRollAxisZYX) {
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), sphere(32));
  Sphere* s = b.gadget<Sphere>();
  s->_active = s->_inWater = s->_floating = true;
  eRnd::randomSeed = 7;
  s->restart();
  eRnd::randomSeed = 7;
  const float z = eRnd::ranf(), y = eRnd::ranf(), x = eRnd::ranf();
  const ePoint3 want = ePoint3(x, y, z).normalize();
  EXPECT_EQ(s->_rollAxis, want);
  EXPECT_FALSE(s->_active || s->_inWater || s->_floating);
  EXPECT_FALSE(b.actor->hasFlags(ePivot::kSRPInheritance));
}

TEST(SphereBody, RollIsQuantisedAndAZeroAxisRollsNothing) {
  struct Case {
    const char* name;
    ePoint3 axis;
    float degrees;
    eQuat want;
  } cases[] = {
      {"zero axis", {0, 0, 0}, 90, eQuat::identityQuat},
      {"full turn wraps", {1, 0, 0}, 360, eQuat::identityQuat},
      {"quarter turn", {0, 0, 2}, 90, buildQuat(0, 0, 1, 1.5707964f)},
      {"negative", {1, 0, 0}, -90, buildQuat(1, 0, 0, -1.5707964f)},
  };
  for (const Case& c : cases) {
    const eQuat q = eSphereBasedPhysics::rollQuat(c.axis, c.degrees);
    EXPECT_NEAR(std::fabs(q.dot(c.want)), 1.0f, 1e-4f) << c.name;
    EXPECT_FALSE(std::isnan(q.w)) << c.name;
  }
  // A head-on contact leaves no axis; the body keeps its contact rotation.
  levelKit::Level level;
  Body b(level.scene, at(levelKit::kFlat, 0, 0, 36), sphere(32));
  Sphere* s = launch(b, {0, 0, -10});
  b.step<Sphere>(1.0f);
  EXPECT_EQ(s->_rollAxis, ePoint3(0, 0, 0));
  EXPECT_EQ(b.actor->getLocalSRP().rotation.w, 1.0f);
}

TEST(SphereBodyDeathTest, AnActiveBodyWithoutABroadphaseBoxStops) {
  levelKit::Level level;
  // A pool's projectile begins without its box; it moves only once it has one.
  scriptKit::ScriptBuilder b("KitPooled");
  heroKit::Gadgets(b).declare("body", &Sphere::_TypeInfo);
  eRef<Actor> a = new Actor;
  a->setScript(b.script);
  level.scene->attachChild(a, -1);
  a->begin();
  Sphere* s = static_cast<Sphere*>(a->findGadget(&Sphere::_TypeInfo));
  s->update(&level.scene->getPlayer());  // inactive: nothing asked
  s->_active = true;
  EXPECT_DEATH(
      {
        consoleToStderr();
        s->update(&level.scene->getPlayer());
      },
      "need eALBox...");
}

// Restart turns the parent's transform off: the body's local values become
// its world values, whether or not the transform was on before.
TEST(SphereBody, RestartTakesTheLocalValuesAsWorldValues) {
  for (bool inherited : {true, false}) {
    SCOPED_TRACE(inherited);
    levelKit::Level level;
    Body b(level.scene, at(levelKit::kFlat, 0, 0, 100), [](heroKit::Gadgets& g) {
      g.declare("body", &eSphereBasedPhysics::_TypeInfo);
    });
    eSRP world = b.actor->getWorldSRP();
    world.position = world.position + ePoint3(300, -200, 50);
    b.actor->setFlags(ePivot::kSRPInheritance, inherited);
    b.actor->setWorldSRP(world);
    const ePoint3 local = b.actor->getLocalSRP().position;
    b.gadget<eSphereBasedPhysics>()->restart();
    EXPECT_FALSE(b.actor->hasFlags(ePivot::kSRPInheritance));
    EXPECT_NEAR((b.position() - local).length(), 0.0f, 1e-3f);
  }
}
