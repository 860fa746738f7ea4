// Camera users: gadgets that act on the camera of the player their actor
// belongs to. eCameraUser is their common base and adds nothing to Gadget.
//
// eCameraShaker passes "shake" (no argument: strength 1; an eFloat: that
// strength; an eFloatTriple: a vector shake) on to its player's game camera
// and answers what the camera answers:
//
//   actor script:  eCameraShaker shaker;  ...  shaker->shake(0.5);
//
// The player is the viewport the actor's name gives ("$hero" the first,
// "$hero-N" the N-th of those the game has), the first for any other actor;
// in a network game the player slot of that avatar. A player without a camera
// shakes nobody (answer -1).
#pragma once
#include "foundation/natives/Gadget.h"

class eCameraUser : public Gadget {
 public:
  E_CLASS(eCameraUser)
  E_HANDLER()
  void begin(Actor* actor, State* state) override { Gadget::begin(actor, state); }
};

class eCameraShaker : public eCameraUser {
 public:
  E_CLASS(eCameraShaker)
  E_HANDLER()
  // The player whose camera this actor shakes; -1 for none.
  int findPlayer() const;
};

extern u32 eCameraUser_ClassID;
extern u32 eCameraShaker_ClassID;
