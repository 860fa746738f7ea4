// eALBoxEntryCreator: turns its actor's broadphase box into an entry box
// (kind 3, eALBox::kEntryPoint), which records overlaps with boxes of every
// kind, so that queries over the actor's colliders (eGenericIsectAction)
// meet every node around it.
//
// begin queues a request with the current scene's collision manager over the
// bounds the actor's box has at that moment; the level load's
// eCollisionMgr::setupEntries carries it out (a box already of kind 3 stays).
// Until then the actor keeps its old box; a gadget begun after the level's
// setup waits for the next one. An actor without a broadphase box is refused
// with a warning naming it. No script interface, no state.
//
//   actor Sensor { state root { eALBoxEntryCreator entry; eGenericIsectAction wake { ... } } }
#pragma once
#include "foundation/natives/Gadget.h"

class eALBoxEntryCreator : public Gadget {
 public:
  E_CLASS(eALBoxEntryCreator)
  void begin(Actor* actor, State* state) override;
};

extern u32 eALBoxEntryCreator_ClassID;
