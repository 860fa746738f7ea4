#include "script/runtime/eFloatPair.h"

E_REGISTER(eFloatPair, eRefCounter, 0x1020F153);
