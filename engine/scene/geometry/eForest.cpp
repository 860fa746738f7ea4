#include "engine/scene/geometry/eForest.h"

#include <cstring>

#include "engine/scene/collision/eIsectAction.h"

E_REGISTER(eForest, eGroup, 0xf02e3700);
E_REGISTER(eForestHelper, Gadget, 0x315d315d);

ePoint3 _GlobalTreesColorAdd{0.0f, 0.0f, 0.0f};
ePoint3 _GlobalTreesColorMul{0.0f, 0.0f, 0.0f};

int eForest::isect(eIsectAction& action) { return action.isectForest(this); }

eForest::Tree& eForest::getTree(int i) {
  dirtySphBound();
  if (i >= 0 && i < trees.length()) return trees[i];
  std::memset(static_cast<void*>(&scratch), 0, sizeof scratch);
  return scratch;
}
