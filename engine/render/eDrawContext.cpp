#include "engine/render/eDrawContext.h"

#include "sdk/gx/gx.h"

namespace {

// GX matrices are 3 x 4 row-major: G[r][c] = M[c * 4 + r].
void toMtx(const eMatrix4& m, Mtx g) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) g[r][c] = m[c * 4 + r];
}

}  // namespace

void eDrawContext::syncTransform() {
  const eMatrix4 top = modelview.getTop();
  Mtx g;
  toMtx(top, g);
  GXLoadPosMtxImm(g, GX_PNMTX0);
  toMtx(top.getInverse().getTranspose(), g);
  GXLoadNrmMtxImm(g, GX_PNMTX0);
}
