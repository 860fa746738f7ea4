// eMultiTargetThrower: the gadget that aims and throws projectiles from its
// pool. What is here is what the targets and the pools need of it: the one
// list of projectile targets that every thrower searches (targets add
// themselves at their begin and remove themselves at their end) and the
// pooled flag a pool sets on throwers inside its projectiles.
//
//   eMultiTargetThrower::addTarget(target);          // no duplicates
//   for (eEggTarget* t : eMultiTargetThrower::_Targets) ...
//
// seam: the thrower itself (target search in a cone, sights, the throw's
// message sequence, replayed throws) completes this class.
#pragma once
#include "foundation/eArray.h"
#include "script/runtime/gadgets/eActorThrower.h"

class eEggTarget;

class eMultiTargetThrower : public eActorThrower {
 public:
  E_CLASS(eMultiTargetThrower)

  static eArray<eEggTarget*> _Targets;  // not owned
  static void addTarget(eEggTarget* target);
  // The last entry takes the removed one's place; the buffer is freed when
  // the list becomes empty.
  static void removeTarget(eEggTarget* target);

  bool isReplicable() const override { return false; }
  void throwActor(Actor*) override {}
  void detachActor(Actor*) override {}

  bool pooled = false;  // inside a pool's projectile: its own box is the entry point
};

extern u32 eMultiTargetThrower_ClassID;
