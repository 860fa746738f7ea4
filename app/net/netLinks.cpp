// The network game's links: what an actor and the sound gadgets ask of the
// players, locally and over the network.
#include "app/net/netLinks.h"

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "script/runtime/Actor.h"
#include "script/sound/eSnd.h"

// What an actor asks of the network game.
void installNetLinks() {
  setActorNetLink({
      .isMPClient = [] { return theMPGame.isMPClient(); },
      .localPlayerActor = []() -> Actor* { return theNetMgr.getLocalPlayerActor(); },
  });
  setSndNetLink({.localPlayerActor = [] { return theNetMgr.getLocalPlayerActor(); }});
}

