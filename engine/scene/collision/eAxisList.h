// Sweep-and-prune axis lists. Every broadphase box puts the two ends of its
// interval on each world axis into that axis's list: one contiguous array of
// ends sorted by value between two guards. Moving an end walks it along the
// array by adjacent swaps; every time a minimum end passes a maximum end of
// another box (or the reverse) the pair's overlap on that axis flips. The
// invariant: two boxes interleave on an axis exactly when, in list order,
// each box's minimum end lies before the other box's maximum end. The
// manager (eCollisionMgr) keeps the position of every box's six ends, so the
// overlap of a pair on the other two axes is read from positions instead of
// stored per pair.
#pragma once
#include <cstdint>

#include "foundation/eArray.h"
#include "sdk/types.h"

class eALBox;
class eArchive;

// Statistics: ends whose value changed, crossings reported.
extern int eAABBCoord_sort_callCount;
extern int eAABBCoord_swap_callCount;

// One end of a box's interval on one axis: an element of an axis list, and
// the box's own copy of its bounds.
struct eAABBCoord {
  // The guards' values; every real coordinate lies strictly between them.
  static constexpr float kGuard = 1e15f;
  // The largest magnitude a coordinate is given: values beyond it are clamped.
  static const float kLimit;

  // The stored code of an end as a neighbour: -1 head guard, +1 tail guard,
  // -(i + 2) the minimum end of box i, i + 2 its maximum end.
  s32 code() const {
    if (id < 0) return kind == 1 ? -1 : 1;
    return kind ? id + 2 : -(id + 2);
  }

  float value = 0.0f;
  s16 id = -1;  // owning box, -1 for a guard
  s8 kind = 0;  // 0 minimum, 1 maximum
  s8 axis = 0;
};

// value, id, kind, axis and the two neighbour codes.
void transferEnd(eArchive& ar, eAABBCoord& c, s32& prevCode, s32& nextCode);

// A box's interval on one axis.
struct eAABBEdge {
  void setMin(float v, int axis) { set(min, v, axis, 0); }
  void setMax(float v, int axis) { set(max, v, axis, 1); }
  eAABBCoord& end(int kind) { return kind ? max : min; }

  eAABBCoord min, max;

 private:
  static void set(eAABBCoord& c, float v, int axis, int kind) {
    c.value = v;
    c.axis = static_cast<s8>(axis);
    c.kind = static_cast<s8>(kind);
  }
};

// One sorted list: ends[0] is the head guard (value -1e15, kind 1), the last
// element the tail guard (value +1e15, kind 0), the box ends lie between.
class eAxisList {
 public:
  explicit eAxisList(int axis = 0);

  // Real ends, guards excluded.
  int count() const { return ends.length() - 2; }
  bool isEmpty() const { return ends.length() == 2; }
  // The i-th element, guards included (0 is the head guard).
  const eAABBCoord& at(int i) const { return ends[i]; }
  // Drops every real end, keeping the guards.
  void clear();
  // True when the values never decrease from head to tail.
  bool isSorted() const;

  eArray<eAABBCoord> ends;
};
