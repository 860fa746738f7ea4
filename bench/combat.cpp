// Combat costs per frame: 200 flying eggs homing on their targets ("ns/egg",
// the time of one egg's update), a pool handing out all its projectiles and
// taking the hidden ones back with gc ("eggs/s"), and target costs
// ("costs/s").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/anim/eAnimate.h"
#include "engine/scene/eGroup.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eFlyingEgg.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"

namespace {

constexpr int kEggs = 200;

eRef<Actor> placedActor(const ePoint3& p) {
  eRef<Actor> a = new Actor;
  a->setPos(p);
  a->setWorldSRP(a->getLocalSRP());
  return a;
}

void BM_FlyingEggs(benchmark::State& state) {
  std::vector<eRef<Actor>> actors;
  std::vector<eRef<eFlyingEgg>> eggs;
  std::vector<eRef<eEggTarget>> targets;
  for (int i = 0; i < kEggs; ++i) {
    const float a = 0.0314f * static_cast<float>(i);
    eRef<Actor> targetActor = placedActor(ePoint3(2000 * std::cos(a), 2000 * std::sin(a), 300));
    eRef<eEggTarget> t = new eEggTarget;
    t->actor = targetActor;
    t->bone = targetActor;
    t->offset = ePoint3(0, 0, 50);
    eRef<eFlyingEgg> e = new eFlyingEgg;
    eRef<Actor> eggActor = placedActor(ePoint3(0, 0, 300));
    e->actor = eggActor;
    e->autoTargeting = true;
    e->aimTo(t);
    e->fly(0);
    actors.push_back(targetActor);
    actors.push_back(eggActor);
    targets.push_back(t);
    eggs.push_back(e);
  }
  eAnimate player;
  for (auto _ : state) {
    for (eFlyingEgg* e : eggs) {
      e->update(&player);
      e->actor->setWorldSRP(e->actor->getLocalSRP());
    }
  }
  state.counters["ns/egg"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEggs,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (eFlyingEgg* e : eggs) e->actor = nullptr;
  for (eEggTarget* t : targets) t->actor = nullptr;
}
BENCHMARK(BM_FlyingEggs);

void BM_PoolHandOutAndGc(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  eRef<eEggsFactory> pool = new eEggsFactory;
  pool->maxEggs = slots;
  for (int i = 0; i < slots; ++i) {
    pool->eggs.add(placedActor(ePoint3(0, 0, 0)));
    pool->freeFlags.add(1);
  }
  eRef<eGroup> hand = new eGroup;
  for (auto _ : state) {
    while (Actor* egg = pool->getNextEgg()) {
      egg->attachTo(hand, -1);
      egg->setFlags(eNode::kVisible, false);
    }
    pool->gc();
  }
  state.counters["eggs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * slots, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoolHandOutAndGc)->Arg(3)->Arg(32);

void BM_TargetCosts(benchmark::State& state) {
  eRef<Actor> aimer = placedActor(ePoint3(0, 0, 0));
  std::vector<ePoint3> points;
  for (int i = 0; i < 64; ++i) {
    const float a = 0.098f * static_cast<float>(i);
    points.push_back(ePoint3(1500 * std::sin(a), -1500 * std::cos(a), 100.0f + 10.0f * static_cast<float>(i)));
  }
  float sink = 0.0f;
  for (auto _ : state)
    for (const ePoint3& p : points) sink += calculateTargetCost(aimer, p, false, 2000.0f);
  benchmark::DoNotOptimize(sink);
  state.counters["costs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * points.size(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TargetCosts);

}  // namespace
