// TestActor: what the scene tests need of an actor, without the script
// runtime: a pivot that answers as an actor of one script class, hands
// itself to collision queries as an actor and notes the scene passes that
// reach it in a journal ("launch:<name> "). Its script is a flag that
// reloadScript sets; the nodes in gadgetNodes stand for nodes its gadgets
// keep outside the tree: a "traverse" message applies its action to them.
#pragma once
#include <string>

#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/ePivot.h"

class TestActor : public ePivot {
 public:
  E_CLASS(TestActor)
  TestActor() = default;
  TestActor(TestActor& source, eCloner& cloner)
      : ePivot(source, cloner), scriptClass(source.scriptClass), scriptName(source.scriptName) {}
  eObject* clone(eCloner& cloner) override { return new TestActor(*this, cloner); }
  bool isActor() const override { return true; }
  bool isKindOf(const char* cls) const override { return scriptClass == cls; }
  int isect(eIsectAction& action) override { return action.isectActor(this); }
  void launch() override { note("launch"); }
  void postRestart() override { note("postRestart"); }
  bool hasScript() const override { return scripted; }
  void reloadScript() override {
    note("reloadScript");
    scripted = true;
  }
  void setScriptName(const eString& n) override { scriptName = n; }
  void sendToGadgets(eMsg* msg) override {
    if (!msg->instanceOf(&eTraverseMsg::_TypeInfo)) return;
    for (eNode* n : gadgetNodes) n->traverse(*static_cast<eTraverseMsg*>(msg)->action);
  }

  eString scriptClass;
  eString scriptName = "actor.def";
  bool scripted = false;
  eArray<eRef<eNode>> gadgetNodes;
  std::string* journal = nullptr;

 private:
  void note(const char* pass) {
    if (journal) *journal += std::string(pass) + ":" + *getName() + " ";
  }
};
