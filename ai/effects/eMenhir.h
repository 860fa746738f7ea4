// The thrown stone: a big standing stone that a character throws (eMenhir,
// multiplayer) or summons from the sky (eMenhirSP, single player). The
// stone actor's script declares one and starts the flight with "start";
// the thrower tells the stone who it is ("eagle"), where the arc begins
// ("position", a transform) and how far to throw ("powerL").
//
// eMenhir flies a high arc from the start point to throwPower in front of
// the thrower (speed 25 + 25 L / 1024 a frame over a horizontal length L,
// arc height 68 + L / 5), then slides on, 3 % slower each update and sinking
// ever faster, until a sphere walk of 40-unit steps meets the world
// ("worldCollision"). Only the serving machine of a networked game moves it.
// "shakeTheCamera" shakes the local player's camera by its distance.
//
// eMenhirSP waits 5 frames 800 above a random spot within 500 of the
// thrower, then falls 38 a frame while drifting; in a two-player game an
// electric beam flashes from the second player's "Torse" to that spot.
//
// Both turn the stone along its path (computeFollowRotation) and keep its
// hurt cylinder "+wybuch" upright on "setHurtCylinderRotation".
//
//   state Fly { eMenhir stone; }   ...   stone.start();
#pragma once
#include "ai/effects/eOneShaft.h"
#include "foundation/eArray.h"
#include "foundation/eQuat.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class eExtraRotMultiCtrl;
class eGroup;
class eTransform;

// The rotation that points the stone along d: a yaw about z from
// atan2(d.x, d.y), then (unless d is vertical) a pitch about the yawed x axis,
// each quantised to 1/65536 of a turn.
eQuat computeFollowRotation(const ePoint3& d);

class eMenhir : public Gadget {
 public:
  E_CLASS(eMenhir)
  E_HANDLER()

  static constexpr float kWalkStep = 40.0f;
  static constexpr float kWalkRadius = 41.0f;
  static constexpr float kShakeRange = 1500.0f;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override { launched = false; }

  void start();
  void calculateTrajectory();
  void shakeTheCamera();
  // Where the stone goes this update (serving machine only); the obstacle
  // walk may stop it short.
  ePoint3 nextPosition(const ePoint3& at, float dt, float ownerStep);

  bool launched = false;
  ePoint3 targetPos{0, 0, 0};
  ePoint3 startPos{0, 0, 0};
  ePoint3 flightDir{0, 0, 0};
  float travelled = 0.0f;
  float arcHeight = 0.0f;
  float sinkRate = 0.0f;
  float throwPower = 0.0f;
  Actor* eagleActor = nullptr;  // not counted
  Actor* aimTarget = nullptr;   // not counted
  eExtraRotMultiCtrl* hurtCtrl = nullptr;
  eTransform* hurtXform = nullptr;
};

class eMenhirSP : public Gadget {
 public:
  E_CLASS(eMenhirSP)
  E_HANDLER()

  static constexpr float kWait = 5.0f;
  static constexpr float kFallSpeed = 38.0f;
  static constexpr float kRadius = 50.0f;

  ~eMenhirSP() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;

  void start();
  void setUpSourceAndTarget();

  bool launched = false;
  ePoint3 targetPos{0, 0, 0};
  ePoint3 driftDir{0, 0, 0};
  float fallTime = 0.0f;
  Actor* eagleActor = nullptr;  // not counted
  eArray<eRef<eOneShaft>> shafts;
  eRef<eGroup> shaftsGroup;
  eTransform* beamSource = nullptr;  // not counted
  eExtraRotMultiCtrl* hurtCtrl = nullptr;
  eTransform* hurtXform = nullptr;
};

extern u32 eMenhir_ClassID;
extern u32 eMenhirSP_ClassID;
