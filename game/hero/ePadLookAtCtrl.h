// The hero's head looking at things by itself.
//
// ePadLookAtCtrl is a look-at gadget (eLookAtCtrl) that decides each update
// what its bone looks at:
//   - a target that asked for attention through an eLookAtMeZub: with
//     "lookAtMePlease" a look of lookAtTimeOut frames at once, then further
//     looks after notLookTimeOut frames with chance `frequency` per update,
//     each turned no further than 12743 units (just under 70 degrees; beyond
//     that the head looks straight ahead); with "lookAtMe" a forced look
//     without end, clamped to those limits; "stopLooking" drops the target;
//   - while no target is held, now and then a random glance (chance
//     rndFrequency per update after rndNotLookTimeOut frames): out to a random
//     yaw (-70..70 degrees) and pitch (-48..12 degrees) over the first third of
//     rndLookTime, held, and back over the last third;
//   - with a pad gadget bound (usePadGadget) and no look in progress, the
//     bone returns to its animated pose.
// A disabled gadget stops its looks and drops a target farther than 5000
// units. Nothing happens while predicted moves are replayed.
//
// eLookAtMeZub, in another actor's script, marks a look point (a bone or the
// actor, plus an offset in its frame) and passes its three messages on to the
// current hero with itself as the target:
//
//   zub->sendv(zub, "lookAtMePlease");   // the hero glances at the zub's point
#pragma once
#include "game/hero/eLookAtCtrl.h"

class ePadGadget;
class eLookAtMeZub;

class ePadLookAtCtrl : public eLookAtCtrl {
 public:
  E_CLASS(ePadLookAtCtrl)
  E_HANDLER()
  static constexpr int kLimit = 12743;         // units, just under 70 degrees
  static constexpr float kDropDistance = 5000;  // a disabled gadget drops farther targets
  static constexpr float kEyeHeight = 70;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  bool isSimulated() override { return true; }

  void acquireTarget(eLookAtMeZub* t, bool forced);
  void applyLookAtTarget();
  void applyRndLook();
  void applyPadRotation();
  // The random look's angles for the draws r1 (yaw) and r2 (pitch).
  static void rndAngles(float r1, float r2, s16& yaw, s16& pitch);
  // The target look's angles from the actor's world SRP and the look point.
  void targetAngles(const eSRP& actorWorld, const ePoint3& point, s16& yaw, s16& pitch) const;

  ePadGadget* _padGadget = nullptr;  // not counted
  eRef<eLookAtMeZub> _target;
  bool usePadGadget = false;
  float frequency = 0.03f;
  float lookAtTimeOut = 30.0f;
  float notLookTimeOut = 30.0f;
  float _lookTime = 0.0f;
  bool _lookingAtTarget = false;
  s32 secondAxis = 1;
  float rndLookTime = 30.0f;
  float rndNotLookTimeOut = 30.0f;
  float _rndTime = 0.0f;
  float rndFrequency = 0.5f;
  bool _rndLooking = false;
  s16 _rndYaw = 0, _rndPitch = 0;
  s16 _curYaw = 0, _curPitch = 0;
  bool _forced = false;
};

class eLookAtMeZub : public Gadget {
 public:
  E_CLASS(eLookAtMeZub)
  E_HANDLER()
  eLookAtMeZub() = default;

  void begin(Actor* actor, State* state) override;
  // The node's world position plus the offset turned by its world rotation.
  ePoint3 lookPoint() const;
  // The request passed to the current hero (dropped without one).
  void forward(const char* message);

  float x = 0, y = 0, z = 0;
  eString boneName;
  eNode* _node = nullptr;  // not counted
};

extern u32 ePadLookAtCtrl_ClassID;
extern u32 eLookAtMeZub_ClassID;
