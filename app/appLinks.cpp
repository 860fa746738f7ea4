// The application's links into the layers below: the players, the listener,
// the observer and the developer texts.
#include "app/appLinks.h"

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "app/net/eNetPackets.h"
#include "engine/engineRegistration.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/eAction.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/platformLink.h"
#include "script/runtime/Actor.h"
#include "script/runtime/StaticPool.h"
#include "script/sound/eSnd.h"
#include "sound/getPlayerAndObserver.h"

// What the layers below ask of the players, answered from theMPGame.
void installAppLinks() {
  setActionLink({
      // Latent actions skip actors whose activate mode is off.
      .isDeactivatedActor =
          [](eObject* receiver) {
            return receiver->instanceOf(&Actor::_TypeInfo) && static_cast<Actor*>(receiver)->isActivateModeOff();
          },
      // They find "$hero" and "$observer" among the players: the receiver's
      // own when it is a player's actor, else the first player's.
      .resolveSymbolicTarget = [](eObject* receiver, eAction::TargetType type) -> eObject* {
        if (theMPGame.viewportCount == 0) return nullptr;
        int i = receiver && receiver->instanceOf(&Actor::_TypeInfo)
                    ? theMPGame.findPlayer(static_cast<Actor*>(receiver))
                    : -1;
        if (i < 0) i = 0;
        return type == eAction::kHero ? static_cast<eObject*>(theMPGame.getPlayer(i)) : theMPGame.getObserver(i);
      },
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
  setPlatformGameLink({.playerCount = [] { return theMPGame.playerCount; }});
  setEnginePackageLink({.registerGlobalGadgets = [] {
    theStaticPool.registerGadget(&theMPGame);
    if (Gadget* manager = meshInstanceLink().manager) theStaticPool.registerGadget(manager);
  }});
  // The engine's debug keys count in the application's table; the scene is
  // seen through the running application's observer.
  eKeyToggles::install(&eApplication::_KeyToggleCount);
  setObserverLink({
      .aspectFactor = [] { return theMPGame.getAspect(); },
      .applicationObserver = []() -> eObserver* {
        return eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
      },
  });
  // The developer texts go to the running application, a bounded number a frame.
  gleSetLink({.text = [](float x, float y, const char* text) {
    eApplication* app = eApplication::_Current;
    if (app && static_cast<int>(app->debugTexts.size()) < eApplication::kMaxDebugTexts)
      app->debugTexts.push_back({x, y, eString(text)});
  }});
}

