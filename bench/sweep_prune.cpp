// Sweep and prune under motion: every box of a level moves a little each
// frame by up to a tenth of its size, as walking actors and drifting props
// do. Items per second are box moves; crossings are counted per frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/scene/eScene.h"

namespace {

void BM_SweepAndPruneMovingBoxes(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  eRef<eScene> scene(new eScene);
  // Boxes of 2 units spread so that each overlaps a few others, as in a level.
  const float side = 8.0f * std::cbrt(static_cast<float>(n));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> where(0, side), step(-0.1f, 0.1f);
  std::vector<eRef<eNode>> nodes;
  std::vector<ePoint3> pos;
  for (int i = 0; i < n; ++i) {
    eNode* node = new eNode;
    nodes.emplace_back(node);
    pos.emplace_back(where(rng), where(rng), where(rng));
    new eALBox(node, eBox3(pos.back() - ePoint3(1, 1, 1), pos.back() + ePoint3(1, 1, 1)));
  }
  std::vector<ePoint3> steps(4096);
  for (ePoint3& s : steps) s = ePoint3(step(rng), step(rng), step(rng));
  size_t k = 0;
  eAABBCoord_swap_callCount = 0;
  for (auto _ : st) {
    for (int i = 0; i < n; ++i) {
      ePoint3& p = pos[static_cast<size_t>(i)];
      p = p + steps[k++ & 4095];
      nodes[static_cast<size_t>(i)]->getALBox()->setPos(p);
    }
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * n);
  st.counters["crossings"] = benchmark::Counter(static_cast<double>(eAABBCoord_swap_callCount),
                                                benchmark::Counter::kAvgIterations);
}
// Fixed iteration counts: filling the lists walks every insertion from the
// head, so the set-up runs once per size.
BENCHMARK(BM_SweepAndPruneMovingBoxes)->Arg(2000)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepAndPruneMovingBoxes)->Arg(20000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
