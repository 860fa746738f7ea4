// eALBox: a node's box in the scene's broadphase, as far as the node tree
// moves it: it enters the broadphase when its node enters a scene, leaves it
// when the node leaves, and follows its transform's world position. The
// sweep-and-prune lists, the overlap tracking and the box's record build on
// this (until then a box stores an empty record).
#pragma once
#include "foundation/eBox.h"
#include "foundation/eRefCounter.h"

class eALBox : public eRefCounter {
 public:
  E_CLASS(eALBox)
  eALBox() = default;
  explicit eALBox(const eBox3& bounds) : bounds_(bounds) {}
  // A detached box of the same bounds.
  eALBox(eALBox& source, eCloner& cloner) : eRefCounter(source, cloner), bounds_(source.bounds_) {}
  eObject* clone(eCloner& cloner) override { return new eALBox(*this, cloner); }

  // Enter / leave the current scene's broadphase; nothing when already there / gone.
  void attachToAxisList() { attached_ = true; }
  void removeFromAxisList() { attached_ = false; }
  bool isAttached() const { return attached_; }

  // Keeps each axis's extent and centres the box on the point.
  void setPos(const ePoint3& centre) {
    const ePoint3 half = (bounds_.max - bounds_.min) * 0.5f;
    bounds_ = eBox3(centre - half, centre + half);
  }
  void set(const ePoint3& min, const ePoint3& max) { bounds_ = eBox3(min, max); }
  const eBox3& getBounds() const { return bounds_; }

 private:
  eBox3 bounds_{{0, 0, 0}, {0, 0, 0}};
  bool attached_ = false;
};

extern u32 eALBox_ClassID;
