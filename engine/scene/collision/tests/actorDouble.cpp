#include "engine/scene/collision/tests/actorDouble.h"

E_REGISTER(TestActor, ePivot, 0x7E5C0001);
