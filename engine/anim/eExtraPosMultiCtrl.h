// eExtraPosMultiCtrl: takes the place of a node's SRP controller and changes
// the position the wrapped controller gives: in scale mode it multiplies it
// per axis, otherwise it adds an offset given in world space (turned into the
// parent transform's frame, so the node moves by that much in the world
// whatever the parent's rotation and scale). Both modes multiply the scale by
// the scale factor. The owner writes the mode and the values directly:
//
//   eRef<eExtraPosMultiCtrl> c = new eExtraPosMultiCtrl(neck->getSRPCtrl());
//   c->scaleMode = false;
//   c->parent = neck->getParentTransform();
//   neck->setSRPCtrl(c);
//   c->offset = ePoint3(0, 0, 12);           // the neck rises by 12
//
// Without a wrapped controller the value starts from `srp` (the identity
// unless the owner sets it). attachMultiPosController finds or installs one:
//
//   eExtraPosMultiCtrl* c = nullptr;
//   attachMultiPosController(&bone, &c);     // the same controller every time
//   c->scaleMode = false;
//   c->offset = ePoint3(40, 0, 0);           // the bone moves 40 along world X
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eRef.h"

class eTransform;

class eExtraPosMultiCtrl : public eCtrl<eSRP> {
 public:
  E_CLASS(eExtraPosMultiCtrl)
  using eCtrl<eSRP>::getDelta;

  eExtraPosMultiCtrl() = default;
  explicit eExtraPosMultiCtrl(eCtrl<eSRP>* wrapped) : inner(wrapped) {}

  bool isAnimated() override { return true; }
  eSRP getValue(float time) override { return inner ? inner->getValue(time) : srp; }
  eSRP getValue(eAnimate* anim) override;
  eSRP getDelta(eAnimate* anim) override { return inner ? inner->getDelta(anim) : eSRP(eCtorIDENTITY); }

  eRef<eCtrl<eSRP>> inner;
  bool scaleMode = true;
  ePoint3 factors{1, 1, 1};
  ePoint3 offset{0, 0, 0};  // world space
  eTransform* parent = nullptr;  // not counted
  float scaleFactor = 1.0f;
  eSRP srp{eCtorIDENTITY};
};

// The node's eExtraPosMultiCtrl into *out: the one installed, or a new one
// (defaults: scale mode, factors 1) wrapping the node's controller and
// installed in its place; a node without a controller keeps its own local
// SRP as the new controller's starting value. Either way the controller's
// parent becomes the node's parent transform. Nothing when *node is null.
void attachMultiPosController(eTransform** node, eExtraPosMultiCtrl** out);

extern u32 eExtraPosMultiCtrl_ClassID;
