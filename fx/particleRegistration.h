// The particle package's start-up: its classes and the gadgets it keeps in
// the static pool. The game's start-up runs it after the game's and the
// menus' registrations (last of the chain); a second call does nothing.
//
// The first call references the class identifier of every class of the
// package, so that their type records are linked and registered, and answers
// their sum in unsigned 32-bit arithmetic (as an int); later calls answer 0.
// It then puts theFSSprite and theFSMB into the static pool, in that order,
// and fills the particle sine table (ePrtLookUp::sinfTbl).
#pragma once

#include "sdk/types.h"

int particleRegistration();

// The sum of the package's class identifiers (what the first call answers).
u32 particleClassIdSum();
