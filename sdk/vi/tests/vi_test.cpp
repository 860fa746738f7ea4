#include <gtest/gtest.h>

#include <vector>

#include "sdk/os/os.h"
#include "sdk/vi/vi.h"

namespace {

// Frame buffers are told apart by the width the frame source gives them;
// a black frame shows as 0.
struct VITest : ::testing::Test {
  void SetUp() override {
    host::reset();
    host::setFrameSource([this](const void* xfb) {
      return host::Frame{xfb == &xfb1 ? 1 : 2, 1, pixel};
    });
    host::addFrameSink([this](const host::Frame& f) { shown.push_back(f.rgb ? f.width : 0); });
  }
  void TearDown() override { host::reset(); }
  std::uint8_t pixel[3] = {};
  char xfb1 = 0, xfb2 = 0;
  std::vector<int> shown;
};

TEST_F(VITest, OneRetraceIsOneField) {
  struct Case {
    int tv;
    u32 hz;
  };
  for (Case c : {Case{VI_NTSC, 60}, Case{VI_PAL, 50}, Case{VI_MPAL, 60}, Case{VI_EURGB60, 60}}) {
    host::settings().tvFormat = c.tv;
    int pumps = 0;
    int hook = host::addPumpHook([&] { ++pumps; });
    const OSTime t0 = OSGetTime();
    const u32 n0 = VIGetRetraceCount();
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(OSGetTime() - t0, 2 * OS_TIMER_CLOCK / c.hz) << "tv " << c.tv;
    EXPECT_EQ(VIGetRetraceCount() - n0, 2u);
    EXPECT_EQ(pumps, 2);
    host::removePumpHook(hook);
  }
}

TEST_F(VITest, TheTvFormatIsWhateverTheSettingsSay) {
  host::settings().tvFormat = 7;
  EXPECT_EQ(VIGetTvFormat(), 7u);
}

TEST_F(VITest, BuffersSwitchAtTheRetraceAfterTheFlush) {
  VIInit();
  VIWaitForRetrace();  // black until told otherwise
  VISetNextFrameBuffer(&xfb1);
  VISetBlack(FALSE);
  VIWaitForRetrace();  // not flushed yet
  VIFlush();
  EXPECT_EQ(VIGetCurrentFrameBuffer(), nullptr);
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(VIGetCurrentFrameBuffer(), &xfb1);
  VISetNextFrameBuffer(&xfb2);
  VIWaitForRetrace();
  VIFlush();
  VIWaitForRetrace();
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  EXPECT_EQ(VIGetCurrentFrameBuffer(), &xfb2);
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2, 0}));
}

TEST_F(VITest, FieldsAlternate) {
  u32 first = VIGetNextField();
  VIWaitForRetrace();
  EXPECT_NE(VIGetNextField(), first);
  VIWaitForRetrace();
  EXPECT_EQ(VIGetNextField(), first);
}

}  // namespace
