// The group manager and the group membership gadget: semaphores and the
// attack semaphore, attacker ranks, spawner boxes, the balancing between
// heroes, how a beginning enemy joins a hero, and the script surface of
// eGroupCtrl.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/enemies/eGroupCtrl.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/navigation/tests/naviKit.h"
#include "app/eMPGame.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eMsg.h"
#include "game/hero/tests/heroKit.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

const eString kAtak("atak");

// The actors told to stop attacking, in order.
std::vector<Actor*> stops;

// An actor without a script that notes the stop requests it gets.
struct Probe : Actor {
  int vhandler(eMsg* m) override {
    if (m->equals("setAttackSemaphoreF")) stops.push_back(this);
    return Actor::vhandler(m);
  }
};

// Heroes are theMPGame's players; enemies are bare gadgets on bare actors,
// joined by hand unless a test begins them. Two navigation meshes: A over
// x -500..500, B over x 1000..2000 (y -500..500), unless `meshes` is false.
struct Group : testing::Test {
  naviKit::Level level;
  std::vector<eRef<Actor>> actors;
  std::vector<eRef<eGroupCtrl>> ctrls;

  explicit Group(bool meshes = true) {
    if (meshes) {
      level.ground("naviMeshA", naviKit::flatGrid(-600, -600, 600, 600, 4));
      level.ground("naviMeshB", naviKit::flatGrid(900, -600, 2100, 600, 4));
      level.generate();
    }
    theGroupManager.end(nullptr, nullptr);
    theGroupManager.begin(nullptr, nullptr);
    theGroupManager.restart();
    theMPGame.detachAllPlayers();
  }
  ~Group() override {
    for (auto& c : ctrls)
      if (c->actor) c->end(c->actor, nullptr);
    theGroupManager.end(nullptr, nullptr);
    theMPGame.detachAllPlayers();
  }
  Actor* place(const char* name, const ePoint3& p) {
    eRef<Actor> a = new Probe;
    a->setName(name);
    a->setFlags(eNode::kEnabled, true);
    const eSRP srp(eQuat(0, 0, 0, 1), p, 1);
    a->setLocalSRP(srp);
    a->setWorldSRP(srp);
    actors.push_back(a);
    return a;
  }
  Actor* hero(const ePoint3& p) {
    Actor* a = place("$hero", p);
    theMPGame.attachPlayer(a, nullptr);
    return a;
  }
  // An enemy listed under hero h (not begun: no assignment of its own).
  eGroupCtrl* enemy(int h, const ePoint3& p, bool attacking = false) {
    eRef<eGroupCtrl> g = new eGroupCtrl;
    g->actor = place("enemy", p);
    g->attacking = attacking;
    if (h >= 0) {
      theGroupManager.heroInfo[h].enemies.add(g);
      g->enemyReassignedTo(h);
    }
    ctrls.push_back(g);
    return g;
  }
  // An enemy that begins as a script would begin it.
  eGroupCtrl* begun(const ePoint3& p) {
    eGroupCtrl* g = enemy(-1, p);
    Actor* a = g->actor;
    g->actor = nullptr;
    g->begin(a, nullptr);
    return g;
  }
  int count(int h) { return theGroupManager.heroInfo[h].enemies.length(); }
};

struct GroupOffMesh : Group {
  GroupOffMesh() : Group(false) {}
};


