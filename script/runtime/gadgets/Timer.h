// Timer: the frames since its state, or a state inside it, was last entered.
// Every actor script has one named "timer" at its root, so it counts the
// frames since the actor last entered any state.
//
//   if (timer.elapsed(30)) ...   // a second at 30 frames per second
#pragma once
#include "foundation/natives/Gadget.h"

class Timer : public Gadget {
 public:
  E_CLASS(Timer)
  E_HANDLER()
  Timer();
  void enter(State*) override { value = 0.0f; }
  // Adds the player's step (its absolute value: backwards counts too).
  void update(eAnimate* player) override;
  // "elapsed" (an eFloat or a Float) and nothing else: false.
  bool getStatus(const eString& status, eObject* param) override;

  float value = 0.0f;  // frames
};

extern u32 Timer_ClassID;
