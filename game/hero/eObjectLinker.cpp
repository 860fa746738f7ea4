#include "game/hero/eObjectLinker.h"

#include "engine/scene/eTransform.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eObjectLinker, Gadget, 0x2ABF);

E_FEATURES(kObjectLinkerFeatures)
  FeatureDecl::sprop("boneName", kPropUndelivered, nullptr),
  E_MSG("unlinkObject"),
E_FEATURES_END

int eObjectLinker::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kObjectLinkerFeatures, self, Gadget::handler);
  auto* l = static_cast<eObjectLinker*>(self);
  if (l && msg->equals("attachAndHide")) {
    eObject* sender = msg->getSender();
    if (sender && sender->instanceOf(&Actor::_TypeInfo)) l->setAttachObject(static_cast<Actor*>(sender));
    return 1;
  }
  if (l && msg->equals("unlinkObject")) {
    l->setDetachObject();
    return 1;
  }
  return Gadget::handler(self, msg);
}

eObjectLinker::~eObjectLinker() = default;

void eObjectLinker::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  attached = detachPending = false;
  object = nullptr;
  boneName = state->getStringProp(this, "boneName", eString());
  bone = boneName.length() == 0 ? static_cast<eNode*>(a) : a->findNode(boneName);
  envNode = a->findNode(eString("env"));
  if (!envNode) warn("the carrier has no node named 'env': nothing is hidden while it carries");
}

void eObjectLinker::setAttachObject(Actor* o) {
  // An object already carried is not put down: it stays under the bone.
  attached = false;
  object = o;
  savedScale = o->getWorldSRP().scale;
  savedNoCollisionFlags = o->getNoCollisionFlags();
  formerParent = o->getParent();
}

void eObjectLinker::setDetachObject() {
  detachPending = true;
  if (object) sendv(object, "detachFromActor");
}

void eObjectLinker::update(eAnimate*) {
  if (!attached && object) {
    attachObject();
  } else if (detachPending && attached && object) {
    detachObject(true);
  }
}

void eObjectLinker::restart() {
  if (attached) detachObject(false);
}

void eObjectLinker::attachObject() {
  if (!bone || !bone->instanceOf(&eGroup::_TypeInfo)) return;
  if (envNode) envNode->setFlags(eNode::kVisible, false);
  object->setNoCollisionFlags(0xFF);
  object->setScl(1.0f / actor->getWorldSRP().scale);
  object->setPos(ePoint3(0, 0, 0));
  object->setRot(eQuat(0, 0, 0, 1));
  object->dirtySphBound();
  object->attachTo(static_cast<eGroup*>(bone.get()), -1);
  attached = true;
  detachPending = false;
}

void eObjectLinker::detachObject(bool keepPlace) {
  if (envNode) envNode->setFlags(eNode::kVisible, true);
  attached = false;
  eRef<Actor> o = object;  // the object stays alive while it moves
  o->setNoCollisionFlags(savedNoCollisionFlags);
  if (formerParent) o->attachTo(formerParent, -1);
  if (keepPlace) {
    eSRP placed(o->getWorldSRP().rotation, actor->getWorldSRP().position, 1.0f);
    eTransform* frame = formerParent && formerParent->instanceOf(&eTransform::_TypeInfo)
                            ? static_cast<eTransform*>(formerParent.get())
                            : o->getParentTransform();
    o->setLocalSRP(frame ? placed - frame->getWorldSRP() : placed);
  }
  o->setScl(savedScale);
  o->dirtySphBound();
  object = nullptr;
  formerParent = nullptr;
  detachPending = false;
}
