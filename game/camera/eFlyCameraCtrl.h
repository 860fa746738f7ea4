// The fly camera and its smoothing filters.
//
// eSmoothf follows an input value with a rate- and acceleration-limited
// motion: each update accelerates towards the input at most _maxAcc per
// time unit squared, moves at most _maxVel per time unit, and brakes in time
// to stop on the input. eAngleSmoothf does the same on angles, always the
// short way round (170 to -170 degrees turns 20 degrees through 180).
//
//   eAngleSmoothf yaw;
//   yaw._snap = true;                 // the next update lands on its input
//   float y = yaw.update(heroYaw, dt);
//
// An update with dt <= 0 returns the value and changes nothing. A smoother
// starts at 0 at rest until its owner snaps it.
//
// eFlyCameraCtrl is the follow controller of a flying hero: the eye hangs
// targetDist behind the hero along the hero's own orientation, yaw, half its
// pitch plus pitchOffset degrees looking down, half its roll, each angle
// smoothed (roll fading out between 50 and 60 degrees of pitch). A cut
// snaps the smoothers to the hero's orientation. Debug key 'y' feeds the raw
// angles through.
//
// eSmoothfTester is a developer gadget that plots a smoother's response to
// a ramp on screen after every draw ('s' flips the ramp; '4', '5', '6', '8',
// '2' and '0' hide values, velocities, accelerations, the input, the axes and
// the stop-time line); the first draw after a restart traces the smoother on
// the console.
#pragma once
#include "app/ePostDrawCallback.h"
#include "game/camera/eFollowCameraCtrl.h"

class eSmoothf {
 public:
  eSmoothf() = default;
  virtual ~eSmoothf() = default;
  virtual float normalizeValue(float x) { return x; }
  virtual float normalizeDelta(float x) { return x; }

  float update(float x, float dt);

  bool _snap = false;
  bool _debugTrace = false;
  u16 _traceLine = 0;
  float _p = 0;
  float _v = 0;
  float _a = 0;
  float _maxAcc = 0.1f;
  float _maxVel = 2;
};

class eAngleSmoothf : public eSmoothf {
 public:
  float normalizeValue(float x) override;
  float normalizeDelta(float x) override;
};

class eFlyCameraCtrl : public eFollowCameraCtrl, public ePostDrawCallback {
 public:
  E_CLASS(eFlyCameraCtrl)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  bool isLowPassFilterEnabled() override { return false; }
  void makeCut() override;
  float getRollAngle() override { return -_roll; }
  void update(float dt) override;
  using eFollowCameraCtrl::update;
  using eFollowCameraCtrl::applyLookAtPoint;
  // Aims the game camera by _orient alone; the game camera aims through the
  // follow controller's three-argument form.
  void applyLookAtPoint(eGameCamera* camera, ePoint3 lookAt);

  // The share of the hero's roll that reaches the smoother at this pitch
  // (radians): 1 up to 50 degrees, down to 0.1 at 60 and beyond.
  static float rollFactor(float pitch);

  float _roll = 0;
  float targetDist = 1000;
  eQuat _orient{0, 0, 0, 1};
  float pitchOffset = 30;
  eSmoothf _pitchSmooth;
  eSmoothf _rollSmooth;
  eAngleSmoothf _yawSmooth;
  float yawSmoothMaxVel = 2.5f;
};

class eSmoothfTester : public Gadget, public ePostDrawCallback {
 public:
  E_CLASS(eSmoothfTester)

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override { traceOnce = true; }
  void postDraw(eDrawContext* dc) override;

  bool traceOnce = true;
};

extern u32 eFlyCameraCtrl_ClassID;
extern u32 eSmoothfTester_ClassID;
