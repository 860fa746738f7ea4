#include "foundation/eObject.h"

#include <cstdint>

#include "foundation/eMsg.h"

int eObject::_InstanceCount = 0;
int eObject_SendCount = 0;

constinit eTypeInfo eObject::_TypeInfo("eObject", 0x1, nullptr, &eObject::newObject, &eObject::handler, 0);
u32 eObject_ClassID = eTypeInfo::registerTypeInfo(&eObject::_TypeInfo);
constinit eTypeInfo eInterface::_TypeInfo("eInterface", 0x80000001, nullptr, &eInterface::newObject, nullptr,
                                          eTypeInfo::kInterface);
u32 eInterface_InterfaceID = eTypeInfo::registerTypeInfo(&eInterface::_TypeInfo);
constinit eTypeInfo eSerializable::_TypeInfo("eSerializable", 0x80000002, nullptr, &eSerializable::newObject, nullptr,
                                             eTypeInfo::kInterface);
u32 eSerializable_InterfaceID = eTypeInfo::registerTypeInfo(&eSerializable::_TypeInfo);

eObject* eObject::newObject() { return new eObject; }
int eObject::handler(eObject*, eMsg*) { return -1; }
void eObject::serialize(eArchive&) {}
eObject* eObject::clone(eCloner&) { return nullptr; }

eString eObject::toString() const {
  return eString::printf("[%s @ 0x%08X]", getType()->getName(),
                         static_cast<u32>(reinterpret_cast<std::uintptr_t>(this)));
}

int eObject::send(eObject* target, eMsg* msg) {
  ++eObject_SendCount;
  msg->setSender(this);
  return target->vhandler(msg);
}