TEST_F(Group, TheAttackSemaphoreCountsHoldersAndReadsFullAtTheAmount) {
  eGroupManager& gm = theGroupManager;
  EXPECT_TRUE(gm.getSemaphore(eString("never"), -1)) << "no hero reads true, defined or not";
  gm.setSemaphore(kAtak, 0, true);
  EXPECT_EQ(gm.attackersCount[0], 0) << "a created entry keeps the count";
  EXPECT_TRUE(gm.getSemaphore(kAtak, 0)) << "and takes the state given";
  gm.setSemaphore(kAtak, 0, false);
  EXPECT_EQ(gm.attackersCount[0], 0) << "never below 0";
  EXPECT_FALSE(gm.getSemaphore(kAtak, 0)) << "0 >= 1 is false";
  gm.setSemaphore(kAtak, 0, true);
  EXPECT_EQ(gm.attackersCount[0], 1);
  EXPECT_TRUE(gm.getSemaphore(kAtak, 0)) << "the first holder fills the default amount of 1";
  gm.setSemaphore(kAtak, 1, true);
  EXPECT_FALSE(gm.getSemaphore(kAtak, 1)) << "hero 1 allows two";

  struct Case {
    int amount, wantAmount;
    bool full;
  } cases[] = {{-5, 1, true}, {0, 0, true}, {2, 2, false}, {1, 1, true}};
  for (const Case& c : cases) {
    gm.setAttackersAmount(0, c.amount);
    gm.update_AttackSemaState(0);
    EXPECT_EQ(gm.attackersAmount[0], c.wantAmount) << c.amount;
    EXPECT_EQ(gm.getSemaphore(kAtak, 0), c.full) << c.amount;
  }
  gm.setSemaphore(eString("door"), 2, true);
  EXPECT_TRUE(gm.getSemaphore(eString("door"), 2));
  EXPECT_FALSE(gm.getSemaphore(eString("door"), 3));
  testing::internal::CaptureStdout();
  gm.setSemaphore(eString("door"), -1, false);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: no leader for setSemaphore( sn='door', state=0 )"),
            std::string::npos);
  EXPECT_TRUE(gm.getSemaphore(eString("door"), 2)) << "ignored";

  gm.restart();
  EXPECT_EQ(gm.attackersCount[0], 0);
  EXPECT_EQ(gm.attackersAmount[1], 2);
  EXPECT_FALSE(gm.getSemaphore(eString("door"), 2)) << "restart keeps the names, clears the states";
}

TEST_F(Group, AnUndefinedSemaphoreIsFatalForARealHero) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        theGroupManager.getSemaphore(eString("gate"), 1);
      },
      testing::ExitedWithCode(1), "Try to get semaphore gate state, but semaphore is not defined! \\(idx=1\\)");
}

TEST_F(Group, EqualDistancesRankBothAttackersLowAndBothAreToldToStop) {
  hero({0, 0, 0});
  eGroupCtrl* a = enemy(0, {100, 0, 0}, true);
  eGroupCtrl* b = enemy(0, {0, 100, 0}, true);
  eGroupCtrl* far = enemy(0, {300, 0, 0}, true);
  eGroupCtrl* idle = enemy(0, {10, 0, 0});
  EXPECT_EQ(theGroupManager.getPosInAttackersDistRank(a, 0), 2);
  EXPECT_EQ(theGroupManager.getPosInAttackersDistRank(b, 0), 2);
  EXPECT_EQ(theGroupManager.getPosInAttackersDistRank(far, 0), 3);
  EXPECT_EQ(theGroupManager.getPosInAttackersDistRank(idle, 0), 1) << "only attackers count";
  stops.clear();
  theGroupManager.checkEveryEnemyIsRedundantAttacker(0);
  EXPECT_EQ(stops, (std::vector<Actor*>{a->actor, b->actor, far->actor})) << "in list order";
}

TEST_F(Group, ASpawnerBoxHoldsHeroesOnItsFacesAndASizelessBoxHoldsAll) {
  hero({0, 0, 0});
  Actor* spawner = place("spawner", {100, 0, 0});
  spawner->cells.create(8, 8);
  auto box = [&](float x, float y, float z) {
    spawner->cells[5].f = x, spawner->cells[6].f = y, spawner->cells[7].f = z;
  };
  struct Case {
    ePoint3 size;
    bool inside;
  } cases[] = {
      {{200, 10, 10}, true},  // the hero on the face x = 0
      {{199, 10, 10}, false},
      {{0, 10, 10}, true},    // no size along x
      {{10, -1, 10}, true},   // nor along y
      {{10, 10, 0}, false},   // z alone does not make it sizeless
  };
  for (const Case& c : cases) {
    box(c.size.x, c.size.y, c.size.z);
    EXPECT_EQ(theGroupManager.isHeroInsideBox(0, spawner), c.inside) << c.size;
  }
  // Turned a quarter about z, the box's long side runs along y: the hero 100
  // away along -x is outside.
  box(200, 10, 10);
  eSRP srp = spawner->getLocalSRP();
  srp.rotation = eQuat(0, 0, 0.70710678f, 0.70710678f);
  spawner->setLocalSRP(srp);
  EXPECT_FALSE(theGroupManager.isHeroInsideBox(0, spawner));
  EXPECT_TRUE(theGroupManager.isHeroInsideBox(0, nullptr));
}

