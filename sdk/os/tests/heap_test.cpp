#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "sdk/os/heapPeak.h"
#include "sdk/os/os.h"

namespace {

constexpr u32 kHeader = 32;
u32 cost(u32 n) { return ((n + 31) & ~31u) + kHeader; }

// Small arenas carved as the engine does: records in MEM1, heap 0 over MEM2,
// heap 1 over the rest of MEM1.
struct HeapTest : ::testing::Test {
  void SetUp() override {
    host::reset();
    host::settings().mem1Size = 256 * 1024;
    host::settings().mem2Size = 512 * 1024;
    host::settings().programSize = 100 * 1024 + 7;
  }
  void carve() {
    OSSetMEM1ArenaLo(OSInitAlloc(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), 2));
    mem2 = OSCreateHeap(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    mem1 = OSCreateHeap(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());
    OSSetMEM1ArenaLo(OSGetMEM1ArenaHi());
    OSSetMEM2ArenaLo(OSGetMEM2ArenaHi());
  }
  host::ScopedOSMemory scope;
  OSHeapHandle mem1 = -1, mem2 = -1;
};

TEST_F(HeapTest, CarvingTheArenas) {
  auto* load = static_cast<std::uint8_t*>(OSGetProgramLoadAddress());
  auto* lo = static_cast<std::uint8_t*>(OSGetMEM1ArenaLo());
  EXPECT_EQ(lo - load, 100 * 1024 + 7);
  EXPECT_EQ(static_cast<std::uint8_t*>(OSGetMEM1ArenaHi()) - load, 256 * 1024);

  auto* past = static_cast<std::uint8_t*>(OSInitAlloc(lo, OSGetMEM1ArenaHi(), 2));
  EXPECT_GT(past, lo) << "no room kept for the heap records";
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(past) % 32, 0u);
  OSSetMEM1ArenaLo(past);

  EXPECT_EQ(__OSCurrHeap, -1);
  EXPECT_EQ(OSCreateHeap(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi()), 0);
  EXPECT_EQ(OSCreateHeap(past, OSGetMEM1ArenaHi()), 1);
  EXPECT_EQ(OSCreateHeap(past, OSGetMEM1ArenaHi()), -1) << "a third heap over two records";
  EXPECT_EQ(OSCheckHeap(0), 512 * 1024);
  EXPECT_EQ(OSCheckHeap(1), static_cast<std::uint8_t*>(OSGetMEM1ArenaHi()) - past);
  EXPECT_EQ(OSSetCurrentHeap(0), -1);
  EXPECT_EQ(__OSCurrHeap, 0);
}

// Every order of freeing keeps the free count exact and merges back to one block.
TEST_F(HeapTest, FreeBytesStayExactInEveryFreeOrder) {
  carve();
  const s32 total = OSCheckHeap(mem2);
  const std::array<u32, 5> sizes = {1, 32, 33, 1000, 4096};
  std::array<int, 5> order;
  std::iota(order.begin(), order.end(), 0);
  do {
    std::array<void*, 5> blocks;
    s32 expected = total;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      blocks[i] = OSAllocFromHeap(mem2, sizes[i]);
      ASSERT_NE(blocks[i], nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % 32, 0u);
      expected -= cost(sizes[i]);
      ASSERT_EQ(OSCheckHeap(mem2), expected);
    }
    for (int i : order) {
      OSFreeToHeap(mem2, blocks[i]);
      expected += cost(sizes[i]);
      ASSERT_EQ(OSCheckHeap(mem2), expected);
    }
  } while (std::next_permutation(order.begin(), order.end()));

  void* whole = OSAllocFromHeap(mem2, total - kHeader);
  EXPECT_NE(whole, nullptr) << "free neighbours were not merged";
  OSFreeToHeap(mem2, whole);
}

// A long mixed run: blocks never overlap (each keeps its fill) and the free
// count always matches what is held.
TEST_F(HeapTest, MixedRunKeepsBlocksApartAndTotalsExact) {
  carve();
  const s32 total = OSCheckHeap(mem2);
  struct Held {
    std::uint8_t* p;
    u32 n;
    std::uint8_t fill;
  };
  std::vector<Held> held;
  s32 expected = total;
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int step = 0; step < 3000; ++step) {
    if (held.empty() || next() % 3 != 0) {
      u32 n = next() % 5000 + 1;
      auto* p = static_cast<std::uint8_t*>(OSAllocFromHeap(mem2, n));
      if (!p) continue;
      auto fill = static_cast<std::uint8_t>(step);
      std::memset(p, fill, n);
      held.push_back({p, n, fill});
      expected -= cost(n);
    } else {
      std::size_t i = next() % held.size();
      Held h = held[i];
      ASSERT_EQ(std::count(h.p, h.p + h.n, h.fill), static_cast<long>(h.n)) << "block overwritten";
      OSFreeToHeap(mem2, h.p);
      held[i] = held.back();
      held.pop_back();
      expected += cost(h.n);
    }
    ASSERT_EQ(OSCheckHeap(mem2), expected) << "step " << step;
  }
  for (const Held& h : held) OSFreeToHeap(mem2, h.p);
  EXPECT_EQ(OSCheckHeap(mem2), total);
}

