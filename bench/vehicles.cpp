// The vehicle races' physics frames on the 50,000-triangle terrain of
// bench/terrain.h: a scene step of 2 frames (15 per second) cuts the frame
// into 4 substeps. The glider flies a tube along the terrain's middle (axis
// 150 above the ground, so the sphere of radius 300 hung 100 below it
// reaches the ground in every substep) with its balloon and vehicle nodes;
// one that leaves the terrain starts again. "frames/s" counts glider frames.
#include <benchmark/benchmark.h>

#include "bench/wiredHero.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eTransform.h"
#include "minigames/vehicles/eGliderPhysics.h"

namespace {

// The tube's curve: a straight line along y through the terrain's middle.
eBezierSplineNode* tube(eScene* scene) {
  auto* node = new eBezierSplineNode;
  node->setName("rura_spline");
  auto* s = new eSpline3D;
  const ePoint3 a(62.5f, -2000, 150), b(62.5f, float(bench::Terrain::kH) + 2000, 150);
  for (const ePoint3& p : {a, b}) {
    eSplineKnot k;
    k.pos = p;
    k.outHandle = p + (b - a) / 3.0f;
    k.inHandle = p - (b - a) / 3.0f;
    s->knots.add(k);
  }
  s->length = (b - a).length();
  node->splines.add(s);
  scene->attachChild(node, -1);
  return node;
}

struct Glider : bench::WiredHero<eGliderPhysics> {
  explicit Glider(eScene* scene) : WiredHero(scene, ePoint3(62.5f, 100, 150), ePoint3(400, 400, 400)) {
    physics->_tubeSpline = tube(scene);
    physics->isWii = true;
    pad->wiiAcc = ePoint3(0.3f, 0, 0.9f);
    physics->_rot1 = physics->findChild(eString("rot1"), &eTransform::_TypeInfo, true);
    physics->_rot2 = physics->findChild(eString("rot2"), &eTransform::_TypeInfo, true);
    physics->_rot3 = physics->findChild(eString("rot3"), &eTransform::_TypeInfo, true);
    physics->_vehicle = physics->findChild(eString("+rot_pojazd"), &eTransform::_TypeInfo, true);
    physics->_vehicle->setPos(ePoint3(0, 0, -200));
    physics->_vehicleRestPos = ePoint3(0, 0, -200);
    physics->_balloon = physics->findChild(eString("+rot_balon"), &eTransform::_TypeInfo, true);
    startOver();
  }
  void startOver() {
    physics->restart();
    actor->setPos(home);
    physics->_tubeTime = 2100.0f / physics->_tubeSpline->getSpline()->length;
    history->motionV = ePoint3(0, 0.5f, 0);
  }
  void frame() {
    const ePoint3& p = actor->getLocalSRP().position;
    if (p.y < 5 || p.y > bench::Terrain::kH - 5) startOver();
    physics->update(&actor->getPlayer());
  }
};

void BM_GliderFrame(benchmark::State& state) {
  bench::Terrain terrain;
  Glider glider(terrain.scene);
  glider.physics->maxVelocityXY = 1;
  float time = 0;
  for (auto _ : state) {
    time += 2;
    terrain.scene->update(2, time);
    glider.frame();
  }
  benchmark::DoNotOptimize(glider.actor->getLocalSRP().position);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["substeps"] = glider.physics->_numQuants;
}
BENCHMARK(BM_GliderFrame);

}  // namespace
