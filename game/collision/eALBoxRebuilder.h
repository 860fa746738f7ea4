// eALBoxRebuilder: keeps an actor's broadphase box large enough to hold one
// geometry node of the actor (a whip, a carried object, a growing shape).
// Every update the box is centred on the actor and reaches, on each axis, as
// far as the geometry's world box or the box's half size at begin, whichever
// is larger; it never becomes smaller than at begin. With no geometry, or a
// disabled one, the box returns to its size at begin once and is left alone
// until the geometry grows it again.
//
//   gadget eALBoxRebuilder rebuild { geoNode = "whip"; }
#pragma once
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class eGeometry;

class eALBoxRebuilder : public Gadget {
 public:
  E_CLASS(eALBoxRebuilder)
  E_HANDLER()

  // Fatal for an actor without a broadphase box; takes the half size.
  void begin(Actor* actor, State* state) override;
  void update(eAnimate*) override;
  // Back to the size of begin.
  void restart() override { resizeToPPBound(); }

  // The size of begin, centred on the actor, unless the box has it already.
  void resizeToPPBound();

  eGeometry* geoNode = nullptr;  // property; may be null
  ePoint3 halfSize{0, 0, 0};
  bool atInitialSize = true;
};

extern u32 eALBoxRebuilder_ClassID;
