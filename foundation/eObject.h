// eObject: the root of every class that is registered, archived, cloned,
// scripted or sent messages.
#pragma once
#include "foundation/eString.h"
#include "foundation/eTypeInfo.h"

class eArchive;
class eCloner;
class eRefCounter;
struct ePoint3;

class eObject {
 public:
  static eTypeInfo _TypeInfo;
  static int _InstanceCount;  // live eObjects, for statistics

  eObject() { ++_InstanceCount; }
  eObject(const eObject&) { ++_InstanceCount; }
  eObject& operator=(const eObject&) { return *this; }

  // Virtual operations, in this order.
  virtual const eTypeInfo* getType() const { return &_TypeInfo; }
  virtual int vhandler(eMsg* msg) { return handler(this, msg); }
  // Reads or writes the object's record (one function for both directions).
  virtual void serialize(eArchive& archive);
  virtual ~eObject() { --_InstanceCount; }
  // A new copy made within the cloner's pass; null: the class cannot be copied.
  virtual eObject* clone(eCloner& cloner);
  // "[<class> @ 0x<address>]"
  virtual eString toString() const;
  // Delivers msg to target's vhandler with this object as the sender.
  virtual int send(eObject* target, eMsg* msg);

  static eObject* newObject();
  // Handles nothing: -1.
  static int handler(eObject* self, eMsg* msg);

  // True when the class is t or derives from it in the registry.
  bool instanceOf(const eTypeInfo* t) const { return getType()->isSpecializationOf(t); }

  // Sending helpers: each sends a temporary message named `name` from this
  // object; numbers travel boxed in an eRefMsg. They return the handler's answer.
  int sendv(eObject* target, const char* name);
  int sendr(eObject* target, const char* name, eRefCounter* object);
  int sendi(eObject* target, const char* name, int value);
  int sendf(eObject* target, const char* name, float value);
  int send3f(eObject* target, const char* name, const ePoint3& p);
};

extern u32 eObject_ClassID;
extern int eObject_SendCount;  // messages sent, for the frame statistics

// Records of the two interface roots; no object is made of them.
struct eInterface {
  static eTypeInfo _TypeInfo;
  static eObject* newObject() { return nullptr; }
};
struct eSerializable {
  static eTypeInfo _TypeInfo;
  static eObject* newObject() { return nullptr; }
};
extern u32 eInterface_InterfaceID;
extern u32 eSerializable_InterfaceID;
