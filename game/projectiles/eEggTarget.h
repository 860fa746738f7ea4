// eEggTarget: the gadget that makes an actor a target for throwers. What is
// here is what the character physics asks of a target, its aim point; the
// combat code completes the class (priority, offset, thrower flags).
//
//   ePoint3 aim = target->getTargetPos();   // the actor's world position
#pragma once
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"

class eEggTarget : public Gadget {
 public:
  E_CLASS(eEggTarget)

  // The world aim point: the actor's world position; the origin before begin.
  virtual ePoint3 getTargetPos();
};

extern u32 eEggTarget_ClassID;
