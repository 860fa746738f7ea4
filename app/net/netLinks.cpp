// The network game's link into the actor.
#include "app/net/netLinks.h"

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "script/runtime/Actor.h"

// What an actor asks of the network game.
void installNetLinks() {
  setActorNetLink({
      .isMPClient = [] { return theMPGame.isMPClient(); },
      .localPlayerActor = []() -> Actor* { return theNetMgr.getLocalPlayerActor(); },
  });
}

