// The horse physics' full frame on the 50,000-triangle terrain of
// bench/terrain.h: a scene step of 2 frames (15 per second) cuts the frame
// into 4 sub-steps, each with the body sphere (radius 120) tested at the
// start transform twice (the sub-step and the rotation) and at the end
// transform once, then the base's sweep of the hero shape. The remote is
// held tilted, so the horse circles; one that leaves the terrain is put back
// at its middle. "frames/s" counts horse frames (the time per iteration is
// one scene update and one horse frame); "walls" adds ten walls across the
// terrain (every 20 units along y, 200 high) that the body sphere touches
// in every test.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/wiredHero.h"
#include "game/physics/eHorsePhysics.h"

namespace {

// A horse without a script: its gadgets wired by hand, the remote tilted.
struct Horse : bench::WiredHero<eHorsePhysics> {
  Horse(eScene* scene, const ePoint3& at) : WiredHero(scene, at, ePoint3(300, 300, 450)) {
    physics->maxVelocityXY = 3;
    pad->wiiAcc = ePoint3(0, std::sin(0.4f), std::cos(0.4f));
  }
  void frame() {
    keepOnTerrain(5);
    physics->update(&actor->getPlayer());
  }
};

void BM_HorseFrame(benchmark::State& state) {
  bench::Terrain terrain;
  if (state.range(0)) terrain.addWalls();
  Horse horse(terrain.scene, ePoint3(62.5f, 100.0f, 0.5f));
  float time = 0;
  for (auto _ : state) {
    time += 2;
    terrain.scene->update(2, time);
    horse.frame();
  }
  benchmark::DoNotOptimize(horse.actor->getLocalSRP().position);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["substeps"] = horse.physics->_quantCount;
  state.counters["walls"] = double(state.range(0));
}
BENCHMARK(BM_HorseFrame)->Arg(0)->Arg(1);

}  // namespace
