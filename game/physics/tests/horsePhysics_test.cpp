// The horse physics: the frame's sub-steps, the remote's steering and
// speed-ups, the finish run, the motion integration and the body sphere, and
// a ride over a course built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eGeom.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/tests/deathTest.h"
#include "game/camera/eCamera.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/physics/eHorsePhysics.h"
#include "game/collision/eHShape.h"
#include "game/base/physicsMath.h"
#include "game/progress/eLevelList.h"
#include "game/camera/tests/cameraKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/motion/tests/motionKit.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

using namespace levelKit;

namespace {

using P = ePhysicProp;

// The course, one collider around the origin; the horse starts at the
// origin facing -y:
//   floor z = 0 over x -3000..3000, y -9000..1000
//   a wall x -700..-600 and a SWAMP_WALL x 600..700, both y -3000..-1000,
//   300 high
//   a ramp across x -300..300 rising along -y from y = -4000 to 100 at
//   y = -4400, dropping straight back
//   "NaviPoint01" at (0, -6000, 0) (unless left out)
struct Course {
  explicit Course(bool withFinish = true) {
    scene->setAsCurrent();
    ground = collider(scene, {0, 0, 0}, {-3000, -9000, -100}, {3000, 1000, 800});
    mesh(ground, flat(-3000, -9000, 3000, 1000, 0), surface(P::NORMAL));
    mesh(ground, box({-700, -3000, 0}, {-600, -1000, 300}), surface(P::NORMAL));
    mesh(ground, box({600, -3000, 0}, {700, -1000, 300}), surface(P::SWAMP_WALL));
    mesh(ground, extrude({{-300, -4000, 0}, {-300, -4400, 0}, {-300, -4400, 100}}, {600, 0, 0}), surface(P::NORMAL));
    if (withFinish) {
      finish = new eNaviPoint(eString("NaviPoint01"), scene);
      eSRP s;
      s.position = kFinish;
      finish->setLocalSRP(s);
      finish->setWorldSRP(s);
    }
  }
  static constexpr ePoint3 kFinish{0, -6000, 0};
  eRef<eScene> scene = new eScene;
  eTransform* ground = nullptr;
  eNaviPoint* finish = nullptr;
};

const ePoint3 kHorseBoxHalf{300, 300, 450};

// A horse actor (anim, probe named after it, history, pad, eHorsePhysics at
// maxVelocityXY 40 and gravity 2) with its "+horse_cam" 300 behind and 250
// up, unless camera is false.
Actor* horse(eScene* scene, const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& tune = {},
             const char* name = "horse", bool camera = true) {
  Actor* a = motionKit::actor(
      scene, name,
      [&](heroKit::Gadgets& g) {
        g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
        g.declare("pad", &ePadGadget::_TypeInfo);
        g.declare("physics", &eHorsePhysics::_TypeInfo).set("maxVelocityXY", 40.0f).set("gravity", 2.0f);
        if (tune) tune(g);
      },
      [&](Actor* a) {
        a->setPos(at);
        new eALBox(a, eBox3(at - kHorseBoxHalf, at + kHorseBoxHalf));
        eHShape* shape = new eHShape;
        heroKit::editShape(shape);
        shape->attachTo(a, -1);
        if (camera) {
          eCamera* cam = new eCamera;
          cam->setName("+horse_cam");
          cam->setPos({0, 300, 250});
          a->attachChild(cam, -1);
        }
      });
  scene->getCollisionMgr().setupEntries();
  return a;
}

// The course and one horse on it, the one player; the remote rests at
// (0, 0, 1) g unless the ride reads a scripted input file.
struct Ride {
  explicit Ride(const std::function<void(heroKit::Gadgets&)>& tune = {}, bool withFinish = true,
                const ePoint3& at = {0, 0, 0})
      : course(withFinish) {
    theGame.setMPMode(false);
    ePadGadget::EnableAllPadGadgets = 1;
    rest();
    actor = horse(course.scene, at, tune);
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(actor, nullptr);
    physics = static_cast<eHorsePhysics*>(actor->findGadget(&eHorsePhysics::_TypeInfo));
    history = static_cast<eHistory*>(actor->findGadget(&eHistory::_TypeInfo));
    scriptKit::take();
  }
  ~Ride() {
    theMPGame.detachAllPlayers();
    eInputManager::pad[0].current.clearInput();
    scriptKit::take();
  }

