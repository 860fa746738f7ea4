// The application's links into the layers below: the players, the observer
// and the developer texts.
#include "app/appLinks.h"

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/eAction.h"
#include "foundation/platform/platformLink.h"
#include "script/runtime/Actor.h"
#include "sound/eMusicManager.h"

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
        if (theMPGame.playerCount == 0) return nullptr;
        int i = receiver && receiver->instanceOf(&Actor::_TypeInfo)
                    ? theMPGame.findPlayer(static_cast<Actor*>(receiver))
                    : -1;
        if (i < 0) i = 0;
        return type == eAction::kHero ? static_cast<eObject*>(theMPGame.getPlayer(i)) : theMPGame.getObserver(i);
      },
  });
  setPlatformGameLink({.playerCount = [] { return theMPGame.playerCount; }});
  setMusicAppLink({.freezeMask = [] { return eApplication::_Current ? eApplication::_Current->freezeMask : 0u; }});
  // The engine's debug keys count in the application's table; the scene is
  // seen through the running application's observer.
  eKeyToggles::install(&eApplication::_KeyToggleCount);
  setObserverLink({
      .aspectFactor = [] { return theMPGame.getAspect(); },
      .applicationObserver = []() -> eObserver* {
        return eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
      },
  });
}

