// eMultiCtrl<C>: one child controller per track of the animation player, in
// track-table order. Against a player it evaluates, for every active blend
// state from the oldest to the newest, the child of the state's track at the
// state's time, and pulls the running result towards each newer value by that
// state's weight: this is where cross-fades become visible.
//
// Children are shared (the same child may serve several tracks, and a copy
// shares them with its source); a child may be null for a track that no state
// of the node ever plays.
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

template <class C>
class eMultiCtrl : public C {
 public:
  using T = typename C::Value;
  E_TEMPLATE_CLASS(eMultiCtrl)
  using C::getDelta;
  using C::getValue;

  eMultiCtrl() = default;

  // Record: the children as a count and one object reference each.
  void serialize(eArchive& ar) override;
  // A new multi-controller sharing the same children.
  eObject* clone(eCloner& cloner) override;
  void dump(std::ostream& os, int indent) override;
  // Child 0 is animated, or any child is animated or starts elsewhere than
  // child 0: switching tracks then changes the value.
  bool isAnimated() override;
  bool equals(eObject* other) override;
  u32 hashcode() const override;

  // Child 0's value.
  T getValue(float t) override;
  // The blend of the player's active states.
  T getValue(eAnimate* player) override;
  T getDelta(eAnimate* player) override;
  // The delta of the child of the state's track.
  T getDelta(eAnimState* state) override;

  void addTrack(C* child) { children.add(child); }
  C* getTrack(int i) const { return children[i]; }
  int numTracks() const { return children.length(); }
  static const eTypeInfo* getClassType() { return &_TypeInfo; }

  eArray<eRef<C>> children;

 private:
  // The child that plays track i; a track without one is a fatal error.
  C* child(int i) const;
};

template <> eTypeInfo eMultiCtrl<eCtrl<eSRP>>::_TypeInfo;
template <> eTypeInfo eMultiCtrl<eCtrl<float>>::_TypeInfo;
template <> eTypeInfo eMultiCtrl<eCtrl<ePoint3>>::_TypeInfo;
template <> eTypeInfo eMultiCtrl<eCtrl<eQuat>>::_TypeInfo;
extern template class eMultiCtrl<eCtrl<eSRP>>;
extern template class eMultiCtrl<eCtrl<float>>;
extern template class eMultiCtrl<eCtrl<ePoint3>>;
extern template class eMultiCtrl<eCtrl<eQuat>>;

extern u32 eMultiCtrl0_ClassID;  // eMultiCtrl<eCtrl<eSRP>>
extern u32 eMultiCtrl2_ClassID;  // eMultiCtrl<eCtrl<float>>
extern u32 eMultiCtrl3_ClassID;  // eMultiCtrl<eCtrl<ePoint3>>
extern u32 eMultiCtrl4_ClassID;  // eMultiCtrl<eCtrl<eQuat>>
