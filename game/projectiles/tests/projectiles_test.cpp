// Projectile pools, flying projectiles and their targets, and the target
// costs of the targeting helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "app/eMPGame.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "game/hero/tests/heroKit.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eFlyingEgg.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

// Projectile actors come from this loader: a script with a flying gadget.
eRef<eRefCounter> loadKitEgg(const char*) {
  scriptKit::ScriptBuilder b("KitEgg");
  heroKit::Gadgets(b).declare("flyer", &eFlyingEgg::_TypeInfo);
  eRef<Actor> a = new Actor;
  a->setName("egg");
  a->setScript(b.script);
  return a.get();
}

struct Pools : testing::Test {
  scriptKit::World world;
  eProxyScriptLink kept = proxyScriptLink();
  Pools() {
    world.scene->setAsCurrent();
    setProxyScriptLink({.loadActor = loadKitEgg});
  }
  ~Pools() override { setProxyScriptLink(kept); }

  template <class Pool = eEggsFactory>
  Pool* pool(int maxEggs, const std::function<void(heroKit::Gadgets&)>& more = {}) {
    scriptKit::ScriptBuilder b("Thrower");
    heroKit::Gadgets g(b);
    g.declare("eggs", &Pool::_TypeInfo).set("meshName", "kitEgg").set("maxEggs", maxEggs);
    if (more) more(g);
    Actor* a = world.running(b.script, "thrower");
    return static_cast<Pool*>(a->findGadget(&Pool::_TypeInfo));
  }
  bool status(Gadget* g, const char* name, float v = 0) {
    eRef<eFloat> box = new eFloat(v);
    return g->getStatus(eString(name), box);
  }
};

TEST_F(Pools, SlotsAreHandedOutInOrderAndHiddenAttachedOnesComeBack) {
  eEggsFactory* empty = pool(0);
  EXPECT_EQ(empty->eggs.length(), 0);
  EXPECT_EQ(empty->getNextEgg(), nullptr);
  EXPECT_FALSE(status(empty, "isFreeEgg"));
  EXPECT_TRUE(status(empty, "isNumEggsFree", 0));
  EXPECT_EQ(empty->getEggGadgetIndex(&eFlyingEgg::_TypeInfo), 0);

  eEggsFactory* p = pool(3);
  ASSERT_EQ(p->eggs.length(), 3);
  EXPECT_EQ(p->eggs[1]->getName(), "egg 1");
  EXPECT_EQ(p->getEggGadgetIndex(&eFlyingEgg::_TypeInfo), 0);
  EXPECT_TRUE(status(p, "isNumEggsFree", 3));
  Actor* first = p->getNextEgg();
  Actor* second = p->getNextEgg();
  EXPECT_EQ(first, p->eggs[0].get());
  EXPECT_EQ(p->getNumUsedEggs(), 2);
  EXPECT_FALSE(status(p, "isNumEggsFree", 2));
  // The first is thrown and hidden while attached; the second hidden but
  // already detached: only the first comes back.
  eRef<eGroup> hand = new eGroup;
  first->attachTo(hand, -1);
  first->setFlags(eNode::kVisible, false);
  second->setFlags(eNode::kVisible, false);
  first->setOwnerTag(5);  // held by the thrower of slot 5
  second->setOwnerTag(5);
  p->update(nullptr);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(first->ownerTag(), eEggsFactory::kHeldByNone) << "parked: held by no thrower";
  EXPECT_EQ(second->ownerTag(), 5) << "a detached one is left alone";
  EXPECT_EQ(p->freeFlags[0], 1);
  EXPECT_EQ(p->freeFlags[1], 0);
  EXPECT_TRUE(p->markEggAsFree(second, true));
  EXPECT_FALSE(p->markEggAsFree(world.running(scriptKit::ScriptBuilder("Other").script, "other"), true));
  EXPECT_EQ(p->getNumUsedEggs(), 0);

  // A restart parks every projectile, whatever its script's restart left.
  p->getNextEgg()->attachTo(hand, -1);
  p->restart();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p->eggs[i]->ownerTag(), eEggsFactory::kHeldByNone) << "egg " << i;
    EXPECT_EQ(p->eggs[i]->getParent(), nullptr) << "egg " << i;
  }
  EXPECT_EQ(p->getNumFreeSlots(), 3);
}

// A pool whose state is left and entered again loads afresh: maxEggs slots,
// all free, whatever was handed out when it ended.
TEST_F(Pools, APoolEndedAndBegunAgainHasMaxEggsFreeSlots) {
  eEggsFactory* p = pool(3);
  eRef<Actor> thrower = p->actor;
  p->getNextEgg();
  p->getNextEgg();
  p->end(thrower, nullptr);
  EXPECT_EQ(p->eggs.length(), 0);
  p->begin(thrower, nullptr);
  ASSERT_EQ(p->eggs.length(), 3);
  EXPECT_EQ(p->freeFlags.length(), 3);
  EXPECT_EQ(p->getNumFreeSlots(), 3);
  EXPECT_EQ(p->getNextEgg(), p->eggs[0].get()) << "the first slot is free again";
}

