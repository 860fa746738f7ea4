#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "foundation/eGeom.h"
#include "game/camera/eFlyCameraCtrl.h"
#include "game/camera/tests/cameraKit.h"
#include "game/camera/tests/heroCameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

constexpr float kDeg = ePI / 180;

// ---- Smoothers ----

TEST(Smoothf, AStepOfNoTimeChangesNothing) {
  for (float dt : {0.0f, -1.0f, NAN}) {
    eSmoothf s;
    s._p = 3, s._v = 0.5f, s._a = 0.1f;
    EXPECT_EQ(s.update(10, dt), 3) << dt;
    EXPECT_EQ(s._v, 0.5f) << dt;
    EXPECT_EQ(s._a, 0.1f) << dt;
  }
}

TEST(Smoothf, AcceleratesBrakesAndSnaps) {
  struct Case {
    const char* name;
    float p, v;  // before
    bool snap;
    float x;         // input
    float a, v1, p1;  // after one step of 1
  } cases[] = {
      {"from rest towards 10: the acceleration limit", 0, 0, false, 10, 0.1f, 0.1f, 0.1f},
      {"from rest towards -10", 0, 0, false, -10, -0.1f, -0.1f, -0.1f},
      {"too fast to stop in 5: brakes", 0, 1.9f, false, 5, -0.1f, 1.8f, 1.8f},
      {"at the velocity limit: accelerates, no faster", 0, 2, false, 100, 0.1f, 2, 2},
      {"a snap lands on the input at rest", 7, 1.5f, true, -4, 0, 0, -4},
      {"on the input at rest: stays", 2, 0, false, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    eSmoothf s;
    s._p = c.p, s._v = c.v, s._snap = c.snap;
    EXPECT_FLOAT_EQ(s.update(c.x, 1), c.p1) << c.name;
    EXPECT_FLOAT_EQ(s._a, c.a) << c.name;
    EXPECT_FLOAT_EQ(s._v, c.v1) << c.name;
    EXPECT_FALSE(s._snap) << c.name;
  }
}

TEST(Smoothf, AnAngleTurnsTheShortWayThroughHalfATurn) {
  eAngleSmoothf s;
  s._maxAcc = 1 * kDeg;
  s._maxVel = 5 * kDeg;
  s._snap = true;
  s.update(170 * kDeg, 1);
  float turned = 0, last = s._p;
  for (int i = 0; i < 60; ++i) {
    const float p = s.update(-170 * kDeg, 1);
    turned += normalizeAngle(p - last);
    last = p;
    EXPECT_TRUE(p >= 170 * kDeg - 1e-4f || p <= -170 * kDeg + 1e-4f) << i << ": " << p / kDeg;
  }
  EXPECT_NEAR(turned / kDeg, 20, 0.5f);
  EXPECT_NEAR(s._p / kDeg, -170, 0.5f);
}

// ---- The fly camera ----

// The kit hero with a fly camera as its player's camera.
struct Fly : heroCameraKit::HeroCamera<eFlyCameraCtrl> {
  eFlyCameraCtrl*& f = ctrl;

  void SetUp() override {
    attach(at(kFlat, 0, 0, 100), [](heroKit::Gadgets& g) { g.declare("fly", &eFlyCameraCtrl::_TypeInfo); });
  }

  void turn(float roll, float pitch, float yaw) {
    hero->actor->setRot(buildQuat(0, 1, 0, roll * kDeg) * buildQuat(1, 0, 0, pitch * kDeg) *
                        buildQuat(UP_VEC, yaw * kDeg));
    hero->frame();
    hero->frame();
  }
};

TEST_F(Fly, LevelFlightHangsTheEyeBehindAndAbove) {
  turn(0, 0, 0);
  f->makeCut();
  step();
  const ePoint3 d = f->eye - hero->position();
  EXPECT_NEAR(d.x, 0, 1e-2f);
  EXPECT_NEAR(d.y, 1000 * std::cos(30 * kDeg), 1e-2f);
  EXPECT_NEAR(d.z, 1000 * std::sin(30 * kDeg), 1e-2f);
  EXPECT_EQ(cam->getLocalSRP().position, f->eye);
  EXPECT_EQ(f->getRollAngle(), 0);
}

TEST_F(Fly, RollFadesBetweenFiftyAndSixtyDegreesOfPitch) {
  struct Case {
    float pitch, factor;
  } cases[] = {{0, 1}, {50, 1}, {55, 0.55f}, {60, 0.1f}, {75, 0.1f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(eFlyCameraCtrl::rollFactor(c.pitch * kDeg), c.factor, 1e-5f) << c.pitch;
    // After a cut the smoothers land on the hero's angles: the camera
    // reports minus half the faded roll.
    turn(20, c.pitch, 40);
    f->makeCut();
    step();
    EXPECT_NEAR(f->getRollAngle() / kDeg, -0.5f * 20 * c.factor, 1e-2f) << c.pitch;
    EXPECT_NEAR(f->_roll, -f->getRollAngle(), 0);
  }
}

TEST_F(Fly, TheSmoothersFollowAYawTurnAtTheirLimit) {
  turn(0, 0, 0);
  f->makeCut();
  step();
  turn(0, 0, 90);
  step();
  // 0.1 degree per frame squared at most: the first frame turns 0.1 degree.
  EXPECT_NEAR(f->_yawSmooth._p / kDeg, 0.1f, 1e-3f);
  float fastest = 0;
  for (int i = 0; i < 200; ++i) {
    step();
    fastest = std::fmax(fastest, f->_yawSmooth._v / kDeg);
  }
  EXPECT_NEAR(fastest, 2.5f, 1e-3f);  // yawSmoothMaxVel
  EXPECT_NEAR(f->_yawSmooth._p / kDeg, 90, 0.5f);
  f->restart();
  EXPECT_EQ(f->_roll, 0);
}

}  // namespace
