// eRailwayTrackPhysics: the movement physics of a rail cart, declared by the
// hero's actor script for the rail-cart race in place of its walking physics.
// It keeps the cart on the rail graph built from the level's spline node
// "spline_wagonik" ("spline_grebels" for the Grebel cart), pushes it along
// the rails by the remote's tilt, lets slope and drag act, picks the branch
// at each junction by the remote's sideways tilt, jumps, finishes the race
// and puts the cart back on the rails when it has fallen off:
//
//   state race { gadget eRailwayTrackPhysics physics; ... }   // with eHistory, ePadGadget
//   // the actor needs child transforms "rot1", "rot2", "rot3" (the body)
//
// Each frame is cut into one to four substeps by the update rate (one at 50
// updates a second and more, four below 17.5). The remote, held flat, does
// not push; tilted forward it pushes with 1, back it brakes with -1 (-0.1
// after setSpeedUp, which also pushes when flat); tilted sideways beyond 0.7 g
// the push is held within 0.7. Events go to the own actor: "truckJump",
// "succesTruckJump", "endJump", "respawn", "raceFinished", "hitStudnia",
// "hitPrzeszkoda" ...; "-knot=N" starts every cart near knot N of its rails,
// "-quickfinish" finishes the race at rail time 0.03.
//
// The cart turns through the history's angular rates: it leans into curves
// and by the remote's sideways tilt at speed, falls off the rails when rolled
// past 25 degrees (35 for the mining truck), is thrown into a jump by a crest
// and derails when it lands off its heading. Its body sphere and probes push
// it out of the scene; the chaser (the Grebel cart, the police locomotive)
// strikes it, holes under the wheels tip it off, and fifty frames off the
// rails send "respawn". "isGrebel" and "isQuarbendil" make the cart drive
// itself (the Grebel cart on "spline_grebels"; the dog's cart pushed by the
// remote's shaking). The hint spline "spline_interface" shows the icons of
// the actor's eUIIconList; eRailwayTrackCameraCtrl follows the cart.
#pragma once
#include "foundation/eGeom.h"
#include "game/collision/eSphereResponseIA.h"
#include "game/physics/eWalkingPhysics.h"
#include "minigames/vehicles/eRailGraph.h"

class eAccelerometer;
class eBezierSplineNode;
class eTransform;
class eUIIconList;

// What the rail camera hears when the cart moves on its rails without
// driving there (placed at launch, put back by a respawn).
class eMovedBackListener {
 public:
  virtual ~eMovedBackListener() = default;
  virtual void movedBack() = 0;
};

class eRailwayTrackPhysics : public eWalkingPhysics {
 public:
  E_CLASS(eRailwayTrackPhysics)
  E_HANDLER()

  static constexpr float kFinish = 0.998f;
  static constexpr float kQuickFinish = 0.03f;

  static int _InitialKnot;
  static bool _QuickFinish;
  // The surface probes' shared query, built when the program starts.
  static eSphereResponseIA _ia2;
  static eSphereResponseIA& ia2();

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void launch() override;
  ePoint3 padResponse() override;

  // ---- The frame ----
  static int quantCountFor(float step);
  void padSingleQuantResponse(float dt);
  // The push factor of the remote acceleration a (in g, unit length or zero).
  float pushFactor(const ePoint3& a) const;
  void computeVelocity(const ePoint3& total, const ePoint3& push, float dt);
  void computePosition(const ePoint3& push, float dt);
  void computePositionOnRails(const ePoint3& push, float dt);
  // A crest that would have to pull the cart down throws it into a jump;
  // upside down it falls off.
  void checkCrest(const ePoint3& accel);
  void respawnOnSpline();
  void findSplineTimeForCameraAndSplineInterface();

  // ---- Rotation and body pose ----
  // The frame of the ground under the cart: across the two rails where the
  // level has "spline_prawy", else normal to the ground under the probe.
  eQuat getQuatNormalToGround();
  // One substep of the cart's rotation from current towards target through
  // the history's angular rates; accel is the substep's acceleration and
  // remote the unit remote acceleration. Leans, derails and rumbles.
  eQuat integrateRotation(const eQuat& current, const eQuat& target, const ePoint3& accel, const ePoint3& remote);
  // One substep of the body pose ("rot1".."rot3"); lean = (pitch, roll, 0).
  void integrateAnimRoatation(ePoint3 lean);
  // The substep's length in frames.
  float quantStep() const;

