// ePowerUpManagerMP: the power-up manager of a hero in the multiplayer
// mini-games. Besides energy and death (ePowerUpManager) it keeps the hero's
// inventory of twenty item kinds, the current item, the frag count, timed
// items (mushroom, flamer and magnet fuel, chariot wheels and speed-up), the
// carried goal and the dynamite, and drives the hero's item selector.
//
// Item kinds (counts[kind] units each; 255 means unlimited and is never
// consumed):
//   0 empty (no current item)   5 camera (used at once)
//   1 binoculars                6 electrical current ("shaft")
//   2 magnet                    7 chariot wheels, 8 chariot speed-up
//   3 mpgoal                    9 .. 19 pool kind - 9 of the multi-pool factory
//   4 fire flamer               (a pool named "Dynamite" is dynamite)
// A kind above 19, from the pad, a script or the network, is refused with a
// console line and never indexes the tables.
//
// Frags: every change goes through setNumFrags, which ignores values outside
// -32768 .. 32767 and any change while the network match warms up. A kill by
// a player gives the killer a frag; a team kill (isActorPair) costs the
// killer one, down to -998; a death without a known player killer, or one's
// own, costs the victim one.
//
// Replication, each side attaching in the same order:
//   public net data  frags (2 bytes, big-endian s16, copied as they come),
//                    reserved (4 bytes, zeros; received copies are dropped),
//                    counts (20 bytes, applied through updateNetData)
//   history record   1 byte: can change weapon (0 or 1); any other length or
//                    value is refused
//   script events    3 frags, 4 energy (eFloat), 1 eats a power-up
//
//   state root { gadget eHistory history {}  gadget ePadGadget pad {}
//                gadget eMultiEggsFactory weapons { ... }
//                gadget ePowerUpManagerMP powerUps { factory = weapons; weaponIncrementCount01 = 5; } }
//   powerUps.giveWeapon(weapons.factory01);   // counts[9] = the give count
#pragma once
#include <iosfwd>

#include "app/net/eNetMgr.h"
#include "app/net/eReplicationClient.h"
#include "foundation/eLinkTable.h"
#include "foundation/ePoint.h"
#include "game/powerups/ePowerUpManager.h"

class eHistory;
class eItemSelector;
class eMultiEggsFactory;
class eMultiTargetThrower;
class ePadGadget;
class eSample;
class eSndEmiter;

class ePowerUpManagerMP : public ePowerUpManager, public eNetDataMutator, public eReplicationClient {
 public:
  E_CLASS(ePowerUpManagerMP)
  E_HANDLER()

  static constexpr int kKinds = 20;
  enum Kind {
    kEmpty = 0, kBinoculars = 1, kMagnet = 2, kGoal = 3, kFlamer = 4, kCamera = 5, kShaft = 6,
    kChariotWheels = 7, kChariotSpeedup = 8, kFirstPool = 9,
  };
  static constexpr int kPools = 11;
  static constexpr u8 kUnlimited = 255;
  static constexpr int kFragBytes = 2, kReservedBytes = 4;
  static constexpr int kDefaultItem = kFirstPool;
  static constexpr float kChariotPeriod = 30.0f;
  static constexpr float kFuelPeriod = 50.0f;
  static constexpr float kMushroomTime = 450.0f;

  ePowerUpManagerMP();

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;
  bool isSimulated() override { return true; }
  // 3 frags, 4 energy (eFloat); the others as the base.
  int dispatch(int id, eObject* param) override;
  // Scaled by the last toucher's attack multiplier (clamped to 0 .. 100);
  // counts frags on a death. Nothing on a network client.
  void decreaseEnergy(int amount, bool sendHurt) override;
  void notifyGuestAboutEnergyChange() override;
  void setEnergyAndUpdateUI(int energy) override;
  void kill() override;

  // ---- Replication ----
  // The counts or the reserved buffer, received; anything else is refused.
  void updateNetData(void* buffer, const void* received, int size) override;
  int packBytes(u8* out) override;
  bool unpackBytes(const u8* in, int length) override;
  void dumpBytes(std::ostream& os, const u8* in, int length) override;

