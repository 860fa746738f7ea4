// The level build's passes (ms each): the scene's validation and the
// visibility switching build over a 20,000-node scene (100 layers, 50
// switches and one start zone), and the multi-transform converter turning
// 5,000 proxies of one object, in 10 groups, into multi-transforms coloured
// by the 50,000-triangle ground of bench/terrain.h under each of them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/silence.h"
#include "bench/terrain.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eFS.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "shell/build/convertProxies.h"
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

constexpr int kProxies = 5000, kProxyGroups = 10;

// The conversion list on a disc of its own: the one object "rock".
struct RockList {
  TempDir tmp;
  RockList() {
    tmp.write("disc/media/objects/px_simple_occ.TXT", "rock\n");
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
};

// 10 groups of 500 resolved "rock.ar" proxies spread over the terrain.
eRef<eGroup> placeRocks(eScene* scene) {
  eRef<eGroup> rocks(new eGroup);
  scene->attachChild(rocks.get(), -1);
  for (int g = 0; g < kProxyGroups; ++g) {
    auto* group = new eGroup;
    rocks->attachChild(group, -1);
    for (int i = g; i < kProxies; i += kProxyGroups) {
      const float x = 1.0f + float((i * 37) % (bench::Terrain::kW - 2)) + 0.37f;
      const float y = 1.0f + float((i * 61) % (bench::Terrain::kH - 2)) + 0.61f;
      auto* p = new eProxy;
      p->setTargetName("rock.ar");
      p->setPos({x, y, bench::Terrain::ground(x, y) + 0.45f});
      p->attachChild(new eGroup, -1);
      p->setFlags(eProxy::kLoaded, true);
      group->attachChild(p, -1);
      p->postLoadLocalSRP();
    }
  }
  return rocks;
}

void BM_ConvertProxiesToPX_OCC(benchmark::State& state) {
  static bench::Terrain terrain;
  RockList list;
  Silence quiet;
  terrain.scene->setAsCurrent();
  for (auto _ : state) {
    state.PauseTiming();
    eRef<eGroup> rocks = placeRocks(terrain.scene.get());
    state.ResumeTiming();
    convertProxiesToPX_OCC(rocks.get());
    state.PauseTiming();
    terrain.scene->detachChild(rocks.get());
    rocks = nullptr;
    state.ResumeTiming();
  }
  state.counters["proxies"] = kProxies;
}
BENCHMARK(BM_ConvertProxiesToPX_OCC)->Unit(benchmark::kMillisecond);

}  // namespace
