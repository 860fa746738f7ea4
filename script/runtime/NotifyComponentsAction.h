// Gadget creation and the lifecycle walks over an actor's states.
//
// CreateGadgetsAction makes an actor's gadgets when its script is installed:
// one new object per declaration (inherited declarations first), except for
// classes whose clone answers the object itself, of which one instance per
// declaration serves every actor of the script.
//
// NotifyComponentsAction carries begin, end, restart and launch through the
// states in pre-order. Per state, for begin: the path slot is set (so code
// and gadgets see the state on the path), the gadgets get their property
// defaults and install their listeners, the state's properties are pushed,
// the gadgets are registered and begun, node references linked, the
// beginSession block runs, the children follow, the properties are popped and
// the slot cleared. End runs the endSession block before the gadgets end and
// clears the node references; restart restarts the gadgets; launch launches
// them and runs the restartSession block.
#pragma once
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

class CreateGadgetsAction : public StateAction {
 public:
  explicit CreateGadgetsAction(eArray<eRef<Gadget>>& gadgets) : gadgets(gadgets) {}
  void action(State* s) override { createGadgetsFromState(s); }
  void createGadgetsFromState(State* s);

  eArray<eRef<Gadget>>& gadgets;
};

class NotifyComponentsAction : public StateAction {
 public:
  enum MethodType { kBegin = 0, kEnd = 1, kRestart = 2, kLaunch = 3 };
  NotifyComponentsAction(Actor* actor, MethodType mode) : actor(actor), mode(mode) {}
  void pre(State* s) override;
  void action(State* s) override;
  void post(State* s) override;

 private:
  void preLinkState(State* visited, State* s);
  void linkState(State* visited, State* s);
  void runBlock(State* s, int slot);

  Actor* actor;
  MethodType mode;
};

// Writes a gadget's property defaults into its members and installs the
// listeners its class declares, as the gadget answers "enum".
class PropBeginCompleteAndInstallListenersEnumMsg : public eEnumMsg {
 public:
  PropBeginCompleteAndInstallListenersEnumMsg(Actor* actor, Gadget* gadget) : actor(actor), gadget(gadget) {}
  void enumAutoBProp3(const char* name, int field, bool def) override;
  void enumAutoFProp3(const char* name, int field, float def) override;
  void enumAutoIProp3(const char* name, int field, int def) override;
  void enumAutoSProp3(const char* name, int field, const char* def) override;
  void enumAutoNProp3(const char* name, int field, const eTypeInfo* nodeClass) override;
  void enumAutoGProp3(const char* name, int field, const eTypeInfo* gadgetClass) override;
  void enumListener3(const char* msgName, ListenerFn callback, const eTypeInfo* paramClass) override;

  Actor* actor;
  Gadget* gadget;

 private:
  template <class T>
  void write(int field, const T& value);
};
