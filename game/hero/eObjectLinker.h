// eObjectLinker: lets its actor (the carrier) pick up another actor and put
// it down again. An object hands itself over with "attachAndHide"; at the
// next update it hangs under the carrier's bone (boneName; empty: the carrier
// itself) at the bone's origin, with collision off, at local scale 1 / the
// carrier's world scale (so it shows at scale 1), and the carrier's "env"
// node is hidden. unlinkObject tells the object "detachFromActor" and, at the
// next update, puts it back under its former parent: at the carrier's
// position, with the orientation it had while carried, its saved scale and
// collision flags, and "env" shows again.
//
// A hand-over while carrying replaces the object without putting the first
// one down: it stays under the bone, its collision off, and the new object
// hangs there from the next update. A restart while carrying returns the
// object to its former parent with the placement it had under the bone. A carrier without an "env" node carries all the same, with one
// warning at begin.
//
//   state Carry { eObjectLinker linker { boneName = "+hand"; } }
//   // the object's script: send(carrier, "attachAndHide");
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class Actor;

class eObjectLinker : public Gadget {
 public:
  E_CLASS(eObjectLinker)
  E_HANDLER()
  ~eObjectLinker() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  // "attachAndHide": the object to carry from the next update.
  void setAttachObject(Actor* object);
  // unlinkObject: the object is told at once and put down at the next update.
  void setDetachObject();
  void attachObject();
  void detachObject(bool keepPlace);

  bool attached = false;
  bool detachPending = false;
  eRef<eNode> bone;
  eRef<Actor> object;
  eRef<eGroup> formerParent;
  float savedScale = 1.0f;
  u16 savedNoCollisionFlags = 0;
  eNode* envNode = nullptr;
  eString boneName;
};

extern u32 eObjectLinker_ClassID;
