// The level build's passes over a 20,000-node scene (ms each): the scene's
// validation and the visibility switching build (100 layers, 50 switches and
// one start zone).
// seam: the multi-transform converter over the terrain of bench/terrain.h
// joins these once convertProxiesToPX_OCC is built.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/silence.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeometry.h"
#include "shell/build/createVS.h"
#include "shell/build/validateEverything.h"

namespace {

constexpr int kLayers = 100, kPerLayer = 197, kSwitches = 50;

// 100 layers of 197 transforms each holding a mesh, a start zone and 50 switches.
eRef<eScene> buildScene() {
  eRef<eScene> scene(new eScene);
  for (int l = 0; l < kLayers; ++l) {
    auto* layer = new eGroup;
    layer->setName(("VS-L" + std::to_string(l)).c_str());
    scene->attachChild(layer, -1);
    for (int i = 0; i < kPerLayer / 2; ++i) {
      auto* t = new eTransform;
      t->setPos(ePoint3(float(i), float(l), 0));
      layer->attachChild(t, -1);
      t->attachChild(new eGeometry, -1);
    }
  }
  auto addZone = [&](const std::string& name, float y) {
    auto* z = new eBoxZone(eBox3({0, y, 0}, {10, y + 20, 10}));
    z->setName(name.c_str());
    scene->attachChild(z, -1);
  };
  addZone("ZS:*", -100);
  for (int s = 0; s < kSwitches; ++s)
    addZone("SW:L" + std::to_string(2 * s) + ";-L" + std::to_string(2 * s + 1), float(100 * s));
  return scene;
}

void BM_ValidateEverything(benchmark::State& state) {
  eRef<eScene> scene = buildScene();
  for (auto _ : state) validateEverything(scene.get());
}
BENCHMARK(BM_ValidateEverything)->Unit(benchmark::kMillisecond);

void BM_CreateVS(benchmark::State& state) {
  Silence quiet;
  for (auto _ : state) {
    state.PauseTiming();
    eRef<eScene> scene = buildScene();
    scene->setAsCurrent();
    state.ResumeTiming();
    createVS(scene.get(), "singlePlayer");
    state.PauseTiming();
    scene = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateVS)->Unit(benchmark::kMillisecond);

}  // namespace
