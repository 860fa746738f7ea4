// The multiplayer power-up manager: items and their counts, damage scaling
// and frags, the pad's use of weapons, and what it replicates.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/eMsg.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/tests/heroKit.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/multiplayer/tests/mpKit.h"
#include "game/powerups/tests/fakeHud.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/eEggsFactory.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using MP = ePowerUpManagerMP;

struct MPItems : testing::Test {
  mpKit::Arena arena;
  fakeHud::Hud hud{{}};
  MP* m[2] = {};

  MPItems() {
    for (int i = 0; i < 2; ++i) {
      m[i] = arena.hero(i);
      m[i]->setEnergy(100);
    }
    scriptKit::take();
  }
  std::string heard() { return mpKit::heard(scriptKit::take(), "log"); }
  void tell(Gadget* g, const char* name, eRefCounter* value = nullptr) {
    eRef<eMsg> msg = value ? static_cast<eMsg*>(new eRefMsg(name, value)) : new eMsg(eString(name));
    g->vhandler(msg);
  }
};

TEST_F(MPItems, UnitsAreConsumedUnlessUnlimitedAndKindsOutsideTheTableAreRefused) {
  MP* a = m[0];
  EXPECT_EQ(a->currentItem, MP::kFirstPool) << "the default item";
  EXPECT_EQ(a->getItemName(9), "Glove");
  EXPECT_EQ(a->getItemName(10), "Dynamite");
  EXPECT_EQ(a->getItemName(11), "empty") << "no third pool";
  EXPECT_EQ(a->getItemName(6), "electrical_current");
  EXPECT_EQ(a->poolCount, 2);
  EXPECT_TRUE(a->isDynamite(1));
  EXPECT_FALSE(a->isDynamite(0));

  a->counts[9] = MP::kUnlimited;
  for (int i = 0; i < 3; ++i) tell(a, "decreaseGloveNum");
  EXPECT_EQ(a->counts[9], 255) << "an unlimited count is never consumed";
  a->counts[9] = 2;
  tell(a, "decreaseGloveNum");
  EXPECT_EQ(a->counts[9], 1);

  for (int kind : {20, 255, -1}) {
    EXPECT_FALSE(a->setCursor(kind, true)) << kind;
    EXPECT_EQ(a->currentItem, 9) << kind;
  }
  // A remote player's weapon byte out of range changes nothing.
  theGame.setMPMode(true);
  theNetMgr._cl[1]._weapon = 200;
  m[1]->update(&m[1]->actor->getPlayer());
  EXPECT_EQ(m[1]->currentItem, 9);
  theNetMgr._cl[1]._weapon = 10;
  m[1]->update(&m[1]->actor->getPlayer());
  EXPECT_EQ(m[1]->currentItem, 10) << "a valid one is followed";
  theGame.setMPMode(false);
}

// A reincarnation turns the chariot items off without a word; the respawn's
// own message announces them.
TEST_F(MPItems, ReincarnationTurnsTheChariotItemsOffSilently) {
  MP* a = m[0];
  for (const char* message : {"reincarnateMe", "resetChariotPowerUpsOnRespawn"}) {
    a->chariotWheelsActive = a->chariotSpeedupActive = true;
    heard();
    tell(a, message);
    EXPECT_FALSE(a->chariotWheelsActive) << message;
    EXPECT_FALSE(a->chariotSpeedupActive) << message;
    const std::string events = heard();
    EXPECT_EQ(events.find("chariotWheelsInactivated") != std::string::npos,
              std::string(message) == "resetChariotPowerUpsOnRespawn")
        << message << ": " << events;
  }
}

