// Controllers: objects that give an animated value for a time. eCtrlBase is
// the root of them all; eCtrl<T> is the typed interface for the four value
// types the engine animates (float, ePoint3, eQuat and eSRP).
//
// A controller is asked for its value at a time, or against an animation
// player, when it takes the time of the player's newest blend state (blending
// controllers mix all active states instead). It also gives the motion delta
// of a state: its change between the state's previous and current unwrapped
// times, which stays continuous across loop wraps.
//
// Controllers are shared by reference count and compare by value: equal
// controllers (equals) have equal hash codes.
#pragma once
#include <iosfwd>

#include "foundation/eRefCounter.h"
#include "foundation/eSRP.h"

class eAnimate;
struct eAnimState;

// E_CLASS for a class template whose instances register by hand: the
// factory is defined inline.
#define E_TEMPLATE_CLASS(Class)                                 \
  static eTypeInfo _TypeInfo;                                   \
  static eObject* newObject() { return eNewObject<Class>(); }   \
  const eTypeInfo* getType() const override { return &_TypeInfo; }

class eCtrlBase : public eRefCounter {
 public:
  E_CLASS(eCtrlBase)
  static int _InstanceCount;  // live controllers, for statistics

  eCtrlBase() { ++_InstanceCount; }
  eCtrlBase(eCtrlBase& source, eCloner& cloner) : eRefCounter(source, cloner) { ++_InstanceCount; }
  eCtrlBase(const eCtrlBase&) = delete;
  eCtrlBase& operator=(const eCtrlBase&) = delete;
  ~eCtrlBase() override { --_InstanceCount; }

  // Debug text at an indent; owners dump their parts further in.
  virtual void dump(std::ostream& os, int indent);
  // Whether the value can change with time.
  virtual bool isAnimated() { return false; }
  // Value equality; the base knows only identity.
  virtual bool equals(eObject* other) { return other == this; }
  // Agrees with equals; the base gives the class uid.
  virtual u32 hashcode() const { return getType()->uid; }
};

template <class T>
class eCtrl : public eCtrlBase {
 public:
  using Value = T;
  E_TEMPLATE_CLASS(eCtrl)
  using eCtrlBase::eCtrlBase;

  virtual T getValue(float time) = 0;
  // The value at the time of the player's newest state.
  virtual T getValue(eAnimate* player);
  // The motion delta of the player's newest state.
  virtual T getDelta(eAnimate* player);
  // getValue(absTime) - getValue(prevAbsTime) of the state (eCtrl_delta).
  virtual T getDelta(eAnimState* state);
};

template <> eTypeInfo eCtrl<eSRP>::_TypeInfo;
template <> eTypeInfo eCtrl<ePoint3>::_TypeInfo;
template <> eTypeInfo eCtrl<eQuat>::_TypeInfo;
template <> eTypeInfo eCtrl<float>::_TypeInfo;
extern template class eCtrl<eSRP>;
extern template class eCtrl<ePoint3>;
extern template class eCtrl<eQuat>;
extern template class eCtrl<float>;

extern u32 eCtrlBase_ClassID;
extern u32 eCtrl0_ClassID;  // eCtrl<eSRP>
extern u32 eCtrl1_ClassID;  // eCtrl<ePoint3>
extern u32 eCtrl2_ClassID;  // eCtrl<eQuat>
extern u32 eCtrl4_ClassID;  // eCtrl<float>

// ---- Value arithmetic of controllers ----

// The change from a to b: the difference for floats and points, the
// component-wise difference for quaternions (not a relative rotation), b
// relative to a for transforms.
inline float eCtrl_delta(float b, float a) { return b - a; }
inline ePoint3 eCtrl_delta(const ePoint3& b, const ePoint3& a) { return b - a; }
inline eQuat eCtrl_delta(const eQuat& b, const eQuat& a) { return {b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w}; }
inline eSRP eCtrl_delta(const eSRP& b, const eSRP& a) { return b - a; }

// v pulled towards x by the weight w: linear, rotations along the shorter arc.
inline float eCtrl_mix(float v, float x, float w) { return v * (1.0f - w) + x * w; }
inline ePoint3 eCtrl_mix(const ePoint3& v, const ePoint3& x, float w) { return v * (1.0f - w) + x * w; }
inline eQuat eCtrl_mix(const eQuat& v, const eQuat& x, float w) {
  eQuat q;
  q.slerp(v, x, w);
  return q;
}
inline eSRP eCtrl_mix(const eSRP& v, const eSRP& x, float w) {
  return {eCtrl_mix(v.rotation, x.rotation, w), eCtrl_mix(v.position, x.position, w), eCtrl_mix(v.scale, x.scale, w)};
}

// Exact equality of every component.
inline bool eCtrl_same(float a, float b) { return a == b; }
inline bool eCtrl_same(const ePoint3& a, const ePoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool eCtrl_same(const eQuat& a, const eQuat& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool eCtrl_same(const eSRP& a, const eSRP& b) { return a == b; }

// indent spaces.
std::ostream& eCtrl_indent(std::ostream& os, int indent);