TEST_F(Group, FiveAgainstNoneEvensOutToThreeAndTwoOneEnemyASubstep) {
  hero({-300, 0, 0});
  hero({300, 0, 0});
  theGroupManager.preUpdate();  // the heroes' locations: a new one empties a list
  for (int i = 0; i < 5; ++i) enemy(0, {-250.0f + 10 * i, 0, 0});
  std::vector<std::string> steps;
  for (int substep = 0; substep < 4; ++substep) {
    theGroupManager.preUpdate();
    steps.push_back(std::to_string(count(0)) + "/" + std::to_string(count(1)));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"4/1", "3/2", "3/2", "3/2"}));
  for (eGroupCtrl* g : theGroupManager.heroInfo[1].enemies) EXPECT_EQ(g->hero, 1);
  // The nearest to hero 1 went first.
  EXPECT_EQ(theGroupManager.heroInfo[1].enemies[0]->actor->getLocalSRP().position.x, -210.0f);

  theMPGame.setActiveViewport(0);  // a network client balances nothing
  enemy(0, {0, 0, 0});
  enemy(0, {0, 0, 0});
  theGroupManager.preUpdate();
  EXPECT_EQ(count(0), 5);
  theMPGame.setActiveViewport(eMPGame::kGrid);
}

TEST_F(Group, HeroesOnDifferentMeshesKeepTheirEnemiesAndAMeshChangeDropsThem) {
  Actor* h0 = hero({-300, 0, 0});
  hero({1500, 0, 0});
  theGroupManager.preUpdate();
  for (int i = 0; i < 4; ++i) enemy(0, {-250, 0, 0});
  theGroupManager.preUpdate();
  EXPECT_EQ(count(0), 4);
  EXPECT_EQ(count(1), 0);
  h0->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(1400, 0, 0), 1));
  theGroupManager.preUpdate();
  EXPECT_EQ(count(0), 0) << "a new mesh empties the hero's list";
  EXPECT_EQ(ctrls[0]->hero, 0) << "the enemies keep their index";
}

TEST_F(GroupOffMesh, TwoHeroesOffEveryMeshShareOneGroup) {
  hero({-300, 0, 0});
  hero({5000, 0, 0});
  theGroupManager.preUpdate();
  for (int i = 0; i < 4; ++i) enemy(0, {-250, 0, 0});
  theGroupManager.preUpdate();
  EXPECT_EQ(theGroupManager.heroInfo[0].location.mesh, nullptr);
  EXPECT_EQ(count(0), 3) << "(4 + 1) / 2 + 1 = 3: one moves";
  EXPECT_EQ(count(1), 1);
}

TEST_F(Group, SpawnersCountTheirOwnEnemiesAndLeavingTheBoxDropsThem) {
  hero({-300, 0, 0});
  hero({-200, 0, 0});
  Actor* spawner = place("spawner", {-250, 0, 0});
  spawner->cells.create(8, 8);
  spawner->cells[5].f = spawner->cells[6].f = spawner->cells[7].f = 400;
  for (int i = 0; i < 2; ++i) {
    eGroupCtrl* thrown = enemy(-1, {-210, 0, 0});  // nearer hero 1
    thrown->throwerActor = spawner;
    ASSERT_TRUE(theGroupManager.assignNewEnemy(thrown));
    EXPECT_EQ(thrown->hero, 1);
  }
  EXPECT_EQ(theGroupManager.spawners.length(), 1) << "a thrower actor enters once";
  enemy(0, {-250, 0, 0});  // placed in the level
  // Balanced by the shared spawner's enemies: 0 and 2 make a total of 2, and
  // hero 1's 2 reach (2 + 1) / 2 + 1: one goes to hero 0.
  theGroupManager.preUpdate();
  EXPECT_EQ(theGroupManager.getEnemiesNumberFromEF(0, spawner), 1);
  EXPECT_EQ(theGroupManager.getEnemiesNumberFromEF(1, spawner), 1);
  EXPECT_EQ(theGroupManager.getEnemiesNumberFromEF(0, nullptr), 2);
  EXPECT_EQ(theGroupManager.getEnemiesNumberFromCommonEF(0, 1), 1);
  // Hero 1 walks out of the box: its thrown enemies leave its list.
  theMPGame.getPlayer(1)->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(300, 0, 0), 1));
  theGroupManager.preUpdate();
  EXPECT_EQ(count(1), 0);
  EXPECT_EQ(theGroupManager.getEnemiesNumberFromCommonEF(1, 0), -1) << "no shared spawner";
}

