// Two-bone limb IK: the solver alone, and a whole solve of a limb (bone
// animation, target into the limb's space, solver, bone rotations) as the
// upper bone's controller runs it every update.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/scene/eTransform.h"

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
  eRef<eTransform> root = new eTransform("root", nullptr);
  auto* upper = new eTransform("upper", root);
  auto* lower = new eTransform("lower", upper);
  auto* end = new eTransform("end", lower);
  auto* target = new eTransform("target", root);
  auto* chain = new eIKLimbChainProxy;
  chain->solver.upperLength = 1, chain->solver.lowerLength = 1.2f;
  chain->solver.flags = eIKLimbSolver::kFollowTargetParent;
  chain->deriveFrame();
  auto* twist = new eLeafCtrl<eFloatKey>;
  twist->constValue = 0.2f;
  chain->twistCtrl = twist;
  upper->setVisCtrl(chain);
  eIKLimbSlaveCtrl* ctrl[3] = {new eIKLimbSlaveCtrl, new eIKLimbSlaveCtrl, new eIKLimbSlaveCtrl};
  eTransform* nodes[3] = {upper, lower, end};
  for (int i = 0; i < 3; ++i) {
    ctrl[i]->chain = chain, ctrl[i]->follower = i, ctrl[i]->target = target, ctrl[i]->upperNode = upper;
    for (int b = 0; b < 3; ++b) ctrl[i]->bones[b] = ctrl[b];
    nodes[i]->setSRPCtrl(ctrl[i]);
  }
  root->setLocalSRP(eSRP(eQuat(0, 0, 0.38268343f, 0.92387953f), {10, 4, 1}, 1.2f));
  const eSRP identity(eCtorIDENTITY);
  eAnimate player;
  root->update(&player, 1, 0, &identity, false);
  int i = 0;
  for (auto _ : state) {
    const float a = 0.001f * float(i++ % 6283);
    target->setPos({1.4f * std::cos(a), 1.4f * std::sin(a), 0.5f});
    target->update(nullptr, 1, 0, &root->getWorldSRP(), false);
    ctrl[0]->solve(0.2f);
    benchmark::DoNotOptimize(ctrl[0]->srp);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimbSolve);

}  // namespace
