// The world movers per frame: a flock of 200 boids and a swarm of 50
// scorpions (ns per member: the frame's time over the members), and the
// magnet's per-update work with four players: the chain fold and the drain
// pass over three victims in its cone (their energy managers are not begun
// here, so the pass stops before the coin and the messages).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "ai/world/eBoids.h"
#include "ai/world/eMagnet.h"
#include "ai/world/eScorpionAttack.h"
#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "engine/scene/eScene.h"
#include "foundation/eRnd.h"
#include "script/runtime/GameLink.h"

namespace {

Actor* theBenchHero = nullptr;

class BenchBoids : public eBoids {
 public:
  void cloneBoids() override {}
};

void place(eTransform* t, const ePoint3& p) {
  const eSRP srp(eQuat::identityQuat, p, 1.0f);
  t->setLocalSRP(srp);
  t->setWorldSRP(srp);
}

void BM_Boids200(benchmark::State& state) {
  eRef<Actor> owner = new Actor, hero = new Actor;
  place(owner, {0, 0, 0});
  place(hero, {0, 0, 0});
  theBenchHero = hero;
  const ScriptGameLink kept = scriptGameLink();
  ScriptGameLink link = kept;
  link.getHero = [] { return theBenchHero; };
  setScriptGameLink(link);
  constexpr int kBoids = 200;
  for (int i = 0; i < kBoids; ++i) owner->attachChild(new Actor, -1);
  eRef<eBoids> flock = new BenchBoids;
  flock->minX = flock->minY = -1500;
  flock->maxX = flock->maxY = 1500;
  flock->minZ = -200;
  flock->maxZ = 200;
  eRnd::randomSeed = 7;
  flock->begin(owner, nullptr);
  flock->enter(nullptr);
  eAnimate anim;
  for (auto _ : state) flock->update(&anim);
  setScriptGameLink(kept);
  theBenchHero = nullptr;
  state.counters["ns/member"] =
      benchmark::Counter(double(state.iterations()) * kBoids, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Boids200)->Unit(benchmark::kMicrosecond);

void BM_Scorpions50(benchmark::State& state) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  constexpr int kScorpions = 50;
  std::vector<eRef<Actor>> actors;
  std::vector<eRef<eScorpionAttack>> legs;
  for (int i = 0; i < kScorpions; ++i) {
    eRef<Actor> a = new Actor;
    place(a, {float(i % 10) * 60.0f, float(i / 10) * 60.0f, 0});
    eRef<eScorpionAttack> g = new eScorpionAttack;
    g->begin(a, nullptr);
    g->start();
    actors.push_back(a);
    legs.push_back(g);
  }
  for (auto _ : state)
    for (auto& g : legs) g->update(nullptr);
  legs.clear();
  eScorpionAttack::scorpionsOnScene.empty();
  state.counters["ns/member"] = benchmark::Counter(double(state.iterations()) * kScorpions,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Scorpions50)->Unit(benchmark::kMicrosecond);

void BM_MagnetFourPlayers(benchmark::State& state) {
  theMPGame.detachAllPlayers();
  eRef<Actor> players[4];
  eRef<eMagnet> magnet = new eMagnet;
  for (int i = 0; i < 4; ++i) {
    players[i] = new Actor;
    players[i]->setFlags(eNode::kEnabled, true);
    place(players[i], {float(i) * 20.0f, -100.0f - 50.0f * float(i), 0});
    theMPGame.attachPlayer(players[i], nullptr);
  }
  place(players[0], {0, 0, 0});
  magnet->actor = players[0];
  magnet->ownerPlayer = 0;
  eRef<Actor> horn = new Actor;
  eGroup* parent = horn;
  for (int k = 0; k < eMagnet::kChain; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, k ? "+BoneTraba1_%.2d" : "+Traba", k);
    auto* t = new eTransform(name, parent);
    place(t, {0, 0, 10.0f * float(k)});
    parent = t;
  }
  magnet->findChain(horn);
  for (auto _ : state) {
    magnet->pullChain(350.0f);
    magnet->cooldown = 0.0f;
    magnet->drainPlayers(700.0f, 1.0f);
  }
  theMPGame.detachAllPlayers();
}
BENCHMARK(BM_MagnetFourPlayers);

}  // namespace
