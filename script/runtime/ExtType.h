// ExtType: the static type of a script value: a basic type, or a reference
// to a native class or to an actor script. One heap record per type, never
// copied; the type registry below owns them and the compiler fills it.
#pragma once
#include "foundation/eRef.h"
#include "script/runtime/yyltype.h"
#include "script/runtime/Script.h"
#include "foundation/natives/Type.h"
#include "foundation/natives/eEnumMsg.h"

class ExtType {
 public:
  ExtType() = default;
  ~ExtType();
  ExtType(const ExtType&) = delete;
  ExtType& operator=(const ExtType&) = delete;

  // A basic type always; a reference once its class and features are known.
  bool isResolved() const { return _type != T_REF || (_classType && _features); }
  // "actor <name>", "c++ gadget <class>", "c++ node <class>", "c++ class
  // <class>", or the basic type's name.
  eString toString() const;
  // "(<basic type>)" on the console.
  void print() const;

  yyltype _location{};               // where first referred to; zero when registered without one
  eString _name;
  Type _type = T_ERROR;              // T_REF for every reference
  const eTypeInfo* _classType = nullptr;
  ClassInfo* _features = nullptr;    // owned
  eRef<Script> _script;              // an actor script's compiled class
  int _recursionDepth = 0;           // the compilation depth of the last registration or lookup
};

// The registry of reference types: bytecode names a type by its index here
// (the cast and new instructions). Types are only appended while a level is
// loaded, so an index stays valid until the compiler's types are freed.
extern eArray<ExtType*> _OtherExtTypes;