TEST_F(MPItems, AGivenWeaponSwitchesOnlyWhenTheCurrentItemIsEmpty) {
  MP* a = m[0];
  Gadget* dynamite = arena.pool(0, "Dynamite");
  Gadget* glove = arena.pool(0, "Glove");
  tell(a, "setIncrementCount", new eFloat(3));
  a->giveWeapon(dynamite);
  EXPECT_EQ(a->counts[10], 3);
  EXPECT_EQ(a->currentItem, 10) << "the glove had no units: switched at once";
  tell(a, "setIncrementCount", new eFloat(5));
  a->giveWeapon(glove);
  EXPECT_EQ(a->counts[9], 5);
  EXPECT_EQ(a->currentItem, 10) << "the dynamite has units: the cursor stays";
  a->giveWeapon(dynamite);
  EXPECT_EQ(a->counts[10], 5) << "set, not added";
  eRef<eFloat> ten = new eFloat(10);
  EXPECT_TRUE(a->getStatus(eString("isCursorOn"), ten));
  EXPECT_TRUE(a->getStatus(eString("isCursorOn"), dynamite));
  EXPECT_FALSE(a->getStatus(eString("isCursorOn"), glove));
  EXPECT_TRUE(a->getStatus(eString("hasWeapon"), glove));

  const int frags = a->getNumFrags();
  tell(a, "throwCoins");
  a->throwOneCoin(ePoint3(0, 0, 0));
  EXPECT_EQ(a->coinsToThrow, 20);
  EXPECT_EQ(a->getNumFrags(), frags) << "coins change nothing";
}

TEST_F(MPItems, DamageIsScaledByTheAttackerAndDeathsCountFrags) {
  MP* victim = m[0];
  Actor* killer = m[1]->actor;
  struct Case {
    const char* what;
    float multiplier;
    int amount, energyLeft;
  } cases[] = {
      {"tripled", 3.0f, 10, 70},
      {"capped at 100", 3.0f, 50, 0},
      {"negative gives 0", -2.0f, 10, 100},
  };
  for (const Case& c : cases) {
    victim->setEnergy(100);
    killer->setAttackMultiplier(c.multiplier);
    victim->setLastTouchSender(killer);
    victim->decreaseEnergy(c.amount, true);
    EXPECT_EQ(victim->getEnergy(), c.energyLeft) << c.what;
    EXPECT_EQ(victim->lastTouchSender, nullptr) << c.what;
  }
  EXPECT_EQ(m[1]->getNumFrags(), 1) << "the kill in the second case";

  victim->setEnergy(10);
  victim->decreaseEnergy(20, true);
  EXPECT_EQ(victim->getNumFrags(), -1) << "no known attacker: the victim pays";

  // The two heroes as a team pair: the killer loses one, not below -998.
  arena.makeTeam();
  killer->setAttackMultiplier(1.0f);
  m[1]->setNumFrags(5);
  victim->setEnergy(10);
  victim->setLastTouchSender(killer);
  victim->decreaseEnergy(20, true);
  EXPECT_EQ(m[1]->getNumFrags(), 4);
  m[1]->setNumFrags(-998);
  victim->setEnergy(10);
  victim->setLastTouchSender(killer);
  victim->decreaseEnergy(20, true);
  EXPECT_EQ(m[1]->getNumFrags(), -998);

  theNetMgr._hostInfo.matchMode = eNetMgr::kWarmup;
  m[1]->setNumFrags(7);
  EXPECT_EQ(m[1]->getNumFrags(), -998) << "warm-up ignores frag changes";
  tell(m[1], "resetCoins");
  EXPECT_EQ(m[1]->getNumFrags(), 0) << "resetting the coins is no frag change";
  theNetMgr._hostInfo.matchMode = eNetMgr::kInitial;
  m[1]->setNumFrags(40000);
  EXPECT_EQ(m[1]->getNumFrags(), 0) << "out of range";
}

