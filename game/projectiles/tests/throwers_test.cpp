// The multi-target thrower: the throw's message sequence and its wait, the
// target searches, the cannon list, forwarding, restart and replayed throws,
// and a server's throws, detaches and rethrows replayed on a client.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eCRC.h"
#include "foundation/eMsg.h"
#include "game/hero/tests/heroKit.h"
#include "game/multiplayer/tests/mpKit.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/gadgets/eActorThrower.h"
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
    camera->setPitchYaw(0, 180);  // looking along -Y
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

TEST_F(Throwers, ThePlayersCameraAimsAlongItsForwardAxis) {
  eMultiTargetThrower* t = thrower();
  theMPGame.attachPlayer(t->actor, camera);
  const ePoint3 at = t->actor->getWorldSRP().position;
  struct Case {
    const char* what;
    float pitch, yaw;
  } cases[] = {
      {"level, looking along -Y", 0, 180},
      {"looking down along -Y", 40, 180},
      {"looking down along +X", 40, 90},
  };
  for (const Case& c : cases) {
    camera->setPitchYaw(c.pitch, c.yaw);
    camera->setWorldSRP(camera->getLocalSRP());
    ePoint3 ahead = camera->dir;
    ahead.z = 0;
    ahead = ahead.normalize() * 1000.0f;
    EXPECT_GE(calculateTargetCost(t->actor, at + ahead + ePoint3(0, 0, 128), true, 2000.0f), 0.0f) << c.what;
    EXPECT_EQ(calculateTargetCost(t->actor, at - ahead + ePoint3(0, 0, 128), true, 2000.0f), -3.0f) << c.what;

    // The pointer rests at the screen's centre: the aim runs along the view.
    eRef<eTransform> gun = new eTransform;
    gun->setWorldSRP(camera->getWorldSRP());
    t->gunXform = gun;
    eRef<Actor> projectile = new Actor;
    eRef<eTransform> aim = t->cameraAim(projectile);
    const ePoint3 along = aim->getWorldSRP().rotation * ePoint3(0, -1, 0);
    const ePoint3 dir = camera->dir.normalize();
    EXPECT_NEAR(along.x, dir.x, 1e-3f) << c.what;
    EXPECT_NEAR(along.y, dir.y, 1e-3f) << c.what;
    EXPECT_NEAR(along.z, dir.z, 1e-3f) << c.what;
    t->gunXform = nullptr;
  }
}

