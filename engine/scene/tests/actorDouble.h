// TestActor: what the scene tests need of an actor, without the script
// runtime: a pivot that answers as an actor of one script class and hands
// itself to collision queries as an actor.
#pragma once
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

  eString scriptClass;
};
