// eUIManager: the HUD's one global gadget, theUIManager. At every level start
// (the static pool's begin) it builds the HUD part of the scene under the
// level's 2D group "OrthoNode":
//
//   "OrthoNode"                    eOrtho2D made by the level load
//     "uiEnviroment"               eEnvironment
//       "eUISwitchNode"            eStaticSwitch, in multiplayer mode only,
//         "UI group for player 0"  ... one group per player of theMPGame
//       "UI Common Group"
//   "vfCull disabler" (outside the scene) holding the extra eOrtho2D that the
//                     shell draws over everything (drawExtraOrthoGroup)
//
// HUD items (eUIItemBase) register when they begin and stay registered after
// their end, until the level is freed (unregisterAllItems) or the item is
// destroyed; after every scene update the manager slides them (updateItemPos) and,
// in single-player games with two switchable heroes, swaps the visible player
// group when the leader (persistent float 5 of theGame) changes.
//
// Counts: a float count and maximum per count type. Types 0 .. 23 are shared;
// types 24 .. 31 exist once per player of theMPGame (all four), chosen by the
// actor given or, for script calls, by `sender`, which lives for one count
// operation. Every change calls the count callbacks (kinds 0 .. 4, compared as
// truncated integers, sent before the new count is stored), stores the count,
// then tells the items that show the type (updateCount).
//
//   theUIManager.setCount(3, 5.0f, nullptr);        // shared type 3 = 5
//   theUIManager.modifyCount(24, 1.0f, hero);       // hero's own type 24
//   float n = theUIManager.getCount(24, hero);
//
// Failures are fatal (errorf): no "OrthoNode", a second registration of an
// item, a per-player type without a player's actor, a count type outside
// 0 .. 31, a bad callback kind or a callback for a non-actor.
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eSRP.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

namespace host {
struct OptionTable;
}
class Actor;
class eDrawContext;
class eGroup;
class eMaterial;
class eOrtho2D;
class eUIItemBase;
class ePowerUp;

// A count callback: `message` goes to `actor` (from itself) when a change of
// `countType` matches `kind`.
class eUIManagerMessageCallback : public eRefCounter {
 public:
  Actor* actor = nullptr;  // not counted
  int countType = 0;
  int kind = 0;
  eString message;
};

class eUIManager : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eUIManager)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()

  static constexpr int MAX_NUM_POWERUPTYPES = 24;
  static constexpr int MAX_NUM_PER_CHARACTER_POWERUPTYPES = 8;
  static constexpr int kCountTypes = MAX_NUM_POWERUPTYPES + MAX_NUM_PER_CHARACTER_POWERUPTYPES;
  static constexpr int kPlayers = 4;  // the players of theMPGame
  // Callback kinds.
  enum { kToZero = 0, kToMax = 1, kDown = 2, kUp = 3, kChanged = 4 };

  eUIManager();
  ~eUIManager() override;

  // Initialize, then the post-update registration with the current scene.
  void begin(Actor* actor, State* state) override;
  // Groups and callbacks released; the post-update registration removed.
  void end(Actor* actor, State* state) override;
  // Callbacks dropped; player group 0 (all of them in multiplayer) enabled.
  void restart() override;
  void postUpdate() override;

  // Fatal for an item already registered.
  void registerUIItem(eUIItemBase* item);
  // Nothing for an item not registered.
  void unregisterUIItem(eUIItemBase* item);
  void unregisterAllItems();
  int numRegisteredItems() const { return items.length(); }
  // The common group (common, or an actor that is no player), else the
  // player's group; null before the first begin.
  eGroup* getUIGroup(Actor* actor, bool common);
  void drawExtraOrthoGroup(eDrawContext* dc);

  // Adds the power-up's incrementCount to the count of its type (clamped to
  // the maximum); nonzero when a HUD item showing that count was updated.
  int powerupEaten(Actor* eater, ePowerUp* powerUp);
  float getCount(int type, Actor* actor);
  float getCount(int type);  // with sender
  int getIntCount(int type);
  float getMaxCount(int type);
  void setCount(int type, float value, Actor* actor);
  void modifyCount(int type, float delta, Actor* actor);
  void setPoweruUPMaxCount(int type, float max, Actor* actor);
  bool doNotShowTutorial() const { return noTutorial; }
  void updateCounts(int type, Actor* actor);
  void updateMesssageCallbacks(int type, int oldCount, int newCount, int max);
  // Fatal for a kind outside 0 .. 4 or an object that is no actor.
  void registerCallback(int type, int kind, const eString& message, eObject* actor);

  // Script stack procedures.
  Cell* setSenderExT(Cell* top);
  Cell* setCountT(Cell* top);
  Cell* setMaxCountT(Cell* top);
  Cell* modifyCountT(Cell* top);
  Cell* registerCallbackT(Cell* top);
  Cell* getCountT(Cell* top);
  Cell* getMaxCountT(Cell* top);
  Cell* getIntCountT(Cell* top);
  Cell* doNotShowTutorialT(Cell* top);

  struct ItemRecord {
    eUIItemBase* item;  // not counted
    int type0, type1;
  };

  int lastLeader = -2;
  eRef<eGroup> cullBypassGroup;
  eRef<eOrtho2D> extraOrthoGroup;
  eArray<eRef<eGroup>> uiGroups;
  eArray<ItemRecord> items;
  eRef<eGroup> playerGroupParent;
  float counts[MAX_NUM_POWERUPTYPES] = {};
  float maxCounts[MAX_NUM_POWERUPTYPES] = {};
  struct PlayerCounts {
    float count[MAX_NUM_PER_CHARACTER_POWERUPTYPES];
    float max[MAX_NUM_PER_CHARACTER_POWERUPTYPES];
  };
  PlayerCounts playerCounts[kPlayers] = {};
  Actor* sender = nullptr;
  float switchDelay = 0.0f;
  bool noTutorial = false;
  eArray<eRef<eUIManagerMessageCallback>> callbacks;

 private:
  void initialize();
  // The count (or maximum) of the type for the actor; fatal as above.
  float& slot(int type, Actor* actor, bool max);
  // The callbacks, the store, the items.
  void changeCount(int type, Actor* actor, float newCount);
  template <class F>
  void forEachRecord(F&& f);
  void showOnDemandItems();
};

// Texture filtering 0x8 instead of 0x4 on every texture of the material;
// nothing for null.
void disableAnyTextureFiltering(eMaterial* material);

// The HUD's part of the menu package registration (once): its classes and
// theUIManager in the static pool.
void hudRegistration();

extern eUIManager theUIManager;
extern u32 eUIManager_ClassID;
