// eGenericIsectAction: a script tells every actor of one script kind around
// its own actor. On "updateAllObjectsAround" it runs an upright cylinder
// query (r, h, centred on the actor's world position) over the colliders of
// the actor's broadphase box; each actor met whose script is of kind
// actorKind (its class or one it extends) gets the message actorMessage,
// before and whatever the cylinder's shape test, which only decides the
// touch reports. Nothing else is queried and nothing is kept between
// messages.
//
//   eGenericIsectAction wake { actorKind = "Lamp"; actorMessage = "switchOn"; r = 200; }
//   send(wake, "updateAllObjectsAround");
//
// An actor without a broadphase box has no colliders: the message is then
// refused with a warning naming the actor.
#pragma once
#include "engine/scene/collision/eActorsOnlyIA.h"
#include "engine/scene/collision/eCylinderIsectAction.h"
#include "foundation/natives/Gadget.h"

// The query of one "updateAllObjectsAround": actors only; the strings are
// borrowed from the gadget for the length of the query.
class eGenericCylinderIA : public eActorsOnlyIA<eCylinderIsectAction> {
 public:
  // The generic filter first; an actor of the kind hears the message
  // (itself as sender) and its shapes are tested (0); any other is skipped.
  int processActor(ePivot* a) override;

  const eString* actorKind = nullptr;
  const eString* actorMessage = nullptr;
};

class eGenericIsectAction : public Gadget {
 public:
  E_CLASS(eGenericIsectAction)
  E_HANDLER()

  void updateAllObjectsAround();

  float r = 80.0f;
  float h = 120.0f;
  eString actorKind;
  eString actorMessage;
};

extern u32 eGenericIsectAction_ClassID;
