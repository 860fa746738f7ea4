#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/platform/eSystem.h"
#include "foundation/platform/tests/platformFixture.h"
#include "foundation/tests/deathTest.h"

namespace {

constexpr u32 kMB = 1048576;

struct HeapsTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    host::settings().mem1Size = 2 * kMB;
    host::settings().mem2Size = 4 * kMB;
    host::settings().programSize = 256 * 1024 + 5;
  }
  static bool inMem1(void* p) {
    auto* b = static_cast<std::uint8_t*>(OSGetProgramLoadAddress());
    auto* q = static_cast<std::uint8_t*>(p);
    return q >= b && q < b + 2 * kMB;
  }
};

TEST_F(HeapsTest, BuiltOnFirstAllocationMem2FirstWithTheReport) {
  void* mem1End = OSGetMEM1ArenaHi();
  testing::internal::CaptureStdout();
  void* p = __sys_alloc(100);
  const std::string report = testing::internal::GetCapturedStdout();

  EXPECT_EQ(_Mem2Heap, 0) << "MEM2 is carved first";
  EXPECT_EQ(_Mem1Heap, 1);
  EXPECT_EQ(__OSCurrHeap, _Mem2Heap);
  EXPECT_EQ(_InitialMem1End, mem1End);
  EXPECT_EQ(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi()) << "both arenas are used up";
  EXPECT_EQ(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
  EXPECT_EQ(gcn_malloc_ElfSizeInBytes, 256u * 1024 + 5);
  EXPECT_EQ(gcn_malloc_InitialArena1SizeInBytes, 2 * kMB - (256 * 1024 + 5));
  EXPECT_EQ(gcn_malloc_InitialArena2SizeInBytes, 4 * kMB);
  EXPECT_EQ(gcn_malloc_InitialMem2CheckHeapInBytes, 4 * kMB);
  EXPECT_LT(gcn_malloc_InitialMem1CheckHeapInBytes, 2 * kMB - 256 * 1024);
  EXPECT_EQ(report, "gcn_malloc: initializing default heaps: MEM1: 1.7 MB, MEM2: 4.0 MB\n");

  EXPECT_FALSE(inMem1(p)) << "general allocations come from MEM2";
  __sys_free(p);
  EXPECT_EQ(static_cast<u32>(OSCheckHeap(_Mem2Heap)), gcn_malloc_InitialMem2CheckHeapInBytes);
}

// Each allocator prefers its own heap, falls back to the other when it is
// full, and frees go back by address whichever call made them.
TEST_F(HeapsTest, PreferredHeapThenTheOtherFreedByAddress) {
  InitDefaultHeap();
  void* m1 = OSMem1Alloc(64);
  EXPECT_TRUE(inMem1(m1));
  void* bigMem2 = __sys_alloc(4 * kMB - 64);
  ASSERT_NE(bigMem2, nullptr);
  EXPECT_FALSE(inMem1(bigMem2));
  void* spilled = __sys_alloc(1024);
  EXPECT_TRUE(inMem1(spilled)) << "MEM2 is full: MEM1 serves";
  void* bigMem1 = OSMem1Alloc(OSCheckHeap(_Mem1Heap) - 32);
  ASSERT_NE(bigMem1, nullptr);
  EXPECT_EQ(__sys_alloc(1024), nullptr) << "both full";
  EXPECT_EQ(OSMem1Alloc(1024), nullptr);

  __sys_free(spilled);   // a MEM2 call's block, in MEM1
  OSMem1Free(bigMem2);   // a MEM1 call's name, MEM2 block
  __sys_free(bigMem1);
  OSMem1Free(m1);
  EXPECT_EQ(static_cast<u32>(OSCheckHeap(_Mem1Heap)), gcn_malloc_InitialMem1CheckHeapInBytes);
  EXPECT_EQ(static_cast<u32>(OSCheckHeap(_Mem2Heap)), gcn_malloc_InitialMem2CheckHeapInBytes);

  void* pad = padMemAllocFunc(200);
  EXPECT_FALSE(inMem1(pad)) << "the remote library takes the current heap, MEM2";
  EXPECT_EQ(padMemFreeFunc(pad), 1);
  EXPECT_EQ(static_cast<u32>(OSCheckHeap(_Mem2Heap)), gcn_malloc_InitialMem2CheckHeapInBytes);
}

// The MEM2 figure of the report, in MB.
float mem2UsedOf(const std::string& report) {
  const size_t at = report.find("mem2:");
  float pct = 0, used = 0;
  EXPECT_EQ(std::sscanf(report.c_str() + at, "mem2:%f%% (%f", &pct, &used), 2) << report;
  return used;
}

std::string memInfo(const char* label) {
  testing::internal::CaptureStdout();
  eSystem::printMemInfo(label);
  return testing::internal::GetCapturedStdout();
}

// MEM1 and the program size as the heaps hold them; MEM2 counts its heap's
// blocks and the program's general allocations, which MEM2 serves.
TEST_F(HeapsTest, MemoryReport) {
  InitDefaultHeap();
  const std::string before = memInfo("level");
  EXPECT_EQ(before.rfind("MEMINFO:                          level: a:", 0), 0u) << before;
  EXPECT_NE(before.find("| mem1: 0.0% ( 0.00 of  1.75 MB), mem2:"), std::string::npos) << before;
  EXPECT_NE(before.find(" of  4.00 MB) | e:  0.25 MB\n"), std::string::npos) << before;

  void* p = __sys_alloc(kMB - 32);  // with its header, one MB of the MEM2 heap
  std::vector<char> general(2 * kMB, 1);
  const std::string after = memInfo("level");
  EXPECT_NEAR(mem2UsedOf(after) - mem2UsedOf(before), 3.0f, 0.05f) << before << after;
  __sys_free(p);
}

TEST_F(HeapsTest, ZeroBytesIsFatal) {
  EXPECT_EXIT((consoleToStderr(), __sys_alloc(0)), testing::ExitedWithCode(1), "allocating zero bytes");
  EXPECT_EXIT((consoleToStderr(), OSMem1Alloc(0)), testing::ExitedWithCode(1), "allocating zero bytes");
}

}  // namespace
