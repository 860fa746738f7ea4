// The script runtime's links into the gadget base and the engine.
#include "script/runtime/scriptRuntimeLinks.h"

#include "engine/scene/collision/eZone.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/State.h"

namespace {

// The first gadget of class cls in the search order of Gadget::findGadget:
// from `from` outward, each state and then the states it inherits from.
Gadget* findDeclaredGadget(Actor* actor, State* from, const eTypeInfo* cls) {
  if (!actor || !actor->script) return nullptr;
  for (State* s = from; s; s = s->getOwner(actor->script))
    for (State* t = s; t; t = t->inherited)
      for (const GadgetDesc& d : t->gadgetDecls)
        if (Gadget* g = actor->gadgets[d.index]; g && g->instanceOf(cls)) return g;
  return nullptr;
}

}  // namespace

// The gadget base and the latent actions learn about actors here.
void installScriptRuntimeLinks() {
  GadgetActorLink gadgets;
  gadgets.findDeclared = findDeclaredGadget;
  gadgets.stateName = [](Actor* actor, State* state) { return getStateName(actor, state); };
  gadgets.actorName = [](Actor* actor) { return actor->getFullName(); };
  gadgets.scriptName = [](Actor* actor) { return actor->getScriptNameForMessages(); };
  setGadgetActorLink(gadgets);
  setZoneLink({.actorType = &Actor::_TypeInfo});
}

