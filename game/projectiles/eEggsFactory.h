// Projectile pools. A projectile is a whole actor (an egg, a coin, a water
// drop) running its own script; a pool loads all of them once, when its state
// begins, and hands out free ones. A handed-out projectile goes back to the
// pool when the pool finds it hidden while still attached (gc, every update),
// when a replayed throw is undone (markEggAsFree) or when the pool restarts.
// A projectile the pool takes back is parked: detached, its thrower index
// (the actor's owner tag, part of its replicated state) kHeldByNone, so a
// network client sees the thrower let go of it and, at the next throw, take
// it again, even when the same thrower throws the same projectile.
//
//   eEggsFactory       the pool: "meshName" names the projectile actor (with
//                      "paramLine" as its script's parameters), "maxEggs"
//                      the number of slots. Static: every clone of the actor
//                      that carries it shares the one pool.
//   eEggsNotStatic     the same, but a clone of its actor gets its own pool.
//   eMultiEggsFactory  holds up to 11 pools (factory01 .. factory11) and
//                      forwards to the one "setIndex" selected.
//   eObjectThrowerPool a list of actors that scripts register and
//                      unregister in, the global theObjectThrowerPool.
//
//   state root { eEggsFactory eggs { meshName = "scripts/egg.def"; maxEggs = 4; } }
//   if (Actor* egg = pool->getNextEgg()) ...   // null when none is free
#pragma once
#include "foundation/eArray.h"
#include "foundation/eBox.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class AxisListEntryRequest;
class eMsg;

class eEggsFactory : public Gadget {
 public:
  E_CLASS(eEggsFactory)
  E_HANDLER()
  // The thrower index of a projectile held by no thrower: parked in its pool.
  static constexpr s16 kHeldByNone = -2;
  static bool isParked(const Actor* a);

  ~eEggsFactory() override;
  // The pool itself: every clone of the actor shares it.
  eObject* clone(eCloner& cloner) override;
  // Loads the projectiles unless the pool has them already (a shared pool
  // begun again by another clone of its actor).
  void begin(Actor* actor, State* state) override;
  // Detaches and releases every projectile; the next begin loads afresh.
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate*) override { gc(); }
  // Every projectile back in its slot, free, at the origin.
  void restart() override;
  void launch() override;

  // The first free slot's projectile, now handed out; null when none is free.
  virtual Actor* getNextEgg();
  // Appends every projectile to the request's bullet nodes.
  virtual void createBulletALBoxes(AxisListEntryRequest* request);
  // The first projectile's broadphase bounds; false without one.
  virtual bool getEggALBoxBoxTo(eBox3& box);
  virtual bool hasFreeSlot() { return getFreeSlot() != -1; }
  virtual int getNumFreeSlots();
  // Stores the slot's flag (1 free); false when the actor is none of ours.
  virtual bool markEggAsFree(Actor* egg, bool free);
  virtual void loadEggs();

  int getFreeSlot();
  int getNumUsedEggs() { return maxEggs - getNumFreeSlots(); }
  // markEggAsFree, fatal for an actor that is none of ours.
  void markEggAsFreeChecked(Actor* egg, bool free);
  // The index of the first gadget of that class in the projectiles' actor
  // (all are clones of one); 0 without projectiles.
  int getEggGadgetIndex(const eTypeInfo* type);
  void forwardMsgToAll(eMsg* msg);
  // Hidden projectiles that still hang at a parent are parked and freed.
  void gc();
  void killVisibleEggs();

  eArray<eRef<Actor>> eggs;
  eArray<u8> freeFlags;  // 1 free, 0 handed out
  int spare = 0;
  int maxEggs = 3;
  State* loadState = nullptr;  // the state begin was given: "meshName", "paramLine"
};

class eEggsNotStatic : public eEggsFactory {
 public:
  E_CLASS(eEggsNotStatic)
  // A fresh pool of the same class: the clone loads its own projectiles.
  eObject* clone(eCloner& cloner) override { return Gadget::clone(cloner); }
};

class eMultiEggsFactory : public eEggsNotStatic {
 public:
  E_CLASS(eMultiEggsFactory)
  E_HANDLER()
  static constexpr int kPools = 11;

  void begin(Actor* actor, State* state) override;
  void restart() override;

  Actor* getNextEgg() override { return current ? current->getNextEgg() : nullptr; }
  void createBulletALBoxes(AxisListEntryRequest* request) override;
  bool getEggALBoxBoxTo(eBox3& box) override;
  bool hasFreeSlot() override { return current && current->hasFreeSlot(); }
  bool markEggAsFree(Actor* egg, bool free) override;
  // Owns no projectiles: maxEggs 0.
  void loadEggs() override { maxEggs = 0; }

  // Selects pool slot i (0 to 10); any other value is refused with a warning.
  void setIndex(int i);
  // The name of pool slot i (its declaration's), "" when the slot is empty.
  eString getIthName(int i) const { return i >= 0 && i < kPools && pools[i] ? pools[i]->getName() : eString(); }

  eEggsFactory* current = nullptr;  // not owned
  int currentIndex = 0;
  int slotsInUse = 0;
  eEggsFactory* pools[kPools] = {};  // not owned
};

class eObjectThrowerPool : public Gadget {
 public:
  E_CLASS(eObjectThrowerPool)
  E_HANDLER()

  eObjectThrowerPool();

  void end(Actor* actor, State* state) override;
  void restart() override { actors.empty(); }

  // Nothing for an actor already listed.
  void registerActor(Actor* a);
  // The last entry takes its place; a warning when it is not listed.
  void unregisterActor(Actor* a);

  eArray<Actor*> actors;  // not owned
};

// The global instance, "theObjectThrowerPool" in the static pool.
extern eObjectThrowerPool theObjectThrowerPool;

extern u32 eEggsFactory_ClassID;
extern u32 eEggsNotStatic_ClassID;
extern u32 eMultiEggsFactory_ClassID;
extern u32 eObjectThrowerPool_ClassID;
