#include "game/projectiles/eEggTarget.h"

#include "script/runtime/Actor.h"

E_REGISTER(eEggTarget, Gadget, 0x3bf45dcd);

ePoint3 eEggTarget::getTargetPos() { return actor ? actor->getWorldSRP().position : ePoint3(0, 0, 0); }
