// The game's application: what the startup link creates.
#include "minigames/minigamesLinks.h"

#include "app/startup.h"
#include "minigames/eDorvoGamelet.h"

void installMinigamesLinks() { setStartupLink({.create = create}); }
