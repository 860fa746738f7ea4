// eSecondCameraTarget: a gadget on an actor (a boss, a landmark) that the
// follow camera keeps in view together with the hero. While it is active and
// the hero is farther than deadZone and nearer than maxRange from its point,
// the follow camera turns its line of sight towards looking from the hero's
// far side at the point: yawStep x pi per frame (times the controller's
// secondTargetInfluence), or at once when yawStep is exactly 1; a snapping
// target with useCollision false also switches the camera collision off.
//
// It registers with the application's camera at every restart ("set2ndTarget");
// "activate" / "passivate" switch it (passive after restart).
//
// eOctopussy2ndTarget looks past the edge of a circular actor of `radius`
// instead of at its centre: seen from the hero, the actor's position turned
// about the vertical by asin(radius / d).
//
//   eSecondCameraTarget* t = ...;            // a gadget of the boss actor
//   ePoint3 p = t->getPos(heroPos);
//   if (t->counts(heroPos)) ...               // active and within the ring
#pragma once
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/eFloatValue.h"

class eSecondCameraTarget : public Gadget {
 public:
  E_CLASS(eSecondCameraTarget)
  E_HANDLER()

  eSecondCameraTarget() { yawStep.set(0.01f); }
  void restart() override;
  // Leaves the game camera's list.
  void end(Actor* actor, State* state) override;
  virtual ePoint3 getPos(const ePoint3& from);
  // Active, with from strictly between deadZone and maxRange of getPos(from);
  // toFrom takes from - getPos(from), the point read once.
  bool counts(const ePoint3& from, ePoint3& toFrom);
  bool counts(const ePoint3& from) {
    ePoint3 v;
    return counts(from, v);
  }
  ePoint3 actorPosition() const;

  bool _active = false;
  float deadZone = 256;
  eFloatValue yawStep;
  float maxRange = 1024;
  float lowerHeight = -128;
  float upperHeight = 128;
  bool useCollision = true;
};

class eOctopussy2ndTarget : public eSecondCameraTarget {
 public:
  E_CLASS(eOctopussy2ndTarget)
  E_HANDLER()
  ePoint3 getPos(const ePoint3& from) override;

  float radius = 1024;
};

extern u32 eSecondCameraTarget_ClassID, eOctopussy2ndTarget_ClassID;