  void rest() { tilt(0.0f); }
  // The remote tilted by deg degrees about its long axis, at 1 g.
  void tilt(float deg) {
    ePadData& in = eInputManager::pad[0].current;
    in.accX = 0.0f;
    in.accY = std::sin(deg / 57.29578f);
    in.accZ = std::cos(deg / 57.29578f);
  }
  void accel(float x, float y, float z) {
    ePadData& in = eInputManager::pad[0].current;
    in.accX = x, in.accY = y, in.accZ = z;
  }
  // One scene update of step frames; the clock moves by as many fields.
  void frame(float step = 1.0f) {
    host::advance(host::ticksPerField() * static_cast<std::uint64_t>(std::lround(step * 2.0f)));
    if (readsInput) eInputManager::update();
    time += step;
    course.scene->update(step, time);
  }
  void frames(int n, float step = 1.0f) {
    for (int i = 0; i < n; ++i) frame(step);
  }
  std::string heard() { return motionKit::heard(scriptKit::take(), "horse"); }
  // Appends what was heard to log, words separated by spaces.
  void hear(std::string& log) {
    const std::string h = heard();
    if (!h.empty()) log += (log.empty() ? "" : " ") + h;
  }
  const ePoint3& position() const { return actor->getWorldSRP().position; }
  float speed() const { return length2D(history->motionV); }
  float yawDeg() const { return computeYaw(actor->getLocalSRP().rotation) * 57.29578f; }
  // Sets the physics up for a direct call: the start transform is the
  // actor's, the sub-step one frame (after a scene update of step 1).
  void prepare() {
    physics->startSRP = physics->newSRP = actor->getLocalSRP();
    physics->_quantCount = 1;
  }

  Course course;
  Actor* actor = nullptr;
  eHorsePhysics* physics = nullptr;
  eHistory* history = nullptr;
  float time = 0.0f;
  bool readsInput = false;
};

int count(const std::string& heard, const std::string& word) {
  int n = 0;
  for (size_t at = heard.find(word); at != std::string::npos; at = heard.find(word, at + 1)) ++n;
  return n;
}

// ---- The frame ----

TEST(HorsePhysics, SubStepsFollowTheFrameRate) {
  Ride ride;
  const struct {
    float step;  // 30 / frame rate
    int quants;
  } cases[] = {{0.5f, 1}, {0.59f, 1}, {0.61f, 2}, {1.0f, 2}, {1.19f, 2}, {1.21f, 3}, {1.7f, 3}, {1.72f, 4}, {2.0f, 4}, {0.0f, 1}};
  for (const auto& c : cases) {
    ride.frame(c.step);
    EXPECT_EQ(ride.physics->_quantCount, c.quants) << "step " << c.step;
  }
}

TEST(HorsePhysics, AtMaxVelocityOfAtMostATenthTheHorseStands) {
  for (const float vmax : {0.1f, 0.11f}) {
    Ride ride([&](heroKit::Gadgets& g) { g.set("maxVelocityXY", vmax); });
    ride.tilt(30.0f);
    const eQuat q0 = ride.actor->getLocalSRP().rotation;
    ride.frames(20);
    const eQuat q = ride.actor->getLocalSRP().rotation;
    const bool turned = std::fabs(q.x - q0.x) + std::fabs(q.y - q0.y) + std::fabs(q.z - q0.z) > 1e-6f;
    if (vmax <= 0.1f) {
      EXPECT_EQ(ride.position(), ePoint3(0, 0, 0));
      EXPECT_FALSE(turned);
    } else {
      EXPECT_LT(ride.position().y, -0.5f) << "runs";
      EXPECT_TRUE(turned);
    }
  }
}

TEST(HorsePhysics, ADolinaStopsTheHorseUntilRestart) {
  Ride ride;
  ride.frames(5);
  EXPECT_TRUE(ride.physics->isDolina());
  const ePoint3 p = ride.position();
  ride.frames(5);
  EXPECT_EQ(ride.position(), p);
  ride.physics->restart();
  ride.frames(5);
  EXPECT_LT(ride.position().y, p.y);
}

TEST(HorsePhysics, AStepOfZeroKeepsEverythingAndStaysFinite) {
  Ride ride;
  ride.tilt(25.0f);
  ride.frames(30);
  const ePoint3 p = ride.position(), v = ride.history->motionV;
  ride.frames(3, 0.0f);
  EXPECT_EQ(ride.position(), p);
  EXPECT_NEAR(dist(ride.history->motionV, v), 0.0f, 0.01f);
  EXPECT_TRUE(isFinite(ride.physics->_leanAccel));
  ride.frames(3);
  EXPECT_TRUE(isFinite(ride.position()));
  EXPECT_LT(ride.position().y, p.y);
}

TEST(HorsePhysicsDeathTest, BeginNeedsTheRidersCamera) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        Course course;
        horse(course.scene, {0, 0, 0}, {}, "horse", false);
      },
      testing::ExitedWithCode(1), "\\+horse_cam");
}

