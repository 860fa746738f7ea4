// theTrash: the collector of per-frame debug shapes. Nothing in this program
// adds shapes; the collector keeps its mode and lock switches, which the
// application, the option parser and the collision users set.
#pragma once
#include <iosfwd>

#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eNode;

// The scene dumper: writes nothing in this program.
inline void dumpScene(eNode*, std::ostream&) {}

// A debug shape; abstract.
class eTrashShape : public eRefCounter {
 public:
  E_CLASS(eTrashShape)

 protected:
  eTrashShape() = default;
};

class eTrash {
 public:
  // The mode of the shapes drawn by developer checks ("-z0" switches it on
  // by hand); other modes are dumps of their own (the rail graph's 5 and 6).
  static constexpr int kDrawMode = 0;

  // At the start of every tick: active = any mode on, then empty().
  void start() {
    active = modeMask != 0;
    empty();
  }
  // Releases the frame's shapes.
  void empty() { frameShapes.empty(); }
  // Releases the frame's and the kept shapes.
  void clear() {
    frameShapes.empty();
    keptShapes.empty();
  }
  void enableMode(int n) {
    if (n >= 0 && n < 32) modeMask |= 1u << n;
    active = modeMask != 0;
  }
  void lockAll() { lockMask = 0xFFFFFFFF; }
  void unlockAll() { lockMask = 0; }

  eArray<eRef<eTrashShape>> frameShapes;
  eArray<eRef<eTrashShape>> keptShapes;
  u32 modeMask = 0;
  u32 lockMask = 0;
  bool active = false;
};

extern eTrash theTrash;
extern u32 eTrashShape_ClassID;
