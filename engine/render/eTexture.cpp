#include "engine/render/eTexture.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eTexTransform, eRefCounter, 0x1004);
E_REGISTER(eTexture, eRefCounter, 0x1002);

void eTexture::apply(eDrawContext* dc) { dc->setTexTransform(texTransform); }
