// eEnergyThrower: makes its actor burst out energy items. "throwEnergy" with
// a count takes that many items (at most the free ones) from the projectile
// pool of the multi-target thrower named by `thrower`, launches each as a
// bouncing sphere body from 48 units above the actor and has the thrower
// throw it. Two spreads:
//
//   powerUpThrower   items drop close by: (sin a1, cos a2, 6) with two
//                    random angles, gravity 2
//   otherwise        evenly around a circle from a random base angle, 6
//                    outwards and 12 up, times `power`; gravity 2.5
//
//   state Burst { gadget eEnergyThrower energy { thrower = itemThrower; power = 1.5; } }
//   sendf(energy, "throwEnergy", 4);
//
// Draws per message: the base angle, then two per item with powerUpThrower.
// Every item gets "activate" before the throw. An item whose gadget at
// physicsIndex is no sphere body stops the game with "no eSphereBasedPhysics"
// (checked at begin, and at each throw, since the pool may be empty at begin).
#pragma once
#include "foundation/natives/Gadget.h"

class eMultiTargetThrower;
class eSphereBasedPhysics;

class eEnergyThrower : public Gadget {
 public:
  E_CLASS(eEnergyThrower)
  E_HANDLER()

  static constexpr float kLift = 48.0f;  // items start this far above the actor

  void begin(Actor* actor, State* state) override;
  // Throws min(trunc(count), free items); answers 1.
  int throwEnergy(float count);

  bool powerUpThrower = false;
  int physicsIndex = 0;
  float power = 1.5f;
  eMultiTargetThrower* thrower = nullptr;  // not owned

 private:
  // The item's sphere body at physicsIndex; fatal when it is none.
  eSphereBasedPhysics* bodyOf(Actor* item);
};

extern u32 eEnergyThrower_ClassID;
