// The script listing: a readable text of a compiled script, its state tree
// with, for every state, the gadgets and node references it declares (and
// those of the states it inherits), its property values, special blocks,
// function slots, shift table, handlers and sub-states, each function's code
// through the bytecode listing. It changes nothing.
//
// A state at level L has its head and braces indented by L spaces, its
// contents by L + 4; sub-states are written at L + 4:
//
//   actor Door level=0, index=0 // -- Door, 1 child(ren)
//   {
//       /* 2 gadget(s) */
//       ...
//       state Open level=1, index=1 // -- Door::Open
//       {}
//   }
//
//   dumpScript(script, std::cout);
#pragma once
#include <iosfwd>

#include "foundation/eArray.h"
#include "foundation/eString.h"

class Fnct;
class Property;
class Script;
class State;

class ScriptDumper {
 public:
  ScriptDumper(std::ostream& os, Script* script) : os(os), script(script) {}

  void dumpState(State* s, int level);
  void dumpProp(Property* p, int level);
  // The label on its own line, then the function's code; nothing for null.
  void dumpCode(const char* label, const char* indent, Fnct* f, State* s, int level);
  // The names of the states on the stack, root first, joined by "::".
  eString getFullName() const;
  // "field <kind>#<field index> (<name>)" for a field-bound property.
  eString getFieldDesc(char kind, Property* p) const;

 private:
  std::ostream& os;
  Script* script;
  eArray<State*> stack;  // root .. the state being written
};

void dumpScript(Script* script, std::ostream& os);