TEST_F(Pools, AStaticPoolIsSharedAndBegunOnce) {
  eEggsFactory* p = pool(2);
  eRef<Actor> original = p->actor;
  Actor* first = p->eggs[0];
  eCloner cloner;
  EXPECT_EQ(p->clone(cloner), p) << "every clone shares the pool";
  p->begin(original, nullptr);
  EXPECT_EQ(p->eggs.length(), 2);
  EXPECT_EQ(p->eggs[0].get(), first) << "no second load";
  eRef<eEggsNotStatic> own = new eEggsNotStatic;
  eCloner other;
  eRef<eRefCounter> copy = static_cast<eRefCounter*>(own->clone(other));
  EXPECT_NE(copy.get(), own.get()) << "a pool of its own";
}

TEST_F(Pools, TheMultiPoolForwardsToTheSelectedSlotOnly) {
  eEggsFactory* third = pool(2);
  eMultiEggsFactory* multi = new eMultiEggsFactory;
  eRef<eMultiEggsFactory> hold = multi;
  multi->pools[2] = third;
  multi->begin(third->actor, nullptr);
  EXPECT_EQ(multi->slotsInUse, 3);
  EXPECT_EQ(multi->maxEggs, 0) << "owns no projectiles";
  EXPECT_FALSE(status(multi, "isFreeEgg")) << "nothing selected yet";
  multi->restart();
  EXPECT_EQ(multi->getNextEgg(), nullptr) << "slot 0 is empty";
  eRef<eMsg> select = new eRefMsg("setIndex", new eFloat(2.7f));
  multi->vhandler(select);
  EXPECT_TRUE(status(multi, "isFreeEgg"));
  Actor* egg = multi->getNextEgg();
  EXPECT_EQ(egg, third->eggs[0].get());
  multi->setIndex(11);
  EXPECT_EQ(multi->current, third) << "a slot outside 0 .. 10 is refused";
  multi->setIndex(-1);
  EXPECT_EQ(multi->currentIndex, 2);
  EXPECT_TRUE(multi->markEggAsFree(egg, true));
  eBox3 box;
  EXPECT_FALSE(multi->getEggALBoxBoxTo(box)) << "the projectiles have no box";
  multi->end(third->actor, nullptr);
}

TEST(ThrowerPool, AnActorIsListedOnceAndUnlistingAStrangerOnlyWarns) {
  scriptKit::World world;
  Actor* a = world.running(scriptKit::ScriptBuilder("A").script, "a");
  Actor* b = world.running(scriptKit::ScriptBuilder("B").script, "b");
  eObjectThrowerPool pool;
  pool.registerActor(a);
  pool.registerActor(a);
  pool.registerActor(b);
  EXPECT_EQ(pool.actors.length(), 2);
  pool.unregisterActor(a);
  EXPECT_EQ(pool.actors.length(), 1);
  EXPECT_EQ(pool.actors[0], b);
  pool.unregisterActor(a);
  EXPECT_EQ(pool.actors.length(), 1);
  EXPECT_EQ(theObjectThrowerPool.getName(), "theObjectThrowerPool");
}

// ---- Flying projectiles and targets ----

struct Flight : testing::Test {
  scriptKit::World world;
  Flight() { world.scene->setAsCurrent(); }

  eFlyingEgg* egg(const std::function<void(heroKit::Gadgets&)>& tune = {}) {
    scriptKit::ScriptBuilder b("Egg");
    heroKit::Gadgets g(b);
    g.declare("flyer", &eFlyingEgg::_TypeInfo);
    if (tune) tune(g);
    Actor* a = world.running(b.script, "egg");
    return static_cast<eFlyingEgg*>(a->findGadget(&eFlyingEgg::_TypeInfo));
  }
  eEggTarget* target(const std::function<void(heroKit::Gadgets&)>& tune = {}) {
    scriptKit::ScriptBuilder b("Target");
    heroKit::Gadgets g(b);
    g.declare("target", &eEggTarget::_TypeInfo);
    if (tune) tune(g);
    Actor* a = world.running(b.script, "target");
    return static_cast<eEggTarget*>(a->findGadget(&eEggTarget::_TypeInfo));
  }
};

TEST_F(Flight, SpeedReachesItsMaximumAfterFortyUpdatesAndTheZSpeedClamps) {
  eFlyingEgg* e = egg();
  e->fly(0);
  eAnimate& player = e->actor->getPlayer();  // step 1
  for (int i = 0; i < 39; ++i) e->update(&player);
  EXPECT_FLOAT_EQ(e->speed, 390.0f);
  e->update(&player);
  EXPECT_FLOAT_EQ(e->speed, 400.0f);
  e->update(&player);
  EXPECT_FLOAT_EQ(e->speed, 400.0f);

  eFlyingEgg* slow = egg([](heroKit::Gadgets& g) { g.set("startZVelocity", 100.0f).set("endZVelocity", 400.0f); });
  slow->release();
  for (int i = 0; i < 3; ++i) {
    slow->update(&slow->actor->getPlayer());
    EXPECT_EQ(slow->zVelocity, 400.0f) << "a start below the end gives the end";
  }
}

