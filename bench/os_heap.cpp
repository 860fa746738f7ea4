// OS heap churn: many small blocks allocated and freed in a mixed order, as
// the engine's object allocations do.
#include <benchmark/benchmark.h>

#include <vector>

#include "sdk/os/os.h"

static void BM_HeapChurn(benchmark::State& state) {
  host::ScopedOSMemory scope;
  OSSetMEM1ArenaLo(OSInitAlloc(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), 2));
  OSHeapHandle heap = OSCreateHeap(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
  const int live = static_cast<int>(state.range(0));
  std::vector<void*> blocks(live, nullptr);
  std::uint32_t seed = 1;
  for (auto _ : state) {
    seed = seed * 1664525u + 1013904223u;
    void*& slot = blocks[(seed >> 8) % live];
    OSFreeToHeap(heap, slot);
    slot = OSAllocFromHeap(heap, 16 + (seed >> 20) % 512);
    benchmark::DoNotOptimize(slot);
  }
}
BENCHMARK(BM_HeapChurn)->Arg(1000)->Arg(50000);
