// The character physics' queries on the 50,000-triangle terrain of
// bench/terrain.h: the hero's vertical probe (from 2500 below to 600 above a
// point, split 70 above it, as the movement history runs it) and the sphere
// response (a sphere of radius 0.5 just touching the ground: sweep, then the
// push-out). Each query asks from the next of 1024 points over the terrain.
// "queries/s" counts whole queries.
#include <benchmark/benchmark.h>

#include "bench/terrain.h"
#include "game/collision/checkers.h"
#include "game/collision/eSphereResponseIA.h"

namespace {

bench::Terrain& terrain() {
  static bench::Terrain t;
  return t;
}

void BM_HeroVerticalTrace(benchmark::State& state) {
  const std::vector<ePoint3> at = terrain().points();
  eALBox* box = terrain().asker->getALBox();
  size_t i = 0, grounds = 0;
  for (auto _ : state) {
    eHeroVerticalTrace t;
    t.setPtFromToRef(at[i++ & 1023], -2500, 600, 70);
    t.iterateColliders(box);
    grounds += t.isGround();
  }
  benchmark::DoNotOptimize(grounds);
  state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeroVerticalTrace);

void BM_SphereResponse(benchmark::State& state) {
  const std::vector<ePoint3> at = terrain().points();
  eALBox* box = terrain().asker->getALBox();
  static eSphereResponseIA ia;
  size_t i = 0;
  float pushed = 0;
  for (auto _ : state) {
    ia.initialize(0.5f, at[i++ & 1023]);
    ia.iterateColliders(box);
    ia.computeResponse();
    pushed += ia.getResponse().z;
  }
  benchmark::DoNotOptimize(pushed);
  state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["items"] = double(ia.getItemCount());
}
BENCHMARK(BM_SphereResponse);

}  // namespace
