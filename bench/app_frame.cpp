// The application's tick at 640 x 480: the clear, the players' views, the
// overlays and one substep of 1/30 s. Scenes: the empty level, and the empty
// level with 500 nodes (250 transforms, each holding a box mesh of 5 faces),
// seen by 1 or 4 players. Per tick: ticks per second, the engine's part
// alone (the meshes' display lists emptied: update, tree walk, culling,
// material and transform state) and the rasteriser's (the difference).
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <vector>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/render/ngl.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "foundation/platform/demoInit.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"

namespace {

using namespace roomKit;

struct Game {
  eApplication app;
  eRef<eObserver> cameras[eMPGame::kMaxViewports];
  std::vector<eGeoSet*> geoSets;
  std::vector<eDList*> lists;
  eDList empty{nullptr, 0};

  Game(int transforms, int players) {
    std::cout.setstate(std::ios::failbit);  // the loading banner and the first updates' lines
    app.load("levels/empty.ar", false, 0xFFFFFFFF, true);
    eScene* scene = app.getScene();
    eGroup* env = static_cast<eGroup*>(scene->getIthChild(0));
    const eRef<eMaterial> lit = material(true);
    for (int i = 0; i < transforms; ++i) {
      eTransform* t = new eTransform;
      env->attachChild(t, -1);
      t->setPos({-300.0f + 30.0f * float(i % 20), 200.0f + 40.0f * float(i / 20), -40.0f});
      std::vector<Quad> faces = boxFaces({{0, 0, 0}, {20, 20, 20}});
      faces.erase(faces.begin());
      geoSets.push_back(mesh("box", t, lit, faces, {120, 90, 60, 255})->getGeoSet());
    }
    compileMeshes(scene);
    for (eGeoSet* gs : geoSets) lists.push_back(gs->getDList());
    for (int p = 0; p < players; ++p) {
      cameras[p] = new eObserver;
      cameras[p]->setPos({20.0f * float(p), -200.0f, 60.0f});
      cameras[p]->setPitchYaw(10, 0);
      theMPGame.attachPlayer(nullptr, cameras[p]);
    }
    app.frame(1.0f / 30.0f);  // the first update
    std::cout.clear();
  }
  ~Game() {
    withLists(true);
    theMPGame.detachAllPlayers();
  }
  void withLists(bool on) {
    for (size_t i = 0; i < geoSets.size(); ++i) geoSets[i]->setDList(on ? lists[i] : &empty);
  }
};

void BM_AppTick(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    Game game(static_cast<int>(st.range(0)) / 2, static_cast<int>(st.range(1)));
    using Clock = std::chrono::steady_clock;
    const auto tick = [&](bool lists) {
      game.withLists(lists);
      const auto start = Clock::now();
      game.app.tick(1.0f / 30.0f);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      GXDrawDone();
      return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double whole = 0, engine = 0;
    for (auto _ : st) {
      engine += tick(false);
      const double t = tick(true);
      whole += t;
      st.SetIterationTime(t);
    }
    const double n = double(st.iterations());
    st.counters["ticks_per_s"] = n / whole;
    st.counters["engine_ms"] = 1000 * engine / n;
    st.counters["raster_ms"] = 1000 * (whole - engine) / n;
    st.counters["engine_%"] = 100 * engine / whole;
  }
  host::reset();
}
BENCHMARK(BM_AppTick)
    ->ArgNames({"nodes", "players"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({500, 1})
    ->Args({500, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
