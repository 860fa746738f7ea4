// Drawing a level-like scene at 640 x 480: 2,000 meshes of 10 triangles in
// 8 rooms joined by doorways (portals), most of them batched in world space,
// 4 lights and fog, seen down the row of rooms. Per frame: the whole frame,
// the engine's part alone (tree walk, culling, portal walk, batch sort,
// material and transform state; the meshes' display lists emptied) and the
// rasteriser's (the difference), with the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/render/eWSGroup.h"
#include "engine/render/ngl.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "foundation/platform/demoInit.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"

namespace {

using namespace roomKit;

constexpr int kRooms = 8;
constexpr int kMeshesPerRoom = 250;  // 249 crates of 5 faces and one wall of 5 quads
constexpr float kDepth = 400;        // of a room along y

struct Level {
  eRef<eScene> scene = new eScene;
  eRef<eObserver> obs = new eObserver;
  std::vector<eGeoSet*> geoSets;
  std::vector<eDList*> lists;
  eDList empty{nullptr, 0};

  Level() {
    eEnvironment* env = new eEnvironment("global_env");
    scene->attachChild(env, -1);
    scene->globalAmbient[0] = scene->globalAmbient[1] = scene->globalAmbient[2] = 0.1f;
    eDirectionalLight* sun = new eDirectionalLight("sun", scene);
    sun->direction = {0.3f, -0.2f, 1};
    eAmbientLight* sky = new eAmbientLight;
    scene->attachChild(sky, -1);
    env->lights.add(sun);
    env->lights.add(sky);
    for (int i = 0; i < 2; ++i) {
      eOmniLight* lamp = new eOmniLight;
      scene->attachChild(lamp, -1);
      lamp->position = {0, kDepth * (0.5f + float(i)), 80};
      lamp->attenuation[2] = 0.00005f;
      env->lights.add(lamp);
    }
    eFogEnv* fog = new eFogEnv;
    fog->color = {0.5f, 0.55f, 0.6f};
    fog->start = 300, fog->end = 2500;
    env->setFog(fog);

    const eRef<eMaterial> lit = material(true), glass = material(false, eMaterial::TM_BLEND);
    eRef<eMaterial> plain[4];
    for (int t = 0; t < 4; ++t) {
      eBitmap* b = new eBitmap(16, 16, eBitmap::RGBA8);
      std::memset(b->pixels, 60 * t + 60, b->getImageSize());
      plain[t] = material(false, eMaterial::TM_OPAQUE, new eTexture(b));
    }
    for (int r = 0; r < kRooms; ++r) {
      eGroup* room = new eGroup("room", env);
      room->setVisMask(1u << r);
      const float y0 = kDepth * float(r);
      for (int i = 0; i < kMeshesPerRoom - 1; ++i) {
        const float x = -360 + 30 * float(i % 25), y = y0 + 20 + 36 * float(i / 25);
        eMaterial* m = i % 10 == 0 ? lit.get() : i % 10 == 1 ? glass.get() : plain[i % 4].get();
        std::vector<Quad> faces = boxFaces({{x, y, -60}, {x + 20, y + 20, -40}});
        faces.erase(faces.begin());  // the bottom
        mesh("crate", room, m, faces, {u8(40 + i % 200), 90, 120, 160});
      }
      const float y1 = y0 + kDepth;
      mesh("wall", room, plain[0],
           {{{-400, y1, -60}, {340, 0, 0}, {0, 0, 200}},
            {{60, y1, -60}, {340, 0, 0}, {0, 0, 200}},
            {{-60, y1, 60}, {120, 0, 0}, {0, 0, 80}},
            {{-400, y0, -61}, {800, 0, 0}, {0, kDepth, 0}},
            {{-400, y0, 140}, {0, kDepth, 0}, {800, 0, 0}}},
           {150, 150, 140, 255});
      eVisSet& set = *new (scene->visSets) eVisSet;
      ePlaneSet slab;
      slab.planes.add(ePlane({0, 1, 0}, -y0));
      slab.planes.add(ePlane({0, -1, 0}, y1));
      set.localizer.sets.add(slab);
      if (r > 0) set.portals.add(u8(r - 1));
      if (r + 1 < kRooms) {
        set.portals.add(u8(r));
        ePortal door;
        door.side0 = s8(r), door.side1 = s8(r + 1);
        door.corners[0] = {-60, y1, -60}, door.corners[1] = {60, y1, -60};
        door.corners[2] = {60, y1, 60}, door.corners[3] = {-60, y1, 60};
        scene->portals.add(door);
      }
    }
    std::cout.setstate(std::ios::failbit);  // the batching's console lines
    createWSGroups(scene);
    std::cout.clear();
    compileMeshes(scene);
    eWSGroup::postBegin();
    obs->setPos({0, 40, 10});
    obs->setPitchYaw(5, 0);

    struct Collect : eTraverseAction {
      std::vector<eGeoSet*>* out;
      int action(eNode* n) override {
        if (n->instanceOf(&eTriMesh::_TypeInfo)) out->push_back(static_cast<eTriMesh*>(n)->getGeoSet());
        return kContinue;
      }
    } collect;
    collect.out = &geoSets;
    scene->traverse(collect);
    for (eGeoSet* gs : geoSets) lists.push_back(gs->getDList());
  }
  ~Level() { withLists(true); }

  // The meshes' display lists, or none (the engine's part alone).
  void withLists(bool on) {
    for (size_t i = 0; i < geoSets.size(); ++i) geoSets[i]->setDList(on ? lists[i] : &empty);
  }
};

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void BM_LevelFrame(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eDrawContext dc;
    Level level;
    using Clock = std::chrono::steady_clock;
    const auto frame = [&](bool lists) {
      level.withLists(lists);
      const auto start = Clock::now();
      level.scene->draw(&dc, level.obs);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      GXDrawDone();
      return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double whole = 0, engine = 0;
    for (auto _ : st) {
      engine += frame(false);
      const double t = frame(true);
      whole += t;
      st.SetIterationTime(t);
    }
    const double n = double(st.iterations());
    st.counters["fps"] = n / whole;
    st.counters["engine_ms"] = 1000 * engine / n;
    st.counters["raster_ms"] = 1000 * (whole - engine) / n;
    st.counters["engine_%"] = 100 * engine / whole;
    st.counters["batched_tris"] = dc.numTriangles;
    st.counters["other_meshes"] = dc.numVisibleObjects;
    st.counters["visible_sets"] = __builtin_popcount(theVisMask);
    st.counters["peak_MB"] = peakMegabytes();
  }
  host::reset();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
