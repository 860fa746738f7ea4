// Shared set-up of the platform tests: a fresh host with its own OS memory,
// fresh remotes (optionally driven by a script the test writes), and the
// platform layer's globals back at their start values.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/egcn_reset.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "foundation/platform/mainLoop.h"
#include "sdk/host/host.h"
#include "sdk/host/input.h"
#include "sdk/kpad/kpad.h"
#include "sdk/os/os.h"

struct PlatformTest : ::testing::Test {
  void SetUp() override {
    host::reset();
    host::input::reset();
    KPADInit();
    egcn_reset::_restartDemand = egcn_reset::NONE;
    homeActive = homeVisible = disableRumble = false;
    homeDisabled = 0;
    _DoLoop = true;
    _prevTicks = 0;
    _PrevBGColor = {0, 0, 0, 0};
    DemoFirstFrame = true;
    FramerateDivider = 1;
    PrevRetraceCount = 0;
    for (ePadDevice& p : eInputManager::pad) p = ePadDevice();
    eInputManager::_activePad = 0;
    eInputManager::create();
  }
  void TearDown() override {
    HBMDelete();
    // A request left standing would end the program at the next disc poll.
    egcn_reset::_restartDemand = egcn_reset::NONE;
    host::reset();
    host::input::reset();
  }

  // Writes an input script named after the test and makes it the input.
  static void useScript(const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string path = ::testing::TempDir() + info->test_suite_name() + "." + info->name() + ".input";
    for (std::size_t i = ::testing::TempDir().size(); i < path.size(); ++i)
      if (path[i] == '/') path[i] = '_';
    std::ofstream(path) << text;
    host::settings().inputScript = path;
  }

  // Moves the clock to the start of frame f (the remotes' frame).
  static void toFrame(std::uint32_t f) { host::setNow(f * host::ticksPerField()); }
  // The input manager's update at frame f.
  static void updateAt(std::uint32_t f) {
    toFrame(f);
    eInputManager::update();
  }

  // The heaps built inside this test's memory go with it: the platform's heap
  // handles of the memory outside come back afterwards.
  struct SavedHeaps {
    OSHeapHandle mem1 = _Mem1Heap, mem2 = _Mem2Heap;
    void *lo = _InitialMem1Start, *hi = _InitialMem1End;
    ~SavedHeaps() { _Mem1Heap = mem1, _Mem2Heap = mem2, _InitialMem1Start = lo, _InitialMem1End = hi; }
  } savedHeaps;
  host::ScopedOSMemory memory;
};

// The least game main's loop can drive: it reads the remotes every tick and
// ends every frame with the swap.
struct PlainLoop : eLoopClient {
  void tick(float) override { eInputManager::update(); }
  void postTick() override { gleFlip(); }
};

// With video and GX set up as main does it.
struct DisplayTest : PlatformTest {
  void SetUp() override {
    PlatformTest::SetUp();
    DEMOInitCW(nullptr);
  }
};
