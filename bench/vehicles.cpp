// The vehicle races' physics frames on a ground of 50,000 triangles: the
// rolling ground of bench/terrain.h (125 x 200 quads, two triangles each)
// laid at the races' own scale, quads 40 units apart and heights within
// +-20, so that a vehicle's spheres meet the few hundred triangles around it
// that they would in a level. A scene step of 2 frames (15 per second) cuts
// each frame into 4 substeps.
//
// The glider flies a tube along the ground's middle (axis 150 above the
// ground, so the sphere of radius 300 hung 100 below it reaches the ground in
// every substep) with its balloon and vehicle nodes. The dog cart is pulled
// by dogs running at 17 along a straight race spline (moved by the benchmark
// itself), with its wheels, body and leash chain. One that nears the end
// starts again. "frames/s" counts frames.
#include <benchmark/benchmark.h>

#include "ai/splines/eSplineWalk.h"
#include "bench/wiredHero.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eTransform.h"
#include "game/collision/eHShape.h"
#include "minigames/vehicles/eDogCartPhysics.h"
#include "minigames/vehicles/eGliderPhysics.h"

namespace {

constexpr float kCell = 40.0f;
constexpr float kLength = bench::Terrain::kH * kCell;  // 8000 along y

struct Ground {
  eRef<eScene> scene = new eScene;
  Ground() {
    constexpr int W = bench::Terrain::kW, H = bench::Terrain::kH;
    eTransform* t = new eTransform("terrain", scene);
    new eALBox(t, eBox3({0, 0, -kCell}, {W * kCell, H * kCell, kCell}));
    eGeoSet* gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
    gs->setVertexCount(W * H * 6);
    ePoint3* p = gs->getPointArray()->data;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const auto v = [](int i, int j) {
          return ePoint3(float(i) * kCell, float(j) * kCell, kCell * bench::Terrain::ground(float(i), float(j)));
        };
        const ePoint3 a = v(x, y), b = v(x + 1, y), c = v(x + 1, y + 1), d = v(x, y + 1);
        for (const ePoint3& q : {a, b, c, a, c, d}) *p++ = q;
      }
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->attachTo(t, -1);
  }
};

// A straight spline node from a to b.
eBezierSplineNode* line(eScene* scene, const char* name, const ePoint3& a, const ePoint3& b) {
  auto* node = new eBezierSplineNode;
  node->setName(name);
  auto* s = new eSpline3D;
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

constexpr float kMidX = bench::Terrain::kW * kCell / 2;

struct Glider : bench::WiredHero<eGliderPhysics> {
  explicit Glider(eScene* scene) : WiredHero(scene, ePoint3(kMidX, 200, 150), ePoint3(400, 400, 400)) {
    physics->_tubeSpline = line(scene, "rura_spline", ePoint3(kMidX, -2000, 150), ePoint3(kMidX, kLength + 2000, 150));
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
    physics->_tubeTime = 2200.0f / physics->_tubeSpline->getSpline()->length;
    history->motionV = ePoint3(0, 0.5f, 0);
  }
  void frame() {
    const ePoint3& p = actor->getLocalSRP().position;
    if (p.y < 100 || p.y > kLength - 400) startOver();
    physics->update(&actor->getPlayer());
  }
};

void BM_GliderFrame(benchmark::State& state) {
  Ground ground;
  Glider glider(ground.scene);
  glider.physics->maxVelocityXY = 1;
  float time = 0;
  for (auto _ : state) {
    time += 2;
    ground.scene->update(2, time);
    glider.frame();
  }
  benchmark::DoNotOptimize(glider.actor->getLocalSRP().position);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["substeps"] = glider.physics->_numQuants;
}
BENCHMARK(BM_GliderFrame);

// The dog cart wired by hand: the dogs an actor with its leash node and a
// spline walker whose time the benchmark moves.
struct DogCart : bench::WiredHero<eDogCartPhysics> {
  eRef<Actor> dogs = new Actor;
  eRef<eSplineWalk> walk = new eSplineWalk;
  eBezierSplineNode* spline = nullptr;

  explicit DogCart(eScene* scene) : WiredHero(scene, ePoint3(kMidX, 200, 0), ePoint3(1500, 1500, 500)) {
    spline = line(scene, "spline", ePoint3(kMidX, 0, 0), ePoint3(kMidX, kLength, 0));
    scene->attachChild(dogs, -1);
    new eALBox(dogs, eBox3({kMidX - 1500, -1500, -500}, {kMidX + 1500, 1500, 500}));
    eTransform* leash = new eTransform("+smycz", dogs);
    leash->setPos(ePoint3(0, 0, 50));
    walk->actor = dogs;
    const std::pair<const char*, ePoint3> nodes[] = {{"+kolo_lewe", {60, 0, 35}},     {"+kolo_prawe", {-60, 0, 35}},
                                                     {"+smycz.Target", {0, -100, 50}}, {"+rot1", {0, 0, 0}},
                                                     {"+rot2", {0, 0, 20}},            {"+rot3", {0, 0, 40}}};
    for (const auto& n : nodes) (new eTransform(n.first, actor))->setPos(n.second);
    eDogCartPhysics& p = *physics;
    p._spline = spline;
    p._dogActor = dogs.get();
    p._dogSplineWalk = walk.get();
    p._leash = leash;
    p._wheels[1] = p.findChild("+kolo_lewe", &eTransform::_TypeInfo);
    p._wheels[2] = p.findChild("+kolo_prawe", &eTransform::_TypeInfo);
    p._leashTarget = p.findChild("+smycz.Target", &eTransform::_TypeInfo);
    for (int i = 0; i < 3; ++i) {
      p._rotNodes[i] = p.findChild(i == 0 ? "+rot1" : i == 1 ? "+rot2" : "+rot3", &eTransform::_TypeInfo);
      p._rotRestPos[i] = p._rotNodes[i]->getLocalSRP().position;
    }
    p._end = new eNaviPoint("NaviPoint_end", scene);
    p._end->setPos(ePoint3(kMidX, kLength + 1000, 0));
    p.maxVelocityXY = 17;
    p.isWii = true;
    pad->wiiAcc = ePoint3(0, 0.3f, 0.9f);
    startOver();
  }
  void placeDogs(float y) {
    walk->time = y / kLength;
    dogs->setPos(ePoint3(kMidX, y, 0));
  }
  void startOver() {
    placeDogs(1400);
    physics->restart();
    physics->launch();
    history->motionV = ePoint3(0, 0, 0);
  }
  void frame(float step) {
    if (dogs->getLocalSRP().position.y > kLength - 400) startOver();
    placeDogs(dogs->getLocalSRP().position.y + physics->_dogSpeed * step);
    physics->update(&actor->getPlayer());
  }
};

void BM_DogCartFrame(benchmark::State& state) {
  Ground ground;
  ground.scene->setAsCurrent();
  DogCart cart(ground.scene);
  float time = 0;
  for (auto _ : state) {
    time += 2;
    ground.scene->update(2, time);
    cart.frame(2);
  }
  benchmark::DoNotOptimize(cart.actor->getLocalSRP().position);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["substeps"] = cart.physics->_numQuants;
}
BENCHMARK(BM_DogCartFrame);

}  // namespace
