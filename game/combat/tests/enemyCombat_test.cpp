// Enemy combat (eZubKiller) and the hero's attack sphere (eAttackSphere).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/geometry/eForest.h"
#include "foundation/eMsg.h"
#include "foundation/tests/deathTest.h"
#include "game/combat/eAttackSphere.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/powerups/tests/fakeHud.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/eReplicator.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using K = eEnemyKiller;

bool heard(const std::string& journal, const std::string& what) { return journal.find(what) != std::string::npos; }
int count(const std::string& journal, const std::string& what) {
  int n = 0;
  for (size_t at = journal.find(what); at != std::string::npos; at = journal.find(what, at + 1)) ++n;
  return n;
}

Actor* theLeader = nullptr;

// Two heroes (players 0 and 1, with an attack gadget and a power-up manager)
// on the flat bay facing -Y, and an enemy 100 in front of hero 0 whose
// script logs what it hears ("zub.heard:...").
struct Combat : testing::Test {
  levelKit::Level level;
  fakeHud::Hud hud{{}};
  ScriptGameLink kept = scriptGameLink();
  std::unique_ptr<heroKit::Hero> heroes[2];
  Actor* enemy = nullptr;
  eZubKiller* zub = nullptr;

  Combat() {
    theMPGame.detachAllPlayers();
    for (int i = 0; i < 2; ++i) {
      heroes[i] = std::make_unique<heroKit::Hero>(level.scene, ePoint3(600.0f * i, 0, 0), [](heroKit::Gadgets& g) {
        g.declare("log", &scriptKit::KitListener::_TypeInfo);
        g.declare("powerUps", &ePowerUpManager::_TypeInfo);
        g.declare("killer", &K::_TypeInfo);
      });
      heroKit::ofHeroKind(heroes[i]->actor);
      theMPGame.attachPlayer(heroes[i]->actor, nullptr);
      heroes[i]->gadget<ePowerUpManager>()->setEnergy(10);
    }
    theLeader = heroes[0]->actor;
    ScriptGameLink link = kept;
    link.getHero = [] { return theLeader; };
    setScriptGameLink(link);
    scriptKit::ScriptBuilder b("Grunt");
    heroKit::Gadgets g(b);
    g.declare("zub", &scriptKit::KitListener::_TypeInfo);
    g.declare("combat", &eZubKiller::_TypeInfo);
    scriptKit::World world;
    enemy = world.actor(b.script, "grunt", level.scene);
    place(enemy, {0, -100, 0});
    enemy->begin();
    zub = static_cast<eZubKiller*>(enemy->findGadget(&eZubKiller::_TypeInfo));
    scriptKit::take();
  }
  ~Combat() override {
    setScriptGameLink(kept);
    theMPGame.detachAllPlayers();
    theLeader = nullptr;
  }
  static void place(Actor* a, const ePoint3& p) {
    a->setPos(p);
    a->setWorldSRP(a->getLocalSRP());
  }
  K* killer(int i) { return heroes[i]->gadget<K>(); }
  int energy(int i) { return heroes[i]->gadget<ePowerUpManager>()->getEnergy(); }
  void attack(int player, int type) {
    heroes[player]->actor->sendi(enemy, "attacked_by_derid", type);
  }
};

