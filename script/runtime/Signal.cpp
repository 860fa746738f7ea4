#include "script/runtime/Signal.h"

#include "engine/scene/eScene.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"

void SignalHandler::spawn(Actor* actor) const {
  State* state = actor->script->states[stateIndex];
  if (block && state->isStillCurrentInObj(actor)) state->executeCode(block, actor, false);
}

namespace {

// The number of actors one mask item links.
int linkItem(const eString& item, const SignalHandler& handler, int handlerIndex, Actor* listener) {
  eArray<eNode*> found;
  const eString context = "[" + item + "." + handler.signal + "] ";
  NodeRefLinker::multiLink(&found, eScene::current(), listener, handler.signal, item, &Actor::_TypeInfo, *context);
  int count = 0;
  for (eNode* node : found) {
    Actor* source = static_cast<Actor*>(node);
    const int index = source->script ? source->script->findSignalSource(handler.signal) : -1;
    if (index < 0) continue;
    if (source->signalMulticasters.isEmpty())
      for (int i = 0; i < source->script->signalSources.length(); ++i) source->signalMulticasters.add(SignalMcaster());
    source->signalMulticasters[index].addEntry(listener, handlerIndex);
    ++count;
  }
  if (count == 0 && NodeRefLinker::_LinkMode == NodeRefLinker::kFatal)
    errorf("%s: Signal mask '%s' does NOT produce signal '%s' (%i source(s)).", *listener->getName(), *item,
           *handler.signal, found.length());
  return count;
}

}  // namespace

void SignalReceiver::link(const SignalHandler& handler, int handlerIndex, Actor* listener) {
  received = needed = 0;
  const char* p = *handler.mask;
  for (;;) {
    const char* end = p;
    while (*end && *end != ',') ++end;
    eString item;
    item.create(p, static_cast<int>(end - p));
    item = trimString(item, -1);
    needed = static_cast<u16>(needed + linkItem(item, handler, handlerIndex, listener));
    if (!*end) return;
    p = end + 1;
  }
}

void unlinkSignalListener(Actor* listener) {
  for (Actor* source : theActors)
    for (SignalMcaster& m : source->signalMulticasters) {
      int kept = 0;
      for (const SignalMcaster::Entry& e : m.entries)
        if (e.actor != listener) m.entries[kept++] = e;
      while (m.entries.length() > kept) m.entries.pop();
    }
}
