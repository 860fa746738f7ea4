#include "foundation/eTypeInfo.h"

#include <cstdio>
#include <cstring>

#include "foundation/errors.h"

constinit eArray<eTypeInfo*>* eTypeInfo::_RegisteredTypeInfos = nullptr;

bool eTypeInfo::isSpecializationOf(const eTypeInfo* t) const {
  for (const eTypeInfo* r = this; r; r = r->parent)
    if (r == t) return true;
  return false;
}

u32 eTypeInfo::registerTypeInfo(eTypeInfo* record) {
  if (!_RegisteredTypeInfos) _RegisteredTypeInfos = new eArray<eTypeInfo*>;
  for (const eTypeInfo* e : *_RegisteredTypeInfos) {
    if (e == record) {
      // stdio: this runs in static initialisers, perhaps before the streams exist.
      std::printf("Object::registerTypeInfo(): class/interface %s is registered more than once.\n", record->name);
      std::fflush(stdout);
      return record->uid;
    }
    if (std::strcmp(e->name, record->name) == 0)
      errorf("Object::registerTypeInfo(): class/interface %s is duplicated.", record->name);
    if (record->uid != kNoUID && record->uid == e->uid)
      errorf("Object::registerTypeInfo(): class/interface %s has duplicated uid 0x%04X (see class/interface %s).",
             record->name, record->uid, e->name);
  }
  _RegisteredTypeInfos->add(record);
  return record->uid;
}

eTypeInfo* eTypeInfo::getTypeInfoByUID(int uid) {
  if (_RegisteredTypeInfos)
    for (eTypeInfo* e : *_RegisteredTypeInfos)
      if (e->uid == static_cast<u32>(uid)) return e;
  errorf("TypeInfo::getTypeInfo(): TypeInfo for Index 0x%08X not found.", static_cast<u32>(uid));
}

eTypeInfo* eTypeInfo::getTypeInfoByName(const char* name) {
  if (_RegisteredTypeInfos)
    for (eTypeInfo* e : *_RegisteredTypeInfos)
      if (std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}
