#include "sdk/kpad/kpad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sdk/wpad/tests/remote_fixture.h"

namespace {

using KpadTest = RemoteTest;

constexpr u32 A = WPAD_BUTTON_A, B = WPAD_BUTTON_B, C = WPAD_BUTTON_C, Z = WPAD_BUTTON_Z,
              HOME = WPAD_BUTTON_HOME;

// One read as text: "-" when no sample came, else every field.
std::string readAsText(s32 chan) {
  KPADStatus buf[16];
  s32 n = KPADRead(chan, buf, 16);
  if (n == 0) return "-";
  const KPADStatus& s = buf[0];
  const KPADEXStatusFreestyle& fs = s.ex_status.fs;
  char text[320];
  std::snprintf(text, sizeof text,
                "n%d hold%04x trig%04x rel%04x acc(%g %g %g) pos(%g %g) dpd%d dev%d err%d "
                "stick(%g %g) nacc(%g %g %g)",
                n, s.hold, s.trig, s.release, s.acc.x, s.acc.y, s.acc.z, s.pos.x, s.pos.y,
                s.dpd_valid_fg, s.dev_type, s.wpad_err, fs.stick.x, fs.stick.y, fs.acc.x, fs.acc.y,
                fs.acc.z);
  return text;
}

KPADStatus readOne(s32 chan) {
  KPADStatus s{};
  EXPECT_EQ(KPADRead(chan, &s, 1), 1);
  return s;
}

const char* kTwoPlayers =
    "# two players\n"
    "frame 0 connect nunchuk naccel 0 0 -1\n"
    "frame 10 press A  stick 0 1  pointer 0.25 -0.5  accel 0.5 -1 0\n"
    "frame +2 release a        # frame 12\n"
    "chan 1 connect press HOME # frame 12, the second remote\n"
    "frame 20 chan 0 buttons b+z pointer off chan 1 disconnect\n";

std::vector<std::string> play(int frames) {
  std::vector<std::string> out;
  for (int f = 0; f < frames; ++f, RemoteTest::nextField())
    for (s32 chan = 0; chan < 2; ++chan) out.push_back(readAsText(chan));
  return out;
}

TEST_F(KpadTest, ScriptPlaysTheSameFramesEveryRun) {
  std::string path = useScript(kTwoPlayers);
  std::vector<std::string> first = play(24);

  host::reset();
  host::input::reset();
  KPADInit();
  host::settings().inputScript = path;
  EXPECT_EQ(play(24), first);

  auto at = [&](int frame, int chan) { return first[frame * 2 + chan]; };
  EXPECT_EQ(at(9, 0), "n1 hold0000 trig0000 rel0000 acc(0 -1 0) pos(0 0) dpd0 dev1 err0 stick(0 0) nacc(0 0 -1)");
  EXPECT_EQ(at(10, 0), "n1 hold0800 trig0800 rel0000 acc(0.5 -1 0) pos(0.25 -0.5) dpd2 dev1 err0 stick(0 1) nacc(0 0 -1)");
  EXPECT_EQ(at(11, 0), "n1 hold0800 trig0000 rel0000 acc(0.5 -1 0) pos(0.25 -0.5) dpd2 dev1 err0 stick(0 1) nacc(0 0 -1)");
  EXPECT_EQ(at(12, 0), "n1 hold0000 trig0000 rel0800 acc(0.5 -1 0) pos(0.25 -0.5) dpd2 dev1 err0 stick(0 1) nacc(0 0 -1)");
  EXPECT_EQ(at(20, 0), "n1 hold2400 trig2400 rel0000 acc(0.5 -1 0) pos(0.25 -0.5) dpd0 dev1 err0 stick(0 1) nacc(0 0 -1)");
  EXPECT_EQ(at(11, 1), "-");
  EXPECT_EQ(at(12, 1), "n1 hold8000 trig8000 rel0000 acc(0 -1 0) pos(0 0) dpd0 dev0 err0 stick(0 0) nacc(0 0 0)");
  EXPECT_EQ(at(19, 1), "n1 hold8000 trig0000 rel0000 acc(0 -1 0) pos(0 0) dpd0 dev0 err0 stick(0 0) nacc(0 0 0)");
  EXPECT_EQ(at(20, 1), "-");
}

TEST_F(KpadTest, TriggerAndReleaseAreEdgesBetweenSamples) {
  struct Step {
    u32 held;
    bool connected;
    u32 trig, release;
  };
  const Step steps[] = {
      {A, true, A, 0},          {A | B, true, B, 0}, {B, true, 0, A},
      {B, true, 0, 0},          {0, true, 0, B},     {A, false, 0, 0},
      {A, true, A, 0},  // back after a gap: what is held counts as new
  };
  host::input::RemoteState& remote = host::input::live(0);
  for (const Step& step : steps) {
    remote.buttons = step.held;
    remote.connected = step.connected;
    KPADStatus s{};
    s32 n = KPADRead(0, &s, 1);
    ASSERT_EQ(n, step.connected ? 1 : 0);
    if (!n) continue;
    EXPECT_EQ(s.hold, step.held);
    EXPECT_EQ(s.trig, step.trig) << "hold " << step.held;
    EXPECT_EQ(s.release, step.release) << "hold " << step.held;
  }
  // A second read in the same field still yields a sample, without edges.
  KPADStatus again = readOne(0);
  EXPECT_EQ(again.hold, A);
  EXPECT_EQ(again.trig, 0u);
}

TEST_F(KpadTest, NunchukStickAccelerationAndButtons) {
  host::input::RemoteState& remote = host::input::live(0);
  remote.nunchuk = true;
  remote.buttons = A | C | Z;
  remote.stick = {-0.5f, 1};
  remote.nunchukAccel = {0.25f, -1, 0.5f};
  KPADStatus s = readOne(0);
  EXPECT_EQ(s.dev_type, WPAD_DEV_FREESTYLE);
  EXPECT_EQ(s.hold, A | C | Z);
  EXPECT_EQ(s.ex_status.fs.stick.x, -0.5f);
  EXPECT_EQ(s.ex_status.fs.stick.y, 1.0f);
  EXPECT_EQ(s.ex_status.fs.acc.z, 0.5f);

  remote.nunchuk = false;  // unplugged with C and Z still down in the source
  s = readOne(0);
  EXPECT_EQ(s.dev_type, WPAD_DEV_CORE);
  EXPECT_EQ(s.hold, A);
  EXPECT_EQ(s.release, C | Z);
  EXPECT_EQ(s.ex_status.fs.stick.x, 0.0f);
  EXPECT_EQ(s.ex_status.fs.acc.y, 0.0f);
}

TEST_F(KpadTest, PointerIsReportedOnlyWhileValidAndEnabled) {
  host::input::RemoteState& remote = host::input::live(0);
  remote.pointerValid = true;
  remote.pointer = {-1.5f, 0.75f};  // off the side: reported as is
  KPADStatus s = readOne(0);
  EXPECT_EQ(s.dpd_valid_fg, 2);
  EXPECT_EQ(s.pos.x, -1.5f);
  EXPECT_EQ(s.pos.y, 0.75f);

  KPADDisableDPD(0);
  EXPECT_EQ(readOne(0).dpd_valid_fg, 0);
  KPADEnableDPD(0);
  KPADSetPosParam(0, 0.03f, 0.45f);  // positions stay exactly as given
  s = readOne(0);
  EXPECT_EQ(s.dpd_valid_fg, 2);
  EXPECT_EQ(s.pos.x, -1.5f);
}

TEST_F(KpadTest, ReadRefusesBadArguments) {
  KPADStatus s{};
  EXPECT_EQ(KPADRead(0, &s, 0), 0);
  EXPECT_EQ(KPADRead(0, nullptr, 16), 0);
  EXPECT_EQ(KPADRead(-1, &s, 1), 0);
  EXPECT_EQ(KPADRead(4, &s, 1), 0);
  EXPECT_EQ(KPADRead(1, &s, 1), 0) << "channel 1 is empty at start";
}

struct BadLine {
  const char* line;
  const char* problem;
};

class MalformedLineTest : public RemoteTest, public ::testing::WithParamInterface<BadLine> {};

// Line 2 is bad; it must change nothing, and line 3 must still play.
TEST_P(MalformedLineTest, IsReportedWithFileAndLineAndSkipped) {
  std::string path = useScript(std::string("frame 3 connect\n") + GetParam().line + "\nframe 5 press a\n");
  ::testing::internal::CaptureStderr();
  toFrame(5);
  KPADStatus s = readOne(0);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, path + ":2: " + GetParam().problem + "; line skipped\n");
  EXPECT_EQ(s.hold, A) << "the bad line left a trace, or the next line was lost";
  EXPECT_EQ(s.acc.y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Kpad, MalformedLineTest,
    ::testing::Values(
        BadLine{"frame 4 press b jump", "unknown word 'jump'"},
        BadLine{"frame 4 press b+q", "unknown button 'q'"},
        BadLine{"frame 4 press b+", "a button list may not end in '+'"},
        BadLine{"frame 4 press", "a button list needs names joined by '+', or 'none'"},
        BadLine{"frame 4 press b stick 0 -1.5", "'stick' needs two numbers from -1 to 1"},
        BadLine{"frame 4 press b pointer 0.5", "'pointer' needs two numbers or 'off'"},
        BadLine{"frame 4 press b accel 0 nan 1", "'accel' needs three numbers"},
        BadLine{"frame 4 accel 0 2 1 chan 4", "'chan' needs a channel from 0 to 3"},
        BadLine{"frame 4 press b probe -1",
                "'probe' needs 0 or an error code from -2 to -128 (use 'disconnect' for -1)"},
        BadLine{"frame four press b", "'frame' needs a frame number or +count"},
        BadLine{"frame 1 press b", "frame 1 comes before frame 3"},
        BadLine{"frame +4294967295 press b", "frame number too large"}));

TEST_F(KpadTest, MissingScriptLeavesTheRemotesAtRest) {
  host::settings().inputScript = ::testing::TempDir() + "no-such-input-script";
  ::testing::internal::CaptureStderr();
  KPADStatus s = readOne(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            host::settings().inputScript + ": cannot open the input script; the remotes stay at rest\n");
  EXPECT_EQ(s.hold, 0u);
  EXPECT_EQ(s.acc.y, -1.0f);
}

}  // namespace
