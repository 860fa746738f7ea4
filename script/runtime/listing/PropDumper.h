// The debug dump gadgets of states, messages and properties.
//
// StateDumper and MsgDumper stand for the traces the dump manager switches on
// per actor (eDumpMgr: "-sd=", "-md="): the runtime calls their hooks on
// every state entry and exit and on every message of a traced actor; they
// write nothing in this build.
//
// PropDumper is declared by a script that wants to see a gadget's automatic
// properties: "dumpProps" with the gadget prints, on the console, each
// property that lives in a member of the gadget with its current value.
//
//   PropDumper pd;  ...  pd.dumpProps(anim);
//   // ----------------------------------------------------------------------------
//   dumping props for Anim anim
//   actor state: Hero::Walk
//    float startFrame = 0
//      str prefix = a_
//   // ----------------------------------------------------------------------------
#pragma once
#include "foundation/natives/eEnumMsg.h"
#include "foundation/natives/Gadget.h"

class StateDumper : public Gadget {
 public:
  E_CLASS(StateDumper)
};

class MsgDumper : public Gadget {
 public:
  E_CLASS(MsgDumper)
};

class PropDumper : public Gadget {
 public:
  E_CLASS(PropDumper)
  E_HANDLER()
  void dumpProps(Gadget* g);
};

// Asks a gadget for its features and prints its member properties.
class PropDumperEnumMsg : public eEnumMsg {
 public:
  explicit PropDumperEnumMsg(Gadget* dumped) : dumped(dumped) {}
  void enumAutoBProp3(const char* name, int field, bool) override;
  void enumAutoFProp3(const char* name, int field, float) override;
  void enumAutoIProp3(const char* name, int field, int) override;
  void enumAutoSProp3(const char* name, int field, const char*) override;
  void enumAutoNProp3(const char* name, int field, const eTypeInfo*) override;
  void enumAutoGProp3(const char* name, int field, const eTypeInfo*) override;

  Gadget* dumped;

 private:
  template <class T>
  const T& member(int field) const {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(dumped) + field);
  }
};

void StateDumper_notifyEnterState(Actor* actor, State* state);
void StateDumper_notifyLeaveState(Actor* actor, State* state);
void MsgDumper_notifyMessage(Actor* actor, eMsg* msg);

extern u32 StateDumper_ClassID, MsgDumper_ClassID, PropDumper_ClassID;