TEST_F(Combat, ATouchHurtsOnlyAHeroThatDoesNotAttackUnlessForced) {
  EXPECT_EQ(zub->heroKillers[0], killer(0));
  EXPECT_EQ(zub->heroKillers[1], killer(1));
  EXPECT_TRUE(enemy->hasFlags(Actor::kAttackMsg));
  struct Case {
    int type;
    bool force, canHurt;
    float decrease;
    int lost;
  } cases[] = {
      {K::NONE, false, true, 1.0f, 1},  {K::BLOCK, false, true, 1.0f, 0},  {K::PUNCH, false, true, 1.0f, 0},
      {K::STEALTH, false, true, 1.0f, 0}, {K::BLOCK, true, true, 1.0f, 1}, {K::NONE, false, false, 1.0f, 0},
      {K::NONE, false, true, 2.9f, 2},
  };
  for (const Case& c : cases) {
    heroes[0]->gadget<ePowerUpManager>()->setEnergy(10);
    killer(0)->attackType = c.type;
    killer(0)->receivedHurtType = 0;
    zub->forceHurt = c.force;
    zub->canHurt = c.canHurt;
    zub->energyDecrease = c.decrease;
    zub->hurtType = eZubKiller::Hurt_SPLASH;
    eRef<eMsg> touch = new eRefMsg("touch", heroes[0]->actor);
    enemy->vhandler(touch);
    const std::string journal = scriptKit::take();
    EXPECT_EQ(energy(0), 10 - c.lost) << c.type << " " << c.force << " " << c.canHurt;
    EXPECT_EQ(heard(journal, "zub.heard:hit"), c.lost > 0) << c.type;
    EXPECT_EQ(killer(0)->receivedHurtType, c.lost > 0 ? eZubKiller::Hurt_SPLASH : 0) << c.type;
  }
  EXPECT_EQ(heroes[0]->gadget<ePowerUpManager>()->lastAttacker(), enemy) << "the blow's point came from the enemy";
  // A toucher that is no hero is ignored.
  killer(0)->attackType = K::NONE;
  heroes[0]->gadget<ePowerUpManager>()->setEnergy(10);
  zub->canHurt = true;
  eRef<eMsg> touch = new eRefMsg("touch", enemy);
  enemy->vhandler(touch);
  EXPECT_EQ(energy(0), 10);
}

TEST_F(Combat, HitsFromBehindCountOnlyForTailAndJump) {
  struct Case {
    ePoint3 enemyAt;
    int type;
    bool skipSide, accepted;
  } cases[] = {
      {{0, -100, 0}, K::PUNCH, false, true},   {{0, 100, 0}, K::PUNCH, false, false},
      {{100, 0, 0}, K::PUNCH, false, false},   {{0, 100, 0}, K::TAIL, false, true},
      {{0, 100, 0}, K::JUMP, false, true},     {{0, 100, 0}, K::ROLL, true, true},
      {{0, -100, 0}, K::STEALTH, false, true},
  };
  for (const Case& c : cases) {
    place(enemy, c.enemyAt);
    zub->skipSideCheck = c.skipSide;
    zub->attackStrength = 5;
    killer(0)->enemyHit = false;
    killer(0)->lastEnemy = nullptr;
    attack(0, c.type);
    const std::string journal = scriptKit::take();
    const char* event = c.type == K::PUNCH ? "punchAttack" : c.type == K::TAIL ? "tailAttack" : c.type == K::JUMP ? "jumpAttack"
                        : c.type == K::ROLL                ? "rollAttack"
                                                           : "stealthMode";
    EXPECT_EQ(heard(journal, std::string("zub.heard:") + event), c.accepted) << event << c.enemyAt;
    EXPECT_EQ(heard(journal, "zub.heard:anyAttack"), c.accepted && c.type != K::STEALTH) << event;
    EXPECT_EQ(zub->attackStrength, c.accepted ? 5 : 0) << event;
    EXPECT_EQ(killer(0)->enemyHit, c.accepted) << event;
    EXPECT_EQ(killer(0)->lastEnemy, c.accepted ? zub : nullptr) << event;
    EXPECT_EQ(zub->lastAttacker, heroes[0]->actor);
  }
}

TEST_F(Combat, LeaderOnlyContactsIgnoreTheSecondPlayerAndNonHeroesOnlyWarn) {
  zub->allowLeaderContactsOnly = true;
  zub->lastAttacker = nullptr;
  place(enemy, {600, -100, 0});  // in front of hero 1
  attack(1, K::PUNCH);
  EXPECT_FALSE(heard(scriptKit::take(), "zub.heard:anyAttack"));
  EXPECT_EQ(zub->lastAttacker, nullptr);
  zub->allowLeaderContactsOnly = false;
  attack(1, K::PUNCH);
  EXPECT_TRUE(heard(scriptKit::take(), "zub.heard:anyAttack"));
  EXPECT_EQ(zub->lastAttacker, heroes[1]->actor);

  testing::internal::CaptureStdout();
  enemy->sendi(enemy, "attacked_by_derid", K::PUNCH);
  EXPECT_TRUE(heard(testing::internal::GetCapturedStdout(), "msg 'attacked_by_derid' was sent by non-hero object"));
  EXPECT_FALSE(heard(scriptKit::take(), "zub.heard:anyAttack"));
}

