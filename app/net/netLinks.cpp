// The network game's links: what an actor and the sounds ask of the players,
// locally and over the network.
#include "app/net/netLinks.h"

#include <algorithm>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "app/net/eNetPackets.h"
#include "engine/render/eObserver.h"
#include "script/runtime/Actor.h"
#include "script/sound/eSnd.h"
#include "sound/getPlayerAndObserver.h"

// What an actor asks of the network game.
void installNetLinks() {
  setActorNetLink({
      .isMPClient = [] { return theMPGame.isMPClient(); },
      .localPlayerActor = []() -> Actor* { return theNetMgr.getLocalPlayerActor(); },
  });
  // Sounds are heard through the camera on screen: the first viewport's, or
  // over the network the local player's; getPlayerAndObserver picks the hero.
  setSoundListenerLink({
      .observer = []() -> eObserver* {
        const int v = std::max(theMPGame.activeViewport, 0);
        return v < theMPGame.viewportCount ? theMPGame.getObserver(v) : nullptr;
      },
      .hero = []() -> eTransform* { return theMPGame.viewportCount > 0 ? theMPGame.getPlayer(0) : nullptr; },
      .onePlayer = [] { return theMPGame.viewportCount <= 1 && theMPGame.activeViewport == eMPGame::kGrid; },
      .localAvatar = []() -> int {
        const int slot = theNetMgr.getClientIndex();
        return slot >= 0 && slot < eNetMgr::kMaxPlayers ? theNetMgr.getPlayerAvatar(slot) : E_NET_NONE;
      },
      .viewportHero = [](int i) -> eTransform* {
        return i < theMPGame.viewportCount ? theMPGame.getPlayer(i) : nullptr;
      },
  });
  setSndNetLink({.localPlayerActor = [] { return theNetMgr.getLocalPlayerActor(); }});
}

