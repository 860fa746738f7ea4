#include "script/runtime/When.h"

#include <ostream>
#include <string>

#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"

E_REGISTER_FLAGS(When, eRefCounter, 0x2200d, eTypeInfo::kAbstract);
E_REGISTER(WhenMe, When, 0x2204e);
E_REGISTER(WhenWorld, When, 0x2204d);
E_REGISTER(WhenGadget, When, 0x2205d);
E_REGISTER(WhenActorClass, When, 0x2202d);

When::When(When& other, eCloner& cloner)
    : eRefCounter(other, cloner), block(other.block), messageIndex(other.messageIndex), senderIndex(other.senderIndex) {}

When::~When() = default;

bool When::canConsumeMsg(eMsg* msg, Actor* actor) {
  return msg->getName() == actor->script->strings[messageIndex];
}

int When::consume(eMsg*, State* state, Actor* actor) {
  if (block) state->executeCode(block, actor, false);
  return 1;
}

void When::dump(Actor* actor, State* state, std::ostream& os, int indent) {
  os << std::string(static_cast<size_t>(indent), ' ') << "when " << getSenderAsString(actor) << "."
     << actor->script->strings[messageIndex] << "()\n";
  if (block) block->dump(actor->script, state, os, indent, false);
}

namespace {

template <class W>
bool sameKind(eObject* other, const W* self, bool senderToo) {
  if (!other || other->getType() != self->getType()) return false;
  const W* w = static_cast<const W*>(other);
  return w->messageIndex == self->messageIndex && (!senderToo || w->senderIndex == self->senderIndex);
}

}  // namespace

bool WhenMe::equals(eObject* other) { return sameKind(other, this, false); }
bool WhenWorld::equals(eObject* other) { return sameKind(other, this, false); }
bool WhenGadget::equals(eObject* other) { return sameKind(other, this, true); }
bool WhenActorClass::equals(eObject* other) { return sameKind(other, this, true); }

bool WhenGadget::canConsumeMsg(eMsg* msg, Actor* actor) {
  return When::canConsumeMsg(msg, actor) && msg->getSender() == actor->gadgets[senderIndex].get();
}

eString WhenGadget::getSenderAsString(Actor* actor) const { return actor->gadgets[senderIndex]->getName(); }

bool WhenActorClass::canConsumeMsg(eMsg* msg, Actor* actor) {
  if (!When::canConsumeMsg(msg, actor)) return false;
  eObject* sender = msg->getSender();
  return sender && sender->instanceOf(&Actor::_TypeInfo) &&
         static_cast<Actor*>(sender)->isKindOf(*actor->script->strings[senderIndex]);
}

eString WhenActorClass::getSenderAsString(Actor* actor) const {
  return eString("<actor ") + actor->script->strings[senderIndex] + ">";
}
