// When: a message handler of a state. The four kinds differ in which sender
// they accept: WhenMe and WhenWorld any, WhenGadget one of the actor's
// gadgets, WhenActorClass an actor running a script class (or an extension).
// The first handler of the innermost active state that accepts a message
// runs its block and takes it (State::routeMsg), even with no block.
#pragma once
#include <iosfwd>

#include "foundation/eRef.h"

class Actor;
class Fnct;
class State;
class eMsg;

class When : public eRefCounter {
 public:
  E_CLASS(When)
  ~When() override;
  eObject* clone(eCloner&) override { return nullptr; }
  void serialize(eArchive&) override {}

  // The name test, then the kind's sender test.
  virtual bool canConsumeMsg(eMsg* msg, Actor* actor);
  virtual bool equals(eObject* other) = 0;
  virtual eString getSenderAsString(Actor* actor) const = 0;
  // "when <sender>.<message>()"; the block's listing belongs to the listings.
  virtual void dump(Actor* actor, State* state, std::ostream& os, int indent);
  // Runs the block for the state; always 1.
  int consume(eMsg* msg, State* state, Actor* actor);

  eRef<Fnct> block;
  s16 messageIndex = -1;  // of the message name in the script's strings
  s16 senderIndex = -1;

 protected:
  When() = default;
  When(int sender, int message) : messageIndex(static_cast<s16>(message)), senderIndex(static_cast<s16>(sender)) {}
  When(When& other, eCloner& cloner);
};

class WhenMe : public When {
 public:
  E_CLASS(WhenMe)
  explicit WhenMe(int messageIndex = -1) : When(-1, messageIndex) {}
  WhenMe(WhenMe& other, eCloner& cloner) : When(other, cloner) {}
  eObject* clone(eCloner& cloner) override { return new WhenMe(*this, cloner); }
  bool equals(eObject* other) override;
  eString getSenderAsString(Actor*) const override { return eString("me"); }
};

class WhenWorld : public When {
 public:
  E_CLASS(WhenWorld)
  explicit WhenWorld(int messageIndex = -1) : When(-1, messageIndex) {}
  WhenWorld(WhenWorld& other, eCloner& cloner) : When(other, cloner) {}
  eObject* clone(eCloner& cloner) override { return new WhenWorld(*this, cloner); }
  bool equals(eObject* other) override;
  eString getSenderAsString(Actor*) const override { return eString("world"); }
};

class WhenGadget : public When {
 public:
  E_CLASS(WhenGadget)
  WhenGadget() = default;
  WhenGadget(int gadgetIndex, int messageIndex) : When(gadgetIndex, messageIndex) {}
  WhenGadget(WhenGadget& other, eCloner& cloner) : When(other, cloner) {}
  eObject* clone(eCloner& cloner) override { return new WhenGadget(*this, cloner); }
  bool canConsumeMsg(eMsg* msg, Actor* actor) override;
  bool equals(eObject* other) override;
  eString getSenderAsString(Actor* actor) const override;
};

class WhenActorClass : public When {
 public:
  E_CLASS(WhenActorClass)
  WhenActorClass() = default;
  WhenActorClass(int classNameIndex, int messageIndex) : When(classNameIndex, messageIndex) {}
  WhenActorClass(WhenActorClass& other, eCloner& cloner) : When(other, cloner) {}
  eObject* clone(eCloner& cloner) override { return new WhenActorClass(*this, cloner); }
  bool canConsumeMsg(eMsg* msg, Actor* actor) override;
  bool equals(eObject* other) override;
  eString getSenderAsString(Actor* actor) const override;
};

extern u32 When_ClassID, WhenMe_ClassID, WhenWorld_ClassID, WhenGadget_ClassID, WhenActorClass_ClassID;