TEST_F(HeapTest, ExhaustionReturnsNullAndFreeingMakesRoom) {
  carve();
  const u32 room = OSCheckHeap(mem1) - kHeader;
  EXPECT_EQ(OSAllocFromHeap(mem1, room + 1), nullptr);
  void* all = OSAllocFromHeap(mem1, room);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(OSCheckHeap(mem1), 0);
  EXPECT_EQ(OSAllocFromHeap(mem1, 1), nullptr);
  EXPECT_EQ(OSAllocFromHeap(mem1, 0xFFFFFFFFu), nullptr);
  OSFreeToHeap(mem1, all);
  EXPECT_NE(OSAllocFromHeap(mem1, 1), nullptr);
}

TEST_F(HeapTest, AHoleIsReusedFirst) {
  carve();
  void* a = OSAllocFromHeap(mem2, 256);
  void* b = OSAllocFromHeap(mem2, 256);
  ASSERT_NE(b, nullptr);
  OSFreeToHeap(mem2, a);
  EXPECT_EQ(OSAllocFromHeap(mem2, 200), a);
}

// The high-water mark counts blocks with their headers and never goes down.
TEST_F(HeapTest, ThePeakIsTheMostHeldAtOnce) {
  carve();
  EXPECT_EQ(host::heapPeakBytes(mem2), 0u);
  void* a = OSAllocFromHeap(mem2, 100);
  void* b = OSAllocFromHeap(mem2, 1000);
  OSFreeToHeap(mem2, a);
  void* c = OSAllocFromHeap(mem2, 10);
  EXPECT_EQ(host::heapPeakBytes(mem2), cost(100) + cost(1000));
  OSFreeToHeap(mem2, b);
  OSFreeToHeap(mem2, c);
  void* d = OSAllocFromHeap(mem2, 2000);
  EXPECT_EQ(host::heapPeakBytes(mem2), cost(2000));
  OSFreeToHeap(mem2, d);
  EXPECT_EQ(host::heapPeakBytes(mem1), 0u);
}

using HeapDeathTest = HeapTest;

TEST_F(HeapDeathTest, MisuseFailsLoudly) {
  carve();
  void* p = OSAllocFromHeap(mem2, 64);
  int local = 0;
  EXPECT_EXIT(OSAllocFromHeap(__OSCurrHeap, 32), ::testing::ExitedWithCode(1), "invalid heap handle -1");
  EXPECT_EXIT(OSAllocFromHeap(7, 32), ::testing::ExitedWithCode(1), "invalid heap handle 7");
  EXPECT_EXIT(OSFreeToHeap(mem1, p), ::testing::ExitedWithCode(1), "not a block of heap 1");
  EXPECT_EXIT(OSFreeToHeap(mem2, &local), ::testing::ExitedWithCode(1), "not a block of heap 0");
  EXPECT_EXIT(OSFreeToHeap(mem2, static_cast<char*>(p) + 32), ::testing::ExitedWithCode(1), "not a block");
  OSFreeToHeap(mem2, p);
  EXPECT_EXIT(OSFreeToHeap(mem2, p), ::testing::ExitedWithCode(1), "not a block of heap 0") << "double free";
  OSFreeToHeap(mem2, nullptr);
}

#if defined(BRISKO_ASAN)
TEST_F(HeapDeathTest, SanitizerSeesFreedAndOverrunBlocks) {
  carve();
  auto* p = static_cast<volatile char*>(OSAllocFromHeap(mem2, 40));
  p[39] = 1;
  EXPECT_DEATH(p[40] = 1, "use-after-poison");
  EXPECT_DEATH(p[-1] = 1, "use-after-poison");
  OSFreeToHeap(mem2, const_cast<char*>(p));
  EXPECT_DEATH(p[0] = 1, "use-after-poison");
}
#endif

}  // namespace