TEST_F(Throwers, RetargetingTellsWhetherOrNotATargetWasFoundAndTheCannonListHoldsTen) {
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
  EXPECT_EQ(heard("log"), "strafe_center strafe_center newTargetAcquired") << "told without a target too";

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

TEST_F(Throwers, ForwardingNeedsAProjectileAndRestartLetsGoOfTheCarriedOne) {
  eMultiTargetThrower* t = thrower([](heroKit::Gadgets& g) { g.set("waitToThrowTime", 0.0f); });
  eRef<eMsg> early = new eRefMsg("forwardToThrown", new eString2(eString("boom")));
  EXPECT_EQ(t->vhandler(early), -1) << "nothing thrown yet";
  EXPECT_TRUE(t->getStatus(eString("areMyEggsReleased"), nullptr));

  tell(t, "showAtBone");
  EXPECT_FALSE(t->getStatus(eString("areMyEggsReleased"), nullptr)) << "one is handed out and held";
  EXPECT_EQ(t->pool->getNumFreeSlots(), 1);
  t->restart();
  EXPECT_EQ(t->pool->getNumFreeSlots(), 1) << "the carried projectile keeps its slot";
  EXPECT_FALSE(t->carrying);
  EXPECT_EQ(t->carried, nullptr);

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
  EXPECT_EQ(t->pool->getNumFreeSlots(), 1);
  theActorThrowerMgr.getThrower(t->throwerIndex)->throwActor(egg);
  EXPECT_EQ(t->pool->getNumFreeSlots(), 0);
  EXPECT_EQ(t->lastThrown, egg);
}

// A server and a client in one process, each with a world of its own: a
// thrower and its two projectiles in its list of actors and its table of
// throwers, installed while that machine runs. The server's frames reach
// the client as packets, each acknowledged before the next is built.
struct Machine {
  eMultiTargetThrower* thrower = nullptr;
  eArray<Actor*> actors;
  eActorThrowerMgr throwers;
  bool server = false;

  void enter() const {
    theActors = actors;
    theActorThrowerMgr = throwers;
    theMPGame.isServer = server;
  }
  void leave() {
    actors = theActors;
    throwers = theActorThrowerMgr;
  }
  eEggsFactory* pool() const { return thrower->pool; }
  Actor* egg(int i) const { return pool()->eggs[i]; }
};

struct ThrowersOnline : Throwers {
  Machine sv, cl;
  eNetMgr server, client;
  eArray<Actor*> keptActors = theActors;
  eActorThrowerMgr keptThrowers = theActorThrowerMgr;
  const bool keptIsServer = theMPGame.isServer;
  const int keptViewport = theMPGame.activeViewport;

  ThrowersOnline() {
    crcInit();
    theMPGame.setActiveViewport(0);  // a network game
    for (Machine* m : {&sv, &cl}) {
      theActors.empty();
      theActorThrowerMgr.purge();
      m->server = m == &sv;
      m->thrower = thrower([](heroKit::Gadgets& g) { g.set("waitToThrowTime", 0.0f).set("autoTargetSearching", false); });
      m->leave();
      m->enter();
      eNetMgr& net = m->server ? server : client;
      net._enabled = true;
      net.postBegin();
      m->pool()->restart();  // the level's restart parks the projectiles
      m->leave();
    }
    server._isServer = true;
    server._cl[1]._netID = 2;
    client._sv._netID = 1;
    client._clientIndex = 1;
    // The checksum also counts the process's objects, which both worlds add
    // to here: the client takes the server's.
    client._levelCRC = server._levelCRC;
  }
  ~ThrowersOnline() override {
    // Both throwers hold slot 0 of their own table: neither leaves the
    // shared one at its end.
    for (Machine* m : {&sv, &cl}) m->thrower->throwerIndex = eActorThrower::kUnregistered;
    theActors = keptActors;
    for (Machine* m : {&sv, &cl})
      for (Actor* a : m->actors) theActors.add(a);
    theActorThrowerMgr = keptThrowers;
    theMPGame.isServer = keptIsServer;
    theMPGame.setActiveViewport(keptViewport);
    server = eNetMgr();
    client = eNetMgr();
  }
  // The server records its frame and sends it; the client takes it and
  // acknowledges it.
  void sendFrame() {
    sv.enter();
    server.postUpdate(1.0f / 30);
    eClInfo& to = server._cl[1];
    to._remoteFrameID = 0;
    to._sendTime = 1;
    u8 netData[eNetMgr::E_MAX_NET_DATA_SIZE] = {};
    server.collectNetData(netData);
    u8 packet[E_NET_MAX_PACKET];
    const int n = server.buildPacketToClient(packet, to, 1, server._frames[server._frameID % 64].get(), netData, 1);
    sv.leave();
    cl.enter();
    ASSERT_TRUE(client.receiveServerPacket(server._frameID, packet, n, 1));
    cl.leave();
    to._frameAck = server._frameID++;
  }
  // The server's thrower shows a projectile and throws it.
  Actor* serverThrows() {
    sv.enter();
    sv.thrower->lastThrown = nullptr;
    tell(sv.thrower, "showAtBone");
    tell(sv.thrower, "throw");
    sv.thrower->update(&sv.thrower->actor->getPlayer());
    sv.leave();
    return sv.thrower->lastThrown;
  }
};

TEST_F(ThrowersOnline, AClientReplaysTheDetachAndTheRethrowOfTheSameProjectile) {
  ASSERT_EQ(sv.thrower->throwerIndex, cl.thrower->throwerIndex) << "like worlds";
  sendFrame();
  Actor* egg = serverThrows();
  ASSERT_EQ(egg, sv.egg(0));
  sendFrame();
  Actor* mirror = cl.egg(0);
  EXPECT_EQ(cl.thrower->lastThrown, mirror) << "the throw replayed";
  EXPECT_EQ(cl.pool()->getNumFreeSlots(), 1);
  EXPECT_EQ(mirror->getParent(), cl.thrower->throwGroup);

  // The projectile hid itself (it hit); its pool takes it back.
  sv.enter();
  egg->setFlags(eNode::kVisible, false);
  sv.pool()->update(nullptr);
  sv.leave();
  EXPECT_EQ(egg->ownerTag(), eEggsFactory::kHeldByNone);
  sendFrame();
  EXPECT_EQ(mirror->getParent(), nullptr) << "the detach replayed";
  EXPECT_EQ(mirror->ownerTag(), eEggsFactory::kHeldByNone);
  EXPECT_EQ(cl.pool()->getNumFreeSlots(), 2);

  // The same thrower throws the same projectile again.
  cl.thrower->lastThrown = nullptr;
  sv.enter();
  egg->setFlags(eNode::kVisible, true);
  sv.leave();
  ASSERT_EQ(serverThrows(), egg) << "the pool's first free slot";
  sendFrame();
  EXPECT_EQ(cl.thrower->lastThrown, mirror) << "the rethrow replayed";
  EXPECT_EQ(mirror->getParent(), cl.thrower->throwGroup);
  EXPECT_EQ(cl.pool()->getNumFreeSlots(), 1);
}

}  // namespace
