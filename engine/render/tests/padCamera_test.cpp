// The pad camera: the active pad's sticks and buttons move and turn the
// observer it is attached to, by fixed amounts per update.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/anim/eAnimate.h"
#include "engine/render/eXXXPadCamera.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/tests/deathTest.h"

namespace {

struct PadCamera : testing::Test {
  eRef<eObserver> obs = new eObserver;
  eXXXPadCamera* cam = new eXXXPadCamera;
  eAnimate player;

  void SetUp() override {
    eInputManager::_activePad = 0;
    pad().clearInput();
    obs->attachCtrl(cam);
  }
  void TearDown() override { pad().clearInput(); }
  static ePadData& pad() { return eInputManager::pad[0].current; }
  void hold(std::initializer_list<int> buttons) {
    for (int b : buttons) pad().buttons[b] = 1;
  }
  // One observer update of step dt (which the controller ignores).
  void update(float dt = 1) {
    const eSRP id(eCtorIDENTITY);
    obs->update(&player, dt, 0, &id, false);
  }
  ePoint3 pos() const { return obs->getLocalSRP().position; }
};

void expectNear(const ePoint3& got, const ePoint3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(PadCamera, InsideTheDeadZoneNothingMovesButTheAnglesAreRebuilt) {
  pad().leftStickX = 0.2f, pad().leftStickY = -0.15f, pad().rightStickX = -0.2f, pad().rightStickY = 0.1f;
  obs->pitch = 120;  // out of range until the next turn
  obs->yaw = 30;
  update();
  EXPECT_EQ(pos(), ePoint3(0, 0, 0));
  EXPECT_EQ(cam->speed, 5.0f);
  EXPECT_EQ(obs->pitch, 89.0f);
  EXPECT_EQ(obs->yaw, 30.0f);
}

TEST_F(PadCamera, SticksAndButtonsMoveBySpeedPerUpdate) {
  struct Case {
    const char* name;
    float lx, ly;
    std::initializer_list<int> buttons;
    ePoint3 moved;  // from the origin, looking along +Y with +Z up
  } cases[] = {
      {"full forward", 0, 1, {}, {0, 5, 0}},
      {"half right past the dead zone", 0.6f, 0, {}, {2.5f, 0, 0}},
      {"back and left", -1, -1, {}, {-5, -5, 0}},
      {"up", 0, 0, {14}, {0, 0, 5}},
      {"down", 0, 0, {12}, {0, 0, -5}},
      {"up and down", 0, 0, {12, 14}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (float dt : {0.25f, 4.0f}) {
      pad().clearInput();
      obs->setPos({0, 0, 0});
      pad().leftStickX = c.lx, pad().leftStickY = c.ly;
      hold(c.buttons);
      update(dt);
      expectNear(pos(), c.moved);
    }
  }
  // Along the observer's own vectors.
  pad().clearInput();
  obs->setPos({0, 0, 0});
  obs->setPitchYaw(0, 90);
  pad().leftStickY = 1;
  update();
  expectNear(pos(), {5, 0, 0});
}

TEST_F(PadCamera, SpeedChangesByATenthPerUpdate) {
  hold({15});
  float want = 5;
  for (int i = 0; i < 10; ++i) update(), want += 0.1f * want;
  EXPECT_FLOAT_EQ(cam->speed, want);
  EXPECT_NEAR(cam->speed, 5 * std::pow(1.1, 10), 1e-4);
  // Both buttons: 1.1 then 0.9, 1 % less per update.
  hold({11});
  const float before = cam->speed;
  update();
  EXPECT_FLOAT_EQ(cam->speed, before * 1.1f * 0.9f);
  EXPECT_NEAR(cam->speed / before, 0.99f, 1e-6f);
}

TEST_F(PadCamera, ButtonsAndTheRightStickTurn) {
  struct Case {
    const char* name;
    std::initializer_list<int> buttons;
    float rx, ry;
    float pitch, yaw;  // after one update from (0, 0)
  } cases[] = {
      {"18 looks down", {18}, 0, 0, 1.25f, 0},   {"21 looks up", {21}, 0, 0, -1.25f, 0},
      {"20 turns right", {20}, 0, 0, 0, 1.25f},  {"19 turns left", {19}, 0, 0, 0, -1.25f},
      {"stick up", {}, 0, 1, -4.5f, 0},          {"stick right", {}, 1, 0, 0, 4.5f},
      {"stick half left", {}, -0.6f, 0, 0, -2.25f},
      {"with the new speed", {15, 18}, 0, 0, 0.25f * 5.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pad().clearInput();
    cam->speed = 5;
    obs->setPitchYaw(0, 0);
    hold(c.buttons);
    pad().rightStickX = c.rx, pad().rightStickY = c.ry;
    update();
    EXPECT_FLOAT_EQ(obs->pitch, c.pitch);
    EXPECT_FLOAT_EQ(obs->yaw, c.yaw);
  }
}

TEST_F(PadCamera, PitchStopsAt89) {
  pad().rightStickY = 1;
  for (int i = 1; i <= 19; ++i) {
    update();
    EXPECT_FLOAT_EQ(obs->pitch, -4.5f * i);
  }
  update();
  EXPECT_EQ(obs->pitch, -89.0f);
  update();
  EXPECT_EQ(obs->pitch, -89.0f);
}

TEST_F(PadCamera, KeepsNoStateOfItsOwn) {
  cam->setTarget(nullptr);
  cam->reset(obs);
  EXPECT_EQ(cam->speed, 5.0f);
  eRef<eXXXPadCamera> made = static_cast<eXXXPadCamera*>(eXXXPadCamera::newObject());
  EXPECT_EQ(made->speed, 5.0f);
  EXPECT_TRUE(made->instanceOf(&eCameraCtrl::_TypeInfo));
}

TEST_F(PadCamera, CopyingIsFatal) {
  eCloner cloner;
  EXPECT_DEATH((consoleToStderr(), cloner.cloneObject(cam)), "no clone in eXXXPadCamera\\.");
  EXPECT_DEATH((consoleToStderr(), new eObserver(*obs, cloner)), "no clone in eXXXPadCamera\\.");
}

}  // namespace
