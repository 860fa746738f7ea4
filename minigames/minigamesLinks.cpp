// The game's application: what the startup link creates.
#include "minigames/minigamesLinks.h"

#include "ai/aiRegistration.h"
#include "app/startup.h"
#include "foundation/errors.h"
#include "fx/particleRegistration.h"
#include "game/gameRegistration.h"
#include "minigames/dorvoRegistration.h"
#include "minigames/eDorvoGamelet.h"
#include "minigames/flow/dorvoGameName.h"
#include "ui/menu/menuRegistration.h"

namespace {

// The packages' registrations, then the one eDorvoGamelet.
eApplication* createGame() {
  aiRegistration();
  gameRegistration();
  dorvoRegistration();
  menuRegistration();
  particleRegistration();
  eLogf_setLogName(GAME_NAME_LOG_NAME);
  return new eDorvoGamelet;
}

}  // namespace

void installMinigamesLinks() { setStartupLink({.create = createGame}); }
