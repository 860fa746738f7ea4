// eTypeInfo: the record of one class, and the class registry.
//
// Every registered class has a static record `_TypeInfo`, a global
// `<Class>_ClassID` holding its 32-bit uid, a static factory `newObject` and
// a static message handler `handler`. Records are registered from static
// initialisers, so the registry is complete before main. Two macros do it:
//
//   // eNode.h                           // eNode.cpp
//   class eNode : public eRefCounter {   E_REGISTER(eNode, eRefCounter, 0x1234ABCD);
//    public:
//     E_CLASS(eNode)                     int eNode::handler(eObject* self, eMsg* msg) {
//     E_HANDLER()    // only when the      if (msg->equals("hide")) { ...; return 0; }
//     ...            // class answers      return eRefCounter::handler(self, msg);
//   };               // messages itself  }
//   extern u32 eNode_ClassID;
//
// A class without E_HANDLER() answers messages with its parent's handler.
// E_REGISTER_FLAGS(Class, Parent, uid, flags) gives the flags (eTypeInfo::kAbstract ...);
// the factory of a class that cannot be default-constructed returns null.
// The registry parent normally is the direct base, but may be any ancestor.
// A class template instance (eCtrl<float>) writes the three definitions of
// E_REGISTER_FLAGS by hand, with a ClassID name of its own.
#pragma once
#include <type_traits>

#include "foundation/eArray.h"
#include "sdk/types.h"

class eObject;
class eMsg;

using eObjectFactory = eObject* (*)();
using eMsgHandler = int (*)(eObject* self, eMsg* msg);

class eTypeInfo {
 public:
  static constexpr u32 kNoUID = 0xFFFFFFFF;  // a class that is never archived; may repeat
  static constexpr u32 kInterface = 1;
  static constexpr u32 kAbstract = 2;  // scripts may not instantiate it

  constexpr eTypeInfo(const char* name, u32 uid, const eTypeInfo* parent, eObjectFactory newObject,
                      eMsgHandler handler, u32 flags)
      : uid(uid), name(name), parent(parent), flags(flags), newObject(newObject), handler(handler) {}

  u32 getUID() const { return uid; }
  const char* getName() const { return name; }
  const eTypeInfo* getParent() const { return parent; }
  u32 getFlags() const { return flags; }
  eMsgHandler getHandler() const { return handler; }
  // True when this record is t or reaches t through its parents.
  bool isSpecializationOf(const eTypeInfo* t) const;

  // Adds a record; a duplicate name or uid is fatal. Returns the uid.
  static u32 registerTypeInfo(eTypeInfo* record);
  // The first record with this uid; fatal when there is none.
  static eTypeInfo* getTypeInfoByUID(int uid);
  // The first record with this name, or null.
  static eTypeInfo* getTypeInfoByName(const char* name);

  // All records in registration order (null until the first registration).
  static constinit eArray<eTypeInfo*>* _RegisteredTypeInfos;

  const u32 uid;
  const char* const name;
  const eTypeInfo* const parent;
  const u32 flags;
  const eObjectFactory newObject;
  const eMsgHandler handler;
};

// The factory E_REGISTER puts in the record (Class::newObject calls it too):
// a record holding it tells that its objects are made by `new T` alone,
// which the archive then does in place.
template <class T>
eObject* eNewObject() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    return new T;
  else
    return nullptr;
}

// In the class body, public section.
#define E_CLASS(Class)                  \
  static eTypeInfo _TypeInfo;           \
  static eObject* newObject();          \
  const eTypeInfo* getType() const override { return &_TypeInfo; }

#define E_HANDLER()                                   \
  static int handler(eObject* self, eMsg* msg);       \
  int vhandler(eMsg* msg) override { return handler(this, msg); }

// In the class's source file, at namespace scope.
#define E_REGISTER_FLAGS(Class, Parent, uid, flags)                                                       \
  constinit eTypeInfo Class::_TypeInfo(#Class, uid, &Parent::_TypeInfo, &eNewObject<Class>, &Class::handler, \
                                       flags);                                                            \
  [[maybe_unused]] eObject* Class::newObject() { return eNewObject<Class>(); }                            \
  u32 Class##_ClassID = eTypeInfo::registerTypeInfo(&Class::_TypeInfo)

#define E_REGISTER(Class, Parent, uid) E_REGISTER_FLAGS(Class, Parent, uid, 0)
