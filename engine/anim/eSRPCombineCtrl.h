// Composite controllers: values assembled from sub-controllers that animate
// their parts separately. eXYZPoint3Ctrl makes a point of three float curves,
// eXYZEulerRotation a rotation of three Euler angles (radians) in a given axis
// order, eSRPCombineCtrl a transform of a scale, a rotation and a position
// controller (the usual controller of a loaded transform; other code also
// builds it and sets its parts directly).
//
// Parts are shared: a copy holds the same sub-controllers as its source.
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eRef.h"

class eXYZPoint3Ctrl : public eCtrl<ePoint3> {
 public:
  E_CLASS(eXYZPoint3Ctrl)
  using eCtrl<ePoint3>::getValue;

  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override;
  void dump(std::ostream& os, int indent) override;
  bool isAnimated() override;
  bool equals(eObject* other) override;
  u32 hashcode() const override;
  // (x(t), y(t), z(t)); a missing part counts as 0.
  ePoint3 getValue(float t) override;

  eRef<eCtrl<float>> xCtrl, yCtrl, zCtrl;
};

class eXYZEulerRotation : public eCtrl<eQuat> {
 public:
  E_CLASS(eXYZEulerRotation)
  using eCtrl<eQuat>::getValue;

  // Axis-order word: bits 0-1, 2-3 and 4-5 the indices (0 x, 1 y, 2 z) of the
  // first, second and third axis; bit 6 odd parity (the middle angle and
  // component negated); bit 7 rotating frame (first and third angles
  // swapped); bit 8 repeat (the first axis again as the third).
  static constexpr u32 kXYZ = 0x24;
  static constexpr u32 kParity = 0x40, kFrame = 0x80, kRepeat = 0x100;

  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override;
  void dump(std::ostream& os, int indent) override;
  bool isAnimated() override;
  // The axis order takes no part in equality and the hash code.
  bool equals(eObject* other) override;
  u32 hashcode() const override;
  // The rotation of the three angles at t, scalar part negated; a missing part
  // counts as 0.
  eQuat getValue(float t) override;

  eRef<eCtrl<float>> xCtrl, yCtrl, zCtrl;
  u32 axisOrder = kXYZ;
};

class eSRPCombineCtrl : public eCtrl<eSRP> {
 public:
  E_CLASS(eSRPCombineCtrl)

  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override;
  void dump(std::ostream& os, int indent) override;
  bool isAnimated() override;
  bool equals(eObject* other) override;
  u32 hashcode() const override;
  // Missing parts give scale 1, the identity rotation and position 0.
  eSRP getValue(float t) override;
  // The same from the parts' values for the player, so that blending parts
  // see all of its states.
  eSRP getValue(eAnimate* player) override;

  eRef<eCtrl<float>> sclCtrl;
  eRef<eCtrl<eQuat>> rotCtrl;
  eRef<eCtrl<ePoint3>> posCtrl;
};

extern u32 eXYZPoint3Ctrl_ClassID;
extern u32 eXYZEulerRotation_ClassID;
extern u32 eSRPCombineCtrl_ClassID;
