#include "engine/scene/collision/eAxisList.h"

#include <cmath>

#include "foundation/eArchive.h"

int eAABBCoord_sort_callCount = 0;
int eAABBCoord_swap_callCount = 0;

const float eAABBCoord::kLimit = std::nextafter(kGuard, 0.0f);

void transferEnd(eArchive& ar, eAABBCoord& c, s32& prevCode, s32& nextCode) {
  ar << c.value << c.id << c.kind << c.axis << prevCode << nextCode;
}

eAxisList::eAxisList(int axis) {
  ends.resize(2);
  ends.add({-eAABBCoord::kGuard, -1, 1, static_cast<s8>(axis)});
  ends.add({eAABBCoord::kGuard, -1, 0, static_cast<s8>(axis)});
}

void eAxisList::clear() {
  const eAABBCoord tail = ends[ends.length() - 1];
  while (ends.length() > 1) ends.pop();
  ends.add(tail);
}

bool eAxisList::isSorted() const {
  for (int i = 1; i < ends.length(); ++i)
    if (!(ends[i - 1].value <= ends[i].value)) return false;
  return true;
}
