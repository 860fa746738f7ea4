#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "sdk/os/os.h"
#include "sdk/vi/vi.h"

namespace {

struct OSTest : ::testing::Test {
  void SetUp() override { host::reset(); }
  void TearDown() override { host::reset(); }
};

TEST_F(OSTest, TickConversions) {
  EXPECT_EQ(OS_TIMER_CLOCK, 60'750'000u);
  EXPECT_EQ(OSSecondsToTicks(2ull), 121'500'000u);
  EXPECT_EQ(OSMillisecondsToTicks(1ull), 60'750u);
  EXPECT_EQ(OSMicrosecondsToTicks(100ull), 6'075u);
  const OSTime t = OSSecondsToTicks(3ull) + OSMicrosecondsToTicks(252ull);  // 60.75 ticks a µs: exact for 4 µs steps
  EXPECT_EQ(OSTicksToSeconds(t), 3u);
  EXPECT_EQ(OSTicksToMilliseconds(t), 3'000u);
  EXPECT_EQ(OSTicksToMicroseconds(t), 3'000'252u);
}

TEST_F(OSTest, VirtualRunsReadTheSameTimes) {
  auto run = [] {
    host::reset();
    std::vector<OSTime> seen;
    for (int i = 0; i < 3; ++i) {
      VIWaitForRetrace();
      seen.push_back(OSGetTime());
      OSSleepTicks(OSMicrosecondsToTicks(100ull));
      seen.push_back(OSGetTick());
    }
    return seen;
  };
  std::vector<OSTime> first = run();
  EXPECT_EQ(first, run());
  EXPECT_EQ(first[0], OS_TIMER_CLOCK / 60);
}

TEST_F(OSTest, SleepAdvancesAndPumps) {
  int pumps = 0;
  host::addPumpHook([&] { ++pumps; });
  host::setNow(1000);
  OSSleepTicks(6075);
  EXPECT_EQ(OSGetTime(), 7075u);
  EXPECT_EQ(pumps, 1);
}

TEST_F(OSTest, MaskedInterruptsDelayDelivery) {
  int pumps = 0;
  host::addPumpHook([&] { ++pumps; });
  BOOL level = OSDisableInterrupts();
  EXPECT_TRUE(level);
  OSSleepTicks(10);
  VIWaitForRetrace();
  EXPECT_EQ(pumps, 0) << "delivered inside the masked section";
  EXPECT_FALSE(OSDisableInterrupts()) << "nested disable must report disabled";
  OSRestoreInterrupts(FALSE);
  EXPECT_EQ(pumps, 0);
  EXPECT_FALSE(OSRestoreInterrupts(level));
  EXPECT_EQ(pumps, 1) << "the delayed delivery was lost";
}

int gResets = 0;
int gPowers = 0;

TEST_F(OSTest, ButtonCallbacksRunAtTheNextPump) {
  gResets = gPowers = 0;
  EXPECT_EQ(OSSetResetCallback([] { ++gResets; }), nullptr);
  OSSetPowerCallback([] { ++gPowers; });
  struct Case {
    void (*press)();
    int* calls;
  };
  for (const Case& c : {Case{host::pressReset, &gResets}, Case{host::pressPower, &gPowers}}) {
    c.press();
    EXPECT_EQ(*c.calls, 0) << "ran at the press";
    BOOL level = OSDisableInterrupts();
    host::pump();
    EXPECT_EQ(*c.calls, 0) << "ran with interrupts off";
    OSRestoreInterrupts(level);
    EXPECT_EQ(*c.calls, 1);
    host::pump();
    EXPECT_EQ(*c.calls, 1) << "one press ran twice";
  }
  EXPECT_EQ(gResets + gPowers, 2);
}

TEST_F(OSTest, TerminationSignalsPressPower) {
  gPowers = 0;
  OSSetPowerCallback([] { ++gPowers; });
  for (int sig : {SIGTERM, SIGINT}) {
    std::raise(sig);
    EXPECT_EQ(gPowers, 0);
    OSSleepTicks(1);
    EXPECT_EQ(gPowers, 1);
    gPowers = 0;
  }
}

TEST_F(OSTest, TheThreeEndingsAreToldApart) {
  struct Ended {
    host::ProgramEnd how;
  };
  host::setEndHandler([](host::ProgramEnd how, int) { throw Ended{how}; });
  struct Case {
    void (*end)();
    host::ProgramEnd how;
    const char* marker;
  };
  const Case cases[] = {
      {[] { OSRestart(0); }, host::ProgramEnd::Restart, "OS: restart (code 0)\n"},
      {[] { OSReturnToMenu(); }, host::ProgramEnd::ReturnToMenu, "OS: return to the system menu\n"},
      {[] { OSShutdownSystem(); }, host::ProgramEnd::Shutdown, "OS: power off\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    try {
      c.end();
      ADD_FAILURE() << c.marker << " returned";
    } catch (const Ended& e) {
      EXPECT_EQ(e.how, c.how) << c.marker;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.marker);
  }
}

TEST_F(OSTest, DataCacheFlushesReachTheHooks) {
  std::vector<std::pair<const void*, std::size_t>> seen;
  host::addDCFlushHook([&](const void* p, std::size_t n) { seen.emplace_back(p, n); });
  void* console = reinterpret_cast<void*>(0x80000000u);
  DCFlushRange(console, 0x1800000);
  DCFlushRangeNoSync(&seen, 12);
  DCStoreRange(&seen, 4);
  DCInvalidateRange(console, 0x20000);
  ICInvalidateRange(console, 32);
  PPCSync();
  using Seen = std::pair<const void*, std::size_t>;
  EXPECT_EQ(seen, (std::vector<Seen>{{console, 0x1800000}, {&seen, 12}, {&seen, 4}}));
}

using OSDeathTest = OSTest;

TEST_F(OSDeathTest, EndingsExitAndPanicsFail) {
  EXPECT_EXIT(OSShutdownSystem(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(OSPanic("THPMain", 170, "Can't allocate the memory\n"), ::testing::ExitedWithCode(1),
              "THPMain:170: Can't allocate the memory");
  EXPECT_EXIT(OSPanic("x", 1, "%d %s", 5, "five"), ::testing::ExitedWithCode(1), "x:1: 5 five\n");
}

TEST_F(OSDeathTest, ASecondSignalBeforeThePumpEndsTheProcess) {
  OSSetPowerCallback([] {});
  EXPECT_EXIT((std::raise(SIGINT), std::raise(SIGINT)), ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
