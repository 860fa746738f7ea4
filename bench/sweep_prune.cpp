// Sweep and prune under motion: every box of a level moves a little each
// frame by up to a tenth of its size, as walking actors and drifting props
// do. Items per second are box moves; crossings are counted per frame. The
// same workload runs through Bullet's two broadphases when the benchmarks
// are built with it; every run reports the overlapping pairs at its end, so
// that the broadphases are seen to agree. Bullet's pair caches are
// conservative (the axis sweep quantises bounds outwards to 16 bits, the
// tree widens moving boxes by a margin): "pairs" counts the cached pairs
// whose exact bounds overlap, "cached" all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/scene/eScene.h"

#ifdef BRISKO_WITH_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

// Boxes of 2 units spread so that each overlaps a few others, as in a level,
// and the random steps they take.
struct Workload {
  float side;
  std::vector<ePoint3> pos, steps;

  explicit Workload(int n) : side(8.0f * std::cbrt(static_cast<float>(n))), steps(4096) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> where(0, side), step(-0.1f, 0.1f);
    for (int i = 0; i < n; ++i) pos.emplace_back(where(rng), where(rng), where(rng));
    for (ePoint3& s : steps) s = ePoint3(step(rng), step(rng), step(rng));
  }
  int size() const { return static_cast<int>(pos.size()); }
  static eBox3 boxAt(const ePoint3& p) { return {p - ePoint3(1, 1, 1), p + ePoint3(1, 1, 1)}; }
};

// Pairs of boxes overlapping on all three axes, as the broadphase holds them:
// a sweep along x meets every pair interleaving there once.
int overlappingPairs(eCollisionMgr& mgr) {
  std::vector<int> active;
  int pairs = 0;
  const eAxisList& xs = mgr.axes[0];
  for (int i = 1; i <= xs.count(); ++i) {
    const eAABBCoord& c = xs.at(i);
    if (c.kind == 1) {
      std::erase(active, c.id);
      continue;
    }
    for (int other : active) pairs += mgr.overlaps(c.id, other);
    active.push_back(c.id);
  }
  return pairs;
}

struct Level {
  std::vector<eRef<eNode>> nodes;
  eRef<eScene> scene{new eScene};  // goes first: its discard lets all boxes go at once

  explicit Level(const Workload& w) {
    eCollisionMgr::Batch batch(scene->getCollisionMgr());
    for (const ePoint3& p : w.pos) {
      eNode* node = new eNode;
      nodes.emplace_back(node);
      new eALBox(node, Workload::boxAt(p));
    }
  }
};

void BM_SweepAndPruneMovingBoxes(benchmark::State& st) {
  Workload w(static_cast<int>(st.range(0)));
  Level level(w);
  size_t k = 0;
  eAABBCoord_swap_callCount = 0;
  for (auto _ : st) {
    for (int i = 0; i < w.size(); ++i) {
      ePoint3& p = w.pos[static_cast<size_t>(i)];
      p = p + w.steps[k++ & 4095];
      level.nodes[static_cast<size_t>(i)]->getALBox()->setPos(p);
    }
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * w.size());
  st.counters["crossings"] = benchmark::Counter(static_cast<double>(eAABBCoord_swap_callCount),
                                                benchmark::Counter::kAvgIterations);
  st.counters["pairs"] = overlappingPairs(level.scene->getCollisionMgr());
}
// A fixed number of frames, the same for every broadphase, so that all end
// on the same boxes and their pair counts can be compared.
BENCHMARK(BM_SweepAndPruneMovingBoxes)->Arg(2000)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepAndPruneMovingBoxes)->Arg(20000)->Iterations(40)->Unit(benchmark::kMillisecond);

// Filling the lists of a new level in one batch; items are boxes.
void BM_SweepAndPruneInsert(benchmark::State& st) {
  const Workload w(static_cast<int>(st.range(0)));
  int pairs = 0;
  for (auto _ : st) {
    auto* level = new Level(w);
    st.PauseTiming();
    pairs = overlappingPairs(level->scene->getCollisionMgr());
    delete level;
    st.ResumeTiming();
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * w.size());
  st.counters["pairs"] = pairs;
}
BENCHMARK(BM_SweepAndPruneInsert)->Arg(20000)->Unit(benchmark::kMillisecond);

#ifdef BRISKO_WITH_BULLET

