// eFloatObject: a raft, log or lily pad floating on water. The hero's
// movement tells the platform actor when somebody lands on it
// ("derid_stepped_onto", carrying the landing speed as an eFloat) and steps
// off ("derid_stepped_out"); the gadget listens for both.
//
//   actor Raft { state root { eFloatObject float { deep = 24; totalTime = 80; } } }
//
// A landing of strength impact (0.61 + 0.4 v / 30 below speed 30, 1.0 up to
// 100, 1.5 above; 0.5 right after a 1.5 landing when the new one is below
// 0.9) sinks the platform with a damped wobble to deep x impact below its
// rest height over totalTime frames (0.9 x totalTime for a hard landing);
// a strength of 0.6 or less starts no sink. While stood on it tilts towards
// the riders' mean position in the world (riders and platform may stand in
// a transform of the level), 10 degrees at objectLength from its centre, and
// once sunk it bobs while they move about. fallDownInertiaTime frames after
// the last rider left (at once when the sink had completed) it rises back
// over emergeTime / numCycles frames and levels out. Events: fallDown and
// startFloat on each landing, fallUp when the last rider leaves.
//
// Guards: a sink or rise whose duration is not above 0 ends at once; an
// objectLength not above 0 tilts nothing; a rider (an actor) that ends or
// is destroyed while riding leaves the list at the next update, as if it
// had stepped off.
#pragma once
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eFloatObject : public Gadget {
 public:
  E_CLASS(eFloatObject)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void enter(State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;

  // The listeners' work, also callable directly.
  void steppedOnto(eObject* rider, float speed);
  void steppedOut(eObject* rider);
  // The landing strength of a speed, after a landing of strength previous.
  static float impactOf(float speed, float previous);

  float motionTime = 0.0f;
  float wavePhase = 0.0f;
  ePoint3 homePos{0, 0, 0};
  bool sinking = false, rising = false;
  float motionDepth = 0.0f;
  float motionStartZ = 0.0f;
  float motionDuration = 0.0f;
  float offTime = 0.0f;
  float timeRate = 0.0f;
  float bobAmount = 0.0f;
  eQuat homeRot{0, 0, 0, 0};
  bool standing = false;
  bool sunk = false;
  float fallDownInertiaTime = 10.0f;
  float totalTime = 100.0f;
  float numCycles = 3.0f;
  float dumpWave = 0.003f;
  float objectLength = 150.0f;
  float downAngleInterpolation = 0.05f;
  float upAngleInterpolation = 0.05f;
  float deep = 18.0f;
  float emergeTime = -1.0f;
  float impact = 0.0f;
  ePoint3 lastRiderPos{0, 0, 0};
  // The senders still on the platform, not counted; an actor is checked
  // against the live actors before each use.
  struct Rider {
    eObject* object;
    bool isActor;
  };
  eArray<Rider> riders;

 private:
  static int onto(eObject* self, eMsg* msg);
  static int out(eObject* self, eMsg* msg);
  void event(const char* name);
  void dropGoneRiders();
};

extern u32 eFloatObject_ClassID;
