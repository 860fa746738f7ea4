// The index of a gadget in an actor's gadget list. Every actor built from one
// script has its gadgets in the same order, so an index found on one hero (or
// one projectile of a pool) addresses the same gadget on the others; gadgets
// that reach a gadget of another actor look it up once and keep the index.
//
//   int slot = findGadgetIndex(hero, &eEnemyKiller::_TypeInfo);   // by class
//   Gadget* g = slot >= 0 ? other->gadgets[slot].get() : nullptr;
//   int mine = findGadgetIndex(actor, this);                       // by identity
#pragma once

class Actor;
class Gadget;
class eTypeInfo;

// The first gadget of that class or one derived from it; -1 when none or for
// a null actor.
int findGadgetIndex(Actor* actor, const eTypeInfo* type);
// That very gadget; -1 when the actor does not hold it or is null.
int findGadgetIndex(Actor* actor, const Gadget* gadget);
