#include "script/runtime/Signal.h"

#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"

constinit SignalLink theSignalLink{};

void SignalHandler::spawn(Actor* actor) const {
  State* state = actor->script->states[stateIndex];
  if (block && state->isStillCurrentInObj(actor)) state->executeCode(block, actor, false);
}

void SignalMcaster::raise() {
  for (int i = 0; i < entries.length(); ++i) entries[i].actor->handleSignal(entries[i].handlerIndex);
}
