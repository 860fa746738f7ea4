#include "script/compiler/Scope.h"

#include <cstring>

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
