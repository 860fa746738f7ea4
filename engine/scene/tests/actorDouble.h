// TestActor: what the scene tests need of an actor, without the script
// runtime: a pivot that answers as an actor of one script class, hands
// itself to collision queries as an actor and notes the scene passes that
// reach it in a journal ("launch:<name> ").
#pragma once
#include <string>

#include "engine/scene/eIsectAction.h"
#include "engine/scene/ePivot.h"

class TestActor : public ePivot {
 public:
  E_CLASS(TestActor)
  TestActor() = default;
  TestActor(TestActor& source, eCloner& cloner) : ePivot(source, cloner), scriptClass(source.scriptClass) {}
  eObject* clone(eCloner& cloner) override { return new TestActor(*this, cloner); }
  bool isActor() const override { return true; }
  bool isKindOf(const char* cls) const override { return scriptClass == cls; }
  int isect(eIsectAction& action) override { return action.isectActor(this); }
  void launch() override { note("launch"); }
  void postRestart() override { note("postRestart"); }

  eString scriptClass;
  std::string* journal = nullptr;

 private:
  void note(const char* pass) {
    if (journal) *journal += std::string(pass) + ":" + *getName() + " ";
  }
};
