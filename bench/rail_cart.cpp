// The rail-cart race's rail graph: building a track of 200 knots with 20 side
// tracks (snapping is quadratic in knots, splitting in segments), and a
// second of a cart's moves at 30 updates a second on it (each move cut into
// steps of at most 250 units, the tangent measured after each); and a cart's
// whole frame at 15 updates a second (4 substeps: the ground probe, the body
// sphere, the hole probes under the wheels, the rotation) on the
// 50,000-triangle terrain of bench/terrain.h, along a rail around it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "bench/wiredHero.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"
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

// A cart without a script, scaled to the terrain (a body sphere of 3), on a
// closed rail just above the terrain, pushed forward by the remote.
struct Cart : bench::WiredHero<eRailwayTrackPhysics> {
  explicit Cart(eScene* scene) : WiredHero(scene, ePoint3(20, 20, 1), ePoint3(6, 6, 6)) {
    auto* node = new eBezierSplineNode;
    node->setName("spline_wagonik");
    node->splines.add(railKit::straightSpline({{20, 20, 1}, {105, 20, 1}, {105, 180, 1}, {20, 180, 1}, {20, 20, 1}}));
    scene->attachChild(node, -1);
    physics->wheelOffsetX = 1, physics->wheelOffsetY = 2, physics->wheelRadius = 1, physics->bodySphereRadius = 3;
    physics->minVelToRoll = 0.2f;
    physics->maxVelocityXY = 1;
    std::cout.setstate(std::ios::badbit);
    physics->_railGraph.build(node, "spline_wagonik");
    std::cout.clear();
    physics->_railGraph.tangentDist = 2;
    physics->_railGraph.setInitialState();
    physics->respawnOnSpline();
    pad->wiiAcc = ePoint3(0.7f, 0.1f, 0.7f);
  }
  void frame() {
    if (!physics->isRailing()) physics->respawnOnSpline();
    physics->update(&actor->getPlayer());
  }
};

void BM_RailCartFrame(benchmark::State& state) {
  bench::Terrain terrain;
  terrain.scene->setAsCurrent();
  Cart cart(terrain.scene);
  float time = 0;
  for (auto _ : state) {
    time += 2;
    terrain.scene->update(2, time);
    cart.frame();
  }
  benchmark::DoNotOptimize(cart.actor->getLocalSRP().position);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["substeps"] = cart.physics->_numQuants;
}

}  // namespace

BENCHMARK(BM_RailCartFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RailGraphBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RailGraphSecondOfMoves)->Unit(benchmark::kMicrosecond);
