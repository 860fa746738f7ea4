// The snow camera's per-frame target work on the 50,000-triangle terrain of
// bench/terrain.h: its actor slides along the terrain's 1024 query points
// (a hero-sized broadphase box following it), and each update is what the
// game camera asks of the controller's target side in one frame of one
// sub-step: the vertical trace with the N-patch floor (preUpdate), drop
// tracking (preEval) and the blended look-at target. "updates/s" counts
// those frames; "bytes" is the controller's size.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/terrain.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "game/camera/eSnowCameraCtrl.h"

namespace {

void BM_SnowCameraUpdate(benchmark::State& state) {
  static bench::Terrain terrain;
  // Normals up: the patches of the rolling ground stay close to it.
  auto* ground = static_cast<eGroup*>(terrain.scene->getChild(eString("terrain")));
  e3fXArray* normals = static_cast<eTriMesh*>(ground->getIthChild(0))->getGeoSet()->getNormalArray();
  for (int k = 0; k < normals->count; ++k) normals->data[k] = ePoint3(0, 0, 1);
  const std::vector<ePoint3> points = terrain.points();
  eRef<Actor> actor = new Actor;
  terrain.scene->attachChild(actor, -1);
  actor->setPos(points[0]);
  actor->setWorldSRP(actor->getLocalSRP());
  new eALBox(actor, eBox3(points[0] - ePoint3(80, 80, 200), points[0] + ePoint3(80, 80, 200)));
  eRef<eSnowCameraCtrl> snow = new eSnowCameraCtrl;
  snow->actor = actor;
  snow->restart();
  snow->resetTargetCT();
  std::size_t i = 0;
  ePoint3 sum(0, 0, 0);
  for (auto _ : state) {
    actor->setPos(points[i]);
    actor->setWorldSRP(actor->getLocalSRP());
    i = (i + 1) % points.size();
    snow->preUpdate();
    snow->preEval(1, 1);
    sum = sum + snow->getTargetPos();
    snow->postUpdate();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes"] = double(sizeof(eSnowCameraCtrl));
  snow->actor = nullptr;
  actor->detach();
}
BENCHMARK(BM_SnowCameraUpdate);

}  // namespace
