#include "script/runtime/gadgets/eIntArray.h"

#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eIntArray, Gadget, 0x6021020);

void eIntArray::checkIndex(const char* call, int index) {
  if (index < 0) error("eIntArray::%s(): negative index %i.", call, index);
}

int eIntArray::get(int index) {
  checkIndex("get", index);
  return index < values.length() ? values[index] : 0;
}

Cell* eIntArray::setT(Cell* top) {
  const int index = top[-2].i;
  checkIndex("set", index);
  while (values.length() <= index) values.add(0);
  values[index] = top[-1].i;
  return top - 2;
}

E_FEATURES(kIntArrayFeatures)
  E_SIMPLE_PROC("get", eIntArray, get),
  E_STACK_PROC("set", eIntArray, setT, T_VOID, T_INT, T_INT),
E_FEATURES_END

E_TABLE_HANDLER(eIntArray, Gadget, kIntArrayFeatures)
