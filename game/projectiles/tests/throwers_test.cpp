// The multi-target thrower: the throw's message sequence and its wait, the
// target searches, the cannon list, forwarding, restart and replayed throws.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eMsg.h"
#include "game/hero/tests/heroKit.h"
#include "game/multiplayer/tests/mpKit.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

// Projectiles that log every message they get ("egg.heard:eagle").
eRef<eRefCounter> loadLoggingEgg(const char*) {
  scriptKit::ScriptBuilder b("LoggingEgg");
  heroKit::Gadgets(b).declare("egg", &scriptKit::KitListener::_TypeInfo);
  eRef<Actor> a = new Actor;
  a->setName("egg");
  a->setScript(b.script);
  return a.get();
}

struct Throwers : testing::Test {
  scriptKit::World world;
  eProxyScriptLink kept = proxyScriptLink();
  eRef<eObserver> camera = new eObserver;

  Throwers() {
    world.scene->setAsCurrent();
    setProxyScriptLink({.loadActor = loadLoggingEgg});
    theMPGame.detachAllPlayers();
  }
  ~Throwers() override {
    theMPGame.detachAllPlayers();
    setProxyScriptLink(kept);
  }

  // A thrower actor with a "hand" bone and a pool of two projectiles.
  eMultiTargetThrower* thrower(const std::function<void(heroKit::Gadgets&)>& tune = {}) {
    scriptKit::ScriptBuilder b("Thrower");
    heroKit::Gadgets g(b);
    g.declare("eggs", &eEggsFactory::_TypeInfo).set("meshName", "egg").set("maxEggs", 2);
    g.declare("log", &scriptKit::KitListener::_TypeInfo);
    g.declare("thrower", &eMultiTargetThrower::_TypeInfo).set("linkBoneName", "hand");
    if (tune) tune(g);
    Actor* a = world.actor(b.script, "thrower");
    new eTransform(eString("hand"), a);
    a->begin();
    a->launch();
    return static_cast<eMultiTargetThrower*>(a->findGadget(&eMultiTargetThrower::_TypeInfo));
  }
  eEggTarget* target(const ePoint3& at, const char* name = "target") {
    scriptKit::ScriptBuilder b(name);
    heroKit::Gadgets(b).declare("target", &eEggTarget::_TypeInfo);
    Actor* a = world.running(b.script, name);
    a->setPos(at);
    a->setWorldSRP(a->getLocalSRP());
    eEggTarget* t = static_cast<eEggTarget*>(a->findGadget(&eEggTarget::_TypeInfo));
    t->enableTarget(true);
    return t;
  }
  void tell(Gadget* g, const char* name, eRefCounter* value = nullptr) {
    eRef<eMsg> msg = value ? static_cast<eMsg*>(new eRefMsg(name, value)) : new eMsg(eString(name));
    g->vhandler(msg);
  }
  static std::string heard(const char* who) { return mpKit::heard(scriptKit::take(), who); }
};

TEST_F(Throwers, AThrowSendsTheProtocolOnceTheWaitIsOver) {
  struct Case {
    const char* what;
    float wait;
    int updatesBefore;  // updates that throw nothing
    bool direction, arrow;
    const char* sent;
  } cases[] = {
      {"no wait: the next update", 0, 0, false, false, "eagle position aim_to startFly"},
      {"two frames", 2, 1, true, false, "eagle orientation position aim_to startFly"},
      {"with a power arrow", 0, 0, false, true, "eagle position aim_to powerL powerZ startFly"},
  };
  for (const Case& c : cases) {
    eMultiTargetThrower* t = thrower([&](heroKit::Gadgets& g) {
      g.set("waitToThrowTime", c.wait).set("autoTargetSearching", false);
      if (c.direction) g.set("directionBoneName", "hand");
    });
    eRef<ePowerArrowGadget> arrow = new ePowerArrowGadget;
    arrow->power = 15;
    if (c.arrow) t->powerArrowGadget = arrow;
    scriptKit::take();
    tell(t, "showAtBone");
    EXPECT_EQ(heard("egg"), "beLinked") << c.what;
    EXPECT_TRUE(t->getStatus(eString("isCarryingEgg"), nullptr)) << c.what;
    tell(t, "throw");
    EXPECT_FALSE(t->getStatus(eString("canThrow"), nullptr)) << c.what;
    eAnimate& player = t->actor->getPlayer();  // step 1
    for (int i = 0; i < c.updatesBefore; ++i) t->update(&player);
    EXPECT_EQ(heard("egg"), "") << c.what;
    t->update(&player);
    EXPECT_EQ(heard("egg"), c.sent) << c.what;
    EXPECT_NE(t->lastThrown, nullptr) << c.what;
    EXPECT_EQ(t->lastThrown->getOwner(), t->actor) << c.what;
    EXPECT_EQ(t->lastThrown->ownerTag(), t->throwerIndex) << c.what;
    EXPECT_EQ(t->carried.get(), nullptr) << c.what;
    t->actor->end();
  }
}

