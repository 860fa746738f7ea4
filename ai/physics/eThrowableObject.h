// eThrowableObject: the sphere body of an object another actor throws (a
// stone, an egg, a box). The thrower tells it through listened messages who
// throws ("eagle"), from where ("position"), at what ("aim_to") and how far
// and high ("powerL", "powerZ"), then sends "throw" with a power (a speed in
// units per frame). The throw's direction comes from rules applied in order:
//
//   1. base          baseThrowVector turned by a random yaw
//                    (enableDirRandomRot), else by the hero's frame
//                    (useHeroRotationAsForceVector; the thrower's without a
//                    hero) or the thrower's
//   2. away          heroForceVector: away from the hero (or the touching
//                    actor), slightly up
//   3. aim           enableAutotargetingAtStart: one player with an aim
//                    target: the ballistic shot at it; one player without:
//                    the base direction; several players: the first player
//                    in the thrower's view cone, when no wall is between
//                    (the search ends at that player either way)
//   4. speed         the power, or calculateVelocityPower's ballistic speed
//                    for _powerL and _powerZ (landAt45Angle: the solution
//                    that lands at 45 degrees)
//   5. leader        aimToLeader: the shot that reaches the leader after
//                    timeToGetTarget frames
//
// A throw never leaves a velocity that is not a finite number: a target the
// elevation cannot reach, a vertical throw under landAt45Angle, a leader
// straight above or below with no time to reach it fall back to the power
// along the direction (one warning). A mass of 0 or less is refused at the
// throw.
//
// With useRigidBodyDynamics (the default) the body flies as a rigid body
// (rigidBody.cpp): a mass with an offset centre of gravity, a full inertia
// tensor, velocities in its own frame and an orientation that tumbles and
// reacts to contacts with impulses; the actor gets the orientation with w
// negated. Without it, it flies as the plain sphere body.
//
//   state Carried { gadget eThrowableObject stone { mass = 2; radius = 16; } }
//   thrower: sendr(stone, "eagle", me); sendr(stone, "position", hand); sendf(stone, "throw", 20);
#pragma once
#include "ai/physics/eSphereBasedPhysics.h"
#include "foundation/eMatrix.h"

class eEggTarget;

// One classical fourth-order Runge-Kutta step of length h on the n (at most
// 7) floats at y, in place; the derivative gets the time since the step's
// start (0, h/2, h/2, h).
void rk4(float* y, void* context, void (*derivative)(float* dydt, const float* y, float t, void* context), float h,
         int n);

class eThrowableObject : public eSphereBasedPhysics {
 public:
  E_CLASS(eThrowableObject)
  E_HANDLER()

  static constexpr float kMaxSpeed = 200.0f;      // body-frame velocity clamp, units per frame
  static constexpr float kMaxSpin = 20.0f;        // angular velocity clamp, radians per frame
  static constexpr float kIdleSpeed = 0.8f;
  static constexpr float kIdleSpin = 0.0017453292f;  // 0.1 degree per frame
  // Contacts approached no faster than gravity pulls in this many updates
  // rest without bouncing.
  static constexpr float kRestingUpdates = 2.0f;

  // The base's begin, the listeners (isControlledByThrower), the own actor
  // as thrower.
  void begin(Actor* actor, State* state) override;
  // The base's restart; no aim target, the rigid body at rest and unturned.
  void restart() override;
  bool isReplicable() const override { return false; }

  // Sets baseThrowVector (not the velocity).
  void setForceVector(ePoint3 v) override { baseThrowVector = v; }
  void calcLoads(float fraction, float h, int n) override;
  ePoint3 integrate(ePoint3 position, float h) override;
  void responseCollision(ePoint3 response, ePoint3 position) override;
  bool testIdleCondition() override;

  virtual void throwObject(float power);
  virtual void computeInertiaTensor();
  // The rigid body's starting state from _velocity in the thrower's frame
  // (the leader's heading with aimToLeader); nothing without rigid-body
  // dynamics.
  virtual void initialConditions();
  // The same from the given frame (a piece's own turned one).
  void setRigidState(const eQuat& frame);

  static void dynamicEquations6RHS(float* dydt, const float* y, float t, void* context);
  static void kinematicEquations7RHS(float* dydt, const float* y, float t, void* context);
  static ePoint3 worldToLocal(const eQuat& q, ePoint3 v) { return q * v; }
  // R(q) b: the body vector b in world axes.
  static ePoint3 localToWorld(const eQuat& q, const ePoint3& b);

  // ---- Properties and throw state ----
  float autoTargetingRange = 30.0f;
  bool enableAutotargetingAtStart = true;
  bool enableDirRandomRot = false;
  bool useHeroRotationAsForceVector = false;
  bool inheritThrowerVelocity = true;
  ePoint3 baseThrowVector{0, -1, 0.5f};
  Actor* _thrower = nullptr;  // not owned
  ePoint3 forcedRotationAxis{0, 1, 0};
  bool forceRotationAxis = false;
  float powerScaleMaxDist = 1000.0f;
  float powerScaleFactor = 0.3f;
  bool scalePower = false;
  float targetZRange = 20.0f;
  bool heroForceVector = false;
  Actor* _touchActor = nullptr;     // not owned
  eEggTarget* _aimTarget = nullptr;  // not owned
  bool useRigidBodyDynamics = true;
  bool autoSetInertia = true;
  ePoint3 _throwPosition{0, 0, 0};
  eQuat _throwRotation = eQuat::identityQuat;
  eQuat _leaderHeading = eQuat::identityQuat;
  ePoint3 initialAngVelocity{0, 0, 0};  // degrees per frame, body frame

  // ---- Rigid body ----
  ePoint3 _loads[2]{};  // force, moment about the origin; body frame
  ePoint3 _linearVelocity{0, 0, 0};
  ePoint3 _angularVelocity{0, 0, 0};
  float mass = 1.0f;
  ePoint3 centerGravity{0, 0, 0};
  float IxCG = 100.0f, IyCG = 100.0f, IzCG = 100.0f;
  float IxyCG = 0.0f, IxzCG = 0.0f, IyzCG = 0.0f;
  eMatrix6 _massMatrix{}, _invMassMatrix{};
  eQuat _orientation = eQuat::identityQuat;
  eMatrix3 _invInertia{};
  float collisionDumpCoefficient = 0.85f;
  ePoint3 _extForce{0, 0, 0}, _extMoment{0, 0, 0};  // world frame

  float _powerL = 0.0f, _powerZ = 0.0f;
  float timeToGetTarget = 15.0f;
  bool calculateVelocityPower = false;
  bool isControlledByThrower = true;
  bool canAlignRotToVel = false;
  bool landAt45Angle = false;
  bool aimToLeader = false;

 protected:
  // The length of the current update (its substeps together), in frames.
  float _updateTime = 1.0f;
  // Steps 9 and 10 of the throw: the speed and the leader shot.
  void applySpeed(float power);
  void applyLeaderShot(float power);
  // A rigid body of no positive mass cannot be thrown: the warning names
  // the mass and nothing moves.
  bool refusesMass();
  // The power along the direction, with the warning: a shot that has no
  // finite answer.
  void fallBack(const ePoint3& dir, float power, const char* why);
};

extern u32 eThrowableObject_ClassID;
