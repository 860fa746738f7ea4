// Extra rotations on top of a bone's animation.
//
// eExtraRotMultiCtrl takes the place of a bone's SRP controller. Each
// evaluation it evaluates the controller it wraps (or, built over a fixed
// SRP, that SRP), moves its current extra rotation one step toward the target
// rotation and composes the two. Gadgets set the target (setRot, mulPreRot,
// mulPostRot) and leave the approach to the evaluations: one step per
// evaluation, or in fixed-step mode one step per 0.1 frame of animation time
// (at most 4 frames of backlog). The bone thus eases toward each new target:
//
//   eRef<eExtraRotMultiCtrl> c = new eExtraRotMultiCtrl(bone->getSRPCtrl());
//   bone->setSRPCtrl(c);
//   c->setRot(turn);                         // the bone turns over the next updates
//   bone->setSRPCtrl(c->_ctrl);              // unhooked again
//
// Composition with the animated rotation r: the extra rotation acts first
// (in the bone's frame), or last when post-rotated; in world mode it becomes
// the bone's world rotation (the animated rotation is dropped), or with zub3
// it is composed through SRP products with the parent's world transform.
//
// attachMultiRotController finds or installs one on a bone:
//
//   eExtraRotMultiCtrl* c = nullptr;
//   attachMultiRotController(&bone, &c);     // the same controller every time
//
// eExtraRotCtrl is the quaternion counterpart with a fixed extra rotation:
// its value is the wrapped controller's value followed by _rot.
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eRef.h"

class eTransform;

// One step of cur toward target with the weight w along the shorter arc:
// (1 - w) cur + (+-w) target, renormalised unless it is exactly zero.
eQuat extraRotStep(const eQuat& cur, const eQuat& target, float w);

class eExtraRotMultiCtrl : public eCtrl<eSRP> {
 public:
  E_CLASS(eExtraRotMultiCtrl)
  using eCtrl<eSRP>::getDelta;
  static constexpr float kMaxBacklog = 4.0f;   // frames of fixed-step time kept
  static constexpr float kFixedStep = 0.1f;    // frames per fixed step
  static constexpr float kFixedWeight = 0.17f;  // of the factor, per fixed step

  eExtraRotMultiCtrl() = default;
  explicit eExtraRotMultiCtrl(eCtrl<eSRP>* wrapped) : _ctrl(wrapped) {}
  explicit eExtraRotMultiCtrl(const eSRP& fixed) : _srp(fixed) {}

  bool isAnimated() override { return true; }
  // The wrapped controller's value; over a fixed SRP, that SRP.
  eSRP getValue(float time) override;
  // The animated (or fixed) SRP with the stepped extra rotation composed in.
  eSRP getValue(eAnimate* anim) override;
  // The wrapped controller's delta; over a fixed SRP, no motion.
  eSRP getDelta(eAnimate* anim) override;

  void setRot(const eQuat& q) { _rot = q; }
  void mulPreRot(const eQuat& q) { _rot = _rot * q; }   // q acts after the target
  void mulPostRot(const eQuat& q) { _rot = q * _rot; }  // q acts before it

  eRef<eCtrl<eSRP>> _ctrl;
  eSRP _srp{eCtorIDENTITY};
  eQuat _rot{0, 0, 0, 1};
  eQuat _curRot{0, 0, 0, 1};
  bool _postRotated = false;
  float _interpolationFactor = 0.2f;
  bool _inWorld = false;
  eTransform* _parent = nullptr;  // not counted; read in world mode
  bool _fixedStep = false;
  float _accTime = 0.0f;  // frames not yet consumed by fixed steps
  bool _zub3 = false;

 private:
  void advance(eAnimate* anim);
  eSRP compose(eSRP r) const;
};

class eExtraRotCtrl : public eCtrl<eQuat> {
 public:
  E_CLASS(eExtraRotCtrl)
  using eCtrl<eQuat>::getValue;

  bool isAnimated() override { return true; }
  // The wrapped value (identity without one) followed by _rot.
  eQuat getValue(float time) override;

  eQuat _rot{0, 0, 0, 1};
  eRef<eCtrl<eQuat>> _ctrl;
};

// The bone's eExtraRotMultiCtrl into *out: the one installed, or a new one
// wrapping the bone's controller (over the identity), or over the bone's own
// local SRP when it has none, installed in its place. New ones start with
// the identity, factor 0.2 and no parent. In every case the controller is
// set post-rotated and fixed-step. Nothing when *bone is null (*out keeps
// its value).
void attachMultiRotController(eTransform** bone, eExtraRotMultiCtrl** out);

extern u32 eExtraRotMultiCtrl_ClassID;
extern u32 eExtraRotCtrl_ClassID;
