// Weak stand-ins for the declarations of renderSeams.h (see there) and for
// eDrawContext::setTexTransform.
#include "engine/render/renderSeams.h"

#include "engine/render/eDrawContext.h"

__attribute__((weak)) int eDrawContext_numTextureBinds = 0;

__attribute__((weak)) void ets_setTlut32Mode(bool) {}

__attribute__((weak)) void eDrawContext::setTexTransform(eTexTransform*) {}
