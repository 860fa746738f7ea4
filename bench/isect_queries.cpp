// Sphere and cylinder queries against one mesh of 50,000 triangles: a
// rolling terrain of 125 x 200 quads, 1 unit apart, walked through its box
// tree. Each query asks from a different point just above the ground, so the
// walk descends to a handful of leaves; first-hit queries stop at the first
// contact, collect-all ones test every triangle near the shape.
// "queries/s" counts iterateColliders calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/terrain.h"
#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/collision/eTracer.h"

namespace {

using bench::Terrain;

template <class Query, class Place>
void run(benchmark::State& state, Query& q, Place&& place) {
  static Terrain terrain;
  const std::vector<ePoint3> at = terrain.points();
  q.collectAll = static_cast<int>(state.range(0));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    place(q, at[i++ & 1023]);
    hits += q.iterateColliders(terrain.asker->getALBox());
  }
  benchmark::DoNotOptimize(hits);
  state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SphereQuery(benchmark::State& state) {
  eSphereIsectAction q;
  q.radius = 0.5f;
  run(state, q, [](eSphereIsectAction& s, const ePoint3& p) { s.centre = p; });
}
BENCHMARK(BM_SphereQuery)->Arg(0)->Arg(1)->ArgName("collectAll");

void BM_CylinderQuery(benchmark::State& state) {
  eCylinderIsectAction q;
  q.radius = 0.4f;
  q.height = 1.8f;
  run(state, q, [](eCylinderIsectAction& c, const ePoint3& p) { c.position = p + ePoint3(0, 0, 0.4f); });
}
BENCHMARK(BM_CylinderQuery)->Arg(0)->Arg(1)->ArgName("collectAll");

void BM_ClosestDistance(benchmark::State& state) {
  eClosestDistanceTracer q(0);
  run(state, q, [](eClosestDistanceTracer& t, const ePoint3& p) {
    t.start = p + ePoint3(0, 0, 2);
    t.end = p - ePoint3(0, 0, 2);
    t.closest = 16.0f;
  });
}
BENCHMARK(BM_ClosestDistance)->Arg(1)->ArgName("collectAll");

}  // namespace

