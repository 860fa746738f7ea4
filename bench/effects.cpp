// The effect gadgets per frame: rain with its splashes (its update: the
// trace, the spawns and the ageing) plus a snow field, drawn together through
// the rasteriser at 640 x 480; and the two meshes rewritten at every draw,
// the electric arc (8, 16 and 32 points a ribbon) and a full trail ribbon
// (20, 40 and 80 records).
#include <benchmark/benchmark.h>

#include "bench/heroOverFloor.h"
#include "engine/render/eDrawContext.h"
#include "foundation/platform/demoInit.h"
#include "fx/effects/eElectricity.h"
#include "fx/effects/eMarks.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "tools/particleEffects.h"

namespace {

// The rain around the hero and a snow field, with the rain's pools in the
// resource cache.
struct Weather : bench::HeroOverFloor {
  eRef<eRain> rain = particleEffects::rain();
  eRef<eSnow> snow = particleEffects::snow();
  eAnimate anim;
  float time = 0.0f;

  Weather()
      : HeroOverFloor(eRain::kSplashArchive, particleEffects::rainSplash()->getIthChild(0), eRain::kDropArchive,
                      particleEffects::rainDrops()) {
    scene->attachChild(rain, -1);
    scene->attachChild(snow, -1);
    rain->begin();
    anim.delta = 1.0f;
    for (int i = 0; i < 60; ++i) step();
  }
  void step() {
    time += 1.0f;
    rain->update(&anim, 1.0f, time, nullptr, false);
  }
};

void BM_RainAndSnowFrame(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eDrawContext dc;
    Weather w;
    for (auto _ : st) {
      w.step();
      dc.time = w.time;
      w.scene->draw(&dc, w.obs);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      GXDrawDone();
    }
    st.counters["splashes"] = w.rain->activeSplashes.length();
    st.counters["streaks"] = w.rain->activeCount;
  }
  host::reset();
}
BENCHMARK(BM_RainAndSnowFrame)->Unit(benchmark::kMillisecond);

void BM_ArcRewrite(benchmark::State& st) {
  const int n = int(st.range(0));
  eRef<eTriMesh> mesh = new eTriMesh;
  eRef<eElectricityModyfier> m = new eElectricityModyfier;
  std::vector<ePoint4> points(size_t(n + 1), ePoint4(0, 0, 0, 1));
  m->setUp(mesh, n, points.data(), 32, 16, ePoint4(-200, 0, 0, 1), ePoint4(200, 0, 300, 1), 4);
  float t = 0.0f;
  for (auto _ : st) {
    m->evalAt(mesh->getGeoSet(), t);
    t += 1.0f;
    benchmark::DoNotOptimize(mesh->getGeoSet()->getPointArray()->data[0]);
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * 8 * n);
}
BENCHMARK(BM_ArcRewrite)->Arg(8)->Arg(16)->Arg(32);

void BM_TrailRewrite(benchmark::State& st) {
  const int records = int(st.range(0));
  eRef<eTriMesh> mesh = new eTriMesh;
  eRef<eMarkModifier> m = new eMarkModifier;
  eRef<eGeoSet> gs = new eGeoSet;
  gs->setVertexCount(8 * records);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors);
  gs->setColorArray(new eGeoArray<eRGBAColor>(8 * records));
  gs->endEdit();
  m->mesh = mesh;
  for (int i = 0; i < records; ++i) {
    const float a = 0.1f * float(i);
    m->segments.add({{200 * std::sin(a), 0, 200 * std::cos(a)}, {}, eSRP(eQuat(0, 0, std::sin(a / 2), std::cos(a / 2)),
                     ePoint3(200 * std::sin(a), 0, 200 * std::cos(a)), 1.0f), float(i)});
  }
  for (auto _ : st) {
    m->evalAt(gs, float(records), 1.0f);
    benchmark::DoNotOptimize(gs->getPointArray()->data[0]);
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * 8 * records);
}
BENCHMARK(BM_TrailRewrite)->Arg(20)->Arg(40)->Arg(80);

}  // namespace
