// eHorsePhysics: the movement physics of the riding game. The hero sits on a
// horse (or a bull, isBull) that gallops forward by itself; the player steers
// it by tilting the remote, urges it on by shaking the remote and the level's
// script lays out the course. A walking physics whose pad response is the
// horse's own: the base's frame, sweep of the hero shape, ground handling and
// event delivery stay.
//
// Each frame is cut into 1 to 4 sub-steps by the frame rate (30 / scene
// step: 1 at 50 or more, 2 from 25, 3 from 17.5, 4 below). A sub-step:
//
//   resp = body sphere at the start transform        // computeSphereResponse
//   finish run | struck down | riding:
//     wanted direction w from the remote's tilt (shake: "horseWhich", a
//       speed-up of up to 70 frames), slid along obstacles
//     computeVelocityXY(w) on the ground, computeVelocityInJump(w) in the air
//     rotation = integrateRotation()  // three damped rates: yaw, pitch nod, lean
//     impulses of the body sphere (compResVelocity), "normalHit", "slideHit"
//   end position = start + velocity x sub, pushed out by the body sphere at
//     the end transform (computeAfterResponse)
//
// The body sphere (radius 120, 150 for the bull) sits 80 + r above the
// horse's position; the horse answers its pushes as a rigid 150 x 300 x 400
// box of unit mass, so a glancing blow turns it. Velocities are units per
// scene frame in the history; the horse's forward axis is (0, -1, 0).
//
// The actor needs a child camera "+horse_cam" (the rider's camera, bobbed
// with the gallop); the course may hold the spline "Circle02" (useSpline) and
// the finish "NaviPoint01" ("lastRingTouched" runs the horse there by itself
// and sends "koniec" once within 350). In a multiplayer game two horses start
// 200 apart beside player 0's start point.
//
//   state ride { gadget eHistory history; gadget ePadGadget pad;
//                gadget eHorsePhysics physics; ... }
//   when physics.horseWhich() { ... }   // the whip
#pragma once
#include "foundation/angleUnits.h"
#include "foundation/eQuat.h"
#include "game/collision/eSphereResponseIA.h"
#include "game/physics/eWalkingPhysics.h"

class eBezierSplineNode;
class eCamera;
class eNaviPoint;
class eNode;

class eHorsePhysics : public eWalkingPhysics {
 public:
  E_CLASS(eHorsePhysics)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void restart() override;
  ePoint3 padResponse() override;

  // The sub-steps of a frame of this scene step.
  static int quantCountFor(float step);
  // The body-sphere radius.
  float bodyRadius() const { return isBull ? 150.0f : 120.0f; }
  // The speed limit of the ground velocity: maxVelocityXY, or the speed-up's
  // curve while one runs.
  float speedLimit() const;

  // ---- Script interface ----
  void enterJump();
  float getLocVelocityY();
  float getLocVelocityX() { return -_turn * kDegreesPerRadianFromPi; }
  bool isBraking() { return _isBraking; }
  bool isDeath() { return _isDeath; }
  bool isMovingBack() { return _isMovingBack; }
  void respawnAtPos();
  // False (and a warning) when the course has no finish point.
  bool lastRingTouched();
  bool isDolina();
  // The "touch" listener: remembers the locomotive, carriage and citizen.
  static int touchHandler(eObject* self, eMsg* msg);

  // ---- The sub-step and its parts ----
  void padSingleQuantResponse();
  void computeVelocityXY(ePoint3 w);
  void computeVelocityInJump(ePoint3 w);
  eQuat integrateRotation(const eQuat& ignored, const ePoint3& ignoredDir);
  eQuat getQuatNormalToGround();
  ePoint3 computeSphereResponse(const ePoint3& offset, float r);
  ePoint3 computeAfterResponse(const ePoint3& offset, float r);
  // The impulse of one push-out on the horse; 1 plus the restitution.
  float compResVelocity(const ePoint3& response, const ePoint3& centre, float r);

  static eSphereResponseIA _ia2, _ia3;

  bool _dolina = false;
  bool _isBraking = false;
  bool _jumpRequest = false;
  bool useSpline = false;
  float _splineParam = 0.0f;
  eBezierSplineNode* _spline = nullptr;  // not owned
  ePoint3 _splinePoint{0, 0, 0};
  ePoint3 _splineTangent{0, 0, 0};
  ePoint3 _prevVelocity{0, 0, 0};
  Actor* _locomotive = nullptr;  // not owned
  Actor* _carriage = nullptr;    // not owned
  Actor* _citizen = nullptr;     // not owned
  float _deathTime = 0.0f;
  bool _isDeath = false;
  ePoint3 _deathPos{0, 0, 0};
  eQuat _deathRot{0, 0, 0, 1};
  bool _isMovingBack = false;
  bool isSpeedUp = false;
  float _speedUpTime = 0.0f;
  bool _speedUp = false;
  float _turn = 0.0f;
  float _turnSpeed = 0.0f;
  int _quantCount = 1;
  eCamera* _horseCam = nullptr;  // not owned
  ePoint3 _horseCamBase{0, 0, 0};
  float _camBobSpeed = 0.0f;
  float _camBob = 0.0f;
  eNaviPoint* _finishPoint = nullptr;  // not owned
  bool _lastRingTouched = false;
  bool _finishReached = false;
  float _tiltAngle = 0.0f;  // degrees
  float _tiltSpeed = 0.0f;  // degrees per frame
  bool _tiltFlip = false;
  bool _onSwampWall = false;
  bool _citizenHeadOn = false;
  // What a zero step keeps: the lean's acceleration, the carriage's velocity.
  ePoint3 _leanAccel{0, 0, 0};
  ePoint3 _carriageVelocity{0, 0, 0};

 private:
  float sub() const { return sceneStep() / static_cast<float>(_quantCount); }
  // The heading towards the finish point from the start position (q when
  // the horizontal direction is too short).
  eQuat finishHeading(const ePoint3& d, const eQuat& q) const;
  void finishRun(ePoint3 resp, const ePoint3& centre, float r);
  // The body sphere (centre, r) swept over the actor's broadphase box with
  // ia, ignoring the node given; the push-out.
  ePoint3 sweepBody(eSphereResponseIA& ia, const ePoint3& centre, float r, eNode* ignored);
  // w without its part along the horse's local axis (0: sideways, 1: forward).
  ePoint3 withoutLocal(const ePoint3& w, int axis) const;

  // ---- The steps of padSingleQuantResponse ----
  // Struck by the locomotive from the front: the death run starts.
  void checkLocomotiveHit();
  // The ridden horse: the remote's drive against the obstacles (resp, the
  // body sphere's push-out at centre, radius r, offset above the position).
  void ride(ePoint3 resp, const ePoint3& centre, const ePoint3& offset, float r);
  // The remote: a shake starts a speed-up, the tilt steers; the drive.
  ePoint3 steerByRemote();
  // The speed-up: the full drive for 70 frames.
  void speedUpDrive(ePoint3& want);
  // Obstacles: slide along them; a wall ahead takes the drive.
  void slideAlongObstacles(ePoint3& want, const ePoint3& resp);
  // At most 20 degrees of sideways drift.
  void limitSidewaysDrift();
  // The body sphere pushes (hr: the hero shape's response); the position
  // after the move and the push-out.
  void bodySpherePush(ePoint3 resp, const ePoint3& centre, const ePoint3& offset, float r, const ePoint3& hr);
};

extern u32 eHorsePhysics_ClassID;
