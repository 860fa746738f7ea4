#include "script/runtime/Actor.h"

#include "foundation/eAction.h"

E_REGISTER(Actor, ePivot, 0x7ea0000);

// Latent actions skip an actor whose activate mode is off.
static const bool kActionsSeeActors = [] {
  eAction::isDeactivatedActor = [](eObject* receiver) {
    return receiver->instanceOf(&Actor::_TypeInfo) && static_cast<Actor*>(receiver)->isActivateModeOff();
  };
  return true;
}();
