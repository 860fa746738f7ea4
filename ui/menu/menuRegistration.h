// The menu package's registration: run once at start-up, after the game's
// (the game application's link calls it). It names the package's classes so
// that their type records are part of the program and puts the package's
// global gadgets into the static pool. Only the first call does anything.
//
//   menuRegistration();   // the sum of the class identifiers (mod 2^32); 0 afterwards
#pragma once
#include <span>

class eTypeInfo;

int menuRegistration();
// The package's classes, in the order they are listed.
std::span<const eTypeInfo* const> menuClasses();