TEST_F(MPItems, APoolWeaponIsArmedOnPressAndThrownOnReleaseAndDynamiteExplodesWhenNoneIsFree) {
  MP* a = m[0];
  a->counts[9] = 2;
  a->handlePadUse(true);
  EXPECT_TRUE(a->throwArmed);
  a->handlePadUse(false);
  EXPECT_EQ(heard(), "displayPowerArrow hideThePowerArrow throwItem");
  EXPECT_EQ(a->factory->currentIndex, 0);
  EXPECT_FALSE(a->throwArmed);
  a->handlePadUse(false);
  EXPECT_EQ(heard(), "") << "a release without a press throws nothing";

  // Dynamite with every slot of its pool handed out.
  a->counts[10] = 1;
  a->setCursor(10, true);
  a->handlePadUse(true);
  EXPECT_EQ(heard(), "displayPowerArrow");
  eEggsFactory* dynamite = static_cast<eEggsFactory*>(arena.pool(0, "Dynamite"));
  while (dynamite->getNextEgg()) {
  }
  a->handlePadUse(false);
  EXPECT_EQ(heard(), "hideThePowerArrow forwardToThrown");
  EXPECT_TRUE(a->canChangeWeapon);

  a->counts[2] = 1;
  a->setCursor(MP::kMagnet, true);
  a->handlePadUse(true);
  EXPECT_FALSE(a->canChangeWeapon);
  a->handlePadUse(false);
  EXPECT_TRUE(a->canChangeWeapon);
  EXPECT_EQ(heard(), "magnetActivated magnetInactivated");
}

TEST_F(MPItems, ReplicatedRecordsAreCheckedWhole) {
  MP* a = m[0];
  // Frags: a big-endian s16 in the public buffer.
  struct Frags {
    int n;
    u8 hi, lo;
  } frags[] = {{258, 0x01, 0x02}, {-2, 0xFF, 0xFE}, {0, 0, 0}};
  for (const Frags& f : frags) {
    a->setNumFrags(f.n);
    EXPECT_EQ(a->fragBytes[0], f.hi) << f.n;
    EXPECT_EQ(a->fragBytes[1], f.lo) << f.n;
  }
  const int before = theNetMgr._numNetData;
  EXPECT_EQ(theNetMgr._netData[before - 3].buffer, m[1]->fragBytes);
  EXPECT_EQ(theNetMgr._netData[before - 3].mutator, nullptr);
  EXPECT_EQ(theNetMgr._netData[before - 1].size, 20);

  // Counts: larger ones switch an empty cursor, smaller ones are stored.
  u8 in[MP::kKinds] = {};
  in[10] = 4;
  a->updateNetData(a->counts, in, MP::kKinds);
  EXPECT_EQ(a->counts[10], 4);
  EXPECT_EQ(a->currentItem, 10) << "the current glove had no units";
  in[10] = 1;
  a->updateNetData(a->counts, in, MP::kKinds);
  EXPECT_EQ(a->counts[10], 1);

  in[10] = 9;
  a->updateNetData(a->counts, in, 19);
  a->updateNetData(a->reserved, in, 20);
  a->updateNetData(a->counts, nullptr, 20);
  a->updateNetData(m[1]->counts, in, 20);
  EXPECT_EQ(a->counts[10], 1) << "wrong size, buffer or data: refused";
  a->updateNetData(a->reserved, in, 4);
  EXPECT_EQ(a->reserved[0], 0) << "received reserved bytes are dropped";

  // The history record: one byte.
  u8 rec[eReplicationClient::kMaxRecord] = {};
  a->canChangeWeapon = false;
  ASSERT_EQ(a->packBytes(rec), 1);
  EXPECT_EQ(rec[0], 0);
  std::ostringstream dump;
  a->dumpBytes(dump, rec, 1);
  EXPECT_EQ(dump.str(), "pummp.canChangeWeapon = F\n");
  const u8 yes[2] = {1, 1}, bad[1] = {7};
  EXPECT_FALSE(a->unpackBytes(yes, 2));
  EXPECT_FALSE(a->unpackBytes(yes, 0));
  EXPECT_FALSE(a->unpackBytes(bad, 1));
  EXPECT_FALSE(a->canChangeWeapon);
  EXPECT_TRUE(a->unpackBytes(yes, 1));
  EXPECT_TRUE(a->canChangeWeapon);
}

}  // namespace
