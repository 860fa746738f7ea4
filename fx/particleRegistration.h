// The particle package's start-up: its classes and the gadgets it keeps in
// the static pool. The game's start-up runs it after the game's and the
// menus' registrations; a second call does nothing.
#pragma once

void particleRegistration();
