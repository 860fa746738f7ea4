// Cost of the maths that runs per vertex and per node every frame.
#include <benchmark/benchmark.h>

#include "foundation/eGeom.h"
#include "foundation/eSRP.h"

namespace {

const eSRP kParent(buildQuat(ePoint3(1, 2, 2) / 3.0f, 0.7f), {1, 2, 3}, 1.5f);
const eSRP kChild(buildQuat(UP_VEC, -1.1f), {-4, 0.5f, 2}, 0.75f);

void BM_Matrix4Multiply(benchmark::State& st) {
  eMatrix4 a = kParent.toMatrix4(), b = kChild.toMatrix4();
  for (auto _ : st) {
    benchmark::DoNotOptimize(a);
    a.multiply(a, b);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Matrix4Multiply);

void BM_Matrix4Xform43(benchmark::State& st) {
  const eMatrix4 m = kParent.toMatrix4();
  ePoint3 p(0.5f, -2, 3);
  for (auto _ : st) {
    benchmark::DoNotOptimize(p);
    m.xform43(p, p);
  }
}
BENCHMARK(BM_Matrix4Xform43);

void BM_QuatXform(benchmark::State& st) {
  const eQuat q = kParent.rotation;
  ePoint3 p(0.5f, -2, 3);
  for (auto _ : st) {
    benchmark::DoNotOptimize(p);
    q.xform(p, p);
  }
}
BENCHMARK(BM_QuatXform);

void BM_SRPConcat(benchmark::State& st) {
  eSRP world = kParent;
  for (auto _ : st) {
    benchmark::DoNotOptimize(world);
    eSRP::concat(world, world, kChild);
  }
}
BENCHMARK(BM_SRPConcat);

void BM_QuatSlerp(benchmark::State& st) {
  eQuat q;
  float t = 0.3f;
  for (auto _ : st) {
    benchmark::DoNotOptimize(t);
    q.slerp(kParent.rotation, kChild.rotation, t);
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(BM_QuatSlerp);

}  // namespace
