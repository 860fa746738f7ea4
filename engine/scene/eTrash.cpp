#include "engine/scene/eTrash.h"

E_REGISTER_FLAGS(eTrashShape, eRefCounter, 0x87654321, eTypeInfo::kAbstract);

eTrash theTrash;