// ---- Steering and speed-ups ----

TEST(HorsePhysics, TiltSteersAndASharpTiltSlowsUnlessSpeedUp) {
  const struct {
    float tilt;
    bool isSpeedUp;
    bool turns;
    bool fullDrive;
  } cases[] = {
      {0.0f, false, false, true},    // level: straight at full drive
      {30.0f, false, true, true},    // a turn
      {-30.0f, false, true, true},   // the other way
      {60.0f, false, true, false},   // beyond 45 degrees: drive 0.05
      {60.0f, true, false, true},    // "isSpeedUp": full drive, no turning outside a speed-up
  };
  float yaw30 = 0.0f;
  for (const auto& c : cases) {
    Ride ride([&](heroKit::Gadgets& g) { g.set("isSpeedUp", c.isSpeedUp); });
    ride.tilt(c.tilt);
    ride.frames(40);
    const float yaw = ride.yawDeg();
    EXPECT_EQ(std::fabs(yaw) > 2.0f, c.turns) << c.tilt << " yaw " << yaw;
    EXPECT_EQ(ride.speed() > 20.0f, c.fullDrive) << c.tilt << " speed " << ride.speed();
    if (c.tilt == 30.0f) yaw30 = yaw;
    if (c.tilt == -30.0f) {
      EXPECT_LT(yaw * yaw30, 0.0f) << "opposite tilts turn opposite ways";
    }
  }
}

TEST(HorsePhysics, OneHorseWhichPerSpeedUp) {
  Ride ride;
  ride.frames(10);
  ride.heard();
  ride.accel(2.0f, 0.0f, 2.0f);  // |a| = 2.83
  ride.frames(4);
  EXPECT_EQ(ride.heard(), "horseWhich");
  EXPECT_TRUE(ride.physics->_speedUp);
  ride.rest();
  ride.frames(10);
  ride.accel(2.0f, 0.0f, 2.0f);  // shaken again during the speed-up
  ride.frames(2);
  EXPECT_EQ(ride.heard(), "");
  ride.rest();
  ride.frames(70);
  EXPECT_FALSE(ride.physics->_speedUp) << "ends after 70 frames";
  ride.heard();
  ride.accel(0.0f, 2.6f, 0.0f);
  ride.frame();
  EXPECT_EQ(ride.heard(), "horseWhich");
}

