// A duel in a split-screen multiplayer scene: the first hero throws a glove
// that flies into the second, the blow counts a frag, and the heroes' public
// records reach a second world through the network manager's net data
// blocks; over an in-process server and client the client's public data and
// the first player's current weapon follow the server's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/multiplayer/tests/mpKit.h"
#include "game/powerups/tests/fakeHud.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/eWaterBullet.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/tests/discScriptsKit.h"
#include "script/runtime/tests/scriptKit.h"
#include "testsupport/netSession.h"

namespace {

using MP = ePowerUpManagerMP;

TEST(DuelScenario, AThrownGloveHitsTheOtherHeroAndTheRecordsReplicate) {
  fakeHud::Hud hud{{}};
  u8 wire[256];
  int wireLength = 0;
  MP* a[2] = {};
  {
    mpKit::Arena arena;
    arena.thrower = true;
    theMPGame.setMPSplitScreenMode();
    a[0] = arena.hero(0);
    a[1] = arena.hero(1);
    for (MP* m : a) m->setEnergy(100);
    a[0]->counts[9] = 3;
    eMultiTargetThrower* thrower = arena.heroes[0]->gadget<eMultiTargetThrower>();
    ASSERT_NE(thrower, nullptr);
    arena.heroes[0]->frame();  // the hand's world place

    // The hero's script: show, throw, count the glove, start it.
    eRef<eMsg> show = new eMsg(eString("showAtBone")), toss = new eMsg(eString("throw"));
    thrower->vhandler(show);
    thrower->vhandler(toss);
    arena.heroes[0]->frame();
    ASSERT_NE(thrower->lastThrown, nullptr);
    eRef<eMsg> used = new eMsg(eString("decreaseGloveNum"));
    a[0]->vhandler(used);
    eGloveBullet* glove = static_cast<eGloveBullet*>(thrower->lastThrown->findGadget(&eGloveBullet::_TypeInfo));
    ASSERT_NE(glove, nullptr);
    EXPECT_EQ(glove->owner, arena.heroes[0]->actor.get()) << "\"eagle\" named the thrower's hero";
    glove->start();
    int frames = 0;
    while (glove->active && frames < 20) {
      arena.heroes[0]->frame();
      ++frames;
    }
    EXPECT_LT(frames, 20) << "the glove reached the second hero";
    EXPECT_EQ(a[1]->lastTouchSender, thrower->lastThrown) << "the glove's touch";
    // The second hero's script answers the touch with the blow.
    a[1]->decreaseEnergy(100, true);
    EXPECT_EQ(a[1]->getEnergy(), 0);
    EXPECT_EQ(a[0]->getNumFrags(), 1) << "the thrower's frag";
    EXPECT_EQ(a[0]->counts[9], 2);

    // The public data as the server sends it: every buffer changed since zeros.
    u8 cur[eNetMgr::E_MAX_NET_DATA_SIZE] = {}, acked[eNetMgr::E_MAX_NET_DATA_SIZE] = {};
    theNetMgr.collectNetData(cur);
    eNetWriter w(wire, sizeof wire);
    theNetMgr.putNetData(w, acked, cur, "sv");
    wireLength = w.length();
  }
  // The second world: the same heroes, fresh, taking the block.
  mpKit::Arena second;
  MP* b[2] = {second.hero(0), second.hero(1)};
  ASSERT_EQ(theNetMgr.checkNetData(wire, wireLength), wireLength);
  theNetMgr.unpackNetData(wire);
  EXPECT_EQ(b[0]->getNumFrags(), 1);
  EXPECT_EQ(b[1]->getNumFrags(), 0);
  EXPECT_EQ(b[0]->counts[9], 2);
  EXPECT_EQ(b[0]->currentItem, 9);
}

// The pools' gloves as the disc's duelists throw them: the glove script
// "scripts/glove.def", which shows itself and starts at the throw and hides
// itself when it meets a player.
eRef<eRefCounter> loadDiscGlove(const char*) { return loadActorForCache("scripts/glove.def"); }

struct DiscGlove : discScriptsKit::DiscScripts {};

// A glove that hit is hidden, and its pool takes it back; thrown again, it
// is the same glove, shown in the hand and hitting again. Hidden in the
// hand, the pool would take it back before it flew.
TEST_F(DiscGlove, ThrownAgainAfterAHitTheSameGloveFliesAndHits) {
  fakeHud::Hud hud{{}};
  mpKit::Arena arena;
  setProxyScriptLink({.loadActor = loadDiscGlove});
  arena.thrower = true;
  theMPGame.setMPSplitScreenMode();
  MP* a[2] = {arena.hero(0), arena.hero(1)};
  a[0]->counts[9] = 3;
  eMultiTargetThrower* thrower = arena.heroes[0]->gadget<eMultiTargetThrower>();
  ASSERT_NE(thrower, nullptr);
  arena.heroes[0]->frame();

  const auto throwOne = [&]() -> Actor* {
    eRef<eMsg> show = new eMsg(eString("showAtBone")), toss = new eMsg(eString("throw"));
    thrower->vhandler(show);
    thrower->vhandler(toss);
    arena.heroes[0]->frame();
    return thrower->lastThrown;
  };
  const auto flies = [&](Actor* thrown) {
    eGloveBullet* glove = static_cast<eGloveBullet*>(thrown->findGadget(&eGloveBullet::_TypeInfo));
    int frames = 0;
    while (glove->active && frames < 30) {
      arena.heroes[0]->frame();
      ++frames;
    }
    return frames;
  };

  Actor* first = throwOne();
  ASSERT_NE(first, nullptr);
  EXPECT_LT(flies(first), 30);
  EXPECT_EQ(a[1]->lastTouchSender, first) << "the first glove's touch";
  EXPECT_FALSE(first->hasFlags(eNode::kVisible)) << "the glove hid itself on the touch";
  a[1]->lastTouchSender = nullptr;
  for (int f = 0; f < 5; ++f) arena.heroes[0]->frame();
  EXPECT_EQ(first->getParent(), nullptr) << "the pool took the hidden glove back";

  Actor* again = throwOne();
  ASSERT_EQ(again, first) << "the pool's first free glove";
  EXPECT_NE(again->getParent(), nullptr) << "still in the scene after the pool's update";
  EXPECT_TRUE(again->hasFlags(eNode::kVisible));
  EXPECT_LT(flies(again), 30);
  EXPECT_EQ(a[1]->lastTouchSender, again) << "the second throw's touch";
}

TEST(DuelScenario, OverAServerAndAClientThePublicDataAndTheWeaponFollow) {
  fakeHud::Hud hud{{}};
  NetSession s(4);
  s.begin();
  // Each side's buffers of one hero's manager, attached in the same order.
  eRef<MP> onServer = new MP, onClient = new MP;
  s.server.attachPublicNetData(nullptr, onServer->fragBytes, MP::kFragBytes);
  s.server.attachPublicNetData(onServer, onServer->reserved, MP::kReservedBytes);
  s.server.attachPublicNetData(onServer, onServer->counts, MP::kKinds);
  s.client.attachPublicNetData(nullptr, onClient->fragBytes, MP::kFragBytes);
  s.client.attachPublicNetData(onClient, onClient->reserved, MP::kReservedBytes);
  s.client.attachPublicNetData(onClient, onClient->counts, MP::kKinds);
  onServer->setNumFrags(-3);
  onServer->counts[10] = 4;
  onServer->counts[12] = MP::kUnlimited;
  s.server._cl[0]._weapon = 10;

  s.server.postUpdate(1.0f / 30);
  s.server._cl[1]._remoteFrameID = 0;
  s.server._cl[1]._sendTime = 1;
  u8 netData[eNetMgr::E_MAX_NET_DATA_SIZE] = {};
  s.server.collectNetData(netData);
  u8 packet[E_NET_MAX_PACKET];
  const int n = s.server.buildPacketToClient(packet, s.server._cl[1], 1, s.server._frames[s.server._frameID % 64].get(),
                                             netData, 1);
  ASSERT_TRUE(s.client.receiveServerPacket(s.server._frameID, packet, n, 1));
  EXPECT_EQ(std::memcmp(onClient->fragBytes, onServer->fragBytes, MP::kFragBytes), 0);
  EXPECT_EQ(onClient->getNumFrags(), -3);
  EXPECT_EQ(std::memcmp(onClient->counts, onServer->counts, MP::kKinds), 0);
  EXPECT_EQ(s.client._cl[0]._weapon, 10) << "the first player's current weapon";
  s.end();
}

}  // namespace
