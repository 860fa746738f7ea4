#include "game/collision/eALBoxRebuilder.h"

#include <cmath>

#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/collision/eIsectAction.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eALBoxRebuilder, Gadget, 0x110FF2);

E_FEATURES(kALBoxRebuilderFeatures)
  E_NPROP("geoNode", eALBoxRebuilder, geoNode, eGeometry),
E_FEATURES_END

E_TABLE_HANDLER(eALBoxRebuilder, eObject, kALBoxRebuilderFeatures)

void eALBoxRebuilder::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eALBox* box = a->getALBox();
  if (!box) error("no albox in actor. eALBoxRebuilder is not needed here.");
  const eBox3 b = box->getBounds();
  halfSize = (b.max - b.min) / 2.0f;
  atInitialSize = true;
}

void eALBoxRebuilder::update(eAnimate*) {
  if (!geoNode || !geoNode->hasFlags(eNode::kEnabled)) {
    resizeToPPBound();
    return;
  }
  eALBox* box = actor->getALBox();
  if (!box) return;
  const ePoint3 P = actor->getWorldSRP().position;
  eBox3 W;
  eIsectAction::placement(geoNode).toMatrix4().xform43(W, geoNode->cleanBoxBound());
  ePoint3 e;
  for (int k = 0; k < 3; ++k)
    e[k] = std::fmax(std::fmax(std::fabs(W.min[k] - P[k]), std::fabs(W.max[k] - P[k])), halfSize[k]);
  box->set(P - e, P + e);
  atInitialSize = false;
}

void eALBoxRebuilder::resizeToPPBound() {
  if (atInitialSize || !actor || !actor->getALBox()) return;
  atInitialSize = true;
  const ePoint3 P = actor->getWorldSRP().position;
  actor->getALBox()->set(P - halfSize, P + halfSize);
}
