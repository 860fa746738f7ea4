// Two-bone limb IK: the solver alone, and a whole solve of a limb (bone
// animation, target into the limb's space, solver, bone rotations) as the
// upper bone's controller runs it every update.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/anim/tests/ikKit.h"

namespace {

void BM_Solver(benchmark::State& state) {
  eIKLimbSolver s;
  s.upperLength = 1, s.lowerLength = 1.2f;
  int i = 0;
  for (auto _ : state) {
    const float a = 0.001f * float(i++ % 6283);
    s.target = {1.5f * std::cos(a), 1.5f * std::sin(a), 0.3f};
    s.solve(1, 1);
    benchmark::DoNotOptimize(s.lowerBend);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Solver);

// An arm under a placed parent reaching for a target beside it.
void BM_LimbSolve(benchmark::State& state) {
  ikKit::Limb limb(1, 1.2f);
  limb.chain->solver.flags = eIKLimbSolver::kFollowTargetParent;
  limb.twist->constValue = 0.2f;
  limb.root->setLocalSRP(eSRP(eQuat(0, 0, 0.38268343f, 0.92387953f), {10, 4, 1}, 1.2f));
  limb.update();
  int i = 0;
  for (auto _ : state) {
    const float a = 0.001f * float(i++ % 6283);
    limb.target->setPos({1.4f * std::cos(a), 1.4f * std::sin(a), 0.5f});
    limb.target->update(nullptr, 1, 0, &limb.root->getWorldSRP(), false);
    limb.ctrl[0]->solve(0.2f);
    benchmark::DoNotOptimize(limb.ctrl[0]->srp);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimbSolve);

}  // namespace
