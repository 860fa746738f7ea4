// The AI package's start-up: its global gadgets into the static pool (the
// links it fills for the layers below are in ai/aiLinks.cpp).
//
//   aiRegistration();        // first of the registrations (the game's start-up)
#pragma once
#include <vector>

class eTypeInfo;

// On the first call registers theMusicManager, theNaviWorld and then
// theGroupManager in the static pool and returns the unsigned 32-bit sum of
// the package's class identifiers (which keeps their registrations linked);
// later calls return 0 and do nothing.
int aiRegistration();
// The package's classes in the order the registration sums them.
std::vector<const eTypeInfo*> aiClasses();

// The level's navigation in the compile phase: the cache of the level, or
// generation for level 51. The shell's level-load pipeline makes this call in
// its compile phase; a missing cache stops the program as any missing file
// of the load does.
void aiCompileLevel(const char* level, int levelNumber);

// Before each update substep: theGroupManager balances the heroes' enemies
// (the game application's groupManagerPreUpdate).
void aiPreUpdate();
