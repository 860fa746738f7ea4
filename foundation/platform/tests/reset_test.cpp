#include <optional>
#include <vector>

#include "foundation/eFS.h"
#include "foundation/platform/tests/platformFixture.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/faults.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/wpad/wpad.h"

namespace {

struct Ended {
  host::ProgramEnd how;
};

struct ResetTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    host::setEndHandler([](host::ProgramEnd how, int) { throw Ended{how}; });
    sink = host::addFrameSink([this](const host::Frame& f) { blackFrames += f.rgb == nullptr; });
    useScript("frame 0 connect\nchan 1 connect\n");
    egcn_reset::instalCallbacks();
  }
  // Swaps one frame; the program end it led to, if any.
  std::optional<host::ProgramEnd> flip() {
    try {
      gleFlip();
    } catch (const Ended& e) {
      return e.how;
    }
    return std::nullopt;
  }
  int sink = 0;
  int blackFrames = 0;
};

// A button press only records its request (remotes silenced); the next frame
// swap acts on it, with the screen blacked out first.
TEST_F(ResetTest, ButtonsRecordRequestsThatTheSwapActsOn) {
  struct Case {
    void (*press)();
    const char* report;
    int demand;
    host::ProgramEnd end;
    const char* farewell;
  } cases[] = {
      {host::pressReset, "Restart request.....\n", egcn_reset::RESTART, host::ProgramEnd::Restart, "Reseting...\n"},
      {host::pressPower, "Power off request.....\n", egcn_reset::POWER_OFF, host::ProgramEnd::Shutdown,
       "Power off going DOWN, Down, down...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    egcn_reset::_restartDemand = egcn_reset::NONE;
    WPADControlSpeaker(0, WPAD_SPEAKER_ON, nullptr);
    eInputManager::setVibration(1, 0, 0, 5);
    eInputManager::update();
    ASSERT_TRUE(host::input::outputs(0).rumble);

    c.press();
    EXPECT_EQ(egcn_reset::_restartDemand, egcn_reset::NONE) << "nothing happens before the interrupt";
    testing::internal::CaptureStdout();
    host::pump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
    EXPECT_EQ(egcn_reset::_restartDemand, c.demand);
    EXPECT_FALSE(host::input::outputs(0).rumble);
    EXPECT_FALSE(host::input::outputs(0).speakerOn);

    blackFrames = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(flip(), c.end);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.farewell), std::string::npos);
    EXPECT_GE(blackFrames, 1) << "the screen goes black before the end";
  }
}

TEST_F(ResetTest, RequestsFromTheMenuAreToldApart) {
  EXPECT_EQ(flip(), std::nullopt) << "no request: the frame just swaps";
  const std::pair<egcn_reset::RestartReqeustType, host::ProgramEnd> cases[] = {
      {egcn_reset::RESTART, host::ProgramEnd::Restart},
      {egcn_reset::RETURN_TO_MENU, host::ProgramEnd::ReturnToMenu},
      {egcn_reset::POWER_OFF, host::ProgramEnd::Shutdown},
  };
  for (auto [demand, end] : cases) {
    egcn_reset::setRestartDemand(demand);
    testing::internal::CaptureStdout();
    EXPECT_EQ(flip(), end);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(egcn_reset::_restartDemand, demand) << "a request is never cleared";
  }
}

// A disc error that never clears keeps the game in the disc-error loop; the
// buttons still end the program from inside it.
TEST_F(ResetTest, AButtonEndsADiscErrorThatRepeats) {
  TempDir disc;
  disc.write("media/level.ar", std::string(100, 'x'));
  host::settings().discDir = disc.path.string();
  host::dvd::refresh();
  // Far more rounds of the loop than the press needs to come through.
  static constexpr int kRepeats = 2000;
  struct Case {
    const char* what;
    void (*fault)();
    void (*press)();
    host::ProgramEnd end;
  } cases[] = {
      {"every read fails", [] { host::faults::failNext("DVDReadAsyncPrio", DVD_RESULT_FATAL_ERROR, kRepeats); },
       host::pressPower, host::ProgramEnd::Shutdown},
      // Last: the drive keeps its script until the test ends.
      {"the cover stays open", [] { host::dvd::script({{DVD_STATE_COVER_OPEN, kRepeats}}); }, host::pressReset,
       host::ProgramEnd::Restart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    egcn_reset::_restartDemand = egcn_reset::NONE;
    c.fault();
    int pumps = 0;
    const int hook = host::addPumpHook([&] {
      if (++pumps == 50) c.press();
    });
    std::optional<host::ProgramEnd> ended;
    const int file = eFS::openFile("level.ar");
    alignas(32) static u8 buffer[128];  // a read left in the drive may still land in it
    testing::internal::CaptureStdout();
    try {
      eFS::readFile(file, buffer, 100);
    } catch (const Ended& e) {
      ended = e.how;
    }
    testing::internal::GetCapturedStdout();
    eFS::closeFile(file);
    host::removePumpHook(hook);
    host::faults::reset();
    EXPECT_EQ(ended, c.end);
    EXPECT_GT(pumps, 50) << "the press came while the loop went round";
  }
}

}  // namespace

