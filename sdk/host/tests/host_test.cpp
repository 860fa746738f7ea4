#include "sdk/host/host.h"

#include <gtest/gtest.h>

namespace {

struct HostTest : ::testing::Test {
  void SetUp() override { host::reset(); }
  void TearDown() override { host::reset(); }
};

TEST_F(HostTest, PumpDeliversOnlyWhileInterruptsAreEnabled) {
  int calls = 0;
  host::addPumpHook([&] { ++calls; });
  host::pump();
  EXPECT_EQ(calls, 1);
  bool was = host::disableInterrupts();
  host::pump();
  EXPECT_EQ(calls, 1) << "delivered while interrupts were off";
  host::restoreInterrupts(was);
  EXPECT_EQ(calls, 2) << "the pending delivery was lost";
}

TEST_F(HostTest, VirtualClockMovesOnlyWhenAdvanced) {
  EXPECT_EQ(host::now(), 0u);
  host::advance(host::ticksPerField());
  EXPECT_EQ(host::now(), host::kTicksPerSecond / 60);
  host::settings().tvFormat = 1;  // PAL
  EXPECT_EQ(host::ticksPerField(), host::kTicksPerSecond / 50);
}

TEST_F(HostTest, HostOptions) {
  EXPECT_TRUE(host::parseArg("--disc=/tmp/d"));
  EXPECT_TRUE(host::parseArg("--tv=7"));
  EXPECT_TRUE(host::parseArg("--window"));
  EXPECT_TRUE(host::parseArg("--wav=out.wav"));
  EXPECT_TRUE(host::parseArg("--raster-threads=0"));
  EXPECT_FALSE(host::parseArg("-cp=media/"));
  EXPECT_EQ(host::settings().discDir, "/tmp/d");
  EXPECT_EQ(host::settings().tvFormat, 7);
  EXPECT_FALSE(host::settings().headless);
  EXPECT_EQ(host::settings().wavPath, "out.wav");
  EXPECT_EQ(host::settings().rasterThreads, 1) << "at least one thread draws";
}

}  // namespace
