#include "engine/render/eDrawContext.h"

#include "engine/render/ngl.h"
#include "sdk/gx/gx.h"

void eDrawContext::syncTransform() {
  const eMatrix4 top = modelview.getTop();
  Mtx g;
  toGXMtx(top, g);
  GXLoadPosMtxImm(g, GX_PNMTX0);
  toGXMtx(top.getInverse().getTranspose(), g);
  GXLoadNrmMtxImm(g, GX_PNMTX0);
}
