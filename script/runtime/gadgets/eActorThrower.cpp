#include "script/runtime/gadgets/eActorThrower.h"

#include "foundation/errors.h"

E_REGISTER_FLAGS(eActorThrower, Gadget, 0x7ea0027, eTypeInfo::kAbstract);

eActorThrowerMgr theActorThrowerMgr;

void eActorThrowerMgr::registerThrower(eActorThrower* t) {
  int slot = -1;
  if (count < kSlots) {
    slot = count++;
  } else {
    for (int i = 0; i < kSlots && slot < 0; ++i)
      if (!slots[i]) slot = i;
    if (slot < 0) errorf("Too many throwers (%i).", count);
  }
  slots[slot] = t;
  t->throwerIndex = slot;
}

void eActorThrowerMgr::unregisterThrower(eActorThrower* t) {
  const int slot = t->throwerIndex;
  if (slot < 0 || slot >= kSlots || slots[slot] != t)
    errorf("unregisterThrower: %s %s holds no thrower slot (index %i).", t->getType()->getName(), *t->name, slot);
  slots[slot] = nullptr;
  t->throwerIndex = eActorThrower::kUnregistered;
}

void eActorThrowerMgr::purge() {
  for (eActorThrower*& s : slots) s = nullptr;
  count = 0;
}
