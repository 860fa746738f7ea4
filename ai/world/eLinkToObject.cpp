#include "ai/world/eLinkToObject.h"

#include <algorithm>

#include "engine/scene/eTransform.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eLinkToObject, Gadget, 0x3ba2cfff);

E_FEATURES(kLinkToObjectFeatures)
  E_MSG("linkTo", eTransform),
  E_MSG("unlink"),
  E_FPROP("posOffset.x", eLinkToObject, posOffsetX, 0.0f),
  E_FPROP("posOffset.y", eLinkToObject, posOffsetY, 0.0f),
  E_FPROP("posOffset.z", eLinkToObject, posOffsetZ, 0.0f),
  E_FPROP("rotationMaxInterpTime", eLinkToObject, rotationMaxInterpTime, -1.0f),
  E_BPROP("disableSRPInheritance", eLinkToObject, disableSRPInheritance, false),
  E_BPROP("ignoreRotation", eLinkToObject, ignoreRotation, false),
  E_BPROP("keepStartRotation", eLinkToObject, keepStartRotation, false),
  E_BPROP("useUpdate", eLinkToObject, useUpdate, false),
E_FEATURES_END

int eLinkToObject::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kLinkToObjectFeatures, self, eObject::handler);
  auto* g = static_cast<eLinkToObject*>(self);
  if (msg->equals("linkTo")) {
    if (eTransform* t = objectAs<eTransform>(paramOf(msg))) g->link(t);
    return 1;
  }
  if (msg->equals("unlink")) return g->unlink(), 1;
  return eObject::handler(self, msg);
}

int eLinkToObject::linkToListener(eObject* self, eMsg* msg) {
  if (eTransform* t = objectAs<eTransform>(paramOf(msg))) static_cast<eLinkToObject*>(self)->link(t);
  return -1;
}

eLinkToObject::~eLinkToObject() {
  if (registeredWith) registeredWith->removePostUpdateCallback(this);
}

void eLinkToObject::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  target = nullptr;
  if (disableSRPInheritance) {
    a->setFlags(eNode::kInheritTransform, false);
    a->setInitialSRP(a->getWorldSRP());
    a->setLocalSRP(a->getWorldSRP());
  }
  if (!useUpdate && !registeredWith && (registeredWith = eScene::current())) registeredWith->addPostUpdateCallback(this);
  a->addListener(this, linkToListener, "linkTo", &eTransform::_TypeInfo);
}

void eLinkToObject::end(Actor* a, State* s) {
  Gadget::end(a, s);
  if (registeredWith) registeredWith->removePostUpdateCallback(this);
  registeredWith = nullptr;
}

void eLinkToObject::link(eTransform* t) {
  target = t;
  startRotation = actor->getWorldSRP().rotation;
  actor->setFlags(eNode::kInheritTransform, false);
  timer = 0.0f;
  targetStartRotation = t->getWorldSRP().rotation;
  actorLocalStartRotation = actor->getLocalSRP().rotation;
  if (ignoreRotation) actor->setPos(t->getWorldSRP().position);
}

void eLinkToObject::inheritAgain() {
  if (!disableSRPInheritance && actor) actor->setFlags(eNode::kInheritTransform, true);
}

void eLinkToObject::unlink() {
  inheritAgain();
  target = nullptr;
}

void eLinkToObject::restart() {
  target = nullptr;
  inheritAgain();
}

void eLinkToObject::update(eAnimate*) {
  if (useUpdate) follow();
}

void eLinkToObject::postUpdate() {
  if (!useUpdate) follow();
}

void eLinkToObject::follow() {
  if (!target || !actor) return;
  if (eScene* scene = eScene::current()) timer += scene->getPlayer().delta;
  const eSRP& w = target->getWorldSRP();
  if (ignoreRotation) {
    actor->setLocalSRP(eSRP(startRotation, w.position, actor->getLocalSRP().scale));
    return;
  }
  eQuat rotation = w.rotation;
  if (keepStartRotation) {
    rotation = (w.rotation / targetStartRotation) * actorLocalStartRotation;
  } else if (rotationMaxInterpTime > 0.0f) {
    rotation.slerp(startRotation, w.rotation, std::clamp(timer / rotationMaxInterpTime, 0.0f, 1.0f));
  }
  actor->setLocalSRP(eSRP(rotation, w.position + ePoint3(posOffsetX, posOffsetY, posOffsetZ), actor->getWorldSRP().scale));
}
