#include "app/eMPGame.h"

#include "engine/render/eObserver.h"
#include "foundation/eAction.h"
#include "foundation/errors.h"
#include "sound/getPlayerAndObserver.h"

E_REGISTER(eMPGame, Gadget, 0x05053110);

eMPGame theMPGame;

eMPGame::eMPGame() {
  setName("theMPGame");
  if (this == &theMPGame) mkRef();
  // Latent actions find "$hero" and "$observer" among the players: the
  // receiver's own when it is a player's actor, else the first player's.
  eAction::resolveSymbolicTarget = [](eObject* receiver, eAction::TargetType type) -> eObject* {
    if (theMPGame.viewportCount == 0) return nullptr;
    int i = receiver && receiver->instanceOf(&Actor::_TypeInfo) ? theMPGame.findPlayer(static_cast<Actor*>(receiver))
                                                               : -1;
    if (i < 0) i = 0;
    return type == eAction::kHero ? static_cast<eObject*>(theMPGame.getPlayer(i)) : theMPGame.getObserver(i);
  };
  // Sounds are heard by the first viewport's player through its camera (no
  // network game on this platform).
  theSoundListenerLink = {
      []() -> eObserver* {
        eNode* camera = theMPGame.viewportCount > 0 ? theMPGame.getObserver(0) : nullptr;
        return camera && camera->instanceOf(&eObserver::_TypeInfo) ? static_cast<eObserver*>(camera) : nullptr;
      },
      []() -> eTransform* { return theMPGame.viewportCount > 0 ? theMPGame.getPlayer(0) : nullptr; },
  };
}

void eMPGame::attachPlayer(Actor* actor, eNode* camera) {
  if (viewportCount == kMaxViewports) errorf("Too many players. (max %i)", kMaxViewports);
  if (actor) ++playerCount;
  eMPViewport& v = viewports[viewportCount++];
  v.actor = actor;
  v.observer = camera;
}

void eMPGame::detachAllPlayers() {
  for (int i = 0; i < viewportCount; ++i) viewports[i] = eMPViewport();
  viewportCount = playerCount = 0;
}

int eMPGame::findPlayer(Actor* a) const {
  for (int i = 0; i < playerCount; ++i)
    if (viewports[i].actor == a) return i;
  return -1;
}
