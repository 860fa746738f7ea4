#include <gtest/gtest.h>

#include "app/eMPGame.h"
#include "foundation/platform/eInputManager.h"
#include "game/hero/eAccelerometer.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/motion/tests/motionKit.h"

namespace {

// The kit hero with a pad gadget and an accelerometer, the one player; the
// remote and nunchuk rest at (0, 0, 1) g.
struct Accelerometer : testing::Test {
  motionKit::Rig rig{[](heroKit::Gadgets& g) {
    g.declare("pad", &ePadGadget::_TypeInfo);
    g.declare("acc", &eAccelerometer::_TypeInfo);
  }};
  eAccelerometer* acc = rig.hero->gadget<eAccelerometer>();
  ePadData& input = eInputManager::pad[0].current;

  Accelerometer() {
    theGame.setMPMode(false);
    ePadGadget::EnableAllPadGadgets = 1;
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(rig.hero->actor, nullptr);
    rest();
  }
  ~Accelerometer() override { theMPGame.detachAllPlayers(); }

  void rest() {
    input.accX = input.accY = input.nunchukAccX = input.nunchukAccY = 0;
    input.accZ = input.nunchukAccZ = 1;
  }
  // Updates at 60 per second (half a frame each) until one hears something
  // or the count runs out; the updates taken, -1 when nothing was heard.
  int untilHeard(int count, std::string* what = nullptr) {
    for (int i = 1; i <= count; ++i) {
      std::string h = rig.step(0.5f);
      if (!h.empty()) {
        if (what) *what = h;
        return i;
      }
    }
    return -1;
  }
  void jolt(float g) {
    input.accX = g;
    rig.step(0.5f);
    rest();
  }
};

TEST_F(Accelerometer, OneJoltOneShakeTwoFramesLaterThenReloadBlocks) {
  EXPECT_EQ(untilHeard(44), -1) << "the reload timer starts at 0";
  jolt(3.0f);
  std::string what;
  // Pending at the jolt; the delay passes 2 frames after five more half frames.
  EXPECT_EQ(untilHeard(10, &what), 5);
  EXPECT_EQ(what, "wiimoteShake");
  jolt(3.0f);  // within 20 frames of the event
  EXPECT_EQ(untilHeard(30), -1);
  EXPECT_EQ(untilHeard(20), -1) << "a crossing that found the gadget reloading leaves nothing pending";
  jolt(2.5f);  // |(2.5, 0, 1)| is below the remote's threshold
  EXPECT_EQ(untilHeard(10), -1);
  jolt(3.0f);
  EXPECT_EQ(untilHeard(10, &what), 5);
}

TEST_F(Accelerometer, AReloadTimeoutOfAHundredBlocksForGood) {
  acc->timeoutReloadWiimote = 100.0f;
  for (int i = 0; i < 20; ++i) {
    jolt(5.0f);
    EXPECT_EQ(untilHeard(20), -1) << "jolt " << i;
  }
  EXPECT_EQ(acc->wiiShake.reload, 100.0f);
}

TEST_F(Accelerometer, PassesPerUpdateFollowTheRate) {
  const struct {
    float step;
    int passes;
  } cases[] = {{0.5f, 1}, {0.55f, 1}, {1.0f, 2}, {1.1f, 2}, {1.5f, 3}, {2.0f, 4}, {4.0f, 4}};
  for (const auto& c : cases) {
    rig.step(c.step);
    EXPECT_EQ(acc->passes, c.passes) << "step " << c.step;
  }
}

TEST_F(Accelerometer, PowerValues) {
  acc->wiiPower = -8.0f;
  acc->nunchuckPower = 3.0f;
  EXPECT_FLOAT_EQ(acc->getPowerWiimote(), 8.0f);
  EXPECT_FLOAT_EQ(acc->getPowerSum(), (8.0f + 6.0f) / 20.0f);
  acc->useSingleKeyOrOnlyNunchuck = true;
  EXPECT_FLOAT_EQ(acc->getPowerSum(), 6.0f / 10.0f) << "the remote is ignored";
  acc->_localVelocity1 = ePoint3(5, 0, -2);
  EXPECT_FLOAT_EQ(acc->getPowerDog(), 10.0f / 12.5f);
}

TEST_F(Accelerometer, EachGetPowerLineAdvancesTheLinePower) {
  rig.step(1.0f);  // the scene's step is one frame
  acc->_localVelocity1 = ePoint3(1, -4, 0);  // a downward stroke of 4
  acc->_localVelocity2 = ePoint3(0, -3, 5);  // sideways more than down: none
  EXPECT_FLOAT_EQ(acc->getPowerLine(), 0.1f);
  const float second = acc->getPowerLine();
  EXPECT_FLOAT_EQ(second, 0.1f + (0.1f - 0.2f * 0.1f));
  rig.step(1.0f);
  EXPECT_EQ(acc->linePower, second) << "not called, it keeps its value";
}

TEST_F(Accelerometer, KnifeAndSideSwingBlockEachOther) {
  rig.step(1.0f);
  acc->passes = 1;
  rig.heard();
  // A flick: the nunchuk's pitch goes from level to straight up in one frame.
  acc->knifeTimer = 10.0f;
  acc->getPowerKnifeWii(ePoint3(0, 0, 1));
  acc->getPowerKnifeWii(ePoint3(0, 1, 0));
  EXPECT_EQ(rig.heard(), "knifeHit");
  // A side swing right after it is refused while the knife timer reloads.
  acc->_localVelocity2 = ePoint3(40, 0, 0);
  acc->knifeRate = 0.0f;
  acc->computeNunchuckLocVelocities(ePoint3(0, 0, 1));
  EXPECT_GT(acc->sideValue, 2.25f);
  EXPECT_EQ(rig.heard(), "");
  // Once reloaded the swing goes out, and then blocks the knife.
  acc->knifeTimer = 10.0f;
  acc->prevKnifeAngle = 0.0f;
  acc->computeNunchuckLocVelocities(ePoint3(0, 0, 1));
  EXPECT_EQ(rig.heard(), "sideHandMove");
  acc->getPowerKnifeWii(ePoint3(0, 0, 1));
  acc->getPowerKnifeWii(ePoint3(0, 1, 0));
  EXPECT_EQ(rig.heard(), "");
  // A flick while the side value shows a swing is refused even when reloaded.
  acc->knifeTimer = 10.0f;
  acc->getPowerKnifeWii(ePoint3(0, 0, 1));
  acc->getPowerKnifeWii(ePoint3(0, 1, 0));
  EXPECT_EQ(rig.heard(), "");
}

TEST(BoxFilter, RampsUpFromAClearedHistory) {
  eBoxFilter f;
  const float expected[] = {0.3f, 0.5f, 0.65f, 0.8f, 0.9f, 1.0f, 1.0f};
  for (float e : expected) EXPECT_NEAR(f.filter(ePoint3(0, 0, 1)).z, e, 1e-6f);
}

TEST(DrawTrajectory, TheThirtyThirdPointDropsTheFirst) {
  eDrawTrajectory t;
  for (int i = 0; i < 33; ++i) t.addVec(ePoint3(float(i), 0, 0));
  ASSERT_EQ(t.points.length(), 32);
  EXPECT_EQ(t.points[0].x, 1.0f);
  EXPECT_EQ(t.points[31].x, 32.0f);
  t.restart();
  EXPECT_EQ(t.points.length(), 0);
}

}  // namespace