TEST_F(Flight, AProjectileWaitsForItsTargetAndTheTargetsClocksAndOffsets) {
  eEggTarget* t = target([](heroKit::Gadgets& g) { g.set("zOffset", 50.0f).set("maxCurrentTime", 5.0f); });
  EXPECT_GE(eMultiTargetThrower::_Targets.find(t), 0);
  t->enableTarget(true);
  eFlyingEgg* e = egg();
  e->aimTo(t);
  EXPECT_TRUE(t->eggTarget);
  e->fly(1.0f);
  EXPECT_EQ(e->flightState, eFlyingEgg::kWaiting);
  e->update(&e->actor->getPlayer());
  EXPECT_EQ(e->actor->getLocalSRP().position, ePoint3(0, 0, 0)) << "waiting does not move";
  t->enableTarget(false);
  EXPECT_FALSE(t->eggTarget);
  e->update(&e->actor->getPlayer());
  EXPECT_EQ(e->flightState, eFlyingEgg::kFlying);

  // The offset is fixed at begin and is not turned without offsetInLocal.
  eSRP w = t->actor->getWorldSRP();
  w.rotation = eQuat(0.7071068f, 0, 0, 0.7071068f);
  t->actor->setWorldSRP(w);
  t->zOffset = 500;
  EXPECT_EQ(t->getTargetPos(), ePoint3(0, 0, 50));
  // So are the other properties: changing them later changes nothing.
  t->offsetInLocal = true;
  EXPECT_EQ(t->getTargetPos(), ePoint3(0, 0, 50));
  t->maxCurrentTime = 2;
  t->priority = 100;
  EXPECT_EQ(t->scoreDivisor, 1.0f);

  t->setAsCurrentTarget(true);
  for (int f = 1; f <= 5; ++f) {
    t->update(&t->actor->getPlayer());
    EXPECT_EQ(t->current, f < 5) << f;
  }
  t->restart();
  EXPECT_FALSE(t->enabled);
}

// ---- Target costs ----

TEST(TargetCost, RejectionCodesAndTheCostOfAPointAhead) {
  scriptKit::World world;
  Actor* a = world.running(scriptKit::ScriptBuilder("Aimer").script, "aimer");  // faces -Y
  theMPGame.detachAllPlayers();
  const ePoint3 head(0, 0, 128);
  const float r31 = 31.0f / 57.2957763671875f;
  struct Case {
    const char* what;
    ePoint3 p;
    float cost;
  } cases[] = {
      {"ahead at 1000", head + ePoint3(0, -1000, 0), 100.0f},
      {"behind", head + ePoint3(0, 1000, 0), -3.0f},
      {"beyond the distance", head + ePoint3(0, -2001, 0), -2.0f},
      {"steep at 200", head + ePoint3(0, -200 * std::cos(r31), 200 * std::sin(r31)), -4.0f},
      {"steep but near", head + ePoint3(0, -10, 149), 0.1f * ePoint3(0, -10, 149).length()},
  };
  for (const Case& c : cases) EXPECT_NEAR(calculateTargetCost(a, c.p, false, 2000.0f), c.cost, 1e-3f) << c.what;
  EXPECT_EQ(calculateTargetCost(a, head, true, 2000.0f), -1.0f) << "no player: no camera";
  // Straight up the facing has no bearing; the cost is still a number.
  a->setWorldSRP(eSRP(eQuat(0.7071068f, 0, 0, 0.7071068f), ePoint3(0, 0, 0), 1));
  EXPECT_FALSE(std::isnan(calculateTargetCost(a, head + ePoint3(0, -100, 0), false, 2000.0f)));
}

TEST(TargetCost, ActorPairsAreSymmetric) {
  scriptKit::World world;
  auto kind = [&](const char* name) { return world.running(scriptKit::ScriptBuilder(name).script, name); };
  Actor* mirto = kind("Mirto");
  Actor* valdrin = kind("Valdrin");
  Actor* pimbrax = kind("Pimbrax");
  Actor* brundo = kind("Brundo");
  Actor* large = kind("MorrenLarge");
  Actor* small = kind("MorrenSmall");
  for (auto [a, b] : {std::pair{mirto, valdrin}, {pimbrax, brundo}, {large, small}}) {
    EXPECT_TRUE(isActorPair(a, b));
    EXPECT_TRUE(isActorPair(b, a));
    EXPECT_FALSE(isActorPair(a, a));
  }
  EXPECT_FALSE(isActorPair(mirto, brundo));
}

}  // namespace
