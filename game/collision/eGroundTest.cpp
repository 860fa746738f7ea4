#include "game/collision/eGroundTest.h"

#include "foundation/errors.h"
#include "game/collision/checkers.h"
#include "script/runtime/Actor.h"

void eGroundTest::checkALBox(Actor* actor) {
  if (actor->getALBox()) return;
  errorf("eGroundTest needs eALBox.\nactor: '%s'\nscript: '%s'\n", *actor->getFullName(),
         *actor->getScriptNameForMessages());
}

bool eGroundTest::findFloor(ePoint3& out, ePoint3 p, float height, eNode* node, unsigned int mask) {
  eCheckGround probe;
  probe.setNoCollideMask(mask);
  probe.start = ePoint3(p.x, p.y, p.z + height);
  probe.end = ePoint3(p.x, p.y, p.z - 100000.0f);
  probe.collectAll = 1;
  if (eALBox* box = node->getALBox()) probe.iterateColliders(box);
  out = ePoint3(p.x, p.y, probe.found ? probe.point.z : p.z);
  return probe.found;
}
