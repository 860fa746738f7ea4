// eWalkingPhysics: the movement physics of a character's ground states:
// standing, walking and running under the stick, swimming in deep water, and
// the forward lunge of an attack that may turn towards the nearest enemy. An
// ePhysics that replaces only the pad response; the collision response then
// fits the motion to the world.
//
// Walking: the stick's force drives the history's velocity up to
// maxVelocityXY (computeVelocityXY); a new start eases in over
// easeMaxTime scene frames; a released stick lets the speed decay by 0.45 of
// itself per scene frame. On ground whose normal is within 35 degrees of up
// the step keeps its full length across and rises or falls with the slope.
//
//   state walk { gadget eWalkingPhysics physics; ... }   // with eHistory, ePadGadget
//
// Swimming runs whenever the history says so: weight, lift and drag move the
// character to the surface; deep and idle it drifts with its velocity.
#pragma once
#include "game/physics/eBasePhysics.h"

class eEnemyKiller;

class eWalkingPhysics : public ePhysics {
 public:
  E_CLASS(eWalkingPhysics)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void restart() override;
  ePoint3 padResponse() override;

  void enterWalk();
  void enterAttacking();
  // The enemy within 200 and 75 degrees of the forward direction that lies
  // most ahead (the first listed on a tie); null when none.
  Actor* findBestEnemy();
  void swimming(ePoint3& position);

  bool useAnalog = true;
  bool doNotMove = false;
  float slowModeStickRange = 0.95f;
  float minFastRate = 0.8f;
  float maxFastRate = 1.0f;
  int currVelocityRange = 0;
  int velocityRange = 1;
  float speed = 0.0f;
  float easeTime = 0.0f;
  float easeMaxTime = 100.0f;
  float easeFrom = 0.7f;
  bool usePrevSRPToQuant = false;
  bool isAttack = false;
  bool attacking = false;
  eQuat attackRotation{0, 0, 0, 1};
  Actor* target = nullptr;  // not owned
  eEnemyKiller* enemyKiller = nullptr;
  float lastRate = 1.0f;  // the animation rate the last pad response chose
};

// cos 75 degrees, set at program start.
extern float findBestEnemy_minCosAngle;

extern u32 eWalkingPhysics_ClassID;
