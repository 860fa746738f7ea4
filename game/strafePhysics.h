// eStrafeTarget: holds the hero's strafe centre, the target that its throwing
// gadget picked (announced with the message "strafe_center" carrying the
// eEggTarget, or nothing when the target is dropped), and turns the hero
// towards it at a limited rate. The strafe physics always take their facing
// from it, the jump physics while a script has activated it.
//
//   eQuat facing = strafe->getStrafeRotation(frameStep);
//
// With constrain (the default) the hero keeps its placed (initial) facing.
// Without a centre the last rotation produced (or acquired by the message
// "acquireRotation") is returned. Otherwise the turn towards the centre is at
// most actorYawStep degrees per frame of step, quantised to 1/65536 of a
// turn, and becomes the new reference.
#pragma once
#include "foundation/eQuat.h"
#include "script/runtime/Gadget.h"

class eEggTarget;

class eStrafeTarget : public Gadget {
 public:
  E_CLASS(eStrafeTarget)
  E_HANDLER()

  // Listens to "strafe_center" from then on.
  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  // No centre, not active; the reference rotation stays.
  void restart() override;

  eQuat getStrafeRotation(float dt);
  // The actor listener of "strafe_center": the carried target becomes the
  // centre (nothing clears it); answers -1.
  static int strafeCenterListener(eObject* self, eMsg* msg);

  eEggTarget* centre = nullptr;  // not owned
  eQuat reference{0, 0, 0, 1};
  bool isActive = false;
  bool constrain = true;
  float actorYawStep = 90.0f;  // degrees per frame
};

extern u32 eStrafeTarget_ClassID;
