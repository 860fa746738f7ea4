// The power-ups' links into the motion gadgets.
#include "game/powerups/gamePowerupsLinks.h"

#include "game/motion/eMoveTo.h"
#include "game/powerups/ePowerUp.h"
#include "script/runtime/Actor.h"

void installGamePowerupsLinks() {
  // A carried collectable moves toward the one who collects it.
  setMoveToLink({.powerUpCollector = [](Actor* a) -> Actor* {
    const ePowerUp* p = a ? objectAs<ePowerUp>(a->findGadget(&ePowerUp::_TypeInfo)) : nullptr;
    return p ? p->getTargetActor() : nullptr;
  }});
}

