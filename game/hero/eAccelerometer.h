// eAccelerometer: the remote's and the nunchuk's motion as script events and
// power values. Each update it copies the two raw accelerations (in g; a
// controller at rest reads length 1) from the pad gadget of its actor,
// smooths them (eBoxFilter), integrates a leaky force and a local velocity
// per controller, and raises:
//
//   wiimoteShake / nunchuckShake  the raw magnitude passed its threshold;
//                                 sent a little over 2 frames later, at most
//                                 once a crossing, then blocked for the
//                                 reload timeout (timers stop at 100 frames,
//                                 so a timeout of 100 or more blocks for good)
//   knifeHit                      the nunchuk's pitch rose faster than 60
//                                 degrees a frame
//   sideHandMove                  the nunchuk swung sideways
//
// knifeHit and sideHandMove share one reload timer. An update makes 1 to 4
// passes over the same samples (4 at 15 updates a second, 1 at 60), so the
// filters advance at about the same speed at any rate. Times are frames of
// 1/30 s; the step is the current scene's.
//
//   state Fight { eAccelerometer acc; when (acc.wiimoteShake) { ... } }
//   float p = acc.getPowerSum();
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class ePadGadget;

// A six-tap weighted moving average of 3D vectors (weights 0.3, 0.2, 0.15,
// 0.15, 0.1, 0.1, newest first); a cleared history ramps up from 0.3 x input.
class eBoxFilter {
 public:
  void restart() { *this = eBoxFilter(); }
  ePoint3 filter(const ePoint3& input);

  ePoint3 history[5] = {};  // newest first
};

// The window of the last 32 points of the remote's integrated motion, kept
// for a debug drawing hook that draws nothing in this build.
class eDrawTrajectory {
 public:
  static constexpr int kMaxPoints = 32;
  void addVec(const ePoint3& p);
  void draw(const ePoint3& origin, float r, float g, float b);
  void restart() { points.empty(); }
  void setUseBndBoxCenter(bool on) { useBndBoxCenter = on; }

  eArray<ePoint3> points;
  bool useBndBoxCenter = false;
};

class eAccelerometer : public Gadget {
 public:
  E_CLASS(eAccelerometer)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  // One pass of each controller over its sample; each returns the new local
  // velocity.
  ePoint3 computeWiiLocVelocities(ePoint3 sample);
  ePoint3 computeNunchuckLocVelocities(ePoint3 sample);
  // The knife step of the nunchuk pass, on its filtered acceleration.
  void getPowerKnifeWii(ePoint3 acc2);
  float getPowerLineWii();

  float getPowerWiimote();
  float getPowerNunchuck();
  float getPowerSum();
  float getPowerLine() { return getPowerLineWii(); }
  float getPowerDog() const;
  bool hasWiimote() { return true; }

  // Passes an update makes at this scene step (frames).
  static int passesFor(float step);

  // The shake detector of one controller.
  struct Shake {
    float delay = 0.0f;
    float reload = 0.0f;
    bool pending = false;
  };

  ePoint3 wiiSample{0, 0, 1};
  ePoint3 nunchuckSample{0, 0, 1};
  eDrawTrajectory trajectory;
  eBoxFilter wiiFilter, nunchuckFilter;
  ePadGadget* pad = nullptr;
  bool useBothShifts = false;
  bool useSingleKeyOrOnlyNunchuck = false;
  bool isWii = false;
  ePoint3 position{0, 0, 0};
  ePoint3 _localVelocity1{0, 0, 0};
  ePoint3 _localVelocity2{0, 0, 0};
  ePoint3 wiiForce{0, 0, 0};
  ePoint3 nunchuckForce{0, 0, 0};
  ePoint3 wiiPrevAcc{0, 0, 1};
  ePoint3 nunchuckPrevAcc{0, 0, 1};
  Shake nunchuckShake, wiiShake;
  float timeoutReloadWiimote = 20.0f;
  float timeoutReloadNunchuck = 20.0f;
  float thresholdNunchuckShake = 1.75f;
  float thresholdWiimoteShake = 2.75f;
  float wiiPower = 0.0f;
  float nunchuckPower = 0.0f;
  float linePower = 0.0f;
  float sideValue = 0.0f;
  float knifeTimer = 0.0f;
  int passes = 1;
  float timeoutReloadKnife = 5.0f;
  float prevKnifeAngle = 0.0f;
  float knifeRate = 0.0f;

 private:
  // Steps 1 to 8 and 10 of a pass: shake detection on raw, then filter,
  // force and velocity; returns the filtered acceleration.
  ePoint3 integrate(const ePoint3& raw, const ePoint3& sample, float threshold, float timeout, Shake& shake,
                    const char* event, eBoxFilter& filter, ePoint3& prevAcc, ePoint3& force, ePoint3& velocity,
                    float& power, bool nunchuck);
  float passStep() const;
};

extern u32 eAccelerometer_ClassID;
