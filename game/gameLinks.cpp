// The game's links into the layers below it.
#include "game/gameLinks.h"

#include <algorithm>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "app/net/eNetPackets.h"
#include "engine/render/eObserver.h"
#include "game/eGameApplication.h"
#include "game/motion/eMathHelpers.h"
#include "game/physics/ePushPhysics.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/GameLink.h"
#include "script/sound/eSnd.h"
#include "sound/getPlayerAndObserver.h"

// The links the game fills for the layers below; the script runtime finds the
// hero through the running application.
void installGameLinks() {
  // Sound gadgets that play only while a persistent value holds read it here;
  // an id outside the list reads 0.
  setSndGameLink({.getPersistentFloat = [](int id) {
    return id >= 0 && id < eLevelList::kPersistentFloats ? theGame.getPersistentFloat(id) : 0.0f;
  }});
  // Sounds are heard through the camera on screen: the first viewport's, or
  // over the network the local player's. The listener is the application's
  // hero in a one-player game (the leader, where the shell names one), else
  // the hero of the viewport the local player's avatar owns.
  setSoundListenerLink({
      .observer = []() -> eObserver* {
        const int v = std::max(theMPGame.activeViewport, 0);
        return v < theMPGame.viewportCount ? theMPGame.getObserver(v) : nullptr;
      },
      .hero = []() -> eTransform* { return gameHero(); },
      .onePlayer = [] { return theMPGame.viewportCount <= 1 && theMPGame.activeViewport == eMPGame::kGrid; },
      .localAvatar = []() -> int {
        const int slot = theNetMgr.getClientIndex();
        return slot >= 0 && slot < eNetMgr::kMaxPlayers ? theNetMgr.getPlayerAvatar(slot) : E_NET_NONE;
      },
      .viewportHero = [](int i) -> eTransform* {
        return i < theMPGame.viewportCount ? theMPGame.getPlayer(i) : nullptr;
      },
  });
  setScriptGameLink({
      .getHero = [] { return gameHero(); },
      // The commitable floats live in theGame's pool.
      .getCommitableFloat = [](int i) { return theGame.getCommitableFloat(i); },
      .setCommitableFloat = [](int i, float v) { theGame.setCommitableFloat(i, v); },
  });
  // The script's math.convert3DPointInto2DScreenSpace projects through the targeting helper.
  setMathLink({.isOnScreen = [](const ePoint3& p, float limit) {
    ePoint3 q = p;
    return convert3DPointInto2DScreenSpace(q, limit);
  }});
  // The power-up manager offers pushables to the hero's push physics, asks
  // the application to restart and turns a reborn hero to the checkpoint.
  setPowerUpGameLink({
      .acceptPushable = [](Gadget* physics, ePushableObject* object) {
        return static_cast<ePushPhysics*>(physics)->acceptPushable(object);
      },
      .requestRestart = [] { if (eGameApplication* app = eGameApplication::current()) app->requestRestart(); },
      .activeCheckpoint = []() -> Actor* {
        eGameApplication* app = eGameApplication::current();
        return app ? app->checkpoint.get() : nullptr;
      },
  });
}

