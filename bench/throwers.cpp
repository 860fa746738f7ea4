// Aiming and bullets: a thrower's target search over 100 targets scattered
// around it (the camera-cone costs and the player cone), and water-bullet
// sweeps over the benchmarks' terrain with its walls, each sweep a move of
// 2 units tested at its sub-step centres. "searches/s" and "sweeps/s".
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/terrain.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/eWaterBullet.h"

namespace {

struct Range {
  eRef<eScene> scene = new eScene;
  eRef<Actor> aimer = new Actor;
  std::vector<eRef<Actor>> actors;
  std::vector<eRef<eEggTarget>> targets;
  eRef<eMultiTargetThrower> thrower = new eMultiTargetThrower;

  explicit Range(int n) {
    scene->attachChild(aimer, -1);
    thrower->actor = aimer;
    for (int i = 0; i < n; ++i) {
      eRef<Actor> a = new Actor;
      scene->attachChild(a, -1);
      const float angle = 0.7f * float(i), r = 200.0f + 15.0f * float(i);
      eSRP w(eCtorIDENTITY);
      w.position = ePoint3(r * std::sin(angle), -r * std::cos(angle), 50.0f * float(i % 5));
      a->setWorldSRP(w);
      eRef<eEggTarget> t = new eEggTarget;
      t->actor = a;
      t->bone = a;
      t->enabled = true;
      eMultiTargetThrower::addTarget(t);
      actors.push_back(a);
      targets.push_back(t);
    }
  }
  ~Range() {
    for (auto& t : targets) eMultiTargetThrower::removeTarget(t);
  }
};

void BM_TargetSearch(benchmark::State& state) {
  Range range(100);
  const bool playerCone = state.range(0) != 0;
  range.thrower->coneLength = 2000.0f;
  range.thrower->cameraCone = false;
  int found = 0;
  for (auto _ : state) {
    const int i = playerCone ? range.thrower->findNextTargetInPlayerCone()
                             : range.thrower->findNextTargetInCameraCone(-1, false);
    found += i >= 0;
    benchmark::DoNotOptimize(i);
  }
  state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(playerCone ? "player cone" : "camera cone");
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_TargetSearch)->Arg(0)->Arg(1);

void BM_BulletSweep(benchmark::State& state) {
  static bench::Terrain terrain;
  static const bool walls = (terrain.addWalls(), true);
  benchmark::DoNotOptimize(walls);
  terrain.scene->setAsCurrent();
  eRef<eWaterBullet> bullet = new eWaterBullet;
  bullet->actor = terrain.asker;
  bullet->radius = 0.4f;
  const std::vector<ePoint3> points = terrain.points();
  size_t k = 0;
  for (auto _ : state) {
    bullet->active = true;
    const ePoint3 m = bullet->collisionCheck(points[k], ePoint3(0, 2, 0));
    benchmark::DoNotOptimize(m);
    k = (k + 1) % points.size();
  }
  bullet->actor = nullptr;
  state.counters["sweeps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BulletSweep);

}  // namespace