TEST(HorsePhysics, ASpeedUpRaisesTheLimitThenLetsItDecay) {
  Ride ride;
  eHorsePhysics* h = ride.physics;
  EXPECT_FLOAT_EQ(h->speedLimit(), 40.0f) << "maxVelocityXY outside a speed-up";
  h->_speedUp = true;
  const struct {
    float time, limit;
  } cases[] = {{0, 40}, {2.5f, 60}, {5, 80}, {6, 80 * std::exp(-1.0f / 90)}, {95, 80 * std::exp(-1.0f)}};
  for (const auto& c : cases) {
    h->_speedUpTime = c.time;
    EXPECT_NEAR(h->speedLimit(), c.limit, 1e-3f) << c.time;
  }
  h->_speedUp = false;
  h->maxVelocityXY = 0.0f;
  EXPECT_FLOAT_EQ(h->speedLimit(), 0.01f);
}

// ---- The finish run ----

TEST(HorsePhysics, TheFinishRunSendsKoniecOnceWithin350) {
  Ride ride;
  ride.frames(2);
  EXPECT_TRUE(ride.physics->lastRingTouched());
  ride.tilt(60.0f);  // ignored: the horse runs by itself
  std::string heard;
  float distAtKoniec = -1.0f;
  for (int f = 0; f < 900 && distAtKoniec < 0.0f; ++f) {
    ride.frame();
    ride.hear(heard);
    if (ride.physics->_finishReached) distAtKoniec = dist(ride.position(), Course::kFinish);
  }
  ASSERT_GE(distAtKoniec, 0.0f) << "never arrived";
  EXPECT_LT(distAtKoniec, 350.0f);
  const ePoint3 stop = ride.position();
  ride.frames(30);
  ride.hear(heard);
  EXPECT_EQ(count(heard, "koniec"), 1);
  EXPECT_LT(dist(ride.position(), stop), 1.0f) << "stands after the finish";
}

TEST(HorsePhysics, LastRingTouchedWithoutAFinishAnswersTrueAndRidesOn) {
  Ride ride({}, false);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ride.physics->lastRingTouched());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(ride.physics->_lastRingTouched);
  ride.frames(20);
  EXPECT_LT(ride.position().y, -10.0f) << "rides on under the player";
}

TEST(HorsePhysics, OnACourseSplineRestartTurnsTheHorseAlongIt) {
  for (const bool useSpline : {false, true}) {
    Course course;
    eBezierSplineNode* circle = cameraKit::straightPath(course.scene, {-1000, 200, 0}, {1000, 200, 0}, 3);
    circle->setName("Circle02");
    Actor* a = horse(course.scene, {0, 0, 0}, [&](heroKit::Gadgets& g) { g.set("useSpline", useSpline); });
    auto* h = static_cast<eHorsePhysics*>(a->findGadget(&eHorsePhysics::_TypeInfo));
    h->restart();
    EXPECT_EQ(h->_spline, useSpline ? circle : nullptr);
    const ePoint3 forward = a->getLocalSRP().rotation * ePoint3(0, -1, 0);
    EXPECT_NEAR(dist(forward, useSpline ? ePoint3(1, 0, 0) : ePoint3(0, -1, 0)), 0.0f, 1e-4f) << useSpline;
    if (useSpline) {
      EXPECT_NEAR(h->_splineParam, 0.5f, 1e-3f) << "the point beside the horse";
      EXPECT_NEAR(dist(h->_splinePoint, {0, 200, 0}), 0.0f, 1.0f);
    }
    scriptKit::take();
  }
}

// ---- Players, the locomotive ----

TEST(HorsePhysics, TwoPlayersStart200ApartOnTheGround) {
  Course course;
  theGame.setMPMode(true);
  eSRP start;
  start.position = {100, -200, 40};
  start.rotation = buildQuat(0, 0, 1, 0.5f);
  Actor* a = horse(course.scene, start.position, {}, "horse");
  Actor* b = horse(course.scene, {500, 500, 0}, {}, "horse2");
  a->setRot(start.rotation);
  a->setInitialSRP(a->getLocalSRP());
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(a, nullptr);
  theMPGame.attachPlayer(b, nullptr);
  for (Actor* h : {a, b}) static_cast<eHorsePhysics*>(h->findGadget(&eHorsePhysics::_TypeInfo))->restart();
  const ePoint3 pa = a->getLocalSRP().position, pb = b->getLocalSRP().position;
  EXPECT_NEAR(dist(pa, pb), 200.0f, 1e-3f);
  EXPECT_NEAR(pa.z, 0.0f, 1e-3f) << "on the ground";
  EXPECT_NEAR(pb.z, 0.0f, 1e-3f);
  const ePoint3 mid = (pa + pb) * 0.5f;
  EXPECT_NEAR(mid.x, 100.0f, 1e-3f);
  EXPECT_NEAR(mid.y, -200.0f, 1e-3f);
  const eQuat qb = b->getLocalSRP().rotation;
  const float dot = qb.x * start.rotation.x + qb.y * start.rotation.y + qb.z * start.rotation.z + qb.w * start.rotation.w;
  EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << "player 0's heading";
  theMPGame.detachAllPlayers();
  theGame.setMPMode(false);
  scriptKit::take();
}

