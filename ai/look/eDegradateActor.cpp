#include "ai/look/eDegradateActor.h"

#include "engine/render/eObserver.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eDegradateActor, Gadget, 0xfab1234);

E_FEATURES(kDegradateFeatures)
  E_FPROP("distant", eDegradateActor, distant, 5000.0f),
  E_SIMPLE_PROC("disableDegradation", eDegradateActor, disableDegradation),
  E_SIMPLE_PROC("enableDegradation", eDegradateActor, enableDegradation),
  E_BPROP("useVisible", eDegradateActor, useVisible, false),
E_FEATURES_END

E_TABLE_HANDLER(eDegradateActor, eObject, kDegradateFeatures)

eDegradateActor::~eDegradateActor() {
  if (scene) scene->removePostUpdateCallback(this);
}

void eDegradateActor::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (scene) scene->removePostUpdateCallback(this);
  scene = eScene::current();
  if (scene) scene->addPostUpdateCallback(this);
}

void eDegradateActor::end(Actor* a, State* s) {
  if (scene) scene->removePostUpdateCallback(this);
  scene = nullptr;
  Gadget::end(a, s);
}

void eDegradateActor::postUpdate() {
  if (!degradation || !actor) return;
  eObserver* camera = observerLink().applicationObserver();
  if (!camera) return;
  const float d = (actor->getWorldSRP().position - camera->getLocalSRP().position).length();
  actor->setFlags(useVisible ? eNode::kVisible : eNode::kEnabled, d <= distant);
}
