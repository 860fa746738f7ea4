// The movement physics' frame, integration helpers and collision response on
// the kit hero, one behaviour at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/eApplication.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "foundation/tests/math_expect.h"
#include "game/collision/eExtraAlbox.h"
#include "game/physics/eHeroContactCheck.h"
#include "game/hero/eHistory.h"
#include "game/hero/eLookAtCtrl.h"
#include "game/hero/ePadGadget.h"
#include "game/physics/eJumpPhysics.h"
#include "game/base/physicsMath.h"
#include "game/physics/eStrafePhysics.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/eWalkingPhysics.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

constexpr float kEps = 1e-3f;

// The yaw of a rotation in degrees (0 faces -y, 90 faces -x).
float yawDeg(const eQuat& q) { return computeYaw(q) * 180.0f / ePI; }

bool status(Gadget* g, const char* name, float v) {
  eRef<eFloat> box = new eFloat(v);
  return g->getStatus(eString(name), box);
}

// A kit level and a walker on it, with the stick script given.
struct Rig {
  explicit Rig(const ePoint3& at, const std::string& input = "frame 0 connect nunchuk\n",
               const eTypeInfo* cls = nullptr, const std::function<void(heroKit::Gadgets&)>& tune = {})
      : input(input), hero(level.scene, at, cls, tune) {}
  eBasePhysics* physics() { return hero.physics<eBasePhysics>(); }
  eHistory* history() { return hero.gadget<eHistory>(); }
  // The response to a wanted displacement from p, as the frame would run it.
  ePoint3 respond(const ePoint3& p, const ePoint3& move) {
    eBasePhysics* ph = physics();
    ph->startSRP.position = ph->newSRP.position = p;
    ph->padMove = move;
    ph->collisionResponse();
    return ph->newSRP.position;
  }

  Level level;
  heroKit::Input input;
  heroKit::Walker hero;
};

