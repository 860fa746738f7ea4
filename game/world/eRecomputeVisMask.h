// eRecomputeVisMask: keeps the visibility mask of its actor's direct children
// on the bit of the scene's visibility set whose region holds the actor, so
// the scene updates and draws them only while that set is visible.
//
// The actor's local position is tested against the set found last; only when
// it has left that region (or was outside every region) are the sets searched
// again, in their stored order, the first region holding it winning. Outside
// every region the children get all bits (visible with every set); a set
// index of 32 or more has no bit, so its children get none.
//
//   state Idle { eRecomputeVisMask vis; }   // nothing to set: it just runs
#pragma once
#include "foundation/natives/Gadget.h"

class eRecomputeVisMask : public Gadget {
 public:
  E_CLASS(eRecomputeVisMask)
  E_HANDLER()
  eRecomputeVisMask() = default;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate*) override { progressiveUpdate(); }
  void restart() override { progressiveUpdate(); }
  virtual void progressiveUpdate();

  // The mask of a set index: 1 << index, all ones for -1, 0 from 32 on.
  static u32 maskOf(int index);

  s32 currentSet = -1;
};

extern u32 eRecomputeVisMask_ClassID;
