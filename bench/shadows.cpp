// The shadow pass at 640 x 480: 1, 10 and 50 box casters of about 200 and
// 1,500 triangles each over a floor, lit from one side. Per frame: the CPU's
// silhouette extrusion and GX submission (the pass's draw calls) beside the
// rasteriser finishing the frame. Then the edge table of a 1,600-triangle
// skinned mesh, and one full-screen sprite rectangle.
//
// Volumes of 1,500 triangles exceed the console's volume size, which the
// caster refuses; here they are set up directly to measure the cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/render/ngl.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "foundation/platform/demoInit.h"
#include "fx/effects/eFSSprite.h"
#include "fx/shadows/eShadowVolume.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"

namespace {

using namespace roomKit;
using Clock = std::chrono::steady_clock;

// A box whose faces are cut into k x k quads: 12 k^2 triangles.
std::vector<Quad> cutBox(const eBox3& b, int k) {
  std::vector<Quad> out;
  for (const Quad& face : boxFaces(b))
    for (const Quad& q : grid(face, k)) out.push_back(q);
  return out;
}

// Sets the light's eye-space position before the volumes draw.
struct LightProbe : eNode {
  LightProbe() : eNode("light", nullptr) {
    setFlags(kNoVFC, true);
    setDrawPassMask(kDrawPass1);
  }
  void innerDraw(eDrawContext* dc) override { theViewLightPos = dc->matrixStack.getView().xform43({-3000, 0, 4000}); }
};

struct Pass {
  eRef<eScene> scene = new eScene;
  eRef<eObserver> obs = new eObserver;
  std::vector<eShadowVolume*> volumes;

  Pass(int casters, int cuts) {
    mesh("floor", scene, material(false), grid({{-1000, 0, 0}, {2000, 0, 0}, {0, 2000, 0}}, 8), {200, 180, 160, 255});
    scene->attachChild(new LightProbe, -1);
    eRef<eMaterial> additive = new eMaterial(static_cast<eTexture*>(nullptr));
    additive->setTranspMode(eMaterial::TM_ADDITIVE);
    scene->attachChild(new eShadowCtrl(true, additive), -1);
    eGroup* group = new eGroup("volumes", scene);
    scene->attachChild(new eShadowCtrl(false), -1);
    for (int i = 0; i < casters; ++i) {
      const float x = -700 + 140 * float(i % 10), y = 300 + 160 * float(i / 10);
      const eBox3 box{{x, y, 40}, {x + 60, y + 60, 100}};
      mesh("box", scene, material(false), boxFaces(box), {60, 90, 200, 255});
      eTriMesh* source = mesh("source", scene, material(false), cutBox(box, cuts), {0, 0, 0, 255});
      source->setFlags(eNode::kVisible, false);
      // Built directly: the larger meshes are beyond the caster's size check.
      auto* v = static_cast<eShadowVolume*>(eShadowVolume::_TypeInfo.newObject());
      v->sourceMesh = source;
      v->geoSet = source->getGeoSet();
      v->volumeData = buildVolumeData(v->geoSet, nullptr, "source");
      group->attachChild(v, -1);
      volumes.push_back(v);
    }
    compileMeshes(scene);
    obs->setPos({0, -200, 400});
    obs->setPitchYaw(35, 0);
  }
};

void BM_ShadowPass(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eDrawContext dc;
    Pass pass(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    double cpu = 0, raster = 0;
    for (auto _ : st) {
      GXSetCopyClear({20, 30, 40, 127}, 0xFFFFFF);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      GXSetAlphaUpdate(GX_FALSE);
      const auto start = Clock::now();
      pass.scene->draw(&dc, pass.obs);
      const auto submitted = Clock::now();
      GXDrawDone();
      const auto done = Clock::now();
      cpu += std::chrono::duration<double>(submitted - start).count();
      raster += std::chrono::duration<double>(done - submitted).count();
      st.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    const double n = double(st.iterations());
    st.counters["tris_per_caster"] = pass.volumes.front()->geoSet->computeNumTris();
    st.counters["cpu_ms"] = 1000 * cpu / n;
    st.counters["raster_ms"] = 1000 * raster / n;
    st.counters["cpu_us_per_caster"] = 1e6 * cpu / n / double(st.range(0));
  }
  host::reset();
}
// {casters, cuts}: cuts 4 gives 192 triangles a box, 11 gives 1,452.
BENCHMARK(BM_ShadowPass)
    ->ArgsProduct({{1, 10, 50}, {4, 11}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A skinned 20 x 40 grid of 1,600 triangles, every vertex doubled (as an
// exporter splits them by texture coordinates), welded and paired.
void BM_BuildVolumeData(benchmark::State& st) {
  constexpr int kW = 21, kH = 41;
  std::vector<ePoint3> points;
  std::vector<ePhyVertex> skin;
  std::vector<u16> idx;
  for (int copy = 0; copy < 2; ++copy)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        points.push_back(ePoint3(10.0f * float(x), 10.0f * float(y), 0));
        skin.push_back({{u8(y / 10), 0, 0}, 1, {1.0f, 0, 0}});
      }
  for (int y = 0; y + 1 < kH; ++y)
    for (int x = 0; x + 1 < kW; ++x) {
      const int base = ((x + y) % 2) * kW * kH;  // alternate cells use the copies
      const u16 a = u16(base + y * kW + x), b = u16(a + 1), c = u16(a + kW + 1), d = u16(a + kW);
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  int sink = 0;
  for (auto _ : st) {
    st.PauseTiming();
    eRef<eGeoSet> gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints);
    gs->setVertexCount(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) gs->getPointArray()->data[i] = points[i];
    auto* source = new e3fXArray(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) source->data[i] = points[i];
    gs->setSkinSrcPointArray(source);
    auto* phy = new eGeoArray<ePhyVertex>(int(skin.size()));
    for (size_t i = 0; i < skin.size(); ++i) phy->data[i] = skin[i];
    gs->setPhyVertexArray(phy);
    auto* indices = new eGeoArray<u16>(int(idx.size()));
    for (size_t i = 0; i < idx.size(); ++i) indices->data[i] = idx[i];
    gs->setIndexArray(indices);
    eRef<ePhyTriMesh> mod = new ePhyTriMesh;
    st.ResumeTiming();
    std::unique_ptr<eBVTri[]> tris(buildVolumeData(gs, mod, "grid"));
    st.PauseTiming();
    sink += tris[0].na[0];
    tris.reset();
    st.ResumeTiming();
  }
  benchmark::DoNotOptimize(sink);
  st.counters["triangles"] = double(idx.size() / 3);
}
BENCHMARK(BM_BuildVolumeData)->Unit(benchmark::kMillisecond);

void BM_FullScreenRect(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eDrawContext dc;
    eRef<eFSSprite> sprite(static_cast<eFSSprite*>(eFSSprite::_TypeInfo.newObject()));
    for (auto _ : st) {
      sprite->drawFullscreenRect(&dc, 0.5f);
      GXDrawDone();
    }
  }
  host::reset();
}
BENCHMARK(BM_FullScreenRect)->Unit(benchmark::kMicrosecond);

}  // namespace
