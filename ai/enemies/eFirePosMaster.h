// Fire-position aiming: an armed character holds its right arm in the pose
// of its animation "fire_pos" and turns the upper arm toward the best
// projectile target around it.
//
// eFirePosMaster (a gadget and a scene post-update callback) finds the bones
// "RightArm", "RightForeArm" and "RightHand" at begin (a missing one is
// fatal) and puts an eFirePosCtrl around each bone whose controller is a
// per-animation multi-controller; the upper arm also gets an extra-rotation
// controller. "activate" makes it active for timeToDeactivate frames (sent
// every frame it stays active); "deactivate" ends that at once.
//
// After each scene update, while active, it picks the target: the enabled
// eEggTarget of least cost (calculateTargetCost from the camera, 0 or more)
// within 2100 units, kept only when its actor lies within 30 degrees of the
// character's facing. It eases its aim yaw 5 percent toward the target's
// bearing (or lets it decay by 1 percent without one), keeps it within
// +-30 degrees, and gives the arm's extra rotation the correction that levels
// the arm and turns it by the aim yaw. While not active the extra rotation
// returns to the identity at the rate 0.1.
//
// eFirePosCtrl blends its bone from the animation toward the pose over
// blendFactorIn frames while the master is active and back over
// blendFactorOut frames after (sine-eased); a character without "fire_pos"
// keeps its animation.
//
//   state armed { eFirePosMaster aim { timeToDeactivate = 45; } }
//   update { if (shooting) aim.activate() }
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/scene/eScene.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class eExtraRotMultiCtrl;
class eFirePosMaster;
class eTransform;

// Not registered: it reports eCtrl<eSRP>'s type.
class eFirePosCtrl : public eCtrl<eSRP> {
 public:
  eFirePosCtrl(eMultiCtrl<eCtrl<eSRP>>* inner, eFirePosMaster* master) : inner(inner), master(master) {}

  bool isAnimated() override { return true; }
  eSRP getValue(float) override { return eSRP(eCtorIDENTITY); }
  // The animation blended toward the pose; the weight then moves by the
  // animate's step (the value uses the weight from before).
  eSRP getValue(eAnimate* anim) override;
  using eCtrl<eSRP>::getDelta;

  eRef<eMultiCtrl<eCtrl<eSRP>>> inner;
  eFirePosMaster* master;  // not counted
  float weight = 0.0f;
};

class eFirePosMaster : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(eFirePosMaster)
  E_HANDLER()
  static constexpr float kReach = 2100.0f;
  static constexpr float kConeYaw = 30.0f;
  static constexpr float kConePitch = 200.0f;
  static constexpr float kMaxAimYaw = 30.0f;

  void begin(Actor* actor, State* state) override;
  // Leaves the scene's post-update callbacks.
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;

  // The actor of the best target, or null.
  Actor* findTarget();

  eExtraRotMultiCtrl* armCtrl = nullptr;  // not counted: the arm holds it
  eTransform* arm = nullptr;              // not counted
  float blendFactorIn = 2.0f;
  float blendFactorOut = 12.0f;
  bool active = false;
  int poseAnim = -1;
  float poseTime = 0.0f;
  float countdown = 0.0f;
  float timeToDeactivate = 30.0f;
  float aimYaw = 0.0f;  // degrees

 private:
  void leaveScene();
  eScene* scene = nullptr;  // where it is registered; not counted
};

extern u32 eFirePosMaster_ClassID;