  // ---- What other gadgets call ----
  bool isMagnetActive() const { return magnetActive; }
  void setLastTouchSender(Actor* a) { lastTouchSender = a; }
  // Coins are not thrown in this system: nothing changes.
  void throwOneCoin(ePoint3) {}
  void registerSelector(eItemSelector* s);
  // Current item = kind; the local network player's weapon byte follows;
  // unless silent the kind's sample plays. False (nothing changed) for a
  // kind outside 0 .. 19.
  bool setCursor(int kind, bool silent);
  void handlePadUse(bool down);
  void handleImmediatePadUse(int kind);
  // "empty" for a kind that names nothing.
  eString getItemName(int kind) const;
  // The name of a fixed kind 0 .. 8, null for any other.
  static const char* fixedItemName(int kind);
  // The sample an item of that name plays when chosen in a multiplayer game
  // ("powerUps\\mp\\<name>.wav").
  static eString itemSample(const eString& name);
  // pool >= 0 and named "Dynamite".
  bool isDynamite(int pool) const;
  eSndEmiter* getSndEmiter() const { return sndEmiter; }
  void updateBackAndPanelAndSelectFirst();
  void updatePanelAndMaybeAutoSwitch(int kind);
  void resetChariotWeapons();
  // Gives the weapon of the pool of that gadget's name ("shaft": kind 6).
  void giveWeapon(Gadget* weapon);
  // One unit of the current item (never of an unlimited one).
  void consumeUnit();
  void setNumFrags(int n);
  int getNumFrags() const;
  // counts[kind] > 0; false for a kind outside 0 .. 19.
  bool hasUnits(int kind) const { return validKind(kind) && counts[kind] > 0; }
  // The selector's full count of a kind (0: no fill level).
  int fullCount(int kind) const;
  static bool validKind(int kind) { return kind >= 0 && kind < kKinds; }
  // Refuses a kind outside 0 .. 19 with a console line naming the caller.
  bool checkKind(int kind, const char* where) const;
  // The network player whose hero this is: in a network game the player
  // using the hero's avatar, else the player index; -1 for none.
  int networkPlayer() const;

  // ---- State (the selector reads counts and canChangeWeapon) ----
  u8 counts[kKinds] = {};
  u8 fragBytes[kFragBytes] = {};       // public net data: big-endian s16
  u8 reserved[kReservedBytes] = {};    // public net data: zeros
  eMultiEggsFactory* factory = nullptr;       // property; not owned
  eMultiTargetThrower* coinThrower = nullptr;  // property; not owned
  bool hurtGiveWeaponFeatureEnabled = false;
  int giveCount = 0;
  int playerIndex = -1;
  bool canChangeWeapon = true;
  int poolCount = 0;
  int currentItem = kEmpty;
  float throwVectorX = 4.0f, throwVectorY = 4.0f, throwVectorZ = 40.0f;
  int coinsToThrow = 20;
  bool magnetActive = false, fireFlamerActive = false, angryModeEnable = false;
  eString backIconRootName;
  float quadMultiplier = 3.0f;
  // Full counts of kinds 9 .. 19 ("weaponIncrementCount01" ..).
  int wic01 = 0, wic02 = 0, wic03 = 0, wic04 = 0, wic05 = 0, wic06 = 0, wic07 = 0, wic08 = 0, wic09 = 0,
      wic10 = 0, wic11 = 0;
  int weaponIncrementCountShaft = 1;
  int weaponIncrementCountWaterBuble = 1;
  int ownGadgetIndex = -1;
  float flamerFuel = 0.0f, magnetTime = 0.0f, mushroomTimer = 0.0f;
  bool electricityEnabled = false;
  eSample* samples[kKinds] = {};
  eSndEmiter* sndEmiter = nullptr;  // not owned
  Actor* lastTouchSender = nullptr;  // not owned; cleared after each hit
  eHistory* history = nullptr;
  eItemSelector* selector = nullptr;
  ePadGadget* pad = nullptr;
  int defaultItem = kDefaultItem, defaultCount = 0;
  int remoteItem = kDefaultItem;
  Actor* goal = nullptr;  // not owned
  float countdown = 0.0f;
  bool throwArmed = false;
  bool chariotWheelsActive = false, chariotSpeedupActive = false;
  float chariotWheelsTimer = 0.0f, chariotSpeedupTimer = 0.0f;
  bool velksDefend = false;

  void resetCounts();
  void refreshPanel();
  void raise(const char* event);
  void explodeDynamite();
  void reincarnateMe();
  void throwOutTheGoal(Actor* sender);
  void reincarnateGoal(float f);
  // Wheels (kind 7) or speed-up (kind 8) run down one unit per period.
  void runChariotItem(int kind, bool& active, float& timer, float dt, const char* endEvent);
  void runFuel(bool active, float& fuel, float dt);
};

extern u32 ePowerUpManagerMP_ClassID;

// The AI's sphere-based physics class, which the coins of the coin thrower
// must carry; set by the AI folder, null while the program has none (then a
// manager with a coin thrower refuses to begin).
struct ePowerUpManagerMPLink {
  const eTypeInfo* sphereBodyType = nullptr;
};
const ePowerUpManagerMPLink& powerUpManagerMPLink();
void setPowerUpManagerMPLink(const ePowerUpManagerMPLink& link);
E_LINK_TABLE(ePowerUpManagerMPLink, powerUpManagerMPLink, setPowerUpManagerMPLink, E_SLOT(sphereBodyType));
