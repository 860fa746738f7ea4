// The begin-time check of a dialogue typewriter's scripts and the queue of
// the speeches they can ask for.
//
// eTagCheckerInterface is the gadget base that checks a language tag and
// queues its speech (it is an eSpeechUploader: the level load uploads the
// queue once, after every gadget has begun). eTextWriterTagChecker walks the
// compiled code of a state and its sub-states and follows every send to the
// writer itself (a gadget reference of the writer's actor, then a send) with
// a constant argument pushed in the same function:
//
//   writer.setActor(1);            // the voice actor of the setAnim that follow
//   writer.setTag("0007");         // the tag exists; its speech is queued
//   writer.setAnim("nod");         // voice actor 1 has the animation
//
// A tag that is not in the language table, a setAnim without a constant
// setActor before it in the same function, and an animation the voice actor
// lacks are fatal and name the state. Sends to other gadgets, or to the
// writer through a field or a global, are not checked.
//
//   eTextWriterTagChecker walk(writer);
//   state->traverse(walk);
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/CodeAction2.h"
#include "script/runtime/State.h"
#include "script/sound/eSnd.h"

class eTagCheckerInterface : public Gadget, public eSpeechUploader {
 public:
  // Fatal for a tag missing from theLang ("<caller>/checkTag: ..."); a tag
  // with a speech queues its voice sample, the first one also the gadget.
  virtual void checkTag(const eString& tag, const eString& caller, State* state);
  virtual void checkAnim(const eString& anim, int actor, State* state) { (void)anim, (void)actor, (void)state; }
  // Loads every queued sample in the current audio language.
  void uploadSpeech() override;

  // The state's full name in the actor's script, for reports.
  eString stateName(State* state) const;

  eArray<eString> speechNames;
};

class eTextWriterEx;

class eTextWriterTagChecker : public StateAction, public CodeAction2 {
 public:
  explicit eTextWriterTagChecker(eTextWriterEx* writer) : writer(writer) {}

  void action(State* s) override;
  int processFnct(Fnct* f, State* s) override;
  int pushText(int textIndex) override;
  int pushInt(int v) override;
  int pushFloat(float v) override;
  int getField(unsigned short) override { return target = nullptr, 0; }
  int getGadget(unsigned short index) override;
  int getGlobalGadget(unsigned short) override { return target = nullptr, 0; }
  int getGlobalNode(unsigned short) override { return target = nullptr, 0; }
  int getNode(unsigned short) override { return target = nullptr, 0; }
  int send(int textIndex, unsigned char opcode) override;

  eTextWriterEx* writer;
  State* state = nullptr;
  Gadget* target = nullptr;
  int lastText = -1;
  int lastNumber = -1;
  int actorIndex = -1;

 private:
  // String i of the writer's script; fatal outside its table.
  const eString& text(int i, const char* what);
};
