// Script: one compiled actor script, the class of the actors that run it.
// Only its counted base, its name and the script it extends stand here yet;
// the runtime's state machine fills it.
#pragma once
#include "foundation/eRef.h"

class Script : public eRefCounter {
 public:
  // This script or one it extends has this name.
  bool isKindOf(const char* className) const {
    for (const Script* s = this; s; s = s->parent)
      if (s->name == className) return true;
    return false;
  }

  eString name;
  eRef<Script> parent;  // the script this one extends
};
