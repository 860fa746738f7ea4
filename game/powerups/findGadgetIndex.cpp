#include "game/powerups/findGadgetIndex.h"

#include "script/runtime/Actor.h"

int findGadgetIndex(Actor* actor, const eTypeInfo* type) {
  if (!actor) return -1;
  for (int i = 0; i < actor->gadgets.length(); ++i)
    if (actor->gadgets[i] && actor->gadgets[i]->instanceOf(type)) return i;
  return -1;
}

int findGadgetIndex(Actor* actor, const Gadget* gadget) {
  if (!actor) return -1;
  for (int i = 0; i < actor->gadgets.length(); ++i)
    if (actor->gadgets[i].get() == gadget) return i;
  return -1;
}
