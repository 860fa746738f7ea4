// The game package's start-up registration.
//
//   dorvoRegistration();   // once at start-up, after aiRegistration() and gameRegistration()
#pragma once

// On the first call: refers to every class of the package (so that each
// class's type record is linked into the program) and registers the
// package's global gadgets in the static pool; returns the wrapping 32-bit
// sum of the class identifiers. Every later call does nothing and returns 0.
int dorvoRegistration();
