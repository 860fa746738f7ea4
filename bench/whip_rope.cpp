// The whip's rope: one step of the 11-point spring chain (first, second and
// third neighbour springs, the stick on the hand end, the integration and
// the rope frame) hanging from a whip point and pumped by a stick that
// turns slowly. The time per iteration is the time per step; "steps/s"
// counts them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/scene/eScene.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/collision/eHShape.h"
#include "game/physics/eWhipPhysics.h"
#include "script/runtime/Actor.h"

namespace {

void BM_WhipRopeStep(benchmark::State& state) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  scene->update(1, 1);
  eNaviPoint* point = new eNaviPoint("+whipPoint01", scene);
  point->setPos({0, 0, 800});
  const eSRP root(eCtorIDENTITY);
  point->update(nullptr, 0, 0, &root, false);

  eRef<Actor> actor = new Actor;
  eRef<eHistory> history = new eHistory;
  eRef<ePadGadget> pad = new ePadGadget;
  eRef<eWhipPhysics> whip = new eWhipPhysics;
  history->actor = pad->actor = whip->actor = actor;
  whip->history = history;
  whip->pad = pad;
  whip->_naviPt = point;
  for (int i = 0; i < eWhipPhysics::kPoints; ++i) {
    whip->chainPos[i] = ePoint3(30.0f * float(i), 0, 800);
    whip->chainVel[i] = ePoint3(0, 4.0f * float(i), 0);
  }
  pad->leftLength = 1;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.01f;
    pad->leftStick = ePoint3(std::sin(angle), -std::cos(angle), 0);
    whip->swingTime += 1;
    whip->computeSpringPos(false);
    benchmark::DoNotOptimize(whip->chainPos[10]);
  }
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WhipRopeStep);

}  // namespace
