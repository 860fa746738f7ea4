// The actor-script package's registration: its entry in the start-up chain
// of package registrations, run once by the engine's. It links every class of
// the package into the program (their class identifiers are read) and puts
// the package's global gadgets, theKey ("key") and theRnd ("rnd"), into the
// static pool.
//
//   qylRegistration();   // the sum of the class identifiers
//   qylRegistration();   // 0: already registered
#pragma once

int qylRegistration();
