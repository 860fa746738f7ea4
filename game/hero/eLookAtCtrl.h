// Look-at gadgets: turn one bone of their actor by an extra rotation on top
// of its animation, and lift a neck above water.
//
// eLookAtCtrl binds itself at begin to the bone named by its "boneName"
// property ("Dummy01" by default) in one of two modes:
//   controller mode: the bone is a transform below the actor; an
//     eExtraRotMultiCtrl takes the place of its controller (wrapping it, or
//     the controller an earlier look-at wrapper wraps);
//   transform-operation mode: the actor draws through a model cache; the
//     gadget hooks itself as an eXformOp on that bone of the cache.
// Every operation that sets a rotation writes the controller in controller
// mode and the gadget's own _rot / _curRot / _factor otherwise. The approach
// toward the target runs in the controller's evaluation (or in apply), one
// step per evaluation. Subclasses (pad look-at, pad rotation, set rotation)
// only decide the target.
//
//   lookAt->setAngle(16384);   // a quarter turn about pitchAxis, when enabled
//
// While disabled the gadget resets the target to identity every update, so
// the bone eases back to its animation. end unhooks exactly what begin
// installed: the bone gets its wrapped controller back when the bone still
// holds this gadget's controller (or a position wrapper around it), and the
// transform operation leaves the cache; anything else it cannot unhook is a
// gadget error naming the bone.
//
// eGiraffeNeck wraps its neck bone's controller in an eExtraPosMultiCtrl
// (offset mode) and lifts the neck by as much as its parent is below the
// water top that the movement physics reports through setWaterTop.
#pragma once
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "foundation/angleUnits.h"
#include "script/model/eModelCache.h"
#include "foundation/natives/Gadget.h"

// The turn by the 16-bit angle a (65536 a full turn, the lowest bit unused)
// about axis 0 X, 1 Y or 2 Z; another index turns nothing.
eQuat axisTurn(int axis, int a);

class eLookAtCtrl : public Gadget, public eXformOp {
 public:
  E_CLASS(eLookAtCtrl)
  E_HANDLER()
  eLookAtCtrl() = default;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void enter(State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  // Transform-operation mode: one step of _curRot toward _rot, the matrix
  // turned by it in the bone's own frame, then the next operation.
  void apply(eMatrix4& m) override;

  // Both only while enabled.
  void setRotation(const eQuat& q);
  void setAngle(short a);
  void getRotCtrl_setInterpolationFactor(float f);
  // The target rotation, enabled or not.
  void setTarget(const eQuat& q);
  const eQuat& target() const { return _rotCtrl ? _rotCtrl->_rot : _rot; }
  bool inControllerMode() const { return _rotCtrl.get() != nullptr; }

  eTransform* _neckBone = nullptr;  // not counted; null in transform-operation mode
  eString boneName;
  eRef<eExtraRotMultiCtrl> _rotCtrl;
  s32 pitchAxis = 1;
  bool pitchPostRotated = false;
  bool enabled = false;
  bool applyInWorld = false;
  float interpolationFactor = 0.2f;
  bool zub3 = false;
  eQuat _rot{0, 0, 0, 1};
  eQuat _curRot{0, 0, 0, 1};
  float _factor = 1.0f;

 protected:
  // Transform-operation mode: the operation leaves the cache.
  void leaveCache(Actor* actor);

 private:
  eModelCache* hookedCache = nullptr;  // the cache holding this operation, not counted
};

class eGiraffeNeck : public Gadget, public eXformOp {
 public:
  E_CLASS(eGiraffeNeck)
  E_HANDLER()
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override { _waterTopOn = false; }
  // Transform-operation mode: the neck's matrix raised along the world Z axis
  // to the water top (seen through the current draw context's view).
  void apply(eMatrix4& m) override;
  // The water surface's height (world z); on false ends the lift.
  void setWaterTop(float height, bool on);

  eRef<eExtraPosMultiCtrl> _ctrl;
  eTransform* _neck = nullptr;  // not counted; null in transform-operation mode
  eString neckName;
  bool _waterTopOn = false;
  float _waterTop = 0.0f;

 private:
  eModelCache* hookedCache = nullptr;
};

extern u32 eLookAtCtrl_ClassID;
extern u32 eGiraffeNeck_ClassID;
