// eDogCartPhysics: the movement physics of the dog-cart race, declared by the
// hero's state. A team of dogs ("+piesek", the second player's "+piesek2")
// runs along the level's race spline "spline" under its own eSplineWalk; this
// gadget sets their speed and drags the cart after them through a leash of
// length 1100 (a spring on the distance beyond it), steered by the remote's
// tilt or the stick, pulled back towards the spline, with gravity, drag,
// jumps, wheel and body contacts against the level, a leash that breaks when
// something comes between cart and dogs, respawn on the spline, and a finish
// at the end marker ("NaviPoint_end", the second player's "NaviPoint_end2"):
//
//   actor DogCart { gadget eDogCartSmycz smycz;
//     state race { gadget eDogCartPhysics physics; gadget eDogCartCameraCtrl cam; } }
//   on respawn { physics.respawnOnSpline() }
//
// The cart needs "+kolo_lewe", "+kolo_prawe", "+smycz.Target" and "+rot1"..
// "+rot3"; the dogs "+smycz" (where the leash starts) and an eSplineWalk.
// Knots of the race spline the dogs pass: "+..." records a respawn point,
// "-..." stops recording, "koniec" starts the final stretch; "skok" and
// "prosto" are passed on to the dogs.
//
// Each frame is cut into one to four substeps by the update rate (one at 45
// updates a second and more, four below 16); a zero step runs none. With
// maxVelocityXY below 0.1 the dogs stand and the cart keeps still, its leash
// still shown. Events to the own actor: "breakSmycz", "respawn" (every frame
// once the leash has been broken for 50 frames), "raceAccomplished",
// "raceFinished" (50 frames after it), "truckJump", "startJump",
// "normalHit", "sideHit", "hasLanded".
//
// The leash as shown is a chain of 11 points joined by damped springs (point
// 0 at the dogs, point 10 at the cart while the leash holds), handed to the
// actor's eDogCartSmycz every substep.
#pragma once
#include "foundation/eGeom.h"
#include "game/collision/eSphereResponseIA.h"
#include "game/physics/eBasePhysics.h"

class Actor;
class eBezierSplineNode;
class eDogCartSmycz;
class eNaviPoint;
class eSplineWalk;
class eTransform;

class eDogCartPhysics : public ePhysics {
 public:
  E_CLASS(eDogCartPhysics)
  E_HANDLER()

  static constexpr float kLeashLength = 1100.0f;
  static constexpr int kLeashPoints = 11;

  // The sweeps' shared query, built when the program starts.
  static eSphereResponseIA _ia2;
  static eSphereResponseIA& ia2();

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void launch() override;
  ePoint3 padResponse() override;

  // A child node of the cart; missing, fatal. Its transform controller is
  // dropped: only the physics moves it.
  eTransform* findChild(const char* name, const eTypeInfo* type);
  // Substeps of a frame of step frames: 0 for a step of 0.
  static int quantCountFor(float step);

  // ---- Script interface ----
  void setVelocityXYExtra(float v) { _velocityXYExtra = v; }
  float getLocVelocityY() const;
  float getVelocityXY() const;
  float getVelocityZ() const;
  float getAheadVel() const;
  float getSlideVel() const;
  bool isJumping() const { return _jumping; }
  bool isInAir();
  void enterJump();
  void respawnOnSpline();

