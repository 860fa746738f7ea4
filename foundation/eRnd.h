// eRnd: the shared random generator of the script package's random gadget.
// Every draw advances the seed to seed x 214013 + 2531011 (modulo 2^32) and
// takes seed / 2^32 as a value in [0, 1).
#pragma once
#include "sdk/types.h"

struct eRnd {
  static inline u32 randomSeed = 18;
  static float ranf() {
    randomSeed = randomSeed * 214013u + 2531011u;
    return static_cast<float>(randomSeed * (1.0 / 4294967296.0));
  }
};
