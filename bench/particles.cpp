// The particle engine: sets of 64, 512 and 2,048 live particles (a point
// emitter whose rate × lifetime fills the set) simulated per update (the
// emitter's update, the ageing pass and the four controllers), and drawn:
// the GX stream alone (every quad behind the camera, so the rasteriser
// rejects it at once) and through the rasteriser at 640 x 480. Each reports
// particles per second and the bytes of the set (particles and arrays).
#include <benchmark/benchmark.h>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eRnd.h"
#include "foundation/platform/demoInit.h"
#include "fx/particleRegistration.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "tools/particleEffects.h"

namespace {

constexpr float kLifetime = 60.0f;

// A carrier 400 ahead of the camera holding a smoke emitter whose set keeps
// n particles alive.
struct Effect {
  eRef<eScene> scene = new eScene;
  eRef<eObserver> obs = new eObserver;
  eTransform* carrier = new eTransform("carrier", scene);
  ePointEmiter* emitter = particleEffects::smoke();
  eParticleSet* set = static_cast<eParticleSet*>(emitter->getIthChild(0));
  float time = 0.0f;

  explicit Effect(int n, float y = 400.0f) {
    particleRegistration();
    eRnd::randomSeed = 18;
    carrier->setPos({0, y, 0});
    carrier->attachChild1(emitter);
    const eSRP identity(eCtorIDENTITY);
    carrier->update(nullptr, 1, 0, &identity, false);
    set->lifetime = kLifetime;
    set->lifetimeVariation = 0;
    set->maxCount = n;
    set->rate = float(n) / kLifetime;
    set->posCtrl->compile(kLifetime);
    set->colorCtrl->compile(kLifetime);
    set->setTotalCount(n);
    emitter->setSpreadX(40);
    for (int i = 0; i < 2 * int(kLifetime); ++i) step();
  }
  void step() {
    time += 1.0f;
    emitter->calculateUpdate(time, carrier);
    set->prepare(emitter->getGlobalCtrl()->params, nullptr);
  }
};

void BM_Simulate(benchmark::State& st) {
  Effect fx(int(st.range(0)));
  for (auto _ : st) fx.step();
  st.SetItemsProcessed(int64_t(st.iterations()) * fx.set->getActiveCount());
  st.counters["live"] = fx.set->getActiveCount();
  st.counters["set_bytes"] = fx.set->computeSize();
}
BENCHMARK(BM_Simulate)->Arg(64)->Arg(512)->Arg(2048);

// Draws the set each iteration; `behind`: the effect behind the camera.
void draw(benchmark::State& st, bool behind) {
  host::reset();
  host::ScopedOSMemory memory;
  DEMOInitCW(nullptr);
  drawInit();
  {
    eDrawContext dc;
    Effect fx(int(st.range(0)), behind ? -400.0f : 400.0f);
    if (behind) fx.emitter->setSphBound({{0, 0, 0}, 1.0e9f});  // never culled: every quad reaches GX
    for (auto _ : st) {
      dc.time = fx.time;
      fx.scene->draw(&dc, fx.obs);
      GXCopyDisp(DEMOGetCurrentBuffer(), GX_TRUE);
      GXDrawDone();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * fx.set->getActiveCount());
    st.counters["live"] = fx.set->getActiveCount();
    st.counters["set_bytes"] = fx.set->computeSize();
  }
  host::reset();
}
void BM_DrawStream(benchmark::State& st) { draw(st, true); }
void BM_DrawRaster(benchmark::State& st) { draw(st, false); }
BENCHMARK(BM_DrawStream)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(BM_DrawRaster)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
