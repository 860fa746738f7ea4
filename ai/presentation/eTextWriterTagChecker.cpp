#include "ai/presentation/eTextWriterTagChecker.h"

#include "ai/presentation/eSpeaking.h"
#include "ai/presentation/eTextWriterEx.h"
#include "foundation/eLang.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Opcodes.h"
#include "sound/eSoundDevice.h"

eString eTagCheckerInterface::stateName(State* state) const {
  if (!state) return eString("");
  return state->getFullName(actor ? actor->script.get() : nullptr);
}

void eTagCheckerInterface::checkTag(const eString& tag, const eString& caller, State* state) {
  bool hasAudio = false;
  if (!theLang.hasTag(hasAudio, tag))
    error("%s/checkTag: Tag <%s> not found in state <%s>.", *caller, *tag, *stateName(state));
  if (!hasAudio) return;
  if (speechNames.isEmpty()) _Speeches.add(this);
  speechNames.add(tagNameToWave(tag));
}

void eTagCheckerInterface::uploadSpeech() {
  static constexpr int kFolder = 9;  // "voices_xx"
  const eString lang = theLang.getStreamLangID();
  for (const eString& n : speechNames) {
    const eString rest = n.length() > kFolder ? n.mid(kFolder, n.length() - kFolder) : eString("");
    createSmpl("voices_" + lang + rest, true, false);
  }
}

// ---- The walk ----

void eTextWriterTagChecker::action(State* s) {
  state = s;
  processState(s);
}

int eTextWriterTagChecker::processFnct(Fnct* f, State* s) {
  lastText = lastNumber = actorIndex = -1;
  target = nullptr;
  return CodeAction2::processFnct(f, s);
}

const eString& eTextWriterTagChecker::text(int i, const char* what) {
  Script* script = writer->actor ? writer->actor->script.get() : nullptr;
  if (!script || i < 0 || i >= script->strings.length())
    writer->error("checkTag: %s index %d outside the script's strings in state <%s>.", what, i,
                  *writer->stateName(state));
  return script->strings[i];
}

int eTextWriterTagChecker::pushText(int textIndex) {
  text(textIndex, "text");
  lastText = textIndex;
  return 0;
}

int eTextWriterTagChecker::pushInt(int v) {
  lastNumber = v;
  return 0;
}

int eTextWriterTagChecker::pushFloat(float v) {
  lastNumber = static_cast<int>(v);
  return 0;
}

int eTextWriterTagChecker::getGadget(unsigned short index) {
  Actor* a = writer->actor;
  if (!a || index >= a->gadgets.length())
    writer->error("checkTag: gadget index %d outside the actor's gadgets in state <%s>.", index,
                  *writer->stateName(state));
  target = a->gadgets[index].get();
  return 0;
}

int eTextWriterTagChecker::send(int textIndex, unsigned char opcode) {
  const Gadget* to = target;
  target = nullptr;
  if (to != writer) return 0;
  const eString& message = text(textIndex, "message");
  const int kind = opcode & 7;
  if (lastText >= 0 && kind == PK_STR) {
    const eString& t = text(lastText, "text");
    if ((message == "setText" || message == "setTag") && !t.isEmpty()) writer->checkTag(t, message, state);
    if (message == "setAnim") writer->checkAnim(t, actorIndex, state);
  }
  if (lastNumber >= 0 && kind == PK_FLOAT && message == "setActor") actorIndex = lastNumber;
  return 0;
}
