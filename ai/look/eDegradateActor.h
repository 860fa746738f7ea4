// eDegradateActor: switches its actor off while the camera is farther than
// `distant` and on again once it comes near (at exactly `distant` it counts
// as near), after every scene update as a post-update callback of the scene.
// It sets or clears one node flag of the actor: enabled (neither updated nor
// drawn) or, with useVisible, visible (still updated, not drawn).
//
//   state idle { eDegradateActor lod { distant = 3000; useVisible = true; } }
//
// disableDegradation freezes the flag in its last state; switching
// useVisible leaves the other flag as it was. Without a camera nothing
// changes.
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/natives/Gadget.h"

class eDegradateActor : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eDegradateActor)
  E_HANDLER()

  ~eDegradateActor() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override { degradation = true; }
  void postUpdate() override;

  void enableDegradation() { degradation = true; }
  void disableDegradation() { degradation = false; }

  float distant = 5000.0f;
  bool degradation = true;
  bool useVisible = false;
  eScene* scene = nullptr;  // the scene it is registered with, begin to end
};

extern u32 eDegradateActor_ClassID;
