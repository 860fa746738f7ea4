// eCloner: one deep-copy pass over a graph of counted objects. It maps each
// source to its copy, so an object reached twice is copied once and the copy
// keeps the sharing and the cycles of the source.
//
// Each class copies its own fields in its virtual clone(eCloner&), as a rule
// `return new X(*this, cloner);` with a cloning constructor X(X&, eCloner&)
// whose eRefCounter base registers the pair first. Sub-objects are copied
// with `cloner.clone(ref)`. A caller that wants an object shared rather than
// copied adds the pair (object, object) before cloning.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eCloner {
 public:
  enum Type { kShare = 0, kCopyAll = 1 };

  explicit eCloner(Type t = kShare) : share(t == kShare) {}

  void addInstance(eObject* source, eObject* copy) { pairs.add({source, copy}); }
  // The copy of source in this pass (null for null); fatal for a class that
  // cannot be copied.
  eObject* cloneObject(eObject* source);
  template <class T>
  T* clone(T* p) {
    return static_cast<T*>(cloneObject(p));
  }
  template <class T>
  T* clone(const eRef<T>& r) {
    return clone(r.get());
  }

  // Clone constructors read it: some sub-objects are then shared, not copied.
  bool share;

 private:
  struct Pair {
    eObject* source;
    eObject* copy;
  };
  eArray<Pair> pairs;
};
