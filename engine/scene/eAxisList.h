// Sweep-and-prune axis lists. Every broadphase box puts the two ends of its
// interval on each world axis into that axis's list, a doubly linked list
// sorted by value between two guards. Moving an end walks it along the list
// by insertion; every time a minimum end passes a maximum end of another box
// (or the reverse) the pair's overlap bit for that axis flips (swap). The
// invariant: a pair's bit is set exactly when, in list order, each box's
// minimum end lies before the other box's maximum end.
#pragma once
#include <cstdint>

#include "foundation/eArray.h"
#include "sdk/types.h"

class eALBox;
class eArchive;

// Statistics: ends whose value changed, crossings reported.
extern int eAABBCoord_sort_callCount;
extern int eAABBCoord_swap_callCount;

// One end of a box's interval on one axis, and a node of an axis list.
struct eAABBCoord {
  // The guards' values; every real coordinate lies strictly between them.
  static constexpr float kGuard = 1e15f;
  // The largest magnitude a coordinate is given: values beyond it are clamped.
  static const float kLimit;

  eAABBCoord() = default;
  eAABBCoord(const eAABBCoord&) = delete;
  eAABBCoord& operator=(const eAABBCoord&) = delete;
  ~eAABBCoord() { unlink(); }

  // Unlinks from whichever neighbours it has.
  void unlink() {
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    prev = next = nullptr;
  }
  void linkAfter(eAABBCoord* p) {
    prev = p;
    next = p->next;
    p->next->prev = this;
    p->next = this;
  }
  void linkBefore(eAABBCoord* n) { linkAfter(n->prev); }

  // Moves the end to v by insertion, reporting each end of the other kind it passes.
  void sort(float v);
  // A crossing with other: the box of higher id flips the pair's bit of this axis.
  void swap(eAABBCoord* other);

  // The stored code of a neighbour: -1 head guard, +1 tail guard, -(i + 2)
  // the minimum end of box i, i + 2 its maximum end, 0 unlinked.
  static s32 codeOf(const eAABBCoord* c);
  // After loading the link fields hold codes; they become links (a broken
  // code is a fatal error).
  static eAABBCoord* getCoordFromIndex(eArray<eALBox*>& boxes, eAABBCoord* head, eAABBCoord* tail, s32 code,
                                       int axis);
  void postLoadFixup(eArray<eALBox*>& boxes, eAABBCoord* head, eAABBCoord* tail);
  s32 storedCode(const eAABBCoord* link) const { return static_cast<s32>(reinterpret_cast<intptr_t>(link)); }

  eAABBCoord* next = nullptr;
  eAABBCoord* prev = nullptr;
  float value = 0.0f;
  s16 id = -1;  // owning box, -1 for a guard
  s8 kind = 0;  // 0 minimum, 1 maximum
  s8 axis = 0;
};

// value, id, kind, axis and the two neighbour codes. Loading leaves the
// codes in the link fields.
eArchive& operator<<(eArchive& ar, eAABBCoord& c);

// A box's interval on one axis.
struct eAABBEdge {
  void setMin(float v, int axis) { set(min, v, axis, 0); }
  void setMax(float v, int axis) { set(max, v, axis, 1); }
  // The minimum end first, then the maximum end.
  void sort(float newMin, float newMax) {
    min.sort(newMin);
    max.sort(newMax);
  }
  void removeFromAxisList() {
    min.unlink();
    max.unlink();
  }
  // Encloses other in list order, carrying the same values.
  void quickAttachToAxisList(eAABBEdge& other) {
    min.value = other.min.value;
    max.value = other.max.value;
    min.linkBefore(&other.min);
    max.linkAfter(&other.max);
  }

  eAABBCoord min, max;

 private:
  static void set(eAABBCoord& c, float v, int axis, int kind) {
    c.value = v;
    c.axis = static_cast<s8>(axis);
    c.kind = static_cast<s8>(kind);
  }
};

class eAxisList {
 public:
  eAxisList();
  eAxisList(const eAxisList&) = delete;
  eAxisList& operator=(const eAxisList&) = delete;
  ~eAxisList() { removeGuards(); }

  // Inserts a new box's edge; its pair bits with every box are clear beforehand.
  void add(eAABBEdge& edge);
  // Walks the list and fails on the first end whose next does not link back
  // ("%s: cycle in axis list: %s / %s"); with checkOrder also on an end out
  // of order (a loaded list). Returns the number of real ends.
  int dump(const char* label, bool checkOrder = false);
  void removeGuards();

  eAABBCoord* first() const { return head->next; }
  bool isEmpty() const { return head->next == tail; }

  eAABBCoord* head;  // value -1e15, kind 1
  eAABBCoord* tail;  // value +1e15, kind 0
};