TEST_F(Combat, StartedAttacksRaiseTheirEventsButStancesNeverTheAnyEvent) {
  killer(1)->attackStrength = 3;
  for (int type = K::NONE; type <= K::BLOCK; ++type) {
    zub->attackStrength = 0;
    killer(1)->sendi(enemy, "hero_starts_attack", type);
    const std::string journal = scriptKit::take();
    EXPECT_EQ(count(journal, "zub.heard:startingAnyAttack"), type >= K::PUNCH && type <= K::INFINITY_ROLL ? 1 : 0)
        << type;
    EXPECT_EQ(count(journal, "zub.heard:starting"), type == K::NONE || type == K::BLOCK ? 0 : type <= K::INFINITY_ROLL ? 2 : 1)
        << type;
    EXPECT_EQ(zub->attackStrength, type >= K::PUNCH && type <= K::INFINITY_ROLL ? 3 : 0) << type;
  }
  EXPECT_EQ(zub->lastAttacker, heroes[1]->actor);
  // A blow announced by anything but an attack gadget starts nothing.
  enemy->sendi(enemy, "hero_starts_attack", K::PUNCH);
  EXPECT_FALSE(heard(scriptKit::take(), "startingAnyAttack"));
  heroes[0]->actor->sendi(enemy, "hero_starts_attack", K::STEALTH);
  EXPECT_TRUE(heard(scriptKit::take(), "zub.heard:startingStealthMode"));
}

TEST_F(Combat, StatusesReadTheAssignedHeroAndAnyHero) {
  auto status = [this](const char* name) { return zub->getStatus(eString(name), nullptr); };
  killer(1)->attackType = K::LEG;
  EXPECT_TRUE(status("isLegAttacking"));
  EXPECT_FALSE(status("isPunching"));
  EXPECT_FALSE(status("isAttacking")) << "player 0's hero without a group controller";
  const eZubKillerGroupLink keptLink = zubKillerGroupLink();
  static int assigned = 1;
  setZubKillerGroupLink({.assignedHero = [](Gadget*) { return assigned; }});
  zub->groupCtrl = zub;
  EXPECT_TRUE(status("isAttacking"));
  assigned = -1;
  EXPECT_FALSE(status("isAttacking")) << "no hero assigned";
  assigned = 1;
  killer(1)->startFrame = 10;
  killer(1)->endFrame = 20;
  killer(1)->attackTime = 5;
  EXPECT_TRUE(status("isAnticipating"));
  killer(1)->attackTime = 10;
  EXPECT_FALSE(status("isAnticipating"));
  setZubKillerGroupLink(keptLink);

  EXPECT_FALSE(status("isDead"));
  heroes[1]->gadget<ePowerUpManager>()->setEnergy(0);
  EXPECT_TRUE(status("isDead"));
  EXPECT_FALSE(status("isImmortal"));
  EXPECT_FALSE(status("isLinked")) << "two players";
  EXPECT_EXIT(
      {
        consoleToStderr();
        status("breakZubAttack");
      },
      testing::ExitedWithCode(1), "Undefined status breakZubAttack");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eMsg breakIt(eString("breakZubAttack"));
        zub->vhandler(&breakIt);
      },
      testing::ExitedWithCode(1), "< NOT implemented!!! >");
  EXPECT_TRUE(status("isSteeringEnabled")) << "no pad gadget";
  heroes[0]->actor->setPrevWorldSRP(heroes[0]->actor->getWorldSRP());
  EXPECT_FALSE(status("isHeroMoving"));

  killer(0)->attackType = K::PUNCH;
  killer(0)->attackTime = 12.34f;
  zub->attackStrength = 4;
  testing::internal::CaptureStdout();
  zub->printAttackInfo(eString("hit"));
  EXPECT_TRUE(heard(testing::internal::GetCapturedStdout(), "hit  strength=4, type=1, time=12.3   "));
}

TEST(CombatDeath, AHeroWithoutAnAttackGadgetIsRefused) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        levelKit::Level level;
        heroKit::Hero hero(level.scene, ePoint3(0, 0, 0));
        theMPGame.detachAllPlayers();
        theMPGame.attachPlayer(hero.actor, nullptr);
        scriptKit::ScriptBuilder b("Grunt");
        heroKit::Gadgets(b).declare("combat", &eZubKiller::_TypeInfo);
        scriptKit::World world;
        world.running(b.script, "grunt");
      },
      testing::ExitedWithCode(1), "no eEnemyKiller in hero.");
}

