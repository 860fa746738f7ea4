// eFSOp: the base of the full-screen operation gadgets, which draw over the
// finished picture with a colour and an animatable alpha. It is also a
// post-draw callback: while begun, a subclass that keeps
// isPostDrawCallbackRequired true sits in the current application's
// post-draw list and draws from postDraw; the others hand their value to a
// platform hook instead and never join the list.
//
//   class Tint : public eFSOp {
//     void postDraw(eDrawContext* dc) override { ... alpha.computeValue() ... }
//   };
//
// Script interface: message "setColor" (eFloatTriple), animatable "alpha".
#pragma once
#include "app/ePostDrawCallback.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/eFloatValue.h"

class eApplication;

class eFSOp : public Gadget, public ePostDrawCallback {
 public:
  E_CLASS(eFSOp)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  // The alpha restarts with the current scene's clock, at 0.
  void restart() override;
  virtual bool isPostDrawCallbackRequired() { return true; }

  eApplication* registeredIn = nullptr;  // null when not in a post-draw list
  float color[3] = {1.0f, 1.0f, 1.0f};
  eFloatValue alpha;

 protected:
  eFSOp() = default;  // only a base
};

extern u32 eFSOp_ClassID;
