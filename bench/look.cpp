// The level look: 200 instances of one 2,000-triangle model drawn at 640 x
// 480 through the instance manager (the frame's pose and the draw; bytes an
// instance adds beside the model's own), and the water modifier's per-draw
// rewrite of a 5,000-vertex mesh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/render/ngl.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/platform/demoInit.h"
#include "fx/eMeshInstanceMgr.h"
#include "fx/effects/eWaterTexGen.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/os/os.h"

namespace {

using Clock = std::chrono::steady_clock;

// build/actors/rock.ar on a disc in tmp: one mesh of 1,000 quads (2,000 triangles).
void writeRock(const TempDir& tmp) {
  eCurrentSceneKeeper keep;
  eRef<eScene> model = new eScene;
  std::vector<ePoint3> corners;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 40; ++x) {
      const ePoint3 a(float(x), 0, float(y)), b(float(x + 1), 0, float(y)), c(float(x + 1), 0, float(y + 1)),
          d(float(x), 0, float(y + 1));
      corners.insert(corners.end(), {a, b, c, a, c, d});
    }
  eRef<eMaterial> m = new eMaterial;
  model->attachChild(storedMesh("rock", corners, {120, 110, 100, 255}, m), -1);
  const std::vector<u8> bytes = sceneArchiveBytes(model);
  tmp.write("disc/media/build/actors/rock.ar", std::string(bytes.begin(), bytes.end()));
}

void BM_InstancedModels(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    TempDir tmp;
    writeRock(tmp);
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    eDrawContext dc;
    eRef<eScene> scene = new eScene;
    eRef<eObserver> obs = new eObserver;
    obs->setPos({0, -900, 300});
    obs->setPitchYaw(15, 0);
    const int count = static_cast<int>(st.range(0));
    for (int i = 0; i < count; ++i) {
      eTransform* t = new eTransform(eString("rock"), scene);
      t->setPos({-700 + 70 * float(i % 20), 60 * float(i / 20), 0});
      theMeshInstanceMgr.attach(t, "rock");
    }
    scene->update(1, 1);
    theMeshInstanceMgr.compileMgr();
    double pose = 0, draw = 0;
    for (auto _ : st) {
      GXSetCopyClear({20, 30, 40, 255}, 0xFFFFFF);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      const auto start = Clock::now();
      theMeshInstanceMgr.preFrame(&dc);
      const auto posed = Clock::now();
      scene->draw(&dc, obs);
      GXDrawDone();
      const auto done = Clock::now();
      pose += std::chrono::duration<double>(posed - start).count();
      draw += std::chrono::duration<double>(done - posed).count();
      st.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    const double n = double(st.iterations());
    const eMeshInstanceInfo& info = theMeshInstanceMgr.getInfo(0);
    st.counters["model_bytes"] = double(info.meshes[0]->getGeoSet()->computeSize());
    st.counters["instance_bytes"] = double(sizeof(eTriMesh));
    st.counters["triangles"] = double(info.meshes[0]->getGeoSet()->computeNumTris());
    st.counters["pose_ms"] = 1000 * pose / n;
    st.counters["draw_ms"] = 1000 * draw / n;
    theMeshInstanceMgr.purge();
    scene->discard();
    theFactory.purge();
  }
  host::reset();
}
BENCHMARK(BM_InstancedModels)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_WaterRewrite(benchmark::State& st) {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  eRef<eMaterial> water = roomKit::material(false);
  water->physicProp().surfaceType = ePhysicProp::KILL_WATER;
  // 50 × 25 quads of four vertices: 5,000 vertices.
  std::vector<roomKit::Quad> quads;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 50; ++x) quads.push_back({{100 * float(x), 100 * float(y), 0}, {100, 0, 0}, {0, 100, 0}});
  eTriMesh* mesh = roomKit::mesh("pool", scene, water, quads, {0, 80, 160, 255});
  attachWaterModifiers(mesh);
  auto* modifier = static_cast<eWaterTexGen*>(mesh->getModifier());
  float t = 0;
  for (auto _ : st) {
    modifier->evalAt(mesh->getGeoSet(), t);
    t += 1.0f;
    benchmark::DoNotOptimize(mesh->getGeoSet()->getPointArray()->data[0]);
  }
  st.counters["vertices"] = mesh->getGeoSet()->getNumVerts();
}
BENCHMARK(BM_WaterRewrite)->Unit(benchmark::kMicrosecond);

}  // namespace