// Enemies that a spawner throws: each a script with a group controller.
eRef<eRefCounter> loadKitEnemy(const char*) {
  scriptKit::ScriptBuilder b("KitEnemy");
  heroKit::Gadgets(b).declare("group", &eGroupCtrl::_TypeInfo);
  eRef<Actor> a = new Actor;
  a->setName("thrownEnemy");
  a->setScript(b.script);
  return a.get();
}

// An enemy joins a hero when its pool begins it, before any thrower holds
// it; thrown, it names its spawner, which enters the manager's spawners, and
// a hero leaving the spawner's box drops the spawner's enemies.
TEST_F(Group, AThrownEnemyBringsItsSpawnerIntoTheSpawnerHandling) {
  scriptKit::World world;
  world.scene->setAsCurrent();
  const eProxyScriptLink kept = proxyScriptLink();
  setProxyScriptLink({.loadActor = loadKitEnemy});
  hero({-100, 0, 0});
  scriptKit::ScriptBuilder b("Spawner");
  heroKit::Gadgets g(b);
  g.declare("enemies", &eEggsFactory::_TypeInfo).set("meshName", "kitEnemy").set("maxEggs", 1);
  g.declare("thrower", &eMultiTargetThrower::_TypeInfo)
      .set("linkBoneName", "hand")
      .set("waitToThrowTime", 0.0f)
      .set("autoTargetSearching", false);
  Actor* spawner = world.actor(b.script, "spawner");
  new eTransform(eString("hand"), spawner);
  spawner->begin();
  spawner->launch();
  setProxyScriptLink(kept);
  auto* thrower = static_cast<eMultiTargetThrower*>(spawner->findGadget(&eMultiTargetThrower::_TypeInfo));
  ASSERT_NE(thrower, nullptr);
  Actor* thrown = thrower->pool->eggs[0];
  auto* enemy = static_cast<eGroupCtrl*>(thrown->findGadget(&eGroupCtrl::_TypeInfo));
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->hero, 0) << "joined when its pool began it";
  EXPECT_EQ(enemy->throwerActor, nullptr);
  EXPECT_EQ(theGroupManager.spawners.length(), 0);

  eRef<eMsg> show = new eMsg(eString("showAtBone")), toss = new eMsg(eString("throw"));
  thrower->vhandler(show);
  thrower->vhandler(toss);
  thrower->update(&spawner->getPlayer());
  ASSERT_EQ(thrower->lastThrown, thrown);
  world.frame();
  EXPECT_EQ(enemy->throwerActor, spawner);
  ASSERT_EQ(theGroupManager.spawners.length(), 1);
  EXPECT_EQ(theGroupManager.spawners[0], spawner);

  // A box of 400 round the spawner: the hero inside counts the thrown enemy
  // as the spawner's; out of the box, the hero loses it.
  spawner->cells.create(8, 8);
  spawner->cells[5].f = spawner->cells[6].f = spawner->cells[7].f = 400;
  theGroupManager.preUpdate();
  EXPECT_GE(theGroupManager.heroInfo[0].factories.find(spawner), 0);
  EXPECT_EQ(theGroupManager.getEnemiesNumberFromEF(0, spawner), 1);
  theMPGame.getPlayer(0)->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(-300, 0, 0), 1));
  theGroupManager.preUpdate();
  EXPECT_EQ(count(0), 0) << "out of the spawner's box";
}

