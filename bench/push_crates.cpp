// Pushable crates' own physics on the 50,000-triangle terrain of
// bench/terrain.h: 50 crates (radius 0.5, gravity 2) slide over the rolling
// ground; each frame is one scene update and every crate's update (ground
// probe, integration, the two response sweeps). A crate that came to rest is
// kicked again along a turning direction, one that leaves the terrain is put
// back at its start, so every crate runs its full physics most frames.
// "frames/s" counts frames (the time per iteration is the time per frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/terrain.h"
#include "engine/scene/collision/eALBox.h"
#include "game/physics/ePushableObject.h"

namespace {

// A crate actor without a script: the gadget wired by hand.
struct Crate {
  eRef<Actor> actor = new Actor;
  eRef<ePushableObject> pushable = new ePushableObject;
  ePoint3 home;
  Crate(eScene* scene, const ePoint3& at) : home(at) {
    scene->attachChild(actor, -1);
    actor->setPos(at);
    actor->setWorldSRP(actor->getLocalSRP());
    actor->setInitialSRP(actor->getLocalSRP());
    new eALBox(actor, eBox3(at - ePoint3(3, 3, 3), at + ePoint3(3, 3, 3)));
    pushable->actor = actor;
    pushable->cylinderR = 0.5f;
    pushable->gravity = 2.0f;
  }
  void frame(float angle) {
    const ePoint3& p = actor->getLocalSRP().position;
    if (p.x < 3 || p.y < 3 || p.x > bench::Terrain::kW - 3 || p.y > bench::Terrain::kH - 3 || !std::isfinite(p.z)) {
      pushable->setPosRot(home, actor->getLocalSRP().rotation);
      pushable->velocity = ePoint3(0, 0, 0);
    }
    if (pushable->velocity.norm() == 0.0f) pushable->velocity = ePoint3(std::cos(angle), std::sin(angle), 0) * 2.0f;
    pushable->update(nullptr);
  }
};

void BM_PushableCratesFrame(benchmark::State& state) {
  bench::Terrain terrain;
  const int count = int(state.range(0));
  std::vector<std::unique_ptr<Crate>> crates;
  for (int i = 0; i < count; ++i)
    crates.push_back(std::make_unique<Crate>(
        terrain.scene, ePoint3(10.0f + float((i * 37) % 105), 10.0f + float((i * 61) % 180), 0.5f)));
  float time = 0, angle = 0;
  for (auto _ : state) {
    time += 1;
    angle += 0.37f;
    terrain.scene->update(1, time);
    for (auto& c : crates) c->frame(angle);
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["crates"] = count;
}
BENCHMARK(BM_PushableCratesFrame)->Arg(50);

}  // namespace
