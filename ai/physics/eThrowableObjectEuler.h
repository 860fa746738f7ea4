// eThrowableObjectEuler: a throwable whose flight is integrated with roll,
// pitch and yaw and body-axis equations of motion (fixed mass 1, gravity -6,
// inertia 170.4, 455.7, 303.8) instead of the quaternion rigid body. It is a
// test bench: every throw that reaches initialConditions starts the body in
// the same fixed state (turned 10 degrees about X, then -120 about Y; 80 units
// a frame along its third axis, 10 degrees a frame about its second) and
// writes a short report to the console; a body never thrown starts from that
// state too. The sphere body's update loop, sweep, water and events drive it.
//
// Throw rules: those of eThrowableObject reduced. A one-player throw with
// auto-targeting shoots at the aim target, or along (0, -1, 0.3) in the
// hero's frame, and keeps the flight state it has; any other throw starts
// the test state. The messages arrive at the gadget itself (no listeners):
// "position", "eagle", "aim_to", "throw", "startFlyUp", "touch".
//
// A step that jumps more than 1000 units writes "CRASH: " and the state, and
// freezes the flight until the next throw. While the roll stands at +-90
// degrees (|cos roll| < 1e-6) the yaw is not stepped.
#pragma once
#include "ai/physics/eSphereBasedPhysics.h"

class eEggTarget;

class eThrowableObjectEuler : public eSphereBasedPhysics {
 public:
  E_CLASS(eThrowableObjectEuler)
  E_HANDLER()

  static constexpr float kIxx = 170.4f, kIyy = 455.69998f, kIzz = 303.8f;
  static constexpr float kCrashJump = 1000.0f;

  // The base's begin, the own actor as thrower, the test state.
  void begin(Actor* actor, State* state) override;
  bool isReplicable() const override { return false; }

  void calcLoads(float fraction, float h, int n) override;
  ePoint3 integrate(ePoint3 position, float h) override;

  virtual void throwObject(float power);
  // The fixed test state, with the console report.
  virtual void initialConditions();

  void setActorRotFromRollPitchYaw(float roll, float pitch, float yaw);
  // Qy(a) x Qx(b) x Qz(c), the left one applied first.
  static eQuat buildRollPitchYawQuat(float roll, float pitch, float yaw);
  // The test state's orientation: 10 degrees about X after -120 about Y.
  static eQuat testRotation();

  // ---- Properties and throw state (as eThrowableObject's) ----
  float autoTargetingRange = 30.0f;
  bool enableAutotargetingAtStart = true;
  bool enableDirRandomRot = false;
  bool useHeroRotationAsForceVector = false;
  ePoint3 baseThrowVector{0, -1, 0.5f};
  Actor* _thrower = nullptr;  // not owned
  ePoint3 forcedRotationAxis{0, 1, 0};
  bool forceRotationAxis = false;
  float powerScaleMaxDist = 1000.0f;
  float powerScaleFactor = 0.3f;
  bool scalePower = false;
  float targetZRange = 20.0f;
  bool heroForceVector = false;
  Actor* _touchActor = nullptr;      // not owned
  eEggTarget* _aimTarget = nullptr;  // not owned
  ePoint3 _throwPosition{0, 0, 0};
  eQuat _throwRotation = eQuat::identityQuat;

  // ---- Flight state ----
  ePoint3 _force{0, 0, 0}, _moment{0, 0, 0};  // body axes
  ePoint3 _loadPoint{0, 0, 0};
  ePoint3 _bodyVelocity{0, 0, 0};  // u, v, w: units per frame
  ePoint3 _bodyRates{0, 0, 0};     // p, q, r: radians per frame
  float _roll = 0.0f, _pitch = 0.0f, _yaw = 0.0f;
  float _mass = 1.0f;
  float _gravity = -6.0f;
  float _inertia[3] = {kIxx, kIyy, kIzz};
  bool _crashed = false;
  bool _everThrown = false;  // a begin sets the test state only before the first throw

 private:
  // The test state without the report.
  void startTestState();
};

extern u32 eThrowableObjectEuler_ClassID;
