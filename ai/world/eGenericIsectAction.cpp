#include "ai/world/eGenericIsectAction.h"

#include "engine/scene/ePivot.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eGenericIsectAction, Gadget, 0xf002b213);

int eGenericCylinderIA::processActor(ePivot* a) {
  if (const int skip = eIsectAction::processActor(a)) return skip;
  if (!a->isKindOf(**actorKind)) return 1;
  eMsg m(*actorMessage);
  a->send(a, &m);
  return 0;
}

E_FEATURES(kGenericIsectFeatures)
  E_MSG("updateAllObjectsAround"),
  E_SPROP("actorKind", eGenericIsectAction, actorKind, ""),
  E_SPROP("actorMessage", eGenericIsectAction, actorMessage, ""),
  E_FPROP("r", eGenericIsectAction, r, 80.0f),
  E_FPROP("h", eGenericIsectAction, h, 120.0f),
E_FEATURES_END

int eGenericIsectAction::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kGenericIsectFeatures, self, eObject::handler);
  if (msg->equals("updateAllObjectsAround")) return static_cast<eGenericIsectAction*>(self)->updateAllObjectsAround(), 1;
  return eObject::handler(self, msg);
}

void eGenericIsectAction::updateAllObjectsAround() {
  if (!actor) return;
  eALBox* box = actor->getALBox();
  if (!box) {
    warn("updateAllObjectsAround: actor %s has no broadphase box", *actor->getName());
    return;
  }
  eGenericCylinderIA ia;
  ia.radius = r;
  ia.height = h;
  ia.position = actor->getWorldSRP().position;
  ia.actorKind = &actorKind;
  ia.actorMessage = &actorMessage;
  ia.collectAll = 1;
  ia.setNotifier(actor);
  ia.iterateColliders(box);
}
