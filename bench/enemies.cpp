// Enemies: one frame of 50 enemies against two heroes ("ns/enemy", per enemy:
// the group manager's balancing share, the group gadget's semaphore test and
// set, enemy combat's status and side-checked hit, the direction gadget's
// side and sight questions and one moveToBoundary), and attack-sphere sweeps
// of a swinging fist over a crowd ("sweeps/s").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ai/enemies/eDirectionCtrl.h"
#include "ai/enemies/eGroupCtrl.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/navigation/eNaviWorld.h"
#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eMsg.h"
#include "game/combat/eAttackSphere.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/levels/levelGeometry.h"
#include "game/powerups/ePowerUpManager.h"
#include "script/runtime/Actor.h"

namespace {

constexpr int kEnemies = 50;

eRef<Actor> placed(eGroup* parent, const ePoint3& p) {
  eRef<Actor> a = new Actor;
  a->setFlags(eNode::kEnabled, true);
  a->setNoCollisionFlags(0);
  if (parent) a->attachTo(parent, -1);
  a->setPos(p);
  a->setWorldSRP(a->getLocalSRP());
  return a;
}

// A flat navigation mesh of 3000 x 3000 in a fresh current scene, two heroes
// with their attack gadgets as players 0 and 1.
struct Arena {
  eRef<eScene> scene = new eScene;
  std::vector<eRef<Actor>> actors;
  std::vector<eRef<Gadget>> gadgets;
  eRef<eEnemyKiller> killers[2];

  Arena() {
    scene->setAsCurrent();
    theNaviWorld.freeMeshes();
    storedMesh("naviMeshGround", levelGeometry::corners(levelGeometry::flat(-1500, -1500, 1500, 1500, 0)),
               {255, 255, 255, 255}, nullptr)
        ->attachTo(scene, -1);
    theNaviWorld.genData(false, eString("bench"));
    theMPGame.detachAllPlayers();
    for (int i = 0; i < 2; ++i) {
      actors.push_back(placed(scene, ePoint3(-300.0f + 600.0f * i, 0, 0)));
      killers[i] = new eEnemyKiller;
      killers[i]->actor = actors.back();
      theMPGame.attachPlayer(actors.back(), nullptr);
    }
    theGroupManager.end(nullptr, nullptr);
    theGroupManager.begin(nullptr, nullptr);
    theGroupManager.restart();
  }
  ~Arena() {
    theGroupManager.end(nullptr, nullptr);
    theMPGame.detachAllPlayers();
    theNaviWorld.freeMeshes();
  }
  template <class G>
  G* gadget(Actor* a) {
    eRef<G> g = new G;
    g->actor = a;
    gadgets.push_back(g.get());
    return g;
  }
};

void BM_EnemyFrame(benchmark::State& state) {
  Arena arena;
  struct Enemy {
    eGroupCtrl* group;
    eZubKiller* zub;
    eDirectionCtrl* eyes;
  };
  std::vector<Enemy> enemies;
  for (int i = 0; i < kEnemies; ++i) {
    const float a = 0.1256f * static_cast<float>(i);
    arena.actors.push_back(placed(arena.scene, ePoint3(700 * std::cos(a), 700 * std::sin(a), 0)));
    Actor* me = arena.actors.back();
    Enemy e{arena.gadget<eGroupCtrl>(me), arena.gadget<eZubKiller>(me), arena.gadget<eDirectionCtrl>(me)};
    e.zub->heroKillers[0] = arena.killers[0];
    e.zub->heroKillers[1] = arena.killers[1];
    e.zub->groupCtrl = e.group;
    e.eyes->killer = e.zub;
    theGroupManager.assignNewEnemy(e.group);
    enemies.push_back(e);
  }
  const eString atak("atak");
  theGroupManager.setSemaphore(atak, 0, false);
  eRef<eFloat> angle = new eFloat(30);
  ePoint3 out;
  int frame = 0;
  for (auto _ : state) {
    theGroupManager.preUpdate();
    for (Enemy& e : enemies) {
      const bool full = theGroupManager.getSemaphore(atak, e.group->hero);
      const bool attacking = e.zub->getStatus(eString("isAttacking"), nullptr);
      float side;
      const int bits = e.eyes->checkSide(theMPGame.getPlayer(e.group->hero < 0 ? 0 : e.group->hero), side);
      const bool seen = e.eyes->getStatus(eString("heroInsight"), angle);
      if (!full && !attacking && (bits & eDirectionCtrl::kFront) && (frame & 7) == 0) {
        theGroupManager.setSemaphore(atak, e.group->hero, true);
        theGroupManager.setSemaphore(atak, e.group->hero, false);
      }
      if (seen) e.zub->checkIfZubHit(eEnemyKiller::PUNCH, 0);
      ePoint3 p = e.group->actor->getLocalSRP().position;
      benchmark::DoNotOptimize(theNaviWorld.moveToBoundary(out, p, true, false));
    }
    ++frame;
  }
  state.counters["ns/enemy"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEnemies,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (Enemy& e : enemies) e.group->actor = e.zub->actor = e.eyes->actor = nullptr;
}
BENCHMARK(BM_EnemyFrame);

// A hero whose fist swings 60 units a frame through a crowd of `range`
// enemies (bodies of radius 30 under actors in the hero's box).
void BM_AttackSphereSweep(benchmark::State& state) {
  Arena arena;
  Actor* hero = arena.actors[0];
  const ePoint3 at = hero->getWorldSRP().position;
  new eALBox(hero, eBox3(at - ePoint3(300, 300, 200), at + ePoint3(300, 300, 200)));
  eRef<eTransform> fist = new eTransform(eString("fist"), hero);
  for (int i = 0; i < state.range(0); ++i) {
    const float a = 6.283f * static_cast<float>(i) / static_cast<float>(state.range(0));
    const ePoint3 p = at + ePoint3(150 * std::cos(a), 150 * std::sin(a), 0);
    arena.actors.push_back(placed(arena.scene, p));
    Actor* e = arena.actors.back();
    new eALBox(e, eBox3(p - ePoint3(40, 40, 0), p + ePoint3(40, 40, 100)));
    (new eCylNode(eString("body"), e, 30, 100))->setNoCollisionFlags(0);
    e->setNeedAttackMsg(true);
  }
  arena.scene->getCollisionMgr().setupEntries();
  arena.scene->getCollisionMgr().flush();
  eAttackSphere* sphere = arena.gadget<eAttackSphere>(hero);
  sphere->killer = arena.killers[0];
  sphere->boneNode = fist;
  sphere->radius = 20;
  arena.killers[0]->attackType = eEnemyKiller::PUNCH;
  float swing = 0;
  for (auto _ : state) {
    swing += 0.4f;
    fist->setPrevWorldSRP(fist->getWorldSRP());
    fist->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), at + ePoint3(150 * std::cos(swing), 150 * std::sin(swing), 50), 1));
    benchmark::DoNotOptimize(sphere->checkEnemies());
  }
  state.counters["sweeps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  sphere->actor = nullptr;
}
BENCHMARK(BM_AttackSphereSweep)->Arg(8)->Arg(32);

}  // namespace
