// A data stack with a thunk's view of it: `top` is the next free cell.
#pragma once
#include "foundation/natives/Cell.h"

struct CellStack {
  Cell cells[8] = {};
  Cell* top = cells;
  void push(Cell c) { *top++ = c; }
  int depth() const { return static_cast<int>(top - cells); }
};
