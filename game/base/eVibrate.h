// eVibrate: the script gadget that rumbles the player's remote. A left and a
// right vibration each run for a set time (frames; 0 or less: until ended),
// and a pattern of four timed steps of falling strength plays once or loops.
// The motor has no levels: a strength above 0 runs it, 0 stops it, and a
// begin of either side switches it on, an end of either side off.
//
// Requests go to the remote of the player being updated (pad record 1 +
// player; the active pad while several play), never to record 0, which the
// input manager does not apply. "-novbr" switches all rumble off: requests
// are dropped and the gadget's flags stay as they were.
//
// Script: beginVibrateL(strength 0..1), beginVibrateR, endVibrateL,
// endVibrateR, setLeftTime(frames), setRightTime(frames), beginPack, endPack;
// properties packTime0..3 (4, 10, 18, 25), packPower0..3 (0.7, 0.5, 0.3,
// 0.1), packIsLooped.
#pragma once
#include "foundation/natives/Gadget.h"

namespace host {
struct OptionTable;
}
class eVibrate : public Gadget {
 public:
  E_CLASS(eVibrate)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()
  static constexpr int kSteps = 4;

  void end(Actor* actor, State* state) override;
  void enter(State*) override {}
  void update(eAnimate* player) override;
  void restart() override;

  // One update of `step` frames.
  void tick(float step);
  void beginLeftVibrations(int strength);
  void beginRightVibrations();
  void endLeftVibrations();
  void endRightVibrations();
  // One step of the pattern: the request of the step the pack time is in.
  void pack();
  void beginPack() {
    packPlaying = true;
    packTime = 0.0f;
  }
  void endPack();
  // The pad record the requests go to.
  static int padRecord();
  // Motor selectors of the two sides; the input manager does not tell them
  // apart.
  static constexpr int kLeftMotor = 1;
  static constexpr int kRightMotor = 0;
  // Asks the input manager for the motor at strength (0: stop).
  void request(int motor, int strength);

  float leftTime = 5.0f;
  float rightTime = 5.0f;
  float leftElapsed = 0.0f;
  float rightElapsed = 0.0f;
  bool leftOn = false;
  bool rightOn = false;
  bool packPlaying = false;
  bool packIsLooped = false;
  float packTime = 0.0f;
  int lastRequest = -1;  // the strength last asked for, -1 before any
  // The end of each step (frames from the pattern's start) and its strength.
  float packTime0 = 4.0f, packTime1 = 10.0f, packTime2 = 18.0f, packTime3 = 25.0f;
  float packPower0 = 0.7f, packPower1 = 0.5f, packPower2 = 0.3f, packPower3 = 0.1f;

  static bool _isVibrationEnabled;
};

extern u32 eVibrate_ClassID;
