// The physics bodies on the 50,000-triangle terrain of bench/terrain.h: one
// sphere body's update at 8 substeps (its sweep through the shared sphere
// query, contacts, roll), one rigid throwable's (rk4 on 6 and 7 floats per
// substep, the impulse at contacts), and 200 sphere bodies updated in one
// frame. A body that comes to rest or leaves the terrain is thrown again from
// its start. "updates/s" counts body updates.
#include <benchmark/benchmark.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "ai/physics/eSphereBasedPhysics.h"
#include "ai/physics/eThrowableObject.h"
#include "bench/terrain.h"
#include "engine/scene/collision/eALBox.h"
#include "script/runtime/Actor.h"

namespace {

bench::Terrain& terrain() {
  static bench::Terrain t;
  return t;
}

template <class Body>
struct Wired {
  eRef<Actor> actor = new Actor;
  eRef<Body> body = new Body;
  ePoint3 home;
  ePoint3 throwV;

  Wired(eScene* scene, const ePoint3& at, const ePoint3& v) : home(at), throwV(v) {
    scene->attachChild(actor, -1);
    actor->setPos(at);
    actor->setWorldSRP(actor->getLocalSRP());
    new eALBox(actor, eBox3({-1, -1, -10}, {bench::Terrain::kW + 1.0f, bench::Terrain::kH + 1.0f, 300}));
    body->actor = actor.get();
    body->radius = 4.0f;
    body->restart();
    rethrow();
  }
  void rethrow() {
    actor->setPos(home);
    body->_velocity = throwV;
    if constexpr (std::is_same_v<Body, eThrowableObject>) {
      body->_thrower = actor.get();
      body->setRigidState(eQuat::identityQuat);
    }
    body->_active = true;
  }
  void update(eAnimate* player) {
    body->update(player);
    const ePoint3& p = actor->getLocalSRP().position;
    if (!body->_active || p.x < 5 || p.y < 5 || p.x > bench::Terrain::kW - 5 || p.y > bench::Terrain::kH - 5 ||
        p.z < -20)
      rethrow();
  }
};

template <class Body>
void bodyUpdates(benchmark::State& state) {
  bench::Terrain& t = terrain();
  t.scene->setAsCurrent();
  t.scene->getPlayer().setDelta(1.0f);
  Wired<Body> b(t.scene, {60, 100, 20}, {0.7f, 0.4f, 2});
  for (auto _ : state) b.update(&t.scene->getPlayer());
  state.counters["updates/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  t.scene->detachChild(b.actor.get());
}

void BM_SphereBodyUpdate(benchmark::State& state) { bodyUpdates<eSphereBasedPhysics>(state); }
void BM_RigidBodyUpdate(benchmark::State& state) { bodyUpdates<eThrowableObject>(state); }

void BM_TwoHundredBodiesOneFrame(benchmark::State& state) {
  bench::Terrain& t = terrain();
  t.scene->setAsCurrent();
  t.scene->getPlayer().setDelta(1.0f);
  std::vector<std::unique_ptr<Wired<eSphereBasedPhysics>>> bodies;
  for (int i = 0; i < 200; ++i) {
    const float x = 10.0f + static_cast<float>(i % 20) * 5.0f, y = 10.0f + static_cast<float>(i / 20) * 18.0f;
    bodies.push_back(std::make_unique<Wired<eSphereBasedPhysics>>(
        t.scene, ePoint3(x, y, 10.0f + static_cast<float>(i % 7)), ePoint3(0.3f, 0.5f, 1)));
  }
  for (auto _ : state)
    for (auto& b : bodies) b->update(&t.scene->getPlayer());
  state.counters["updates/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 200.0, benchmark::Counter::kIsRate);
  for (auto& b : bodies) t.scene->detachChild(b->actor.get());
}

}  // namespace

BENCHMARK(BM_SphereBodyUpdate);
BENCHMARK(BM_RigidBodyUpdate);
BENCHMARK(BM_TwoHundredBodiesOneFrame);
