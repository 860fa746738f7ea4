#include "script/compiler/DeadlockDetector.h"

#include "foundation/errors.h"
#include "script/runtime/Script.h"

void DeadlockDetector::action(State* s) {
  if (collecting) {
    processState(s);
    return;
  }
  if (s->children.isEmpty()) return;
  for (State* child : s->children)
    if ((child->modifiers & kModDefault) || isTarget[child->index]) return;
  errorf("Possible deadlock in state '%s'.\nFile: %s\n\nUse <default> modifier or <shift> keyword to resolve problem.",
         *s->getFullName(script), *script->sourceName);
}

int DeadlockDetector::shift(ShiftInfo2& info, unsigned char) {
  if (info.tId < kMaxStates) isTarget[info.tId] = true;
  return 0;
}

void detectDeadlocks(Script* script) {
  if (script->states.length() > DeadlockDetector::kMaxStates)
    errorf("%s: too many states (%i, max %i).", *script->name, script->states.length(), DeadlockDetector::kMaxStates);
  DeadlockDetector detector(script);
  script->traverse(detector);
  detector.collecting = false;
  script->traverse(detector);
}
