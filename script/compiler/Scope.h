// Scope: the names visible at one level of a compilation: a state's gadgets,
// node references and fields, the static pool's globals, or a statement
// block's. The Context keeps a stack of them; a lookup searches one scope
// from its first record.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRefCounter.h"
#include "foundation/natives/eEnumMsg.h"

class ExtType;
class Node;
class State;

// The compile-time record of a name visible in a scope.
struct InstanceInfo {
  eString name;
  ExtType* type = nullptr;      // of the gadget, node, actor or field
  FeatureKind kind = FK_FIELD;  // FK_GADGET, FK_GLOBAL_GADGET, FK_NODE, FK_GLOBAL_NODE or FK_FIELD
  int index = 0;                // gadget, node, static-pool or field index
  bool overriddenHere = false;  // an inherited node declaration already overridden in this compilation
  bool declaredHere = true;     // false for records copied from inherited declarations

  // The property feature `propName` of this record's class; null when an
  // owner name is given and is not this record's name, or when the class
  // has no property of that name (all features of the name are looked at).
  Feature* findProp(Node* ownerName, Node* propName) const;
  // The class's properties on the console under this record's name, when
  // the owner name is null or names this record.
  void searchNameAndDumpProp(Node* ownerName) const;
};

class Scope : public eRefCounter {
 public:
  E_CLASS(Scope)
  ~Scope() override;

  // The first record of that name, or null.
  InstanceInfo* findInstanceByName(const char* name) const;
  // Appends; the scope owns the record from here on.
  void addInstance(InstanceInfo* info);

  eArray<InstanceInfo*> instances;
  State* state = nullptr;  // the state the scope belongs to; null for the global scope and blocks
};

extern u32 Scope_ClassID;