TEST(HorsePhysics, TheLocomotiveFromTheFrontStrikesTheHorseDownUntilRespawn) {
  Ride ride;
  ride.frames(10);
  // A locomotive 1000 behind the horse (+y) facing it (its forward -y).
  Actor* loco = motionKit::actor(ride.course.scene, "ParowozPolicyjny", {}, [](Actor* a) { a->setPos({0, 1000, 0}); });
  eRef<eRefMsg> touch = new eRefMsg(eString("touch"), loco);
  touch->setSender(loco);
  eHorsePhysics::touchHandler(ride.physics, touch);
  EXPECT_EQ(ride.physics->_locomotive, loco);
  const ePoint3 struck = ride.position();
  ride.frame();
  EXPECT_TRUE(ride.physics->isDeath());
  ride.frames(20);
  EXPECT_GT(ride.physics->_deathTime, 0.0f);
  ride.physics->respawnAtPos();
  EXPECT_FALSE(ride.physics->isDeath());
  EXPECT_NEAR(dist(ride.actor->getLocalSRP().position, struck), 0.0f, 60.0f);
  EXPECT_EQ(ride.history->motionV, ePoint3(0, 0, 0));
  scriptKit::take();
}

// ---- Motion integration (direct calls, one sub-step of one frame) ----

TEST(HorseMotion, FullDriveSettlesAtMaxVelocityAndExcessDecays) {
  Ride ride;
  ride.frame();
  ride.prepare();
  eHorsePhysics* h = ride.physics;
  ride.history->yawRate = 0.0f;
  for (int i = 0; i < 400; ++i) {
    ride.history->motionV.z = 0.0f;
    h->computeVelocityXY({0, -1, 0});
  }
  EXPECT_NEAR(ride.speed(), 40.0f, 0.05f);
  const struct {
    float vmax, speed, after;
  } cases[] = {{40, 60, 60 * 0.975f}, {5, 10, 10 * 0.55f}, {40, 42, 42}};  // 42 is within 1.05 x 40
  for (const auto& c : cases) {
    h->maxVelocityXY = c.vmax;
    ride.history->motionV = {0, -c.speed, 0};
    h->computeVelocityXY({0, 0, 0});
    EXPECT_NEAR(ride.speed(), c.after, 1e-3f) << c.vmax << " " << c.speed;
  }
}

TEST(HorseMotion, AJumpLeavesUpwardsAsFastAsItRunsUpTo60) {
  Ride ride;
  ride.frame();
  ride.prepare();
  const struct {
    float forward, up;
  } cases[] = {{80, 60}, {30, 30}, {0, 0}};
  for (const auto& c : cases) {
    ride.history->motionV = {0, -c.forward, 0};
    ride.physics->enterJump();
    EXPECT_NEAR(ride.history->motionV.z, c.up, 1e-3f) << c.forward;
    EXPECT_TRUE(ride.physics->_jumpRequest);
  }
}

