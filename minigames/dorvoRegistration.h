// The game package's start-up: the sum of its class identifiers (which keeps
// every class's registration linked into the program) and its global
// gadgets in the static pool. Called once by the game's create(), after the
// game package's registration.
#pragma once
#include <vector>

class eTypeInfo;

// On the first call registers theMetaGame and theGamePointsManager in the
// static pool and returns the
// unsigned 32-bit sum of the package's class identifiers; later calls
// return 0 and do nothing.
int dorvoRegistration();
// The package's classes in the order the registration sums them.
std::vector<const eTypeInfo*> dorvoClasses();
