#include "foundation/eEventSys.h"

#include <utility>

#include "foundation/eMsg.h"
#include "sdk/host/options.h"

E_REGISTER(eEventSys, eObject, 0xE7E42595);

eEventSys* eEventSys::_Current = nullptr;
bool eEventSys::_IsLogEnabled = false;

void eEventSys::schedule(eExecable* x, eObject* sender, eObject* receiver, float delay) {
  if (delay <= 0.0f) {
    x->immediateExec(sender, receiver);
    return;
  }
  LatentAction a;
  a.fireTime = time + delay;
  a.sender = sender;
  a.receiver = receiver;
  a.executable = x;
  push(a);
}

void eEventSys::update(float dt) {
  time += dt;
  while (!queue.isEmpty() && queue[0].fireTime < time) {
    const LatentAction& first = queue[0];
    eExecable* x = first.executable;
    eObject* sender = first.sender;
    eObject* receiver = first.receiver;
    const unsigned before = restarts;
    if (x) x->immediateExec(sender, receiver);
    // A restart run by the action has emptied the queue: what is queued now is new.
    if (restarts == before) removeFirst();
  }
}

void eEventSys::restart() {
  time = 0.0f;
  queue.empty();
  ++restarts;
}

void eEventSys::cancel(eObject* sender) {
  for (LatentAction& a : queue)
    if (a.sender == sender) a.executable = nullptr;
}

// Equal fire times stay where they are: the heap's shape fixes their order.
void eEventSys::push(const LatentAction& a) {
  queue.add(a);
  for (int i = queue.length() - 1; i > 0;) {
    const int parent = (i - 1) / 2;
    if (!(queue[parent].fireTime > queue[i].fireTime)) break;
    std::swap(queue[parent], queue[i]);
    i = parent;
  }
}

void eEventSys::removeFirst() {
  const int last = queue.length() - 1;
  if (last > 0) queue[0] = queue[last];
  queue.pop();
  const int n = queue.length();
  for (int i = 0;;) {
    int child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && queue[child + 1].fireTime < queue[child].fireTime) ++child;
    if (queue[i].fireTime <= queue[child].fireTime) break;
    std::swap(queue[i], queue[child]);
    i = child;
  }
}

namespace {
constexpr host::Option kEventSysOptions[] = {
    {"-eslog", false, "log the event system"},
    {"-noeslog", false, "do not log the event system"},
};
constexpr host::OptionTable kEventSysOptionTable{"eEventSys", kEventSysOptions};
}  // namespace

const host::OptionTable& eEventSys::optionTable() { return kEventSysOptionTable; }

int eEventSys::handler(eObject* self, eMsg* msg) {
  if (const eString* option = optionOf(msg, kEventSysOptionTable); option && (*option == "-eslog" || *option == "-noeslog")) {
    _IsLogEnabled = *option == "-eslog";
    return 1;
  }
  return eObject::handler(self, msg);
}
