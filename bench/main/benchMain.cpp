// Every benchmark program's entry: the layers joined as the game joins them,
// then Google Benchmark's own run.
#include <benchmark/benchmark.h>

#include "main/links.h"

int main(int argc, char** argv) {
  installLinks();
  if (!checkLinks()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
