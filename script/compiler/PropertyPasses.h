// The property passes a compiled script goes through after code generation,
// in this order:
//
//  1. completeProperties: a state gets the class default of every property
//     of its gadgets (those it declares and those its inherited states
//     declare) that it does not set itself but needs: a property delivered
//     by message always; one written straight into a gadget member only when
//     a state below sets it, so that leaving that state has a value to
//     restore. Defaults are not explicit and come after the state's own.
//  2. linkProperties: every property's parent is the nearest enclosing
//     state's property for the same gadget and key (none in the root); the
//     runtime applies the parent again when the inner state is left.
//  3. optimizeProperties: in a derived script, a state whose property equals
//     the inherited state's property at the same index holds the inherited
//     object itself, and properties below that pointed to the replaced one
//     point to the inherited one; so an unchanged value costs no copy.
//
// Afterwards the script's properties are read-only.
//
//   StrPoolHelper strings{script};
//   completeProperties(script, &strings);
//   linkProperties(script);
//   optimizeProperties(script);
#pragma once
#include "script/runtime/Property.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

class Property;
class Script;

// The script whose string table receives property names.
struct StrPoolHelper {
  Script* script;
};

void completeProperties(Script* script, StrPoolHelper* strings);
void linkProperties(Script* script);
void optimizeProperties(Script* script);

class PropertyCompleter : public StateAction {
 public:
  PropertyCompleter(Script* script, StrPoolHelper* strings) : script(script), strings(strings) {}
  void action(State* s) override;

  Script* script;
  StrPoolHelper* strings;
};

// The "enum" message a gadget class answers for one of a state's gadget
// declarations; only the automatic properties act.
class PropertyCompleteEnumMsg : public eEnumMsg {
 public:
  PropertyCompleteEnumMsg(int gadgetIndex, State* state, Script* script, StrPoolHelper* strings)
      : gadgetIndex(gadgetIndex), state(state), script(script), strings(strings) {}

  void enumAutoBProp3(const char* name, int field, bool def) override;
  void enumAutoFProp3(const char* name, int field, float def) override;
  void enumAutoIProp3(const char* name, int field, int def) override;
  void enumAutoSProp3(const char* name, int field, const char* def) override;
  void enumAutoNProp3(const char* name, int field, const eTypeInfo* nodeClass) override;
  void enumAutoGProp3(const char* name, int field, const eTypeInfo* gadgetClass) override;

  int gadgetIndex;
  State* state;
  Script* script;
  StrPoolHelper* strings;

 private:
  // The new default property, or null when the state does not need one.
  Property* complete(const char* name, int field, PropertyType type);
};

// Looks below `start` (not at it) for a property of that key, gadget and type.
class FindPropDownwards : public StateAction {
 public:
  FindPropDownwards(State* start, int gadgetIndex, int keyIndex, int propType)
      : start(start), gadgetIndex(gadgetIndex), keyIndex(keyIndex), propType(propType) {}
  void action(State* s) override;

  State* start;
  int gadgetIndex;
  int keyIndex;
  int propType;
  bool found = false;
};

class PropertyLinker {
 public:
  explicit PropertyLinker(Script* script) : script(script) {}
  void recursiveLink(State* s);
  // The first property of `from`, then of its enclosing states, for p's
  // gadget and key; null when none.
  Property* findProp(Property* p, State* from);

  Script* script;
};

class PropertyOptimizer : public StateAction {
 public:
  void action(State* s) override;
  virtual void recursiveCheckInstance(Property* p, Property* newParent, State* s, int i);
  virtual void recursiveFindProperty(Property* inherited, Property* replaced, State* t);
};