// ---- The attack sphere ----

TEST(AttackSphere, ASweepTakesTwoToFourSamples) {
  struct Case {
    float distance, r;
    int samples;
  } cases[] = {{0, 1, 2}, {0.5f, 1, 2}, {1.5f, 1, 3}, {10, 1, 4}, {10, 0, 4}, {0, 0, 2}, {10, -2, 2}, {3, 1, 4}};
  for (const Case& c : cases) EXPECT_EQ(eAttackSphere::sampleCount(c.distance, c.r), c.samples) << c.distance << " " << c.r;
}

// A hero on the flat bay attacking with a fist bone 40 ahead of it (-Y),
// radius 20; what it meets is placed per test.
struct Sphere : testing::Test {
  levelKit::Level level;
  fakeHud::Hud hud{{}};
  std::unique_ptr<heroKit::Hero> hero;
  eAttackSphere* sphere = nullptr;
  eTransform* place = levelKit::collider(level.scene, {0, 0, 0}, {-200, -200, -10}, {200, -45, 200});

  void makeHero(bool allowBreak) {
    hero = std::make_unique<heroKit::Hero>(
        level.scene, ePoint3(0, 0, 0),
        [allowBreak](heroKit::Gadgets& g) {
          g.declare("log", &scriptKit::KitListener::_TypeInfo);
          g.declare("powerUps", &ePowerUpManager::_TypeInfo);
          g.declare("killer", &K::_TypeInfo).set("attackType", K::PUNCH);
          g.declare("fist", &eAttackSphere::_TypeInfo).set("bone", "fist").set("sphere.R", 20.0f).set("allowBreakMsg", allowBreak);
        },
        nullptr, [](Actor* a) {
          eTransform* fist = new eTransform(eString("fist"), a);
          fist->setPos({0, -40, 50});
        });
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(hero->actor, nullptr);
    hero->frame();
    hero->frame();  // previous and current places agree
    sphere = hero->gadget<eAttackSphere>();
    scriptKit::take();
  }
  ~Sphere() override {
    if (sphere && sphere->actor) hero->actor->end();  // frees the forest list
    theMPGame.detachAllPlayers();
  }
  // A wall across the fist's path, its face at y.
  eTriMesh* wall(float y, u32 surface) {
    return levelKit::mesh(place, levelKit::box({-100, y - 10, 0}, {100, y, 200}), levelKit::surface(surface));
  }
};

