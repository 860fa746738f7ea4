#include "engine/render/eMaterial.h"

// No identifier yet: archives holding materials wait for the renderer's record.
E_REGISTER(eMaterial, eRefCounter, eTypeInfo::kNoUID);
