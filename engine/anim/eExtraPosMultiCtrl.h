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
// unless the owner sets it).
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

extern u32 eExtraPosMultiCtrl_ClassID;