// Which hero a beginning enemy joins.
TEST_F(Group, ABeginningEnemyJoinsTheNearestHeroOnItsMesh) {
  struct Case {
    const char* what;
    std::vector<ePoint3> heroes;
    ePoint3 enemy;
    int hero;
  } cases[] = {
      {"one hero", {{400, 0, 0}}, {-400, 0, 0}, 0},
      {"two at equal distance", {{-100, 0, 0}, {100, 0, 0}}, {0, 0, 0}, 0},
      {"a nearer hero off the mesh passed over", {{-400, 0, 0}, {1100, 0, 0}}, {450, 0, 0}, 0},
      {"none on the mesh: the nearest", {{1900, 0, 0}, {1100, 0, 0}}, {0, 0, 0}, 1},
      {"the nearer of two on the mesh", {{-400, 0, 0}, {300, 0, 0}}, {0, 0, 0}, 1},
      {"no hero yet", {}, {0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    theMPGame.detachAllPlayers();
    for (const ePoint3& p : c.heroes) hero(p);
    eGroupCtrl* g = begun(c.enemy);
    EXPECT_EQ(g->hero, c.hero) << c.what;
    if (c.hero >= 0) {
      EXPECT_GE(theGroupManager.heroInfo[c.hero].enemies.find(g), 0) << c.what;
    }
    g->end(g->actor, nullptr);
    EXPECT_EQ(g->hero, -1) << c.what;
    for (auto& info : theGroupManager.heroInfo) EXPECT_LT(info.enemies.find(g), 0) << c.what;
  }
  // With no hero at begin, the first update that finds one joins it.
  theMPGame.detachAllPlayers();
  eGroupCtrl* late = begun({0, 0, 0});
  late->update(nullptr);
  EXPECT_EQ(late->hero, -1);
  hero({100, 0, 0});
  late->update(nullptr);
  EXPECT_EQ(late->hero, 0);
  EXPECT_EQ(count(0), 1);
  // A restart empties the lists; the next update joins again.
  theGroupManager.restart();
  late->restart();
  EXPECT_EQ(late->hero, -1);
  late->update(nullptr);
  EXPECT_EQ(late->hero, 0);
  EXPECT_EQ(count(0), 1);
}

// ---- The membership gadget's script surface ----

bool status(Gadget* g, const char* name, const char* text) {
  eRef<eString2> arg = new eString2(eString(text));
  return g->getStatus(eString(name), arg);
}
void send(Gadget* g, const char* name, const char* text) {
  eRef<eMsg> m = new eRefMsg(name, new eString2(eString(text)));
  g->vhandler(m);
}

TEST_F(Group, TheGadgetNamesExactlyDefinesForHeroZeroAndHoldsAttackSlots) {
  hero({0, 0, 0});
  hero({100, 0, 0});
  eGroupCtrl* g = enemy(1, {100, 10, 0});
  g->actor->setName("grunt");
  EXPECT_TRUE(status(g, "getMyName", "grunt"));
  EXPECT_FALSE(status(g, "getMyName", "grun")) << "a prefix is not the name";
  EXPECT_FALSE(status(g, "getMyName", "grunts"));

  send(g, "defineSemaphore", "atak");
  eGroupManager::Semaphore* atak = theGroupManager.findSemaphore(kAtak);
  ASSERT_NE(atak, nullptr);
  send(g, "setSemaphoreT", "atak");
  EXPECT_EQ(theGroupManager.attackersCount[1], 1) << "sets address the enemy's hero";
  EXPECT_FALSE(status(g, "checkSemaphore", "atak")) << "hero 1 allows two";
  theGroupManager.setSemaphore(kAtak, 0, true);
  send(g, "defineSemaphore", "atak");
  EXPECT_EQ(theGroupManager.attackersCount[0], 0) << "on an existing entry: a set to false for hero 0";
  EXPECT_EQ(theGroupManager.attackersCount[1], 1);
  send(g, "setSemaphoreT", "door");
  send(g, "defineSemaphore", "door");
  EXPECT_TRUE(theGroupManager.getSemaphore(eString("door"), 1));
  theGroupManager.setSemaphore(eString("door"), 0, true);
  send(g, "defineSemaphore", "door");
  EXPECT_FALSE(theGroupManager.getSemaphore(eString("door"), 0)) << "another name: a set to false for hero 0";

  g->incAttackersAmount();
  g->incAttackersAmount();
  EXPECT_EQ(theGroupManager.attackersAmount[1], 2);
  g->restoreDefaultAttackersAmount();
  EXPECT_EQ(theGroupManager.attackersAmount[1], 2) << "hero 1's default";
  for (int h : {0, 2, 3}) EXPECT_EQ(theGroupManager.defaultAttackersAmount[h], 1);

  g->die();
  EXPECT_EQ(g->hero, -1);
  EXPECT_EQ(count(1), 0);
  EXPECT_TRUE(status(g, "checkSemaphore", "undefined")) << "no hero reads true";
  g->incAttackersAmount();
  EXPECT_EQ(theGroupManager.attackersAmount[1], 2) << "nothing without a hero";
  g->die();
  EXPECT_EQ(g->hero, -1);
}

}  // namespace
