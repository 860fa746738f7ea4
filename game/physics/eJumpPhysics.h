// eJumpPhysics: the movement physics of a character's jumping and falling
// states. The stick pushes the character through the air (inertia along the
// stick, limited and damped like walking); the vertical motion follows either
// gravity (the gravity property) or the animation's own lift; a platform the
// character jumped from carries it on; a hit knocks it back ("startHit" while
// isHit is set). The frame and the collision response are ePhysics's.
//
//   state jump { gadget eJumpPhysics physics; prop physics.gravity = 2; ... }
//   if (physics.absAverageZVelocityLT(0.5)) ...   // landed: the ring of the
//                                                  // last 10 vertical speeds
//
// With scaling the scale timer stretches the jump: from half of scaleTime
// the animation plays at 2 - timer / scaleTime times its rate and lifts
// timer / scaleTime of its root motion; with timing the timer runs with the
// animation (and stops at twice scaleTime, where the rate would turn
// negative). Out of GIRAFFE_WATER under open sky a root-motion jump lifts 1.5
// times as high.
#pragma once
#include "engine/scene/eTransform.h"
#include "foundation/eRef.h"
#include "game/physics/eBasePhysics.h"

class ePowerUpManager;
class eStrafeTarget;

class eJumpPhysics : public ePhysics {
 public:
  E_CLASS(eJumpPhysics)
  E_HANDLER()

  static constexpr int kSoftLockRing = 10;

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* entered) override;
  void update(eAnimate* anim) override;
  void restart() override;
  ePoint3 padResponse() override;
  // A climbable wall ahead: environment flag 0x40, the wall facing and the
  // history's climb-wall point and rotation. No part of the frame calls it.
  virtual bool detectClimbWall();

  void startHit();
  void clearSoftLockVelocities();
  float getAverageSoftLockVelocity() const;

  bool useAnalog = true;
  bool scaling = false;
  bool timing = false;
  float scaleTime = 13.0f;
  float scaleTimer = 0.0f;
  float deltaScale = 1.0f;
  bool rotationEnabled = true;
  float softLockVelocities[kSoftLockRing] = {};
  int softLockCount = 0;
  eStrafeTarget* strafeTarget = nullptr;
  ePowerUpManager* powerUpManager = nullptr;  // the hero's, or null
  eRef<eTransform> hitSource;  // held while the knock-back may read it
  bool isHit = false;

 protected:
  ePoint3 hitResponse();
};

extern u32 eJumpPhysics_ClassID;