TEST(HorseMotion, InTheAirOnlySteeringAlongTheMotionWorks) {
  Ride ride([](heroKit::Gadgets& g) { g.set("gravity", 0.0f).set("dragCoeff", 0.0f); });
  ride.frame();
  ride.prepare();
  const struct {
    ePoint3 w, change;
  } cases[] = {
      {{1, 0, 0}, {1, 0, 0}},     // sideways: steers
      {{0, -5, 0}, {0, 0, 0}},    // forward: not driven
      {{1, 2, 0}, {0, 0, 0}},     // against the motion: nothing
      {{0, 0, 1}, {0, 0, 1}},     // up
  };
  for (const auto& c : cases) {
    const ePoint3 v0(0, -40, 0);
    ride.history->motionV = v0;
    ride.physics->computeVelocityInJump(c.w);
    const ePoint3 d = ride.history->motionV - v0;
    EXPECT_NEAR(dist(d, c.change), 0.0f, 1e-4f) << c.w.x << " " << c.w.y << " " << c.w.z;
  }
}

TEST(HorseMotion, ASlidingHorseYawsTowardsItsMotionUnlessTheBodySphereTouches) {
  const struct {
    ePoint3 at;
    float yawRate;
  } cases[] = {{{0, 0, 0}, 0.018f}, {{-520, -2000, 0}, 0.0f}};  // the second beside the wall
  for (const auto& c : cases) {
    Ride ride;
    ride.frame();
    ride.prepare();
    ride.physics->startSRP.position = c.at;
    ride.history->yawRate = 0.0f;
    ride.history->motionV = {30, 0, 0};  // straight sideways
    ride.physics->integrateRotation({}, {});
    EXPECT_NEAR(std::fabs(ride.history->yawRate), c.yawRate, 1e-5f) << c.at.x;
  }
}

TEST(HorseMotion, ThePitchNodsWithTheGallopMostAtAQuarter) {
  Ride ride;
  ride.frame();
  ride.prepare();
  const float D = 20.0f;
  const struct {
    float t, pitchRate;
  } cases[] = {{D / 4, 0.1f * 0.025f}, {0, 0}, {3 * D / 4, -0.1f * 0.025f}};
  for (const auto& c : cases) {
    eAnimState& st = ride.actor->getPlayer().newest();
    st.track = 0;
    st.interval = eInterval(0, D);
    st.time = c.t;
    ride.history->pitchRate = 0.0f;
    ride.history->motionV = {0, -40, 0};
    ride.physics->integrateRotation({}, {});
    EXPECT_NEAR(ride.history->pitchRate, c.pitchRate, 1e-5f) << c.t;
  }
}

// ---- The body sphere ----

TEST(HorseBody, NothingNearGivesNoPush) {
  Ride ride;
  ride.frame();
  ride.prepare();
  EXPECT_EQ(ride.physics->computeSphereResponse({0, 0, 200}, 120), ePoint3(0, 0, 0));
  EXPECT_FALSE(ride.physics->_onSwampWall);
}

TEST(HorseBody, AgainstAWallAndTheSwampWall) {
  const struct {
    float x;  // the wall's face is at -600, the swamp wall's at 600
    bool pushed, swamp;
  } cases[] = {{-520, true, false}, {520, true, true}, {0, false, false}};
  for (const auto& c : cases) {
    Ride ride;
    ride.frame();
    ride.prepare();
    ride.physics->startSRP.position = {c.x, -2000, 0};
    Actor* cart = motionKit::actor(ride.course.scene, "Powoz_1_spline", {});
    ride.physics->_carriage = cart;
    const ePoint3 r = ride.physics->computeSphereResponse({0, 0, 200}, 120);
    EXPECT_EQ(length2D(r) > 1.0f, c.pushed) << c.x;
    if (c.pushed) {
      EXPECT_LT(r.x * c.x, 0.0f) << "away from the wall";
    }
    EXPECT_EQ(ride.physics->_onSwampWall, c.swamp) << c.x;
    EXPECT_EQ(ride.physics->_carriage != nullptr, c.swamp) << "leaving the swamp wall forgets the carriage";
    scriptKit::take();
  }
}

