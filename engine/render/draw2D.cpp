#include "engine/render/draw2D.h"

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/ngl.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"

void drawSprite2D(float x, float y, float w, float h, float s0, float t0, float s1, float t1) {
  glBegin(GX_TRIANGLESTRIP);
  glTexCoord2f(s0, t0);
  glVertex2f(x, y);
  glTexCoord2f(s1, t0);
  glVertex2f(x + w, y);
  glTexCoord2f(s0, t1);
  glVertex2f(x, y + h);
  glTexCoord2f(s1, t1);
  glVertex2f(x + w, y + h);
  glEnd();
}

void drawSprite2D(float x, float y, float w, float h) { drawSprite2D(x, y, w, h, 0, 0, 1, 1); }

void drawTexturedAlphaRect(float x, float y, float w, float h, const ePoint3& c, float alpha) {
  drawTexturedAlphaRectUV(x, y, w, h, c, alpha, 0);
}

void drawTexturedAlphaRectUV(float x, float y, float w, float h, const ePoint3& c, float alpha, eUVMapping m) {
  // Left s, right s, top t, bottom t per mapping.
  static const float kCorners[8][4] = {{0, 1, 0, 1}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 0},
                                       {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 0, 1}};
  if (m < 0 || m > 7) errorf("drawTexturedAlphaRectUV: UV mapping %d is not one of 0 to 7.", m);
  const float* k = kCorners[m];
  ets_setVtxAlphaMode(true);
  glColor4f(c.x, c.y, c.z, alpha);
  drawSprite2D(x, y, w, h, k[0], k[2], k[1], k[3]);
  ets_setVtxAlphaMode(false);
}

void drawFullscreenMaterial(eRef<eMaterial> m) {
  eDrawContext::_Current->setMaterial(m, 0);
  glColor4f(1, 1, 1, 1);
  drawSprite2D(0, 0, ORTHO_W, ORTHO_H, 0, 0, 0.9375f, 0.53125f);
}
