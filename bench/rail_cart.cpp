// The rail-cart race's rail graph: building a track of 200 knots with 20 side
// tracks (snapping is quadratic in knots, splitting in segments), and a
// second of a cart's moves at 30 updates a second on it (each move cut into
// steps of at most 250 units, the tangent measured after each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eRailGraph.h"

namespace {

// A main line of 200 knots 100 apart along a gentle wave, and 20 side tracks
// leaving every tenth knot to alternate sides.
void track(railKit::Rails& r) {
  std::vector<ePoint3> main;
  for (int k = 0; k < 200; ++k) main.push_back({100.0f * float(k), 300.0f * std::sin(float(k) * 0.05f), 0});
  r.add(main);
  for (int s = 0; s < 20; ++s) {
    const ePoint3 at = main[size_t(5 + 10 * s)];
    const float side = s % 2 ? 1.0f : -1.0f;
    r.add({at, at + ePoint3(400, 600 * side, 0), at + ePoint3(800, 1200 * side, 0)});
  }
}

void BM_RailGraphBuild(benchmark::State& st) {
  railKit::Rails r;
  track(r);
  std::cout.setstate(std::ios::badbit);  // the split lines
  for (auto _ : st) {
    eRailGraph g;
    g.build(r.node, "spline_wagonik");
    benchmark::DoNotOptimize(g.segs.length());
  }
  std::cout.clear();
}

void BM_RailGraphSecondOfMoves(benchmark::State& st) {
  railKit::Rails r;
  track(r);
  eRailGraph g;
  std::cout.setstate(std::ios::badbit);
  g.build(r.node, "spline_wagonik");
  std::cout.clear();
  g.tangentDist = 180;
  int way = -1;
  for (auto _ : st) {
    g.setInitialState();
    for (int frame = 0; frame < 30; ++frame) g.update(40.0f, way);
    way = way == 1 ? -1 : way + 1;
    benchmark::DoNotOptimize(g.getPoint());
  }
  st.counters["moves/s"] = benchmark::Counter(30.0 * double(st.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RailGraphBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RailGraphSecondOfMoves)->Unit(benchmark::kMicrosecond);
