// Actor: a scene node (a pivot) that runs one compiled actor script. Only
// what the scene graph relies on stands here yet: the class record, the
// script it runs, its class test and its activate mode. The runtime's state
// machine, gadgets and interpreter build on this.
#pragma once
#include "engine/scene/ePivot.h"
#include "script/runtime/Script.h"

class Actor : public ePivot {
 public:
  E_CLASS(Actor)
  static constexpr u32 kActivateOff = 0x08000000;  // node flag: activate mode is off

  Actor() = default;
  Actor(Actor& source, eCloner& cloner) : ePivot(source, cloner), script(source.script) {}
  eObject* clone(eCloner& cloner) override { return new Actor(*this, cloner); }

  // The actor's script is, or extends, the named script class (false without one).
  bool isKindOf(const char* className) const { return script && script->isKindOf(className); }
  void enableActivateMode() { flags &= ~kActivateOff; }
  void disableActivateMode() { flags |= kActivateOff; }
  bool isActivateModeOff() const { return hasFlags(kActivateOff); }

  eRef<Script> script;
};

extern u32 Actor_ClassID;