struct BulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btBroadphaseInterface* broadphase;
  std::vector<btBroadphaseProxy*> proxies;

  BulletWorld(btBroadphaseInterface* b, const Workload& w) : broadphase(b) {
    for (const ePoint3& p : w.pos) {
      btVector3 lo, hi;
      bounds(p, lo, hi);
      proxies.push_back(broadphase->createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, const_cast<ePoint3*>(&p), 1, -1,
                                                &dispatcher));
    }
    broadphase->calculateOverlappingPairs(&dispatcher);
  }
  ~BulletWorld() {
    for (btBroadphaseProxy* p : proxies) broadphase->destroyProxy(p, &dispatcher);
    delete broadphase;
  }
  static void bounds(const ePoint3& p, btVector3& lo, btVector3& hi) {
    lo = btVector3(p.x - 1, p.y - 1, p.z - 1);
    hi = btVector3(p.x + 1, p.y + 1, p.z + 1);
  }
  int cached() { return broadphase->getOverlappingPairCache()->getNumOverlappingPairs(); }
  // Each proxy's client object is its box's centre in the workload.
  int pairs() {
    int n = 0;
    const btBroadphasePairArray& all = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i) {
      const eBox3 a = Workload::boxAt(*static_cast<const ePoint3*>(all[i].m_pProxy0->m_clientObject));
      const eBox3 b = Workload::boxAt(*static_cast<const ePoint3*>(all[i].m_pProxy1->m_clientObject));
      n += a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y && a.min.z < b.max.z &&
           b.min.z < a.max.z;
    }
    return n;
  }
};

// As a game sets it up for this job: no ray structure beside the lists (we
// keep none either), room for every box.
btBroadphaseInterface* axisSweep(const Workload& w) {
  return new btAxisSweep3(btVector3(-2, -2, -2), btVector3(w.side + 2, w.side + 2, w.side + 2),
                          static_cast<unsigned short>(w.size() + 1), nullptr, /*disableRaycastAccelerator=*/true);
}
btBroadphaseInterface* dbvt(const Workload&) { return new btDbvtBroadphase; }

template <btBroadphaseInterface* (*make)(const Workload&)>
void BM_BulletMovingBoxes(benchmark::State& st) {
  Workload w(static_cast<int>(st.range(0)));
  BulletWorld world(make(w), w);
  size_t k = 0;
  for (auto _ : st) {
    for (int i = 0; i < w.size(); ++i) {
      ePoint3& p = w.pos[static_cast<size_t>(i)];
      p = p + w.steps[k++ & 4095];
      btVector3 lo, hi;
      BulletWorld::bounds(p, lo, hi);
      world.broadphase->setAabb(world.proxies[static_cast<size_t>(i)], lo, hi, &world.dispatcher);
    }
    world.broadphase->calculateOverlappingPairs(&world.dispatcher);
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * w.size());
  st.counters["pairs"] = world.pairs();
  st.counters["cached"] = world.cached();
}
BENCHMARK(BM_BulletMovingBoxes<axisSweep>)->Name("BM_BulletAxisSweep3MovingBoxes")->Arg(2000)->Iterations(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletMovingBoxes<axisSweep>)->Name("BM_BulletAxisSweep3MovingBoxes")->Arg(20000)->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletMovingBoxes<dbvt>)->Name("BM_BulletDbvtMovingBoxes")->Arg(2000)->Iterations(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletMovingBoxes<dbvt>)->Name("BM_BulletDbvtMovingBoxes")->Arg(20000)->Iterations(40)
    ->Unit(benchmark::kMillisecond);

template <btBroadphaseInterface* (*make)(const Workload&)>
void BM_BulletInsert(benchmark::State& st) {
  const Workload w(static_cast<int>(st.range(0)));
  int pairs = 0, cached = 0;
  for (auto _ : st) {
    auto* world = new BulletWorld(make(w), w);
    st.PauseTiming();
    pairs = world->pairs();
    cached = world->cached();
    delete world;
    st.ResumeTiming();
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * w.size());
  st.counters["pairs"] = pairs;
  st.counters["cached"] = cached;
}
BENCHMARK(BM_BulletInsert<axisSweep>)->Name("BM_BulletAxisSweep3Insert")->Arg(20000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletInsert<dbvt>)->Name("BM_BulletDbvtInsert")->Arg(20000)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