  // ---- Hazards and collision response ----
  // The push-out of a world sphere; notes a touched SWAMP_WALL.
  ePoint3 computeResponse(const ePoint3& centre, float radius);
  // The unit push-out of a sphere against everything around it (zero when free).
  ePoint3 detectAndResponseSphereCollision(const ePoint3& centre, float radius);
  // The body sphere at localCentre (cart frame): its push-out, with strikes
  // by the remembered chaser and the SWAMP_SLOW pulse.
  ePoint3 computeSphereResponse(const ePoint3& localCentre, float radius, bool);
  // The velocity reflected off a response (nothing when already leaving it).
  void compResVelocity(const ePoint3& resp);
  // A rigid-body impulse of a response at the sphere (centre, r) on the
  // velocity and the angular rates.
  void compResAngVelocity(const ePoint3& resp, const ePoint3& centre, float r);
  // A response fed softly into the velocity.
  void dumpResponse(const ePoint3& resp, const ePoint3&);
  void checkHoles();
  bool checkIfHole(const ePoint3& localPoint);
  void computePositionInHole();
  void computePositionOffRails();
  // The coasting after the finish, at the start of every substep.
  void finishComputation();

  // ---- Hints, wheels and the surface check ----
  // The hint icons of "spline_interface" passed in this substep.
  void updateHints();
  void spinWheels();
  // The mining truck's body and wheel probes: swamp floor, holes, MARQUISE.
  void checkMaterial();

  // ---- The Grebel cart and the dog's cart ----
  // The Grebel cart's look-ahead: obstacle carts make it jump, MARQUISE holds it at 25.
  void checkIfObstacleForGrebels();
  void computeGrebel(float dt);
  void computeQuarbendil(float dt);
  void enterGrebelOrDogJump();

  // ---- Script interface ----
  ePoint3 getSplinePt() const { return _railGraph.getPoint(); }
  float getSplineTime() const { return _railGraph.getTime(); }
  float getMaxVelocityXY() const { return maxVelocityXY + _velocityXYExtra; }
  void setVibration(bool on);
  eNode* findChild(const eString& name, const eTypeInfo* type);
  void setSpeedUp() { _speedUp = true; }
  void setNormalSpeed() { _speedUp = false; }
  void setVelocityXYExtra(float v) { _velocityXYExtra = v; }
  float getCurve() const;
  float getLocVelocityY() const;
  bool isJumping() const { return _jumping; }
  bool isRailing() const { return _onRails && !_derailed; }
  bool isBraking() const { return _braking; }
  bool successFinish() const { return _successFinish; }
  float getLean() const;
  bool wasCrashedByPoliceman() const { return _crashedByPoliceman; }
  void enterJump();

  static int touchHandler(eObject* self, eMsg* msg);

