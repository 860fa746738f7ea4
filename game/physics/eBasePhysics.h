// eBasePhysics, ePhysics: the movement-physics gadgets. A state of a
// character's script declares one; once per update of the actor it turns the
// stick, the animation's root motion and the level's geometry into the
// actor's new local transform:
//
//   startSRP = local transform, carried by a moving platform (history)
//   padMove  = padResponse()          // writes newSRP's rotation, the motion
//   collisionResponse()               // fits newSRP's position to the world
//   actor local transform = newSRP; history->sendEnviromentEvents()
//
// eBasePhysics fixes the frame, the fields every controller reads and the six
// virtual operations appended after Gadget's, in this order: attachHShape,
// collisionResponse, underWaterNeckSetting, precipiceCheck, sendEvents,
// padResponse. Every controller (walking, jump, strafe, edge ... and the
// vehicles) derives from eBasePhysics or from ePhysics, the default
// controller with the collision response and a plain pad response.
//
// A state that declares its own movement physics takes the frame over from
// those of the states enclosing it: while a jump state with an eJumpPhysics
// is active, the root's eWalkingPhysics sits its updates out (outranked) and
// takes over again once the actor is back in a state of its own.
//
//   actor Hero { gadget eWalkingPhysics physics
//                state Jumping { gadget eJumpPhysics physics ... } }
//
// The gadget needs the actor's broadphase box, an eHistory and an ePadGadget
// ("Need eALBox...", "Need eHistory...", "Need ePadGadget..." at begin).
// Velocities live in the history (units per scene frame), so cameras and
// replication see the physics' values. A frame whose step is 0 (a paused
// player, an animation rate of 0) keeps the history's velocity; a
// displacement that is not a finite number keeps the start transform.
//
//   // the motion integration helpers, for pad responses:
//   newSRP.rotation = integrateRotation(newSRP.rotation, target);
//   computeVelocityXY(force);  addGravityForce();
#pragma once
#include "foundation/eSRP.h"
#include "game/collision/zEzadoVE.h"
#include "foundation/natives/Gadget.h"

class eAddFX;
class eContactNotifier;
class eEdgePhysics;
class eExtraAlbox;
class eGiraffeNeck;
class eHistory;
class eNode;
class eTransform;
class ePadGadget;
class eSplineExtension;

// Tuning set at program start: sin 20 degrees; cos 35 degrees.
extern float precipiceLimit;
extern float roll_slopeLimit;

// The rotation about +Z by atan2(d[0], d[1]): the forward axis (0, -1, 0)
// then points along (-d[0], -d[1]).
eQuat buildYawQuatFromDir2D(const float* d);
// The product q x (v, 0).
eQuat multQuatByVector3(const eQuat& q, const ePoint3& v);
// q turned by the angular rates w (about x, y, z) over the step dt, with the
// rates' sign convention (w negated around the step), unified.
eQuat advanceByRates(eQuat q, const ePoint3& w, float dt);
// Position, rotation and scale are all finite numbers.
bool finiteSRP(const eSRP& s);

class eBasePhysics : public Gadget {
 public:
  E_CLASS(eBasePhysics)
  E_HANDLER()

