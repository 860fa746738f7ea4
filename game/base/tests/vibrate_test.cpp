#include <gtest/gtest.h>

#include "foundation/eMsg.h"
#include "foundation/platform/eInputManager.h"
#include "game/base/eVibrate.h"

namespace {

struct Vibrate : testing::Test {
  eVibrate v;
  void TearDown() override { eVibrate::_isVibrationEnabled = true; }
  void send(const char* name, float value) {
    eRefMsg msg(name, new eFloat(value));
    EXPECT_EQ(v.vhandler(&msg), 1);
  }
  void send(const char* name) {
    eMsg msg(name);
    EXPECT_EQ(v.vhandler(&msg), 1);
  }
};

TEST_F(Vibrate, StrengthIsClampedAndReachesThePlayersRemote) {
  struct Case {
    float value;
    int strength;
    bool on;
  };
  for (const Case& c : {Case{2.0f, 255, true}, {-1.0f, 0, false}, {0.5f, 127, true}, {0.003f, 0, false}}) {
    send("beginVibrateL", c.value);
    EXPECT_EQ(v.lastRequest, c.strength) << c.value;
    EXPECT_EQ(eInputManager::getPad(1)->vibrationWanted != 0, c.on) << "remote 1, not the unapplied record 0";
  }
  EXPECT_EQ(eVibrate::padRecord(), 1);
}

TEST_F(Vibrate, TimedSidesAndTheSharedMotor) {
  send("setLeftTime", 3.0f);
  send("beginVibrateL", 1.0f);
  v.tick(2.0f);
  EXPECT_TRUE(v.leftOn);
  v.tick(1.0f);
  EXPECT_FALSE(v.leftOn);
  EXPECT_EQ(v.lastRequest, 0);

  send("setLeftTime", 0.0f);
  send("beginVibrateL", 1.0f);
  send("beginVibrateR");
  v.tick(100.0f);
  EXPECT_TRUE(v.leftOn) << "time 0 lasts until ended";
  EXPECT_FALSE(v.rightOn);
  EXPECT_EQ(v.lastRequest, 0) << "the right side's end stops the motor for both";
}

TEST_F(Vibrate, PatternStepsAndLoop) {
  struct Step {
    float at;
    int strength;
  };
  // 255 x 0.7, 0.5, 0.3, 0.1 truncated; looped, 25 is step 0 again.
  const Step steps[] = {{0, 178}, {4, 178}, {5, 127}, {10, 127}, {12, 76}, {18, 76}, {20, 25}, {25, 178}, {31, 127}};
  v.packIsLooped = true;
  send("beginPack", 0.0f);
  for (const Step& s : steps) {
    v.packTime = s.at;
    v.tick(0.0f);
    EXPECT_EQ(v.lastRequest, s.strength) << s.at;
  }
  v.packIsLooped = false;
  v.packTime = 40.0f;
  v.lastRequest = -1;
  v.tick(1.0f);
  EXPECT_EQ(v.lastRequest, -1) << "past the last step nothing new is asked";
  send("endPack");
  EXPECT_EQ(v.lastRequest, 0);
  EXPECT_FALSE(v.packPlaying);
}

TEST_F(Vibrate, NoVibrationOption) {
  eRefMsg option("parseOption", new eString2("-novbr"));
  EXPECT_EQ(eVibrate::handler(nullptr, &option), 1);
  EXPECT_FALSE(eVibrate::_isVibrationEnabled);
  send("beginVibrateL", 1.0f);
  EXPECT_FALSE(v.leftOn);
  EXPECT_EQ(v.lastRequest, -1);
}

}  // namespace
