#include "script/compiler/Scope.h"

#include <cstring>

#include "script/runtime/ExtType.h"
#include "script/compiler/Node.h"

E_REGISTER(Scope, eRefCounter, 0x5090419);

Scope::~Scope() {
  for (InstanceInfo* info : instances) delete info;
}

InstanceInfo* Scope::findInstanceByName(const char* name) const {
  for (InstanceInfo* info : instances)
    if (std::strcmp(*info->name, name) == 0) return info;
  return nullptr;
}

void Scope::addInstance(InstanceInfo* info) {
  if (instances.length() == instances.capacity()) instances.resize(2 * instances.length() + 1);
  instances.add(info);
}

Feature* InstanceInfo::findProp(Node* ownerName, Node* propName) const {
  if (ownerName && name != static_cast<const char*>(ownerName->name)) return nullptr;
  if (!type || !type->_features) return nullptr;
  return type->_features->findFeature(propName->name, FK_PROP);
}

void InstanceInfo::searchNameAndDumpProp(Node* ownerName) const {
  if (ownerName && name != static_cast<const char*>(ownerName->name)) return;
  if (type && type->_features) type->_features->dumpProps(*name);
}
