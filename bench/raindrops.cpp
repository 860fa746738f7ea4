// The rain drops gadget per frame: three traced tries at the ground through
// the broadphase, the splashes they make and every active ring and burst
// aged, with the pools full (60 rings and 30 bursts cycling over a floor).
#include <benchmark/benchmark.h>

#include "ai/look/eRainDrops.h"
#include "bench/heroOverFloor.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "tools/particleEffects.h"

namespace {

struct Shower : bench::HeroOverFloor {
  eRef<Actor> holder = new Actor;
  eRef<eRainDrops> rain = new eRainDrops;

  Shower()
      : HeroOverFloor("rainDrop.ar", particleEffects::rainSplash(), "particle/fx/deszcz_krople.ar",
                      particleEffects::rainDrops()) {
    scene->attachChild(holder, -1);
    rain->begin(holder, nullptr);
    for (int i = 0; i < 60; ++i) rain->advance(1.0f);
  }
};

void BM_RainDropsUpdate(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  {
    Shower s;
    for (auto _ : st) s.rain->advance(1.0f);
    st.counters["rings"] = s.rain->activeRings.length();
    st.counters["bursts"] = s.rain->activeBursts.length();
  }
}
BENCHMARK(BM_RainDropsUpdate);

}  // namespace
