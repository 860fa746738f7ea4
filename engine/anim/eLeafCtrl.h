// eLeafCtrl<K>: the keyframe controller, holding one sorted array of keys of
// one type (eFloatKey, ePoint3Key or eRotationKey) and how the curve goes on
// before its first key and after it. The leaves of every controller tree.
//
// Before the first key and after the last the curve holds, repeats (cycle,
// loop), runs back and forth (ping-pong), goes straight on along the end
// tangent (linear) or repeats each period offset by the whole track's change
// (relative). Rotation tracks extrapolate linearly by turning the end key
// further, by the angle its control rotation gives per frame of distance, and
// repeat relatively by composing the turn from the first key to the last once
// per period.
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/anim/eKey.h"
#include "foundation/eArray.h"

enum eOutOfRangeType : s32 {
  OOR_HOLD = 0,
  OOR_CYCLE = 1,
  OOR_LOOP = 2,  // as OOR_CYCLE
  OOR_PINGPONG = 3,
  OOR_LINEAR = 4,
  OOR_RELATIVE = 5,
};

// A new controller's constant value: zero, the identity for rotations.
template <class T>
inline constexpr T eLeafCtrl_initialValue{};
template <>
inline constexpr eQuat eLeafCtrl_initialValue<eQuat>{0.0f, 0.0f, 0.0f, 1.0f};

template <class K>
class eLeafCtrl : public eCtrl<typename K::Value> {
 public:
  using T = typename K::Value;
  E_TEMPLATE_CLASS(eLeafCtrl)
  using eCtrl<T>::getValue;

  eLeafCtrl() = default;

  // Record: both out-of-range types, the key count, the keys, the constant value.
  void serialize(eArchive& ar) override;
  // A new controller with a copy of every key.
  eObject* clone(eCloner& cloner) override;
  void dump(std::ostream& os, int indent) override;
  // At least one key.
  bool isAnimated() override { return !keys.isEmpty(); }
  // Same class, types and key count; key times exact, values within the
  // class's tolerance; the constant value only when there are no keys.
  bool equals(eObject* other) override;
  // From oorBefore and the key count only.
  u32 hashcode() const override;
  T getValue(float t) override;

  s32 oorBefore = OOR_HOLD;  // used when t <= the first key's time
  s32 oorAfter = OOR_HOLD;   // used beyond it
  eArray<K> keys;
  T constValue = eLeafCtrl_initialValue<T>;  // the value without keys
};

template <> eTypeInfo eLeafCtrl<eFloatKey>::_TypeInfo;
template <> eTypeInfo eLeafCtrl<ePoint3Key>::_TypeInfo;
template <> eTypeInfo eLeafCtrl<eRotationKey>::_TypeInfo;
extern template class eLeafCtrl<eFloatKey>;
extern template class eLeafCtrl<ePoint3Key>;
extern template class eLeafCtrl<eRotationKey>;

extern u32 eLeafCtrl0_ClassID;  // eLeafCtrl<eFloatKey>
extern u32 eLeafCtrl1_ClassID;  // eLeafCtrl<ePoint3Key>
extern u32 eLeafCtrl2_ClassID;  // eLeafCtrl<eRotationKey>
