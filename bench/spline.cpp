// Moving along a spline: integrate (a chord distance ahead, as walkers and
// vehicles step every update) and findNearestPoint (where a world point
// lies along the curve), on a 64-knot spline node under a placed transform.
// The spline walker: an update with its progress read, and the time at a
// distance, each with and without its table of arc lengths.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eTransform.h"
#include "ai/splines/eSplineWalk.h"
#include "engine/anim/eAnimate.h"
#include "script/runtime/Actor.h"

namespace {

constexpr int kKnots = 64;

// A winding loop of radius about 500 that rises and falls; handles along the
// tangent a third of the way to the neighbours.
struct Track {
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  eBezierSplineNode* node = new eBezierSplineNode;

  static ePoint3 at(int i) {
    const float a = 6.2831853f * float(i) / float(kKnots - 1);
    return {500 * std::cos(a) + 60 * std::cos(5 * a), 500 * std::sin(a), 40 * std::sin(3 * a)};
  }
  Track() {
    auto* s = new eSpline3D;
    for (int i = 0; i < kKnots; ++i) {
      const ePoint3 p = at(i), tangent = (at(i + 1) - at(i - 1)) / 6;
      s->knots.add(eSplineKnot{p, p + tangent, p - tangent, ""});
    }
    float length = 0;
    for (int i = 1; i < kKnots; ++i) length += (at(i) - at(i - 1)).length();
    s->length = length;
    node->splines.add(s);
    parent->attachChild1(node);
    parent->setLocalSRP(eSRP(eQuat(0, 0, 0.38268343f, 0.92387953f), {100, -50, 10}, 1.5f));
    parent->postLoadLocalSRP();
  }
};

void BM_Integrate(benchmark::State& state) {
  Track track;
  const float d = static_cast<float>(state.range(0));
  float t = 0;
  ePoint3 out;
  for (auto _ : state) {
    t = track.node->integrate(t, d, out, 0.1f, false);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Integrate)->Arg(1)->Arg(10)->Arg(100);

void BM_FindNearestPoint(benchmark::State& state) {
  Track track;
  int i = 0;
  for (auto _ : state) {
    // Points a little off the curve, all round it.
    const float t = float(i++ % 997) / 997.0f;
    const ePoint3 p = track.node->getWSPoint(t) + ePoint3(3, -2, 1);
    benchmark::DoNotOptimize(track.node->findNearestPoint(p, 0.1f, state.range(0) != 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNearestPoint)->Arg(0)->Arg(1);

// ---- The spline walker (ai/splines) ----

// A walker on the track, 12 units an update, on no floor; with `lookups` its
// table of arc lengths is built.
struct Walking {
  Track track;
  eRef<Actor> actor = new Actor;
  eRef<eSplineWalk> walker = new eSplineWalk;
  eAnimate player;

  explicit Walking(bool lookups) {
    walker->actor = actor;
    walker->spline = track.node;
    walker->useGravity = walker->useDummy = false;
    walker->useLookup = lookups;
    walker->generateLookups();
    walker->setSpeed(12);
    player.setDelta(1);
  }
};

// An update and the fraction walked, as a script reads it every update: from
// the table (1) or by steps of 10 units from the start (0).
void BM_WalkerUpdate(benchmark::State& state) {
  Walking w(state.range(0) != 0);
  for (auto _ : state) {
    w.walker->update(&w.player);
    benchmark::DoNotOptimize(w.walker->getPercent());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkerUpdate)->Arg(0)->Arg(1);

// The time at a distance: by the table (1) or by sampling 10000 chords (0).
void BM_TimeOfGivenDistance(benchmark::State& state) {
  Walking w(state.range(0) != 0);
  const float length = w.walker->getSplineLength();
  int i = 0;
  for (auto _ : state) {
    const float d = length * static_cast<float>(i++ % 997) / 997.0f;
    benchmark::DoNotOptimize(w.walker->getTimeOfGivenDistant(d, false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimeOfGivenDistance)->Arg(0)->Arg(1);

}  // namespace