  eRailGraph _railGraph;
  eTransform *_rot1 = nullptr, *_rot2 = nullptr, *_rot3 = nullptr;
  ePoint3 _rot1Pos, _rot2Pos, _rot3Pos;
  eQuat _rot1Rot{0, 0, 0, 1}, _rot2Rot{0, 0, 0, 1}, _rot3Rot{0, 0, 0, 1};
  eMovedBackListener* _cameraListener = nullptr;
  eAccelerometer* _accelerometer = nullptr;
  eQuat _groundQuat{0, 0, 0, 1};
  ePoint3 _sphereResponse;
  bool _crashedByPoliceman = false;
  bool _onRails = true;
  bool _braking = false;
  bool _jumping = false;
  ePoint3 _railPoint;
  ePoint3 _railDir;
  int _numQuants = 1;
  bool _derailed = false;
  bool _derailedInJump = false;
  ePoint3 _prevVelocity;
  bool _holeMinusX = false, _holePlusX = false;
  bool _inHole = false;
  bool _respawnRequested = false;
  float wheelOffsetX = 90.0f;
  float wheelOffsetY = 180.0f;
  float wheelRadius = 60.0f;
  float bodySphereRadius = 170.0f;
  float gravityInJump = 5.0f;
  float minVelToRoll = 20.0f;
  float handRollForce = 0.3f;
  bool _speedUp = false;
  float _offRailsTime = 0.0f;
  bool canMoveBack = true;
  bool _touching = false;
  float _prevAlongSpeed = 0.0f;
  float _alongAccel = 0.0f;
  eQuat _poseRot{0, 0, 0, 1};
  ePoint3 _poseRate;
  float _bounceClock = 0.0f, _bounceRate = 0.0f, _bounceOffset = 0.0f;
  eQuat _physRot{0, 0, 0, 1};
  bool isRollNoise = true;
  bool useBounce = true;
  float _pulseTimer = 0.0f;
  bool _pulseOn = false;
  bool _rumbleOn = false;
  int _rumbleCount = 0;
  float _curve = 0.0f;
  float _velocityXYExtra = 0.0f;
  bool _raceFinished = false;
  Actor* _manholeActor = nullptr;
  float _manholeTimer = 0.0f;
  Actor* _obstacleActor = nullptr;
  float _obstacleTimer = 0.0f;
  Actor* _chaserActor = nullptr;
  bool _chaserHit = false;
  bool _chaserHitAlong = false;
  ePoint3 _chaserContactDir;
  bool isMiningTruck = false;
  eBezierSplineNode* _interfaceSpline = nullptr;
  eBezierSplineNode* _rightSpline = nullptr;
  float _rightSplineTime = 0.0f;
  ePoint3 _rightSplineDir;
  ePoint3 _rightSplinePoint;
  bool _selfJump = false;
  float _jumpRoll = 0.0f, _jumpPitch = 0.0f;
  bool _boostSurface = false;
  bool _marquiseHold = false;
  bool _swampFloor = false;
  Actor* _grebelActor = nullptr;
  eRailwayTrackPhysics* _grebelPhysics = nullptr;
  bool _hitGrebel = false;
  float _hitGrebelTime = 0.0f;
  bool _grebelClose = false;
  bool isQuarbendil = false;
  bool _hasSectionKnots = false;
  bool _respawnTracking = true;
  float _respawnTime = 0.0f;
  float _prevRailTime = 0.0f;
  bool isGrebel = false;
  float _knotSteer = 0.0f;
  bool _knotJump = false;
  bool _autoJumping = false;
  eTransform* _wheels[4] = {};
  float _wheelAngle[4] = {};
  eQuat _wheelRot[4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
  bool _successFinish = false;
  eUIIconList* _iconList = nullptr;
  float _interfaceTime = 0.0f;
  bool _iconLeft = false, _iconRight = false, _iconJump = false;
  bool _hiddenLeft = false, _hiddenRight = false;
  float _prevInterfaceTime = 0.0f;
  int _lastJumpKnot = 0, _jumpKnotA = 0, _jumpKnotB = 0;
  bool _hitObstacleSent = false;
  bool _grebelStarted = false;
  bool _touchedSwampWall = false;
  bool _vibrationReset = false;
  bool _fellOff = false;

 private:
  // The heading frame of the rails: forward (-Y) along `_railDir`.
  eQuat railHeading() const;
  // The rail point and unit direction read from the graph.
  void readRail();
  void trackRightSpline();
  void readRailLabel(float t);
  void sendToActor(const char* event);
  void runSphereQuery(eSphereResponseIA& ia, const ePoint3& centre, float radius);
  // The velocity of the chaser pressing against a SWAMP_WALL side (moving is
  // set then), else zero.
  ePoint3 otherBodyVelocity(bool& moving) const;
  // Fifty frames off the rails ask the script for a respawn, every substep.
  void askRespawnWhenLong();
  void hideIcons();
  // The program-steered carts' move along the rails by along x dt, their
  // automatic jumps in plan on the rails and their landings.
  void moveDrivenCart(float along, float dt, bool endJumpEvent);
  // Their rotation: the ground frame leaned by the accumulated roll and pitch.
  eQuat drivenCartRotation(const ePoint3& acc, bool grebel, float dt);
};

extern u32 eRailwayTrackPhysics_ClassID;