  eBasePhysics();
  ~eBasePhysics() override;

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* entered) override { state = entered; }
  void leave(State*) override {}
  // The physics runs on every machine from its own inputs: messages to it
  // are never recorded for replication.
  bool isReplicable() const override { return false; }
  // The physics frame.
  void update(eAnimate* anim) override;
  void restart() override;

  // ---- The six appended operations ----
  virtual void attachHShape();
  virtual void collisionResponse() = 0;
  virtual void underWaterNeckSetting(float waterTop, bool under);
  virtual void precipiceCheck(const ePoint3& point);
  virtual void sendEvents();
  virtual ePoint3 padResponse() = 0;

  // ---- Collision helpers ----
  bool checkIfSlope(const ePoint3& groundPoint, const ePoint3& groundNormal, const ePoint3& position) const;
  void compResVelocity(ePoint3 response, float restitution);
  // The wall sensor: a sphere sensorOffsetX ahead of and sensorOffsetZ above
  // the start position. Sets sensorMovingIntoWall (its push-out against the
  // velocity) and actorMovingIntoWall (the sweep's wall response against the
  // facing); returns the sensor's unit response, or zero.
  ePoint3 computeSensorResponse();
  // The ledge detection: an edge crossing the detection centre
  // (edgeDetectorY ahead of newSRP, edgeDetectorZ up) within edgeDetectorR,
  // between 9 below and 18 above the centre's height before or after the
  // frame's motion, with no floor right behind it, is recorded in the
  // history; flag 0x20 follows when skipExtraEdgeCheck is set or the edge
  // physics can hang there unobstructed. Network clients detect nothing.
  bool detectEdge();

  // ---- Motion integration ----
  // Euler angles of q: about Y, about X, about Z (the heading, counted
  // counter-clockwise seen from above).
  static ePoint3 computeEulerRPY(const eQuat& q);
  // The start rotation turned one step of the history's angular velocity
  // towards target's heading (the first argument is not read).
  eQuat integrateRotation(const eQuat& ignored, const eQuat& target);
  void computeVelocityXY(const ePoint3& force);
  void addGravityForce();

  // The scene's step of this update, in scene frames.
  static float sceneStep();
  // v / step, or keep when the step is 0.
  static ePoint3 perStep(const ePoint3& v, float step, const ePoint3& keep);

  void setAnimRate(float rate);
  // An ePhysics declared in an active state inside the one that declares
  // this gadget: that one moves the actor this update.
  bool isOutranked() const;
  void endOfBasePhysics() { stopped = true; }
  bool isToKillP() { return isToKill; }
  bool isActorMovingIntoWall() { return actorMovingIntoWall; }
  bool isSensorMovingIntoWall() { return sensorMovingIntoWall; }

  zEzadoVE heroIA;
  float frameStep = 0.0f;
  eSRP startSRP;
  eSRP newSRP;
  eHistory* history = nullptr;
  ePadGadget* pad = nullptr;
  eGiraffeNeck* neck = nullptr;  // keeps the head above water; optional
  eSRP animDelta;
  ePoint3 padMove{0, 0, 0};
  bool disableDirtyMoving = false;
  bool actorMovingIntoWall = false;
  bool sensorMovingIntoWall = false;
  bool stopped = false;
  State* state = nullptr;
  float animRate = 1.0f;
  eContactNotifier* contactNotifier = nullptr;
  eSplineExtension* splineExtension = nullptr;
  float maxVelocityXY = 17.0f;
  float gravity = 0.0f;
  float inertia = 1.0f;
  float dragCoeff = 1.0f / 1350.0f;
  float rotMomentScale = 0.1f;
  bool targetingToLastEnemy = false;
  bool isToKill = false;
  bool onSlope = false;
  float heightOverGround = 0.0f;
  eAddFX* fx = nullptr;
  bool fxAtGroundPoint = false;
  float groundSnap = 0.1f;
  eEdgePhysics* edgePhysics = nullptr;  // the actor's, if any
  float edgeDetectorR = 0.0f, edgeDetectorZ = 0.0f, edgeDetectorY = 0.0f;
  float edgeVCylR = 15.0f, edgeVCylH = 27.5f, edgeVCylOffset = 81.25f;
  bool skipExtraEdgeCheck = false;
  eExtraAlbox* extraAlbox = nullptr;
  int precipiceState = 0;
  float precipiceCheckTime = 0.0f;
  bool allowPrecipiceCheck = true;
  float precipiceFallTime = 0.0f;
  float maxPrecipiceFallingTime = 35.0f;
  float sensorOffsetX = 50.0f, sensorOffsetZ = 100.0f, sensorSphereRadius = 50.0f, dotDirSensor = -0.1f;
  bool collision = true;
  bool isParachute = false, isWii = false, isDogCart = false, isHorse = false, isBull = false, startMove = true;

 protected:
  // The frame proper, with dt as the frame step.
  void runFrame(float dt);
  // The start transform when the frame's motion is not a finite number,
  // and zero velocity.
  void keepStartOnNonFinite();
};

// The default controller; its script interface is eBasePhysics's.
class ePhysics : public eBasePhysics {
 public:
  E_CLASS(ePhysics)

  void begin(Actor* actor, State* state) override;
  void collisionResponse() override;
  ePoint3 padResponse() override;

 private:
  // ---- The steps of collisionResponse: the pad's motion V from P ----
  // The ground and ceiling at the target: a move into no room to stand is
  // dropped (d 0, P rolled back on a spline), a descent stops on the ground,
  // a climb under the ceiling. True when there is no footing ahead: no
  // ground, or ground steeper than precipiceLimit.
  bool fitToVerticalBounds(ePoint3& P, ePoint3& V, int& d, float H);
  // A descent without footing checks for a precipice; the fall time over one.
  void checkPrecipiceAhead(const ePoint3& P, int d, bool noFooting);
  // A move across of more than kMaxMoveRadii shape radii is cut to that
  // length, its direction kept; a move by no number is left as it is.
  void cutLongMove(ePoint3& V) const;
  // How many substeps the sweep takes: never more than kMaxMoveRadii.
  int countSubsteps(const ePoint3& V);
  static constexpr int kMaxMoveRadii = 32;
  // The shape swept along V in n substeps against the colliders: ground,
  // ceiling and wall responses, wedges and locks, the surfaces noted in the
  // history. Whether an edge may be detected after.
  bool sweepSubsteps(ePoint3& P, const ePoint3& V, int n, int d, float k, float H);
  // The history's velocity from the motion made to P.
  void velocityOfMotion(const ePoint3& P);
};

extern u32 eBasePhysics_ClassID;
extern u32 ePhysics_ClassID;
