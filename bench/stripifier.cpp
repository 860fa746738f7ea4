// Stripifying grid meshes of growing size (a level-load step), and building
// their box trees.
#include <benchmark/benchmark.h>

#include "engine/scene/geometry/eGeoSet.h"

namespace {

eRef<eGeoSet> grid(int n) {
  eRef<eGeoSet> gs = new eGeoSet;
  gs->beginEdit(eGeoSet::kPoints);
  gs->setVertexCount((n + 1) * (n + 1));
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) gs->getPointArray()->data[y * (n + 1) + x] = ePoint3(float(x), float(y), 0);
  gs->setTriangleCount(2 * n * n);
  u16* idx = gs->getIndexArray()->data;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const u16 a = u16(y * (n + 1) + x), b = u16(a + 1), c = u16(a + n + 1), d = u16(c + 1);
      const u16 tri[6] = {a, b, c, c, b, d};
      for (u16 v : tri) *idx++ = v;
    }
  return gs;
}

void BM_Stripify(benchmark::State& state) {
  const eRef<eGeoSet> source = grid(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    eRef<eGeoSet> gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints);
    gs->setVertexCount(source->getNumVerts());
    gs->setPointArray(source->getPointArray());
    gs->setIndexArray(source->getIndexArray());
    state.ResumeTiming();
    gs->stripify(nullptr);
    benchmark::DoNotOptimize(gs->getStripArray());
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0) * state.range(0));
}
BENCHMARK(BM_Stripify)->Arg(8)->Arg(32)->Arg(100);

void BM_BuildAB(benchmark::State& state) {
  const eRef<eGeoSet> gs = grid(int(state.range(0)));
  for (auto _ : state) gs->buildAB();
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0) * state.range(0));
}
BENCHMARK(BM_BuildAB)->Arg(32)->Arg(100);

}  // namespace
