// The hero intersection action on the 50,000-triangle terrain of
// bench/terrain.h with ten walls across it (a wall every 20 units along y,
// 200 high): one frame is 1 or 5 substeps, each a sweep of the default shape
// (offset 15, cones of 25 and 20 around a cylinder of 55, radius 30) at the
// next of 1024 points and its ground, ceiling and wall responses. The time
// per iteration is the time per frame; "sweeps/s" counts substeps,
// "allocs/sweep" the global allocations made while sweeping (0 expected) and
// "bytes" is sizeof(zEzadoVE).
//
// The walking physics' full frame on the same terrain (without the walls):
// pad response, vertical probe, substeps and velocity, one walking hero
// ("frames/s", the time per iteration is the time per frame) and 100 walking
// actors in one scene (the time per iteration is one scene update and the
// 100 physics frames). The stick turns slowly, so the walkers circle; one
// that leaves the terrain is put back at its middle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "bench/wiredHero.h"
#include "game/collision/zEzadoVE.h"
#include "game/physics/eWalkingPhysics.h"

// Every allocation of the program (operator new included) reaches malloc:
// this one counts them and hands them to the C library's.
namespace {
size_t allocations = 0;
}  // namespace

extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
  ++allocations;
  return __libc_malloc(size);
}

namespace {

struct World {
  bench::Terrain terrain;
  World() {
    terrain.addWalls();
    shape = new eHShape;
    shape->beginEdit();
    shape->setOffset(15, 0);
    shape->setRH(0, 30, 25);
    shape->setRH(1, 30, 55);
    shape->setRH(2, 0, 20);
    shape->endEdit();
  }
  eRef<eHShape> shape;
};

World& world() {
  static World w;
  return w;
}

void BM_HeroSweepFrame(benchmark::State& state) {
  const int substeps = int(state.range(0));
  const std::vector<ePoint3> at = world().terrain.points();
  eALBox* box = world().terrain.asker->getALBox();
  static zEzadoVE ia;
  ia.setShape(world().shape, -100, 200);
  ia.setNotifier(world().terrain.asker);
  ia.setWaterDetect(0, 110);
  size_t i = 0;
  float moved = 0;
  size_t edges = 0;
  const size_t before = allocations;
  for (auto _ : state) {
    for (int s = 0; s < substeps; ++s) {
      const ePoint3 p = at[i++ & 1023];
      ia.setPosition(p);
      ia.collectAll = 1;
      ia.beginIsect();
      ia.iterateColliders(box);
      ia.closeIsect(0);
      const float step = -0.5f;
      ia.computeGroundResponse(p, step, -1, 15);
      ia.computeCeilResponse(p);
      moved += ia.computeWallResponse(p, ia.getGroundResponse());
      edges += size_t(ia.getEdgeCount());
    }
  }
  const double sweeps = double(state.iterations()) * substeps;
  benchmark::DoNotOptimize(moved);
  state.counters["sweeps/s"] = benchmark::Counter(sweeps, benchmark::Counter::kIsRate);
  state.counters["allocs/sweep"] = double(allocations - before) / sweeps;
  state.counters["edges/sweep"] = double(edges) / sweeps;
  state.counters["bytes"] = double(sizeof(zEzadoVE));
}
BENCHMARK(BM_HeroSweepFrame)->Arg(1)->Arg(5);

// A walking actor without a script: its gadgets wired by hand.
struct Walker : bench::WiredHero<eWalkingPhysics> {
  Walker(eScene* scene, const ePoint3& at) : WiredHero(scene, at, ePoint3(80, 80, 200)) {
    physics->easeMaxTime = 0;
  }
  void frame(float angle) {
    keepOnTerrain(5);
    pad->leftStick = ePoint3(std::sin(angle), -std::cos(angle), 0);
    pad->leftLength = 1;
    physics->update(&actor->getPlayer());
  }
};

void BM_WalkingPhysicsFrame(benchmark::State& state) {
  bench::Terrain terrain;
  const int count = int(state.range(0));
  std::vector<std::unique_ptr<Walker>> walkers;
  for (int i = 0; i < count; ++i)
    walkers.push_back(std::make_unique<Walker>(
        terrain.scene, ePoint3(10.0f + float((i * 37) % 105), 10.0f + float((i * 61) % 180), 0.5f)));
  float time = 0, angle = 0;
  for (auto _ : state) {
    time += 1;
    angle += 0.02f;
    terrain.scene->update(1, time);
    for (auto& w : walkers) w->frame(angle);
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["actors"] = count;
}
BENCHMARK(BM_WalkingPhysicsFrame)->Arg(1)->Arg(100);

}  // namespace
