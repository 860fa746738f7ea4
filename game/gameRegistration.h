// The game package's registration: links the type records of the game's
// classes and registers its global gadgets in the static pool. The game's
// start-up calls it once, after the lower packages' registrations; later
// calls return 0.
#pragma once

int gameRegistration();