TEST(HorseBody, ImpulsesBounceSlowHorsesAndStopFastOnes) {
  Ride ride;
  ride.frame();
  ride.prepare();
  eHorsePhysics* h = ride.physics;
  const ePoint3 centre = h->startSRP.position + ePoint3(0, 0, 200);  // the centre of mass: no lever arm
  const struct {
    float into;           // speed into a wall that pushes along +x
    bool movingBack;
    float after;          // velocity x afterwards
    const char* heard;
  } cases[] = {
      {0.0f, false, 0.0f, ""},             // standing against it: no impulse
      {3.0f, false, 3.0f, "slideHit"},     // slow: restitution 1, impulse 6
      {0.5f, false, 0.5f, ""},             // impulse exactly 1: nothing sent
      {0.51f, false, 0.51f, "slideHit"},   // just above 1
      {0.51f, true, 0.51f, ""},            // already blocked
      {10.0f, false, 0.0f, "slideHit"},    // fast: restitution 0
  };
  for (const auto& c : cases) {
    ride.history->motionV = {-c.into, 0, 0};
    ride.history->yawRate = ride.history->pitchRate = ride.history->rollRate = 0.0f;
    h->_isMovingBack = c.movingBack;
    ride.heard();
    h->compResVelocity({5, 0, 0}, centre, 120);
    EXPECT_NEAR(ride.history->motionV.x, c.after, 1e-4f) << c.into;
    EXPECT_EQ(ride.heard(), c.heard) << c.into;
    EXPECT_EQ(ride.history->yawRate, 0.0f) << "a push through the centre of mass does not turn";
  }
  // A push off the centre of mass turns the horse.
  ride.history->motionV = {-10, 0, 0};
  h->compResVelocity({5, 0, 0}, centre + ePoint3(0, -100, 0), 120);
  EXPECT_GT(std::fabs(ride.history->yawRate), 1e-4f);
}

// ---- A ride over the course ----

TEST(HorseRide, ScriptedTiltsAndAShakeOverTheCourse) {
  heroKit::Input input(
      "frame 0 connect\n"
      "frame 60 accel 0 -0.94 0.34\n"    // tilted 20 degrees
      "frame 200 accel 0 -1 0\n"         // level
      "frame 240 accel 2 -2 1\n"         // a shake
      "frame 244 accel 0 -1 0\n"
      "frame 330 accel 0 -0.94 -0.34\n"  // the other way
      "frame 520 accel 0 -1 0\n");
  Ride ride([](heroKit::Gadgets& g) { g.set("maxVelocityXY", 20.0f); });
  ride.readsInput = true;
  const struct {
    int frame;
    ePoint3 position;
    float speed;
    const char* heard;
  } table[] = {
      {60, {55.61f, -843.59f, 0}, 19.494f, ""},                                  // turning right
      {125, {468.51f, -2032.43f, 0}, 15.717f, "horseWhich:1 slideHit:9"},      // the shake, the swamp wall
      {200, {389.97f, -3549.10f, 0}, 19.925f, ""},                              // turning back
      {240, {119.61f, -4295.15f, 73.79f}, 19.853f, ""},                         // on the ramp
      {270, {-185.48f, -4806.45f, 0}, 19.942f, ""},                             // down again
  };
  const char* const events[] = {"horseWhich", "slideHit", "normalHit", "koniec"};
  int f = 0;
  for (const auto& row : table) {
    int counts[4] = {};
    for (; f < row.frame; ++f) {
      ride.frame();
      const std::string h = ride.heard();
      for (int e = 0; e < 4; ++e) counts[e] += count(h, events[e]);
      ASSERT_TRUE(isFinite(ride.position())) << f;
      ASSERT_TRUE(isFinite(ride.history->motionV)) << f;
    }
    std::string heard;  // "event:count ..."
    for (int e = 0; e < 4; ++e)
      if (counts[e]) heard += std::string(heard.empty() ? "" : " ") + events[e] + ":" + std::to_string(counts[e]);
    const ePoint3 p = ride.position();
    EXPECT_NEAR(dist(p, row.position), 0.0f, 0.05f) << row.frame;
    EXPECT_NEAR(ride.speed(), row.speed, 0.01f) << row.frame;
    EXPECT_EQ(heard, row.heard) << row.frame;
  }
}

}  // namespace
