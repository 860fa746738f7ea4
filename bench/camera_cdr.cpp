// The follow camera's collision response. "Corridor": the response as the
// follow update calls it (its step, tuning distance and height offset) with
// the camera 280 behind and 180 above a target walking down a corridor of
// 49,980 triangles (floor, ceiling and walls in cells of about 14 units), so
// each call gathers and clips the dozens of cells between eye and target
// ("updates/s", "polys/update"). "WorstCase": 200 small triangles wholly
// inside the view wedge, so the 68 polygon slots fill and the response runs
// over all of them.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "game/camera/eCamera.h"
#include "game/camera/eCameraIsectAction.h"

namespace {

struct Corridor {
  static constexpr int kX = 357, kY = 21, kZ = 14;
  static constexpr float kLength = 5000, kHalfWidth = 150, kHeight = 200;

  eRef<eScene> scene = new eScene;
  eRef<eCamera> probe = new eCamera;

  explicit Corridor(const std::vector<ePoint3>& tris) {
    eTransform* t = new eTransform("corridor", scene);
    t->setNoCollisionFlags(0);
    new eALBox(t, eBox3({-100, -kHalfWidth - 100, -100}, {kLength + 100, kHalfWidth + 100, kHeight + 100}));
    eGeoSet* gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
    gs->setVertexCount(static_cast<int>(tris.size()));
    ePoint3* p = gs->getPointArray()->data;
    for (const ePoint3& q : tris) *p++ = q;
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->setNoCollisionFlags(0);
    m->attachTo(t, -1);
    new eALBox(probe, eBox3({-100, -kHalfWidth - 100, -100}, {kLength + 100, kHalfWidth + 100, kHeight + 100}));
  }

  // A grid of quads from o along u (nu cells) and v (nv cells).
  static void grid(std::vector<ePoint3>& out, ePoint3 o, ePoint3 u, ePoint3 v, int nu, int nv) {
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        const ePoint3 a = o + u * float(i) + v * float(j), b = a + u, c = a + u + v, d = a + v;
        for (const ePoint3& q : {a, b, c, a, c, d}) out.push_back(q);
      }
  }
  static std::vector<ePoint3> walls() {
    std::vector<ePoint3> t;
    const ePoint3 dx(kLength / kX, 0, 0), dy(0, 2 * kHalfWidth / kY, 0), dz(0, 0, kHeight / kZ);
    grid(t, {0, -kHalfWidth, 0}, dx, dy, kX, kY);
    grid(t, {0, -kHalfWidth, kHeight}, dx, dy, kX, kY);
    grid(t, {0, -kHalfWidth, 0}, dx, dz, kX, kZ);
    grid(t, {0, kHalfWidth, 0}, dx, dz, kX, kZ);
    return t;
  }
};

void BM_CameraCDRCorridor(benchmark::State& state) {
  static Corridor level(Corridor::walls());
  eCameraResponseContext rc;
  float x = 400;
  long polys = 0;
  for (auto _ : state) {
    x = x > 4500 ? 400 : x + 3;
    const ePoint3 target(x, 0, 0), eye(x - 280, 40, 180);
    ePoint3 out;
    rc.start();
    rc.cdr(out, eye, eye, target, target, level.probe->getALBox(), 120, false, true, 286, false, 1);
    polys += cameraIsectAction.polyCount;
    benchmark::DoNotOptimize(out);
  }
  state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["polys/update"] = double(polys) / double(state.iterations());
}
BENCHMARK(BM_CameraCDRCorridor);

void BM_CameraCDRWorstCase(benchmark::State& state) {
  std::vector<ePoint3> tris;
  for (int i = 0; i < 200; ++i) {
    const ePoint3 c(20 + float(i), (i % 5) - 2.0f, 100 + float(i % 3));
    for (const ePoint3& q : {c + ePoint3(0, -1, -1), c + ePoint3(0, 1, -1), c + ePoint3(0, 0, 1)}) tris.push_back(q);
  }
  static Corridor level(tris);
  eCameraResponseContext rc;
  // The overflow message is printed once; keep it out of the report.
  std::ostringstream quiet;
  std::streambuf* saved = std::cout.rdbuf(quiet.rdbuf());
  for (auto _ : state) {
    const ePoint3 target(0, 0, 100), eye(250, 0, 100);
    ePoint3 out;
    rc.restart();
    rc.cdr(out, eye, eye, target, target, level.probe->getALBox(), 0, true, true, 300, false, 1);
    benchmark::DoNotOptimize(out);
  }
  std::cout.rdbuf(saved);
  state.counters["polys"] = cameraIsectAction.polyCount;
  state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CameraCDRWorstCase);

}  // namespace
