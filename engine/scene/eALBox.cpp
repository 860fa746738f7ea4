#include "engine/scene/eALBox.h"

E_REGISTER(eALBox, eRefCounter, 0x1231325);
