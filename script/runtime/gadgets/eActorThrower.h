// eActorThrower: the base of the gadgets that throw or hold actors (the
// game's projectile and pick-up gadgets), and the level's table of them,
// theActorThrowerMgr. Every thrower registers for a slot number that the
// machines of a network game share: an actor's network state names the slot
// of the thrower that holds it, and the receiving side calls throwActor or
// detachActor on the thrower in that slot.
//
//   void Sling::begin(Actor* a, State* s) { eActorThrower::begin(a, s); theActorThrowerMgr.registerThrower(this); }
//   void Sling::end(Actor* a, State* s) { theActorThrowerMgr.unregisterThrower(this); eActorThrower::end(a, s); }
//
// Slots are handed out in order, 255 of them; once all were used, a freed
// slot is reused. The application purges the table when it frees a level.
#pragma once
#include "foundation/natives/Gadget.h"

class eActorThrower : public Gadget {
 public:
  E_CLASS(eActorThrower)
  // The class record answers with the root object handler.
  static int handler(eObject* self, eMsg* msg) { return eObject::handler(self, msg); }
  static constexpr int kUnregistered = static_cast<int>(0xDEADBEEF);

  virtual void throwActor(Actor* actor) = 0;
  virtual void detachActor(Actor* actor) = 0;

  int throwerIndex = kUnregistered;
};

class eActorThrowerMgr {
 public:
  static constexpr int kSlots = 255;

  // Fatal when all 255 slots are taken.
  void registerThrower(eActorThrower* t);
  // Fatal for a thrower that holds no slot.
  void unregisterThrower(eActorThrower* t);
  void purge();
  eActorThrower* getThrower(int slot) const { return slot >= 0 && slot < kSlots ? slots[slot] : nullptr; }

  eActorThrower* slots[kSlots] = {};
  int count = 0;  // slots handed out from the start
};

extern u32 eActorThrower_ClassID;
extern eActorThrowerMgr theActorThrowerMgr;