  // ---- The step ----
  // The steps of the frame, in order: the leash broken by what lies between
  // the cart and the dogs, the dogs' speed, the knots they passed, then the
  // substeps.
  void checkLeash(const ePoint3& dogPos, float dt);
  void driveDogs(float dt);
  void readDogKnots();
  void runQuants(const ePoint3& dogVel, const ePoint3& dogAcc, const ePoint3& dogPos, float dt);
  void padSingleQuantResponse(const ePoint3& dogVel, const ePoint3& dogAcc, const ePoint3& dogPos);
  // ---- Attitude and contacts ----
  void checkHistoryProperties(const ePoint3& p);
  float checkPosZ(const ePoint3&) const { return _groundZ; }
  eQuat getQuatNormalToGround();
  eQuat integrateRotation(const eQuat& start, const eQuat& target);
  void integrateAnimRoatation(const ePoint3& acc);
  ePoint3 computeSphereResponse(const ePoint3& offset, float radius);
  ePoint3 computeWheelsResponse(const ePoint3& center, float radius);
  void compResVelocity(const ePoint3& resp, float restitution, bool body);
  void dumpResponse(const ePoint3& resp, const ePoint3& lever);
  void spinWheels();
  // ---- The leash chain ----
  void layOutLeash();
  void computeSpringPos();
  ePoint3 checkCollisiion(const ePoint3& p) const;
  ePoint3 computeSphereResponseSpring(const ePoint3& p, const ePoint3& vel, float radius);
  ePoint3 dumpResponseSpring(const ePoint3& resp, const ePoint3& vel) const;
  static ePoint3 compResVelocitySpring(const ePoint3& resp, const ePoint3& vel, float e);

  // World positions: the dogs, the leash's start on them, its end on the cart
  // carried by srp.
  ePoint3 dogPosition() const;
  ePoint3 leashStart() const;
  ePoint3 leashEnd(const eSRP& srp) const;
  bool isSecondPlayer() const;

  ePoint3 _groundNormal{0, 0, 1};
  bool _highAboveGround = false;
  float _groundZ = 0.0f;
  eQuat _groundQuat{0, 0, 0, 1};
  int _numQuants = 1;
  bool useSpline = true;
  ePoint3 _splineDir{0, -1, 0};
  eBezierSplineNode* _spline = nullptr;
  float _splineTime = 0.0f;
  ePoint3 _splinePoint{0, 0, 0};
  ePoint3 _prevVelocity{0, 0, 0};
  float _velocityXYExtra = 0.0f;
  bool _raceAccomplished = false;
  bool _raceFinished = false;
  bool _inAir = false;
  Actor* _dogActor = nullptr;
  ePoint3 _dogPrevVel{0, 0, 0};
  ePoint3 _dogPrevPos{0, 0, 0};
  bool _jumping = false;
  bool _jumpStarted = false;
  bool _blocked = false;
  eSplineWalk* _dogSplineWalk = nullptr;
  eTransform* _wheels[3] = {};
  float _wheelAngle[3] = {};
  float _dogSpeed = 0.0f;
  float _steerSpeedRef = 60.0f;
  bool _leashTaut = true;
  bool _leashBroken = false;
  eTransform* _leashTarget = nullptr;
  eTransform* _leash = nullptr;
  float _brokenTime = 0.0f;
  float _respawnSplineTime = 0.0f;
  int _respawnTracking = 1;
  float _respawnDogTime = 0.0f;
  float _prevDogTime = 0.0f;
  eTransform* _rotNodes[3] = {};
  eQuat _poseRot{0, 0, 0, 1};
  ePoint3 _poseRate{0, 0, 0};
  eQuat _rotRestRot[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
  ePoint3 _rotRestPos[3] = {};
  float _bounceRate = 0.0f;
  float _bounceOffset = 0.0f;
  ePoint3 _leashPoints[kLeashPoints] = {};
  ePoint3 _leashVelocities[kLeashPoints] = {};
  eDogCartSmycz* _leashGadget = nullptr;
  bool _leashReset = true;
  bool _finalStretch = false;
  eNaviPoint* _end = nullptr;
  eNaviPoint* _end2 = nullptr;
  float _finishTime = 0.0f;
  bool _onGround = true;
  bool _latchLeft = false;
  bool _latchRight = false;
  float _launchDogTime = 0.0f;
  float _plusDogTime = 0.0f;
  float _plusSplineTime = 0.0f;
  // The current substep's length in frames.
  float _h = 1.0f;

 private:
  bool splineLooped() const;
  // _splinePoint and _splineDir at _splineTime.
  void readSpline();
  // Broadphase box and ground probe at the spline point; the ground height.
  void probeAtSplinePoint();
  // The fields a restart and a respawn both reset.
  void resetRun();
  void sendToActor(const char* event);
  float dogTime() const;
};

extern u32 eDogCartPhysics_ClassID;
