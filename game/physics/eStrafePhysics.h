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
//
// eStrafePhysics moves the hero while it keeps facing the strafe target:
// sideways steps circle it, forward and backward steps close in or back away.
// The stick (in the hero's frame) sets moveBits (1 forward, 2 backward, 4
// left, 8 right; a sideways step with a forward or backward part reports only
// the side and drifts by the forward part x floatVelocity); the translation
// comes from the animation's root motion (useDummy), from the stick at
// velocity, or in the fluent mode from a running direction that turns at most
// directionYawVel degrees a frame and eases in after each change. The facing
// covers targetingRotInterpFactor of the way to the target's rotation each
// frame. eStrafeJumpPhysics is a jump that always faces the strafe target.
#pragma once
#include "foundation/eQuat.h"
#include "game/physics/eJumpPhysics.h"
#include "foundation/natives/Gadget.h"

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

class eStrafePhysics : public ePhysics {
 public:
  E_CLASS(eStrafePhysics)
  E_HANDLER()

  enum : int { kForward = 1, kBackward = 2, kLeft = 4, kRight = 8 };

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void restart() override;
  ePoint3 padResponse() override;

  // The left stick's angle in degrees: 0 up, 90 right.
  float computeStickYaw() const;
  void acquireActorYaw();
  ePoint3 computeFulentTranslation(float dt);

  bool useDummy = true;
  int moveBits = 0;
  float velocity = 15.0f;
  float floatVelocity = 2.0f;
  eStrafeTarget* strafeTarget = nullptr;
  bool useFluentMode = false;
  float runYaw = 0.0f;  // degrees
  float directionYawVel = 3.0f;
  float dirChangedTime = 0.0f;
  float dirChangedMaxTime = 10.0f;
  float targetingRotInterpFactor = 0.15f;
};

class eStrafeJumpPhysics : public eJumpPhysics {
 public:
  E_CLASS(eStrafeJumpPhysics)

  void begin(Actor* actor, State* state) override;
  ePoint3 padResponse() override;
};

extern u32 eStrafePhysics_ClassID;
extern u32 eStrafeJumpPhysics_ClassID;
