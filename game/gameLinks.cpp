// The game's links into the layers below it.
#include "game/gameLinks.h"

#include "app/eApplication.h"
#include "game/eGameApplication.h"
#include "game/motion/eMathHelpers.h"
#include "game/physics/ePushPhysics.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/GameLink.h"
#include "script/sound/eSnd.h"

// The links the game fills for the layers below; the script runtime finds the
// hero through the running application.
void installGameLinks() {
  // Sound gadgets that play only while a persistent value holds read it here;
  // an id outside the list reads 0.
  setSndGameLink({.getPersistentFloat = [](int id) {
    return id >= 0 && id < eLevelList::kPersistentFloats ? theGame.getPersistentFloat(id) : 0.0f;
  }});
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

