// eZubKiller: an enemy's melee combat gadget, as the hero's attack state sees
// it: whether the enemy blocks ("isBlocking").
// seam: the enemies' combat resolution (hurting a hero who touches the enemy,
// accepting hits by side, the attack events) completes this class.
#pragma once
#include "foundation/natives/Gadget.h"

class eZubKiller : public Gadget {
 public:
  E_CLASS(eZubKiller)
  E_HANDLER()

  bool isBlocking = false;
};

extern u32 eZubKiller_ClassID;