TEST(AttackSphereRule, AHeadOnWallBreaksBeyondMinusPointSix) {
  struct Case {
    float dot;
    bool breaks;
  } cases[] = {{-0.6f, false}, {-0.61f, true}, {-1.0f, true}, {0.0f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(eZubAttackIsectAction::breaks(ePoint3(0, -c.dot, 0), ePoint3(0, -1, 0)), c.breaks) << c.dot;
}

TEST_F(Sphere, AWallHitBreaksTheAttackUnlessAnEnemyIsHitTooAndDestroyablesContactOnce) {
  makeHero(true);
  wall(-50, ePhysicProp::NORMAL);
  level.scene->getCollisionMgr().flush();
  EXPECT_EQ(sphere->checkEnemies(), 1) << "the first sample hits";
  EXPECT_TRUE(heard(scriptKit::take(), "log.heard:breakAttack"));

  // An enemy's body in the same sample: no break.
  scriptKit::ScriptBuilder b("Grunt");
  heroKit::Gadgets(b).declare("zub", &scriptKit::KitListener::_TypeInfo);
  scriptKit::World world;
  Actor* enemy = world.actor(b.script, "grunt", place);
  enemy->setPos({0, -45, 0});
  enemy->setWorldSRP(enemy->getLocalSRP());
  enemy->setNoCollisionFlags(0);
  new eCylNode(eString("body"), enemy, 30, 100);
  enemy->findNode(eString("body"))->setNoCollisionFlags(0);
  enemy->begin();
  enemy->setNeedAttackMsg(true);
  level.scene->getCollisionMgr().flush();
  sphere->checkEnemies();
  std::string journal = scriptKit::take();
  EXPECT_FALSE(heard(journal, "log.heard:breakAttack")) << journal;
  EXPECT_TRUE(heard(journal, "zub.heard:attacked_by_derid")) << journal;
  enemy->setNeedAttackMsg(false);
  sphere->checkEnemies();
  EXPECT_FALSE(heard(scriptKit::take(), "attacked_by_derid")) << "touched, not told";
}

TEST_F(Sphere, EnemyContactIsRaisedOncePerEntry) {
  makeHero(true);  // the static world is tested only where a break may come
  wall(-50, ePhysicProp::DESTROYABLE);
  level.scene->getCollisionMgr().flush();
  sphere->checkEnemies();
  sphere->checkEnemies();
  EXPECT_EQ(count(scriptKit::take(), "log.heard:enemyContact"), 1);
  sphere->enter(nullptr);
  sphere->checkEnemies();
  EXPECT_EQ(count(scriptKit::take(), "log.heard:enemyContact"), 1);
}

TEST_F(Sphere, ForestsAreListedWhileASphereLivesAndTheirContactsReplicate) {
  eForest* a = new eForest;
  a->attachTo(level.scene, -1);
  eForest* b = new eForest;
  b->attachTo(place, -1);
  makeHero(false);
  ASSERT_EQ(eAttackSphere::_Forests.length(), 2);
  EXPECT_EQ(eAttackSphere::_Forests[0], b) << "in traversal order: the bays, then the hero's place, then a";
  EXPECT_EQ(eAttackSphere::_Forests[1], a);

  eRplBuffer buffer;
  theReplicator.beginFrame(&buffer);
  theMPGame.setActiveViewport(0);
  theMPGame.isServer = true;
  sphere->notifyForestContact(a, 5, {1, 2, 3});
  theMPGame.isServer = false;
  theMPGame.setActiveViewport(eMPGame::kGrid);
  theReplicator.endFrame();
  // One gadget event: its id is the tree plus the forest times 128.
  ASSERT_GT(buffer.length, 5);
  EXPECT_EQ(buffer.data[2] & 1, 1);
  EXPECT_EQ(buffer.data[3] << 8 | buffer.data[4], 5 + 128);

  testing::internal::CaptureStdout();
  eRef<eFloatTriple> origin = new eFloatTriple(0, 0, 0);
  EXPECT_EQ(sphere->dispatch(2 * 128 + 1, origin), 1);
  EXPECT_TRUE(heard(testing::internal::GetCapturedStdout(), "names no forest"));
  EXPECT_EQ(sphere->dispatch(128 + 1, origin), 1);

  hero->actor->end();
  EXPECT_EQ(eAttackSphere::_Forests.length(), 0) << "the last sphere frees the list";
}

TEST(AttackSphereDeath, TheForestLimitsAndAMissingAttackGadgetAreFatal) {
  auto hero = [](const char* bone, bool killer, void (*then)(eAttackSphere*) = nullptr) {
    consoleToStderr();
    levelKit::Level level;
    heroKit::Hero h(level.scene, ePoint3(0, 0, 0), [&](heroKit::Gadgets& g) {
      g.declare("powerUps", &ePowerUpManager::_TypeInfo);
      if (killer) g.declare("killer", &K::_TypeInfo);
      g.declare("fist", &eAttackSphere::_TypeInfo).set("bone", bone);
    });
    if (then) then(h.gadget<eAttackSphere>());
  };
  EXPECT_EXIT(hero(".", false), testing::ExitedWithCode(1), "eAttackSphere needs an eEnemyKiller");
  EXPECT_EXIT(hero("", true), testing::ExitedWithCode(1), "Gadget eAttackSphere without bone in state: ");
  EXPECT_EXIT(hero("thumb", true), testing::ExitedWithCode(1), "no bone named : 'thumb'.");
  EXPECT_EXIT(hero(".", true,
                   [](eAttackSphere* s) {
                     eRef<eForest> f = new eForest;
                     theMPGame.setActiveViewport(0);
                     theMPGame.isServer = true;
                     s->notifyForestContact(f, 1, {0, 0, 0});
                   }),
              testing::ExitedWithCode(1), "eForest '.*' not found.");
}

}  // namespace
