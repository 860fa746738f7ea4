// The raster threads' governor on a simulated clock: each frame costs what a
// model of the machine says for the thread count drawing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "sdk/gx/gxGovernor.h"

namespace {

using Cost = std::function<u64(int threads, int frame)>;

// Draws frames, returns the count that drew each.
std::vector<int> drive(gx::Governor& g, int setting, int frames, const Cost& cost, u64& now) {
  std::vector<int> drew;
  for (int f = 0; f < frames; ++f) {
    const int n = g.threads(setting);
    drew.push_back(n);
    now += cost(n, f);
    g.frame(setting, now);
  }
  return drew;
}

// Frames in [from, to) drawn at n threads.
int framesAt(const std::vector<int>& drew, int n, size_t from = 0, size_t to = SIZE_MAX) {
  int k = 0;
  for (size_t i = from; i < std::min(to, drew.size()); ++i) k += drew[i] == n;
  return k;
}

TEST(GxGovernor, KeepsTheCountThatDrawsFastest) {
  const u64 ms = 1'000'000;
  struct Case {
    const char* machine;
    Cost cost;
    int settles;
  } cases[] = {
      {"scales with threads", [&](int n, int) { return 8 * ms / n; }, 8},
      {"no gain from threads", [&](int, int) { return 8 * ms; }, 8},
      {"busy: more threads are slower", [&](int n, int) { return ms * n; }, 1},
      {"two threads best", [&](int n, int) { return ms * (n == 1 ? 6 : n == 2 ? 4 : n == 4 ? 5 : 8); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    gx::Governor g;
    u64 now = 0;
    const std::vector<int> drew = drive(g, 8, 4000, c.cost, now);
    // Past the search, nearly every frame draws at the best count; trials are rare.
    EXPECT_GE(framesAt(drew, c.settles, 2000), 1900);
    for (int n : drew) EXPECT_TRUE(n == 1 || n == 2 || n == 4 || n == 8) << n;
  }
}

TEST(GxGovernor, OneThreadSettingNeverTries) {
  gx::Governor g;
  u64 now = 0;
  EXPECT_EQ(framesAt(drive(g, 1, 500, [](int, int) { return u64(1000); }, now), 1), 500);
}

TEST(GxGovernor, TrialsGrowRareUntilFramesSlowDown) {
  const u64 ms = 1'000'000;
  gx::Governor g;
  u64 now = 0;
  // Threads help until frame 3000, when the machine gets busy and one thread
  // draws fastest: the next window tries at once and the count comes down.
  const std::vector<int> drew = drive(g, 8, 3200, [&](int n, int f) { return f < 3000 ? 8 * ms / n : 4 * ms * n; }, now);
  // At most two trial windows (8 frames and the untimed first) in 1000 settled frames.
  EXPECT_GE(framesAt(drew, 8, 2000, 3000), 1000 - 2 * 9);
  EXPECT_EQ(drew.back(), 1);
  EXPECT_LT(framesAt(drew, 8, 3000), 80);  // a few windows, not a long period
}

// A busy machine whose load comes and goes: one thread draws fastest, and
// its frames slow down by half every other window. That is the load, not a
// sign that more threads would help: trials stay rare.
TEST(GxGovernor, AtOneThreadAComingAndGoingLoadStartsNoTrials) {
  const u64 ms = 1'000'000;
  gx::Governor g;
  u64 now = 0;
  const std::vector<int> drew =
      drive(g, 8, 4000, [&](int n, int f) { return (f / 9 % 2 ? 6 : 4) * ms * n; }, now);
  // Settled, a trial window (8 frames and the untimed first) every 64 windows.
  EXPECT_EQ(drew.back(), 1);
  EXPECT_GE(framesAt(drew, 1, 1000), 3000 - 8 * 9);
}

// Threads that wait for one another (a busy machine preempting the thread the
// others need) start the next trial at once, with one thread, instead of
// after the settled period; a trial that loses keeps the count, and the waits
// do not start another until frames slow down.
TEST(GxGovernor, WaitsBetweenThreadsStartATrialWithFewer) {
  const u64 ms = 1'000'000;
  struct Case {
    const char* machine;
    u64 (*cost)(int threads);  // ms per frame once the threads wait
    int settles;
  } cases[] = {
      {"one thread draws fastest", [](int n) { return u64(n == 8 ? 7 : n == 4 ? 6 : n == 2 ? 6 : 5); }, 1},
      {"fewer threads draw no faster", [](int n) { return u64(n == 8 ? 7 : n == 4 ? 7 : 8); }, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    gx::Governor g;
    u64 now = 0;
    // Settled at eight, the fastest: with no waits, trials grow rare (64
    // windows apart). Frames grow too little with the waits to start one.
    for (int f = 0; f < 6000; ++f) {
      now += 48 * ms / u64(g.threads(8)) + 1;
      g.frame(8, now);
    }
    ASSERT_EQ(g.threads(8), 8);
    // From here the threads wait for one another half the time they work.
    std::vector<int> drew;
    for (int f = 0; f < 200; ++f) {
      const int n = g.threads(8);
      drew.push_back(n);
      const u64 frame = c.cost(n) * ms;
      now += frame;
      g.frame(8, now, frame * u64(n) / 2, frame * u64(n));
    }
    // The first trial comes within two windows, not 64.
    const auto firstTrial = std::find_if(drew.begin(), drew.end(), [](int n) { return n != 8; }) - drew.begin();
    ASSERT_LE(firstTrial, 2 * 8 + 1);
    EXPECT_EQ(drew[std::size_t(firstTrial)], 1);
    EXPECT_EQ(drew.back(), c.settles);
    // A losing trial is not repeated window after window: at most three trial
    // windows (eight frames and the untimed first) as the period grows again.
    EXPECT_GE(std::count(drew.begin(), drew.end(), c.settles), 200 - 3 * 9 - (c.settles == 8 ? 0 : 2 * 9));
  }
}

TEST(GxGovernor, ANewSettingRestarts) {
  gx::Governor g;
  u64 now = 0;
  drive(g, 8, 1000, [](int n, int) { return u64(1000) * n; }, now);
  EXPECT_EQ(g.threads(8), 1);
  EXPECT_EQ(g.threads(4), 4);
  EXPECT_EQ(g.setting(), 4);
}

}  // namespace
