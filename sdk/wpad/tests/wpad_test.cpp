#include "sdk/wpad/wpad.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sdk/wpad/tests/remote_fixture.h"

namespace {

using WpadTest = RemoteTest;
using host::input::MotorEvent;

TEST_F(WpadTest, ProbeReportsPresenceAndDeviceType) {
  u32 type = 99;
  EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, u32{WPAD_DEV_CORE});
  EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(type, u32{WPAD_DEV_NOT_FOUND});
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);
  EXPECT_EQ(WPADProbe(-1, &type), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(WPADProbe(4, &type), WPAD_ERR_NO_CONTROLLER);

  host::input::live(0).nunchuk = true;
  host::input::live(0).probe = WPAD_ERR_BUSY;  // injected: still a present remote
  EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_BUSY);
  EXPECT_EQ(type, u32{WPAD_DEV_FREESTYLE});
  KPADStatus s{};
  ASSERT_EQ(KPADRead(0, &s, 1), 1);
  EXPECT_EQ(s.wpad_err, WPAD_ERR_BUSY);
}

TEST_F(WpadTest, ScriptedConnectionFollowsTheFrames) {
  useScript(
      "frame 5 chan 2 connect nunchuk probe -3\n"
      "frame 8 chan 2 disconnect\n"
      "frame 9 chan 2 connect\n"
      "frame 9 chan 0 disconnect\n");
  struct Expect {
    u32 frame;
    s32 chan, result;
    u32 type;
  };
  const Expect table[] = {
      {4, 2, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NOT_FOUND}, {5, 2, WPAD_ERR_TRANSFER, WPAD_DEV_FREESTYLE},
      {7, 2, WPAD_ERR_TRANSFER, WPAD_DEV_FREESTYLE},      {8, 2, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NOT_FOUND},
      {9, 2, WPAD_ERR_TRANSFER, WPAD_DEV_CORE},           {8, 0, WPAD_ERR_NONE, WPAD_DEV_CORE},
      {9, 0, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NOT_FOUND},
  };
  for (const Expect& e : table) {
    toFrame(e.frame);
    u32 type = 0;
    EXPECT_EQ(WPADProbe(e.chan, &type), e.result) << "frame " << e.frame << " chan " << e.chan;
    EXPECT_EQ(type, e.type) << "frame " << e.frame << " chan " << e.chan;
  }
}

TEST_F(WpadTest, DisconnectedRemoteStaysOffUntilWoken) {
  EXPECT_EQ(WPADDisconnect(3), WPAD_ERR_NO_CONTROLLER);

  host::input::RemoteState& remote = host::input::live(2);
  remote.connected = true;
  remote.buttons = WPAD_BUTTON_A;
  WPADControlMotor(2, WPAD_MOTOR_RUMBLE);
  EXPECT_EQ(WPADDisconnect(2), WPAD_ERR_NONE);
  EXPECT_FALSE(host::input::outputs(2).rumble) << "a remote that is off still rumbles";
  nextField();
  EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NO_CONTROLLER);
  KPADStatus s{};
  EXPECT_EQ(KPADRead(2, &s, 1), 0);
  EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NO_CONTROLLER) << "A was held before: no wake";

  remote.buttons |= WPAD_BUTTON_B;  // a new press wakes it
  EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NONE);

  WPADDisconnect(2);
  remote.connected = false;
  EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NO_CONTROLLER);
  remote.connected = true;  // connecting afresh wakes it too
  EXPECT_EQ(WPADProbe(2, nullptr), WPAD_ERR_NONE);
}

TEST_F(WpadTest, MotorStateAndLog) {
  WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
  EXPECT_TRUE(host::input::outputs(0).rumble);
  nextField();
  WPADControlMotor(0, WPAD_MOTOR_STOP);
  WPADControlMotor(1, WPAD_MOTOR_RUMBLE);  // no remote there: nothing happens
  EXPECT_FALSE(host::input::outputs(0).rumble);
  EXPECT_FALSE(host::input::outputs(1).rumble);
  EXPECT_EQ(host::input::motorLog(), (std::vector<MotorEvent>{{0, 0, true}, {1, 0, false}}));

  WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
  host::input::live(0).connected = false;
  EXPECT_FALSE(host::input::outputs(0).rumble) << "the motor outlived its remote";
}

// ---- Speaker -------------------------------------------------------------

std::vector<std::pair<s32, s32>> completions;
bool insideCall = false;
bool reentered = false;

void recordCompletion(s32 chan, s32 result) {
  reentered |= insideCall;
  completions.emplace_back(chan, result);
}

s32 speaker(s32 chan, u32 command) {
  insideCall = true;
  s32 result = WPADControlSpeaker(chan, command, recordCompletion);
  insideCall = false;
  return result;
}

struct SpeakerTest : RemoteTest {
  void SetUp() override {
    RemoteTest::SetUp();
    completions.clear();
    reentered = false;
  }
};

TEST_F(SpeakerTest, StateIsKeptAndTheCallbackComesFromThePump) {
  host::input::live(1).connected = true;
  EXPECT_EQ(speaker(1, WPAD_SPEAKER_ON), WPAD_ERR_NONE);
  EXPECT_TRUE(host::input::outputs(1).speakerOn);
  EXPECT_TRUE(completions.empty()) << "the callback ran inside the call";
  EXPECT_EQ(speaker(1, WPAD_SPEAKER_OFF), WPAD_ERR_NONE);
  EXPECT_FALSE(host::input::outputs(1).speakerOn);

  EXPECT_EQ(speaker(2, WPAD_SPEAKER_OFF), WPAD_ERR_NO_CONTROLLER);
  EXPECT_EQ(speaker(1, 7), WPAD_ERR_INVALID);

  bool was = host::disableInterrupts();
  host::pump();
  EXPECT_TRUE(completions.empty()) << "delivered while interrupts were off";
  host::restoreInterrupts(was);
  EXPECT_EQ(completions, (std::vector<std::pair<s32, s32>>{{1, WPAD_ERR_NONE}, {1, WPAD_ERR_NONE}}));
  host::pump();
  EXPECT_EQ(completions.size(), 2u) << "delivered twice";
  EXPECT_FALSE(reentered);
}

TEST_F(SpeakerTest, CommandsFromInsideThePumpCompleteAtALaterPump) {
  // As the reset and power callbacks do at "interrupt time"; one command is
  // also given from a completion callback.
  int resetPresses = 1;
  host::addPumpHook([&] {
    if (resetPresses-- > 0)
      for (s32 chan = 0; chan < 4; ++chan) speaker(chan, WPAD_SPEAKER_OFF);
  });
  host::pump();
  host::pump();
  ASSERT_EQ(completions, (std::vector<std::pair<s32, s32>>{{0, WPAD_ERR_NONE}}));

  completions.clear();
  WPADControlSpeaker(0, WPAD_SPEAKER_ON, [](s32 chan, s32 result) {
    recordCompletion(chan, result);
    speaker(chan, WPAD_SPEAKER_OFF);
  });
  host::pump();
  EXPECT_EQ(completions.size(), 1u);
  host::pump();
  EXPECT_EQ(completions.size(), 2u);
  EXPECT_FALSE(reentered);

  host::reset();  // drops every pump hook; the next command still completes
  speaker(0, WPAD_SPEAKER_OFF);
  host::pump();
  EXPECT_EQ(completions.size(), 3u);
}

}  // namespace
