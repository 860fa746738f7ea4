// The built-in gadgets in a running scene. 1,000 actors stand on a grid 30
// units apart, each running a script whose root holds the animation gadget
// (playing a repeating track), a timer and, in its default state, a solid
// collision cylinder (r 10, h 20); the script's misc properties give each
// actor a broadphase box, so neighbours overlap.
//
//   Frame          one scene update: pivots, boxes, gadgets ("time/actor")
//   GadgetQuery    a sphere query against one actor's collision gadgets
//                  (Actor::isectCollisions, the checker, the shape test)
//   GadgetIsectAll a cylinder gadget's own world query over the colliders of
//                  its actor's box (its neighbours and their cylinders)
// Both queries report "queries/s".
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/eScene.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/Property.h"
#include "script/runtime/Script.h"
#include "script/runtime/gadgets/Timer.h"
#include "script/runtime/gadgets/eCollision.h"

namespace {

constexpr int kSide = 32;
constexpr int kActors = 1000;
constexpr float kSpacing = 30.0f;

struct Grid {
  Grid() {
    script->registerState(script);
    script->name = "Bench";
    script->gadgetDecls.add(GadgetDesc(eString("anim"), &Anim::_TypeInfo, script->gadgetCount++));
    script->gadgetDecls.add(GadgetDesc(eString("timer"), &Timer::_TypeInfo, script->gadgetCount++));
    script->animTrackName = "idle";
    State* a = new State;
    a->name = "A";
    a->modifiers = kModDefault;
    script->registerState(a);
    script->addChild(a);
    a->gadgetDecls.add(GadgetDesc(eString("body"), &eCollisionCylinder::_TypeInfo, script->gadgetCount++));
    for (auto [name, v] : {std::pair{"cylinder.radius", 10.0f}, {"cylinder.height", 20.0f}}) {
      Property* p = new Property(static_cast<short>(script->addString(eString(name))));
      p->setFloatValue(v);
      script->addProp(p);
    }
    for (int i = 0; i < kActors; ++i) {
      Actor* actor = new Actor;
      actor->getPlayer().addTrack(new eTrack(eString("idle"), 0, 30, REPEAT));
      actor->setScript(script);
      actor->setPos({(i % kSide) * kSpacing, (i / kSide) * kSpacing, 0});
      scene->attachChild(actor, -1);
      actors.push_back(actor);
    }
    scene->update(1, 0);
    for (Actor* actor : actors) {
      actor->begin();
      actor->launch();
      cylinder(actor)->heroResponse = true;
    }
    scene->update(1, 0);
  }
  static eCollisionCylinder* cylinder(Actor* a) { return static_cast<eCollisionCylinder*>(a->gadgets[2].get()); }
  Actor* middle() const { return actors[kSide * (kSide / 2) + kSide / 2]; }

  eRef<eScene> scene = new eScene;
  eRef<Script> script = new Script;
  std::vector<Actor*> actors;
};

Grid& grid() {
  static Grid g;
  return g;
}

void Frame(benchmark::State& state) {
  Grid& g = grid();
  for (auto _ : state) g.scene->update(1, 0);
  state.counters["time/actor"] =
      benchmark::Counter(kActors, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GadgetQuery(benchmark::State& state) {
  Actor* a = grid().middle();
  const ePoint3 at = a->getWorldSRP().position;
  eSphereIsectAction query;
  query.radius = 2;
  int hits = 0;
  for (auto _ : state) {
    query.centre = at + ePoint3(hits & 1 ? 11.5f : 8.0f, 0, 0);  // outside, then inside the cylinder
    query.currentHit = 0;
    hits += a->isectCollisions(query);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void GadgetIsectAll(benchmark::State& state) {
  eCollisionCylinder* c = Grid::cylinder(grid().middle());
  for (auto _ : state) {
    c->isectAll();
    benchmark::DoNotOptimize(c->anyWorldCollision);
  }
  state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(GadgetQuery);
BENCHMARK(GadgetIsectAll);
