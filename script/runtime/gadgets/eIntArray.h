// eIntArray: a growable array of ints for scripts. "get" beyond the end
// answers 0; "set" past the end grows the array to reach the index (the
// elements it skips read 0). A negative index is a script error (fatal).
//
//   hits.set(5, 1);   // count 6
//   hits.get(9);      // 0
#pragma once
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

class eIntArray : public Gadget {
 public:
  E_CLASS(eIntArray)
  E_HANDLER()
  // The array is emptied and its storage freed.
  void restart() override { values.empty(); }
  int get(int index);
  // The stack procedure behind "set": index below the top, value on top;
  // both are popped.
  Cell* setT(Cell* top);

  eArray<int> values;

 private:
  void checkIndex(const char* call, int index);
};

extern u32 eIntArray_ClassID;