TEST(Physics, BeginNeedsTheBoxFirstThenTheHistoryThenThePad) {
  const struct {
    const char* name;
    bool box, history, pad;
    const char* message;
  } cases[] = {
      {"nothing", false, false, false, "Need eALBox\\.\\.\\."},
      {"no history", true, false, true, "Need eHistory\\.\\.\\."},
      {"no pad", true, true, false, "Need ePadGadget\\.\\.\\."},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          Level level;
          scriptKit::ScriptBuilder b("Bare");
          if (c.history) b.gadget(b.root(), "history", &eHistory::_TypeInfo);
          if (c.pad) b.gadget(b.root(), "pad", &ePadGadget::_TypeInfo);
          b.gadget(b.root(), "physics", &ePhysics::_TypeInfo);
          eRef<Actor> a = new Actor;
          a->setScript(b.script);
          level.scene->attachChild(a, -1);
          if (c.box) new eALBox(a, eBox3({-80, -80, -200}, {80, 80, 200}));
          a->begin();
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

TEST(Physics, TheBeginGivesTheShapeOnceAndLeavesLaterClassesUnset) {
  Rig rig({0, 0, 0});
  int shapes = 0;
  for (int i = 0; i < rig.hero.actor->numChildren(); ++i)
    if (objectAs<eHShape>(rig.hero.actor->getIthChild(i))) ++shapes;
  EXPECT_EQ(shapes, 1);
  rig.physics()->attachHShape();
  EXPECT_EQ(rig.hero.actor->findNode(&eHShape::_TypeInfo), rig.hero.shape);
  EXPECT_EQ(rig.physics()->neck, nullptr);
  EXPECT_EQ(rig.physics()->edgePhysics, nullptr);
  EXPECT_FALSE(rig.hero.actor->hasFlags(ePivot::kCtrlEval));
  EXPECT_FALSE(rig.physics()->isReplicable());
}

// ---- Integration helpers ----

TEST(Physics, HorizontalVelocityBalancesBrakesAndDecays) {
  Rig rig({0, 0, 0});
  rig.hero.frame();
  eBasePhysics* ph = rig.physics();
  eHistory* h = rig.history();
  ePadGadget* pad = rig.hero.gadget<ePadGadget>();
  const float s = eBasePhysics::sceneStep();
  ASSERT_GT(s, 0.0f);
  const struct {
    const char* name;
    float v0, force, rate;
    float want;
  } cases[] = {
      {"17 with a force of 1 balances", 17, 1, 1, 17},
      {"at rest the force accelerates", 0, 1, 1, s * 1.0f},
      {"above 17.85 brakes by 0.025 s", 20, 1, 1, 20 - 0.025f * s * 20},
      {"no movement rate: decays by 0.45 s", 10, 1, 0, 10 - 0.45f * s * 10},
  };
  for (const auto& c : cases) {
    h->motionV = ePoint3(0, -c.v0, 0);
    pad->movementRate = c.rate;
    ph->heroIA.groundType = 0;
    ph->computeVelocityXY(ePoint3(0, -c.force, 0));
    EXPECT_NEAR(-h->motionV.y, c.want, kEps) << c.name;
    EXPECT_EQ(h->motionV.x, 0.0f) << c.name;
  }
  pad->movementRate = 1;
  // Settling from rest: never above the limit.
  h->motionV = ePoint3(0, 0, 0);
  for (int i = 0; i < 400; ++i) {
    ph->computeVelocityXY(ePoint3(1, 0, 0));
    EXPECT_LE(h->motionV.x, 17.0f + kEps);
  }
  EXPECT_NEAR(h->motionV.x, 17.0f, 0.05f);
  // Wedged: no speed at all.
  h->wedged = true;
  h->motionV = ePoint3(4, 0, 0);
  ph->computeVelocityXY(ePoint3(1, 0, 0));
  EXPECT_NEAR(h->motionV.x, 4 - 0.45f * s * 4, kEps);
}

TEST(Physics, GravityOnlyWithoutGroundAndTheDeadlyFall) {
  Rig rig({0, 0, 0});
  rig.hero.frame();
  eBasePhysics* ph = rig.physics();
  eHistory* h = rig.history();
  const float s = eBasePhysics::sceneStep();
  ph->gravity = 2;
  const struct {
    s32 ground;
    float vz, wantVz;
    bool kill;
  } cases[] = {
      {0, -5, -5, false},
      {-1, -30, -30 + s * (ph->dragCoeff * 900 - 2), false},
      {-5, 0, -2 * s, false},
      {0, -80, -80, true},  // on the ground the flag still turns on
  };
  for (const auto& c : cases) {
    ph->isToKill = false;
    ph->newSRP.position = ePoint3(0, 0, 0);
    h->groundType = c.ground;
    h->motionV = ePoint3(0, 0, c.vz);
    ph->addGravityForce();
    EXPECT_NEAR(h->motionV.z, c.wantVz, kEps) << c.ground;
    EXPECT_NEAR(ph->newSRP.position.z, c.ground == 0 ? 0 : c.wantVz * s, kEps) << c.ground;
    EXPECT_EQ(ph->isToKill, c.kill) << c.ground;
  }
}

TEST(Physics, RotationTurnsTowardsTheTargetAndStandsUpright) {
  Rig rig({0, 0, 0});
  rig.hero.frame();
  eBasePhysics* ph = rig.physics();
  eHistory* h = rig.history();
  // The same rotation and no rates: nothing changes.
  ph->startSRP.rotation = quantizedYaw(30);
  eQuat q = ph->integrateRotation(eQuat::identityQuat, ph->startSRP.rotation);
  EXPECT_NEAR(yawDeg(q), 30.0f, 0.01f);
  // Towards 90 degrees: only while targeting (or steering), then it settles.
  ph->startSRP.rotation = eQuat::identityQuat;
  q = ph->integrateRotation(q, quantizedYaw(90));
  EXPECT_NEAR(yawDeg(q), 0.0f, 0.01f) << "no stick, no targeting: the yaw is not driven";
  ph->targetingToLastEnemy = true;
  for (int i = 0; i < 200; ++i) ph->startSRP.rotation = ph->integrateRotation(q, quantizedYaw(90));
  EXPECT_NEAR(yawDeg(ph->startSRP.rotation), 90.0f, 0.5f);
  // Released: the yaw rate decays and the facing stops.
  ph->targetingToLastEnemy = false;
  for (int i = 0; i < 200; ++i) ph->startSRP.rotation = ph->integrateRotation(q, quantizedYaw(-90));
  EXPECT_NEAR(h->yawRate, 0.0f, 1e-4f);
  EXPECT_NEAR(yawDeg(ph->startSRP.rotation), 90.0f, 1.0f);
  // A tilted facing comes back upright.
  ph->startSRP.rotation = buildQuat(1, 0, 0, 0.3f) * buildQuat(0, 1, 0, 0.2f);
  for (int i = 0; i < 400; ++i) ph->startSRP.rotation = ph->integrateRotation(q, ph->startSRP.rotation);
  const ePoint3 up = ph->startSRP.rotation * ePoint3(0, 0, 1);
  EXPECT_GT(up.z, 0.999f);
}

TEST(Physics, YawFromADirectionFacesAlongItsOpposite) {
  const float cases[][2] = {{0, 1}, {1, 0}, {-3, -4}, {0.5f, -2}};
  for (const auto& d : cases) {
    const ePoint3 f = buildYawQuatFromDir2D(d) * ePoint3(0, -1, 0);
    const float l = std::hypot(d[0], d[1]);
    EXPECT_NEAR(f.x, -d[0] / l, 1e-5f);
    EXPECT_NEAR(f.y, -d[1] / l, 1e-5f);
    EXPECT_NEAR(f.z, 0, 1e-6f);
  }
}

// ---- The frame and the script interface ----

TEST(Physics, PlainPhysicsTurnsSeventyPercentAndFreezesAtTheEnd) {
  // The stick right: towards -y seen along +x.
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk stick 1 0\n", &ePhysics::_TypeInfo);
  eBasePhysics* ph = rig.physics();
  rig.hero.actor->setRot(quantizedYaw(90));  // facing -x
  rig.hero.frame();
  rig.hero.frame();
  rig.hero.actor->setRot(quantizedYaw(90));
  rig.hero.frame();
  ePadGadget* pad = rig.hero.gadget<ePadGadget>();
  ASSERT_TRUE(pad->isOutSideDeadZone());
  const float wanted = yawDeg(pad->getOrientation(pad->getLeftStick()));
  float diff = wanted - 90.0f;
  if (diff < -180) diff += 360;
  EXPECT_NEAR(yawDeg(rig.hero.actor->getLocalSRP().rotation), 90.0f + 0.7f * diff, 0.05f);
  EXPECT_TRUE(ph->isWii);

  // Stopped: the transform stays exactly; restart resumes.
  const eSRP held = rig.hero.actor->getLocalSRP();
  ph->endOfBasePhysics();
  for (int i = 0; i < 5; ++i) rig.hero.frame();
  EXPECT_EQ(rig.hero.actor->getLocalSRP(), held);
  ph->restart();
  rig.hero.frame();
  EXPECT_GT(std::fabs(yawDeg(rig.hero.actor->getLocalSRP().rotation) - yawDeg(held.rotation)), 0.1f);
}

// Straight up, the direction's horizontal part is zero: atan2 gives 0, and
// the yaw is still written.
TEST(Physics, YawMessagesTurnEvenForAVerticalDirection) {
  eApplication app;
  Rig rig({0, 0, 0});
  Actor* a = rig.hero.actor;
  app.observer = new eObserver;
  app.observer->setWorldSRP(eSRP(eQuat::identityQuat, {0, 0, 500}, 1));
  a->setRot(quantizedYaw(90));
  EXPECT_EQ(a->sendv(rig.physics(), "resetYaw"), 1);
  EXPECT_TRUE(quatNear(a->getLocalSRP().rotation, eQuat::identityQuat));
  EXPECT_TRUE(quatNear(rig.physics()->newSRP.rotation, eQuat::identityQuat));

  // Facing straight up (pitched a quarter turn): only a yaw is left.
  const eQuat pitched(eAxisAngle(ePoint3(1, 0, 0), 16384, true));
  a->setRot(pitched);
  a->setWorldSRP(eSRP(pitched, a->getWorldSRP().position, 1));
  ASSERT_GT((pitched * ePoint3(0, -1, 0)).z, 0.999f);
  EXPECT_EQ(a->sendv(rig.physics(), "discardRollPitch"), 1);
  EXPECT_GT((a->getLocalSRP().rotation * ePoint3(0, 0, 1)).z, 0.999f);
}

TEST(Physics, OverGroundHeightAnswersThirtyFiveOnASlope) {
  Rig rig({0, 0, 0});
  eBasePhysics* ph = rig.physics();
  const struct {
    bool onSlope;
    float height, arg;
    bool want;
  } cases[] = {
      {true, 0, 35, true},   {true, 0, 34, false}, {false, 0, 35, false},
      {false, 50, 35, true}, {true, 50, 60, false}, {false, 1000, 999, true},
  };
  for (const auto& c : cases) {
    ph->onSlope = c.onSlope;
    ph->heightOverGround = c.height;
    EXPECT_EQ(status(ph, "overGroundHeightGT", c.arg), c.want) << c.onSlope << " " << c.height << " " << c.arg;
  }
  // On the 40 degree ramp (steeper than 35) the response finds the slope.
  Rig ramp(at(kRamp40, -100, 0, 50 * 0.8391f));
  ramp.respond(ramp.hero.actor->getLocalSRP().position, {0, 0, 0});
  EXPECT_TRUE(ramp.physics()->onSlope);
  EXPECT_TRUE(status(ramp.physics(), "overGroundHeightGT", 35));
}

TEST(Physics, NoStepNoNumberNoMotion) {
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk stick 0 1\n", &ePhysics::_TypeInfo);
  for (int i = 0; i < 4; ++i) rig.hero.frame();
  eHistory* h = rig.history();
  // A paused animation (rate 0, a step of 0): the pad response keeps the velocity.
  const eRef<eFloat> zero = new eFloat(0);
  EXPECT_EQ(rig.hero.actor->sendr(rig.physics(), "setAnimRate", zero), 1);
  rig.hero.frame();
  rig.hero.frame();
  EXPECT_EQ(rig.physics()->frameStep, 0.0f);
  h->motionV = ePoint3(3, 4, 0);
  rig.physics()->padResponse();
  EXPECT_EQ(h->motionV, ePoint3(3, 4, 0));
  // A velocity that is no number: the hero stays, the velocity is zero.
  Rig walker({0, 0, 0}, "frame 0 connect nunchuk stick 0 1\n");
  walker.hero.frame();
  const eSRP before = walker.hero.actor->getLocalSRP();
  walker.history()->motionV = ePoint3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  walker.hero.frame();
  EXPECT_EQ(walker.hero.actor->getLocalSRP(), before);
  EXPECT_EQ(walker.history()->motionV, ePoint3(0, 0, 0));
  // A scene step of 0 (a paused player) keeps the velocity, and the hero.
  walker.history()->motionV = ePoint3(5, 0, 0);
  walker.level.scene->update(0, walker.hero.time);
  EXPECT_EQ(walker.history()->motionV, ePoint3(5, 0, 0));
  EXPECT_TRUE(isFinite(walker.hero.actor->getLocalSRP().position));
}

// ---- Collision response ----

TEST(Physics, SubstepsFollowTheMoveOneToFive) {
  Rig rig(at(kFlat, 0, 0, 300));
  const struct {
    ePoint3 move;
    int steps;
  } cases[] = {
      {{45, 0, 0}, 5}, {{20, 0, 70}, 3}, {{3, 0, 2}, 1}, {{0, 0, -300}, 5}, {{150, 0, 0}, 5},
      // Beyond five radii (30) across: steps of at most a radius, at most 32.
      {{151, 0, 0}, 6}, {{300, 0, 0}, 10}, {{2000, 0, 0}, 32}, {{3e38f, 3e38f, 0}, 32},
      // A move by no number: one (the frame keeps the start).
      {{std::numeric_limits<float>::infinity(), 0, 0}, 1}, {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, 1},
  };
  for (const auto& c : cases) {
    const int before = zEzadoVE_iterateColliders;
    const ePoint3 end = rig.respond(at(kFlat, 0, 0, 300), c.move);
    EXPECT_EQ(zEzadoVE_iterateColliders - before, c.steps) << c.move.x << " " << c.move.z;
    (void)end;
  }
}

TEST(Physics, FastMovesStopAtAThinWall) {
  // A wall 2 thick across the bay, its face at x = 200.
  Rig rig(at(kFlat, 0, 0));
  eTransform* wall = collider(rig.level.scene, at(kFlat, 0, 0), {-300, -300, -10}, {300, 300, 300});
  mesh(wall, box({200, -300, 0}, {202, 300, 300}), surface(ePhysicProp::NORMAL));
  rig.level.scene->getCollisionMgr().flush();
  rig.hero.frame();
  for (const float x : {300.0f, 1500.0f, 5000.0f, 1e7f, 3e38f}) {
    const ePoint3 end = rig.respond(at(kFlat, 0, 0), {x, 0, 0});
    EXPECT_NEAR(end.x, at(kFlat, 170, 0).x, 0.01f) << x;
    EXPECT_NEAR(end.y, 0.0f, 0.01f) << x;
  }
}

TEST(Physics, DescentStopsOnTheProbedGround) {
  Rig rig(at(kFlat, 0, 0, 40));
  const ePoint3 end = rig.respond(at(kFlat, 0, 0, 40), {0, 0, -100});
  EXPECT_FLOAT_EQ(end.z, 0.0f);
  EXPECT_FLOAT_EQ(rig.physics()->heightOverGround, 40.0f);
  EXPECT_EQ(rig.history()->groundType, 0);
}

// A descent whose target column holds ground above the start: walkable
// ground (the step's top, 40 up) is stepped onto, ground too steep to walk
// (the 40 degree ramp) stops it at the start's height.
TEST(Physics, DescentIntoRisingGroundStepsOnlyOntoWalkableGround) {
  const struct {
    Bay bay;
    ePoint3 from, move;
    float z;
  } cases[] = {
      {kStep, {-35, 0, 0}, {40, 0, -2}, 40},
      {kRamp40, {-165, 0, 0}, {20, 0, -2}, 0},
  };
  for (const auto& c : cases) {
    Rig rig(at(c.bay, c.from.x, c.from.y));
    const ePoint3 end = rig.respond(at(c.bay, c.from.x, c.from.y), c.move);
    EXPECT_NEAR(end.z, c.z, 0.01f) << c.bay;
  }
}

TEST(Physics, LowCorridorCancelsTheMove) {
  Rig rig(at(kCorridor, -130, 0));
  const ePoint3 from = at(kCorridor, -130, 0);
  EXPECT_EQ(rig.respond(from, {40, 0, 0}), from);
  // Outside the corridor's reach the walk goes on.
  EXPECT_NEAR(rig.respond(at(kCorridor, -250, 0), {20, 0, 0}).x, at(kCorridor, -230, 0).x, kEps);
}

TEST(Physics, HorseIsNeverPushedSideways) {
  // Into the corner's wall x = 200 with a sideways part.
  for (const bool horse : {false, true}) {
    Rig rig(at(kCorner, 160, 0));
    rig.physics()->isHorse = horse;
    const ePoint3 from = at(kCorner, 160, 0);
    const ePoint3 end = rig.respond(from, {20, 5, 0});
    if (horse) {
      EXPECT_NEAR(end.x, from.x + 20, kEps);
      EXPECT_NEAR(end.y, from.y + 5, kEps);
    } else {
      EXPECT_NEAR(end.x, at(kCorner, 170, 0).x, 0.01f);
    }
  }
}

TEST(Physics, GiraffeNeckStretchesTheShapeToTheWaterAndRestoresIt) {
  // A hero with a neck bone 100 above its feet, standing on the water bay's
  // floor 60 under the surface; with a ceiling height of 20 it counts as under.
  Level level;
  heroKit::Input input("frame 0 connect nunchuk\n");
  eTransform* neckBone = nullptr;
  heroKit::Hero hero(
      level.scene, at(kWater, 0, 0),
      [](heroKit::Gadgets& g) {
        g.declare("history", &eHistory::_TypeInfo).set("ceilingHeight", 20.0f).set("putOnTracePointEnabled", false);
        g.declare("pad", &ePadGadget::_TypeInfo);
        g.declare("neck", &eGiraffeNeck::_TypeInfo);
        g.declare("physics", &ePhysics::_TypeInfo);
      },
      nullptr,
      [&](Actor* a) {
        neckBone = new eTransform("Dummy01", a);
        neckBone->setPos({0, 0, 100});
      });
  eBasePhysics* ph = hero.gadget<ePhysics>();
  eHistory* history = hero.gadget<eHistory>();
  ASSERT_EQ(ph->neck, hero.gadget<eGiraffeNeck>());
  for (int f = 0; f < 4; ++f) hero.frame();
  const float feet = hero.position().z;
  EXPECT_NEAR(feet, 0.0f, 0.5f);
  EXPECT_TRUE(history->isLastEnvFlagToggledOn(eHistory::kInGiraffeWater));
  // The neck rises by the depth of its parent under the surface: the head is out.
  EXPECT_NEAR(neckBone->getWorldSRP().position.z, feet + 100 + (60 - feet), 1e-2f);
  EXPECT_FLOAT_EQ(hero.shape->totalH(), 115);  // the shape already reaches the surface

  // A deeper surface stretches the cylinder up to it, and lifts the neck.
  auto* neck = hero.gadget<eGiraffeNeck>();
  ph->underWaterNeckSetting(200, true);
  EXPECT_FLOAT_EQ(hero.shape->totalH(), 200 - feet + 20);
  EXPECT_NEAR(neck->_ctrl->offset.z, 200 - feet, 1e-2f);
  EXPECT_TRUE(history->envState & eHistory::kInGiraffeWater);
  ph->underWaterNeckSetting(200, false);
  EXPECT_FLOAT_EQ(hero.shape->totalH(), 115);
  EXPECT_EQ(neck->_ctrl->offset.z, 0);

  hero.moveTo(at(kFlat, 0, 0));  // out of the water the neck and the shape settle
  for (int f = 0; f < 4; ++f) hero.frame();
  EXPECT_FALSE(history->isLastEnvFlagToggledOn(eHistory::kInGiraffeWater));
  EXPECT_NEAR(hero.shape->totalH(), 115, 1e-3f);
  EXPECT_NEAR(neckBone->getWorldSRP().position.z - hero.position().z, 100, 1e-2f);
}

TEST(Physics, PrecipiceFallIsAnnouncedOnce) {
  // The extra box begins before the physics that looks it up.
  Level level;
  heroKit::Input input("frame 0 connect nunchuk\n");
  heroKit::Hero hero(level.scene, at(kPrecipice, 100, 0, 100), [](heroKit::Gadgets& g) {
    g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
    g.declare("pad", &ePadGadget::_TypeInfo);
    g.declare("extra", &eExtraAlbox::_TypeInfo);
    g.declare("physics", &eWalkingPhysics::_TypeInfo).set("gravity", 1.0f).set("maxPrecipiceFallingTime", 5.0f);
    g.declare("log", &scriptKit::KitListener::_TypeInfo);
  });
  hero.readsInput = true;
  struct {
    heroKit::Hero& hero;
    eBasePhysics* physics() { return hero.gadget<eWalkingPhysics>(); }
    eHistory* history() { return hero.gadget<eHistory>(); }
  } rig{hero};
  ASSERT_EQ(rig.physics()->extraAlbox, hero.gadget<eExtraAlbox>());
  scriptKit::take();
  int states = 0;
  for (int i = 0; i < 60; ++i) {
    hero.frame();
    states |= 1 << rig.physics()->precipiceState;
  }
  const std::string heard = scriptKit::take();
  size_t count = 0;
  for (size_t at = heard.find("intoPrecipiceFall"); at != std::string::npos; at = heard.find("intoPrecipiceFall", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << heard;
  EXPECT_TRUE(states & 4) << "the precipice surface was reached";
  EXPECT_TRUE(rig.history()->lastEnvState & eHistory::kOverPrecipice);
}

// ---- Walking ----

TEST(Physics, WalkingStopsDecayingAndRatesFollowTheStick) {
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk stick 0 1\nframe 200 stick 0 0.5\nframe 210 stick 0 0\n", nullptr,
          [](heroKit::Gadgets& g) { g.set("easeMaxTime", 0.0f); });
  auto* walk = rig.hero.physics<eWalkingPhysics>();
  // Frame f reads the input of field f + 1.
  for (int i = 0; i < 199; ++i) rig.hero.frame();
  EXPECT_NEAR(walk->lastRate, walk->maxFastRate, kEps) << "full stick";
  EXPECT_TRUE(status(walk, "velocityRangeFast", 0));
  for (int i = 0; i < 10; ++i) rig.hero.frame();
  EXPECT_NEAR(walk->lastRate, walk->minFastRate, kEps) << "half stick";
  rig.hero.frame();
  const float s = eBasePhysics::sceneStep();
  float speed = walk->speed;
  for (int i = 0; i < 5; ++i) {
    rig.hero.frame();
    EXPECT_NEAR(walk->speed, speed - 0.45f * s * speed, 1e-3f);
    speed = walk->speed;
  }
  EXPECT_TRUE(status(walk, "velocityRangeStand", 0));
}

TEST(Physics, WalkingPlotsItsSpeedOnTheSecondOfThirteenCurvePages) {
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk stick 0 1\n", nullptr,
          [](heroKit::Gadgets& g) { g.set("easeMaxTime", 0.0f); });
  auto* walk = rig.hero.physics<eWalkingPhysics>();
  for (const int page : {1, 15, 2}) {
    esetKeyToggleCount(0x5C, static_cast<unsigned char>(page));
    userYName = userBName = userGName = nullptr;
    for (int i = 0; i < 20; ++i) rig.hero.frame();
    if (page % 13 != 2) {
      EXPECT_EQ(userYName, nullptr) << page;
      EXPECT_EQ(userGName, nullptr) << page;
      continue;
    }
    ASSERT_NE(userYName, nullptr);
    EXPECT_STREQ(userYName, "20.f*_velocityXY/_maxVelocityXY");
    EXPECT_STREQ(userBName, "20.f*distance/(dt*_maxVelocityXY)");
    EXPECT_STREQ(userGName, "20.f*stickScale");
    EXPECT_NEAR(userYData, 20 * walk->speed / walk->maxVelocityXY, 1e-3f);
    EXPECT_GT(userYData, 0.0f);
    EXPECT_NEAR(userBData, userYData, 1e-3f) << "no ease: the step is the speed's";
    EXPECT_NEAR(userGData, 20.0f, 1e-3f) << "full stick";
  }
  esetKeyToggleCount(0x5C, 0);
  userYName = userBName = userGName = nullptr;
  userYData = userBData = userGData = 0.0f;
}

TEST(Physics, WalkingStepsFollowWalkableSlopesOnly) {
  const struct {
    Bay bay;
    float slope;  // degrees; the step rises by its sine over its whole length across
  } cases[] = {{kRamp30, 30}, {kRamp40, 0}, {kFlat, 0}};
  for (const auto& c : cases) {
    const float t = std::sin(c.slope * ePI / 180.0f);
    const ePoint3 foot = at(c.bay, -140, 0, c.bay == kFlat ? 0 : 10 * std::tan((c.bay == kRamp30 ? 30 : 40) * ePI / 180));
    Rig rig(foot, "frame 0 connect nunchuk stick 0 1\n", nullptr, [](heroKit::Gadgets& g) { g.set("easeMaxTime", 0.0f); });
    auto* walk = rig.hero.physics<eWalkingPhysics>();
    for (int i = 0; i < 3; ++i) rig.hero.frame();
    walk->startSRP.position = walk->newSRP.position = rig.hero.actor->getLocalSRP().position;
    walk->heroIA.setPosition(walk->startSRP.position);
    const ePoint3 M = walk->padResponse();
    ASSERT_GT(M.x, 0.0f) << c.bay;
    EXPECT_NEAR(M.z / length2D(M), t, 1e-3f) << c.bay;
  }
}

TEST(Physics, SwimmingDriftsDeepAndBobsNearTheSurface) {
  Level level;
  eTransform* pool = collider(level.scene, at(kFlat, 0, 0), {-300, -300, -10}, {300, 300, 500});
  mesh(pool, flat(-300, -300, 300, 300, 400), surface(ePhysicProp::GIRAFFE_WATER));
  heroKit::Input input("frame 0 connect nunchuk\n");
  heroKit::Walker hero(level.scene, at(kFlat, 0, 0, 150), nullptr,
                       [](heroKit::Gadgets& g) { g.declare("log", &scriptKit::KitListener::_TypeInfo); });
  level.scene->getCollisionMgr().setupEntries();
  hero.frame();
  auto* walk = hero.physics<eWalkingPhysics>();
  eHistory* h = hero.gadget<eHistory>();
  const struct {
    float z;
    bool drifts;
  } cases[] = {{150, true}, {320, false}};
  for (const auto& c : cases) {
    h->motionV = ePoint3(5, 0, 0);
    ePoint3 p = at(kFlat, 0, 0, c.z);
    walk->swimming(p);
    EXPECT_EQ(p.x != at(kFlat, 0, 0).x, c.drifts) << c.z;
    EXPECT_GT(p.z, c.z) << c.z << ": lifted";
  }
  // Too close under the surface: out of the water.
  scriptKit::take();
  ePoint3 p = at(kFlat, 0, 0, 370);
  walk->swimming(p);
  EXPECT_NE(scriptKit::take().find("swimOutOfWater"), std::string::npos);
}

TEST(Physics, ContactCheckSweepsOnlyWhileAsked) {
  Rig rig(at(kHurt, 100, 130), "frame 0 connect nunchuk\n", &eHeroContactCheck::_TypeInfo);
  auto* check = rig.hero.physics<eHeroContactCheck>();
  const eSRP before = rig.hero.actor->getLocalSRP();
  const int sweeps = zEzadoVE_iterateColliders;
  rig.hero.frame();
  EXPECT_EQ(zEzadoVE_iterateColliders, sweeps + 1);
  EXPECT_TRUE(check->heroIA.materials.ifAnyHurtObjectFound());
  check->isectAlways = false;
  rig.hero.frame();
  EXPECT_EQ(zEzadoVE_iterateColliders, sweeps + 1);
  EXPECT_EQ(rig.hero.actor->getLocalSRP(), before);
}

// ---- Jumping and strafing ----

TEST(Physics, JumpSoftLockAnswersAfterTenFrames) {
  for (const float g : {0.0f, 2.0f}) {
    Rig rig({0, 0, 0}, "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo,
            [g](heroKit::Gadgets& gs) { gs.set("gravity", g); });
    auto* jump = rig.hero.physics<eJumpPhysics>();
    for (int i = 1; i <= 12; ++i) {
      rig.hero.frame();
      EXPECT_EQ(status(jump, "absAverageZVelocityLT", 0.5f), g != 0 && i >= 10) << g << " frame " << i;
    }
  }
}

TEST(Physics, HitTurnsToAnAttackerWithin134DegreesElseAway) {
  const struct {
    float angle;  // the attacker's direction off the facing, degrees
    float wantDot;
  } cases[] = {{90, 1}, {130, 1}, {140, -1}, {180, -1}};
  for (const auto& c : cases) {
    Rig rig({0, 0, 0}, "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo,
            [](heroKit::Gadgets& g) { g.set("isHit", true).set("targetingToLastEnemy", true); });
    auto* jump = rig.hero.physics<eJumpPhysics>();
    const float a = c.angle * ePI / 180.0f;
    const ePoint3 dir(-std::sin(a), -std::cos(a), 0);  // the facing is -y
    eRef<eTransform> attacker = collider(rig.level.scene, dir * 100.0f, {-1, -1, -1}, {1, 1, 1});
    jump->hitSource = attacker;
    for (int i = 0; i < 300; ++i) rig.hero.frame();
    const ePoint3 f = rig.hero.actor->getLocalSRP().rotation * ePoint3(0, -1, 0);
    const ePoint3 toAttacker = attacker->getWorldSRP().position - rig.hero.position();
    EXPECT_NEAR(f % (toAttacker / toAttacker.length()), c.wantDot, 0.01f) << c.angle;
  }
  // Straight above: atan2(-0, -0) is a half turn, so the hero turns to +y.
  {
    Rig rig({0, 0, 0}, "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo,
            [](heroKit::Gadgets& g) { g.set("isHit", true).set("targetingToLastEnemy", true); });
    eRef<eTransform> above = collider(rig.level.scene, {0, 0, 300}, {-1, -1, -1}, {1, 1, 1});
    rig.hero.physics<eJumpPhysics>()->hitSource = above;
    for (int i = 0; i < 300; ++i) rig.hero.frame();
    EXPECT_NEAR(std::fabs(yawDeg(rig.hero.actor->getLocalSRP().rotation)), 180.0f, 0.5f);
  }
  // No attacker: no knock-back.
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo, [](heroKit::Gadgets& g) { g.set("isHit", true); });
  auto* jump = rig.hero.physics<eJumpPhysics>();
  // An attacker that goes while the hero is knocked back from it is still read.
  {
    eRef<eTransform> gone = new eTransform("gone", nullptr);
    gone->setWorldSRP(eSRP(eQuat::identityQuat, {100, 0, 0}, 1.0f));
    jump->hitSource = gone;
  }
  rig.hero.frame();
  EXPECT_TRUE(isFinite(rig.hero.position()));
  jump->startHit();
  EXPECT_EQ(jump->hitSource, nullptr);
  rig.hero.frame();
  EXPECT_EQ(jump->padMove, ePoint3(0, 0, 0));
}

TEST(Physics, RootMotionJumpLiftsHigherOutOfGiraffeWater) {
  const struct {
    Bay bay;
    float lift;
  } cases[] = {{kFlat, 10}, {kWater, 15}};
  for (const auto& c : cases) {
    Rig rig(at(c.bay, 0, 0), "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo);
    auto* jump = rig.hero.physics<eJumpPhysics>();
    rig.hero.frame();
    jump->startSRP = jump->newSRP = rig.hero.actor->getLocalSRP();
    jump->animDelta = eSRP(eQuat::identityQuat, {0, 0, 10}, 1);
    EXPECT_NEAR(jump->padResponse().z, c.lift, kEps) << c.bay;
  }
}

TEST(Physics, ScaledJumpRatesFollowTheTimerPastTwiceItsTime) {
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo,
          [](heroKit::Gadgets& g) { g.set("scaling", true).set("timing", true).set("scaleTime", 4.0f); });
  auto* jump = rig.hero.physics<eJumpPhysics>();
  for (int i = 0; i < 40; ++i) {
    rig.hero.frame();
    EXPECT_GE(rig.hero.actor->getPlayer().computeRate(), 0.0f);  // the timer slows with the rate
  }
  EXPECT_GT(jump->scaleTimer, 7.5f);
  // Past twice scaleTime (the state is expected to have ended) the rate is negative.
  jump->scaleTimer = 9.0f;
  rig.hero.frame();
  EXPECT_LT(rig.hero.actor->getPlayer().computeRate(), 0.0f);
  // Without timing the timer stays at half: rate 1.5.
  Rig fixed({0, 0, 0}, "frame 0 connect nunchuk\n", &eJumpPhysics::_TypeInfo,
            [](heroKit::Gadgets& g) { g.set("scaling", true); });
  fixed.hero.frame();
  EXPECT_FLOAT_EQ(fixed.hero.actor->getPlayer().computeRate(), 1.5f);
}

TEST(Physics, StrafeDiagonalReportsOnlyTheSideAndTurnsFifteenPercent) {
  Rig rig({0, 0, 0}, "frame 0 connect nunchuk stick 0.7071 0.7071\n", &eStrafePhysics::_TypeInfo,
          [](heroKit::Gadgets& g) {
            g.set("useDummy", false);
            g.declare("strafe", &eStrafeTarget::_TypeInfo).set("constrain", false);
          });
  auto* strafe = rig.hero.physics<eStrafePhysics>();
  auto* target = rig.hero.gadget<eStrafeTarget>();
  target->reference = quantizedYaw(90);
  rig.hero.gadget<ePadGadget>()->viewDir = ePoint3(0, -1, 0);  // a camera behind the hero
  rig.hero.frame();
  rig.hero.actor->setRot(eQuat::identityQuat);
  const ePoint3 from = rig.hero.actor->getLocalSRP().position;
  rig.hero.frame();
  EXPECT_EQ(strafe->moveBits, eStrafePhysics::kRight);
  EXPECT_TRUE(status(strafe, "moveRight", 0));
  EXPECT_FALSE(status(strafe, "moveForward", 0));
  EXPECT_NEAR(yawDeg(rig.hero.actor->getLocalSRP().rotation), 13.5f, 0.05f);
  // In the hero's frame: 15 along the diagonal per frame, plus the drift.
  const ePadGadget* pad = rig.hero.gadget<ePadGadget>();
  const float dt = strafe->frameStep;
  const ePoint3 t = rig.hero.actor->getLocalSRP().rotation.inverse() * (rig.hero.actor->getLocalSRP().position - from);
  const float drift = pad->getLeftStick().y * 2.0f * dt;
  EXPECT_NEAR(t.x, -15 * dt / std::sqrt(2.0f), 0.01f);
  EXPECT_NEAR(t.y, -15 * dt / std::sqrt(2.0f) + drift, 0.01f);
}

TEST(Physics, StrafeNeedsItsTarget) {
  for (const eTypeInfo* cls : {&eStrafePhysics::_TypeInfo, &eStrafeJumpPhysics::_TypeInfo})
    EXPECT_EXIT(
        {
          consoleToStderr();
          Rig rig({0, 0, 0}, "frame 0 connect nunchuk\n", cls);
        },
        testing::ExitedWithCode(1), "no eStrafeTarget found\\.")
        << cls->getName();
}

}  // namespace
