#include "engine/render/eTexture.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eTexTransform, eRefCounter, 0x1004);
E_REGISTER(eTexture, eRefCounter, 0x1002);

void eTexture::apply(eDrawContext* dc) { dc->setTexTransform(texTransform); }

eString eTexture::toString() const { return eString::printf("0x%08X ", static_cast<u32>(reinterpret_cast<uintptr_t>(this))); }
