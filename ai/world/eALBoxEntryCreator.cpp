#include "ai/world/eALBoxEntryCreator.h"

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/eScene.h"
#include "script/runtime/Actor.h"

// Every message goes unhandled: the registered handler is eObject's own.
constinit eTypeInfo eALBoxEntryCreator::_TypeInfo("eALBoxEntryCreator", 0x06051351, &Gadget::_TypeInfo,
                                                  &eNewObject<eALBoxEntryCreator>, &eObject::handler, 0);
eObject* eALBoxEntryCreator::newObject() { return eNewObject<eALBoxEntryCreator>(); }
u32 eALBoxEntryCreator_ClassID = eTypeInfo::registerTypeInfo(&eALBoxEntryCreator::_TypeInfo);

void eALBoxEntryCreator::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  const eALBox* box = a->getALBox();
  if (!box) {
    warn("actor %s has no broadphase box to turn into an entry box", *a->getName());
    return;
  }
  eScene* scene = eScene::current();
  if (!scene) return;
  eRef<AxisListEntryRequest> request = new AxisListEntryRequest;
  request->creator = this;
  request->entryNode = a;
  request->bounds = box->getBounds();
  scene->getCollisionMgr().createAxisListEntry(request);
}
