// Cost of one pump with a handful of hooks: the pump runs at every retrace.
#include <benchmark/benchmark.h>

#include "sdk/host/host.h"

static void BM_PumpEightHooks(benchmark::State& st) {
  host::reset();
  int counter = 0;
  for (int i = 0; i < 8; ++i) host::addPumpHook([&] { ++counter; });
  for (auto _ : st) {
    host::pump();
    benchmark::DoNotOptimize(counter);
  }
  host::reset();
}
BENCHMARK(BM_PumpEightHooks);