TEST_F(Throwers, TheCheapestTargetWinsAndTheEarlierOnATie) {
  eMultiTargetThrower* t = thrower();
  eEggTarget* first = target(ePoint3(0, -1000, 128), "first");
  eEggTarget* twin = target(ePoint3(0, -1000, 128), "twin");
  eEggTarget* behind = target(ePoint3(0, 1000, 128), "behind");
  const int i = t->findNextTargetInCameraCone(-1, false);
  ASSERT_GE(i, 0);
  EXPECT_EQ(eMultiTargetThrower::_Targets[i], first);
  eEggTarget* nearer = target(ePoint3(0, -500, 128), "nearer");
  EXPECT_EQ(eMultiTargetThrower::_Targets[t->findNextTargetInCameraCone(-1, false)], nearer);
  // Disabled or hidden targets are no candidates.
  nearer->enableTarget(false);
  first->actor->setFlags(eNode::kVisible, false);
  EXPECT_EQ(eMultiTargetThrower::_Targets[t->findNextTargetInCameraCone(-1, false)], twin);
  EXPECT_TRUE(t->isCandidate(behind)) << "a candidate, rejected for its cost alone";
  EXPECT_EQ(t->getBestTarget(), nullptr) << "the player cone reaches minAutoTargetDistance only";
  t->minAutoTargetDistance = 2000.0f;
  EXPECT_EQ(t->getBestTarget(), twin) << "the player cone finds it too";
}

TEST_F(Throwers, RetargetingTellsOnlyAFoundTargetAndTheCannonListHoldsTen) {
  eMultiTargetThrower* t = thrower([](heroKit::Gadgets& g) { g.set("autoRetarget", true); });
  theMPGame.attachPlayer(t->actor, camera);
  eEggTarget* only = target(ePoint3(0, -1000, 128));
  tell(t, "getNextTarget");
  ASSERT_TRUE(t->hasTarget);
  EXPECT_TRUE(only->current);
  scriptKit::take();
  only->enableTarget(false);
  t->update(&t->actor->getPlayer());
  EXPECT_FALSE(t->hasTarget);
  EXPECT_EQ(heard("log"), "strafe_center strafe_center") << "no newTargetAcquired without a target";

  eEggTarget* again = target(ePoint3(0, -800, 128), "again");
  tell(t, "getNextTarget");
  again->enableTarget(false);
  eEggTarget* next = target(ePoint3(0, -900, 128), "next");
  scriptKit::take();
  t->update(&t->actor->getPlayer());
  EXPECT_TRUE(next->current);
  EXPECT_EQ(heard("log"), "strafe_center strafe_center newTargetAcquired");

  for (int i = 0; i < eMultiTargetThrower::kMaxCannonTargets; ++i) t->cannonTargets.add(next);
  tell(t, "tryToAcquireCannontarget");
  EXPECT_EQ(t->cannonTargets.length(), 10);
}

TEST_F(Throwers, ForwardingNeedsAProjectileAndRestartReturnsTheCarriedOne) {
  eMultiTargetThrower* t = thrower([](heroKit::Gadgets& g) { g.set("waitToThrowTime", 0.0f); });
  eRef<eMsg> early = new eRefMsg("forwardToThrown", new eString2(eString("boom")));
  EXPECT_EQ(t->vhandler(early), -1) << "nothing thrown yet";
  EXPECT_TRUE(t->getStatus(eString("areMyEggsReleased"), nullptr));

  tell(t, "showAtBone");
  EXPECT_FALSE(t->getStatus(eString("areMyEggsReleased"), nullptr)) << "one is handed out and held";
  EXPECT_EQ(t->pool->getNumFreeSlots(), 1);
  t->restart();
  EXPECT_EQ(t->pool->getNumFreeSlots(), 2) << "the carried projectile went back";
  EXPECT_FALSE(t->carrying);

  tell(t, "showAtBone");
  tell(t, "throw");
  t->update(&t->actor->getPlayer());
  scriptKit::take();
  eRef<eRefCounter> param = new eFloat(3);
  tell(t, "setForwardParam", param);
  tell(t, "forwardToThrown", new eString2(eString("boom")));
  tell(t, "forwardToThrown", new eString2(eString("bang")));
  EXPECT_EQ(heard("egg"), "boom bang");
  EXPECT_EQ(t->forwardParam.get(), nullptr) << "used once";

  // A replayed release and throw through the thrower's slot.
  Actor* egg = t->lastThrown;
  t->detachActor(egg);
  EXPECT_EQ(egg->ownerTag(), -2);
  EXPECT_EQ(t->pool->getNumFreeSlots(), 2);
  theActorThrowerMgr.getThrower(t->throwerIndex)->throwActor(egg);
  EXPECT_EQ(t->pool->getNumFreeSlots(), 1);
  EXPECT_EQ(t->lastThrown, egg);
}

}  // namespace
