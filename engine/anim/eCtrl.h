// Keyframe controllers, as far as the scene nodes use them: a node's animated
// alpha (eCtrl<float>) and a transform's animated local SRP (eCtrl<eSRP>).
// The controller family itself (keys, tracks, blending) lives with the
// animation code and derives from these.
#pragma once
#include <iosfwd>

#include "foundation/eRefCounter.h"

class eAnimate;  // the animation player

class eCtrlBase : public eRefCounter {
 public:
  eCtrlBase() = default;
  eCtrlBase(eCtrlBase& source, eCloner& cloner) : eRefCounter(source, cloner) {}
  // True when the value changes over time.
  virtual bool isAnimated() { return false; }
  virtual void dump(std::ostream&, int /*indent*/) {}
};

template <class T>
class eCtrl : public eCtrlBase {
 public:
  using eCtrlBase::eCtrlBase;
  // The value at a time.
  virtual T getValue(float time) = 0;
  // The value for a player's current state.
  virtual T getValue(eAnimate* anim) = 0;
};
