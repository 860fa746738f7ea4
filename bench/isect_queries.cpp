// Sphere and cylinder queries against one mesh of 50,000 triangles: a
// rolling terrain of 125 x 200 quads, 1 unit apart, walked through its box
// tree. Each query asks from a different point just above the ground, so the
// walk descends to a handful of leaves; first-hit queries stop at the first
// contact, collect-all ones test every triangle near the shape.
// "queries/s" counts iterateColliders calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/scene/eCylinderIsectAction.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eSphereIsectAction.h"
#include "engine/scene/eTriMesh.h"
#include "engine/scene/eTracer.h"
#include "script/runtime/Actor.h"

namespace {

constexpr int kW = 125, kH = 200;  // 2 triangles a quad: 50,000

float ground(float x, float y) { return 0.5f * std::sin(0.3f * x) * std::cos(0.2f * y); }

struct Terrain {
  eRef<eScene> scene = new eScene;
  eRef<Actor> asker = new Actor;
  Terrain() {
    new eALBox(asker, eBox3({-1, -1, -10}, {kW + 1.0f, kH + 1.0f, 10}));
    eTransform* t = new eTransform("terrain", scene);
    new eALBox(t, eBox3({0, 0, -1}, {float(kW), float(kH), 1}));
    eGeoSet* gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
    gs->setVertexCount(kW * kH * 6);
    ePoint3* p = gs->getPointArray()->data;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto v = [](int i, int j) { return ePoint3(float(i), float(j), ground(float(i), float(j))); };
        const ePoint3 a = v(x, y), b = v(x + 1, y), c = v(x + 1, y + 1), d = v(x, y + 1);
        for (const ePoint3& q : {a, b, c, a, c, d}) *p++ = q;
      }
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->attachTo(t, -1);
  }
  // Query centres over the terrain, half a unit above the ground.
  std::vector<ePoint3> points() const {
    std::vector<ePoint3> v;
    for (int i = 0; i < 1024; ++i) {
      const float x = 1.0f + float((i * 37) % (kW - 2)) + 0.37f, y = 1.0f + float((i * 61) % (kH - 2)) + 0.61f;
      v.push_back({x, y, ground(x, y) + 0.45f});
    }
    return v;
  }
};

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

