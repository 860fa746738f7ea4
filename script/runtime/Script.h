// Script: one compiled actor script, the class of the actors that run it.
// Only its counted base stands here yet; the runtime's state machine fills it.
#pragma once
#include "foundation/eRefCounter.h"

class Script : public eRefCounter {};
