#include "script/runtime/gadgets/eBackSender.h"

#include "engine/scene/eTransform.h"
#include "script/runtime/Actor.h"

E_REGISTER(eBackSender, Gadget, 0x1a01);

void eBackSender::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, listenerHandler, nullptr, nullptr);
}

void eBackSender::restart() {
  lastSender = nullptr;
  locked = false;
}

int eBackSender::listenerHandler(eObject* self, eMsg* msg) {
  eBackSender* g = static_cast<eBackSender*>(self);
  if (!g->locked) g->lastSender = msg->getSender();
  return -1;
}

bool eBackSender::reply(const eString& msgName) {
  if (!lastSender) {
    warn("msgSender is null");
    unlock();
    return false;
  }
  eMsg msg(msgName);
  const int r = actor->send(lastSender, &msg);
  unlock();
  return r != -1;
}

float eBackSender::getLastSenderZ() {
  if (!lastSender || !lastSender->instanceOf(&eTransform::_TypeInfo)) return 0.0f;
  return static_cast<eTransform*>(lastSender)->getWorldSRP().position.z;
}

E_FEATURES(kBackSenderFeatures)
  E_SIMPLE_PROC("reply", eBackSender, reply),
  E_SIMPLE_PROC("lock", eBackSender, lock),
  E_SIMPLE_PROC("unlock", eBackSender, unlock),
  E_SIMPLE_PROC("getLastSenderZ", eBackSender, getLastSenderZ),
  E_SIMPLE_PROC("getMsgSender", eBackSender, getMsgSender),
E_FEATURES_END

E_TABLE_HANDLER(eBackSender, Gadget, kBackSenderFeatures)
