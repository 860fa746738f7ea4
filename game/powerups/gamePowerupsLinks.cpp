// The power-ups' links into the motion gadgets.
#include "game/powerups/gamePowerupsLinks.h"

#include "game/motion/eMoveTo.h"
#include "game/powerups/ePowerUp.h"
#include "script/runtime/Actor.h"

void installGamePowerupsLinks() {
  // A collectable moves toward the one who collects it.
  setMoveToLink({
      .findPowerUp = [](Gadget* mover, State* state) { return mover->findGadget(state, &ePowerUp::_TypeInfo); },
      .powerUpCollector = [](Gadget* p) -> Actor* { return static_cast<ePowerUp*>(p)->getTargetActor(); },
  });
}

