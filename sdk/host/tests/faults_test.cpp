#include "sdk/host/faults.h"

#include <gtest/gtest.h>

#include <vector>

#include "sdk/host/host.h"

namespace {

using host::faults::check;

struct FaultsTest : ::testing::Test {
  void SetUp() override { host::reset(); }
  void TearDown() override { host::reset(); }
};

// The result each of the next `n` calls of `call` sees (0 for none, the count for a short one).
std::vector<int> results(const char* call, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    auto f = check(call);
    out.push_back(!f ? 0 : f->isShort() ? 1000 + f->shortCount : f->result);
  }
  return out;
}

TEST_F(FaultsTest, SchedulesCountFromNowPerCall) {
  check("NANDWrite");  // calls before a rule do not shift it
  host::faults::failNext("NANDWrite", -4, 2);
  host::faults::failAt("NANDOpen", 3, -12);
  host::faults::shortAt("NANDWrite", 4, 32);
  EXPECT_EQ(results("NANDWrite", 5), (std::vector<int>{-4, -4, 0, 1032, 0}));
  EXPECT_EQ(results("NANDOpen", 4), (std::vector<int>{0, 0, -12, 0}));
  EXPECT_EQ(results("NANDRead", 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(host::faults::calls("NANDWrite"), 6) << "every call counts, with or without a rule";
  EXPECT_EQ(host::faults::calls("NANDRead"), 2);
  EXPECT_EQ(host::faults::calls("NANDClose"), 0);
}

TEST_F(FaultsTest, ResetClearsTheTable) {
  host::faults::failNext("DVDReadAsyncPrio", -1, 3);
  host::faults::shortNext("NANDRead", 0);
  host::reset();
  EXPECT_EQ(results("DVDReadAsyncPrio", 1), (std::vector<int>{0}));
  host::faults::failNext("DVDOpen", -1);
  host::faults::reset();
  EXPECT_EQ(results("DVDOpen", 1), (std::vector<int>{0}));
  EXPECT_EQ(host::faults::calls("DVDOpen"), 1);
  host::reset();
  EXPECT_EQ(host::faults::calls("DVDOpen"), 0);
}

}  // namespace
