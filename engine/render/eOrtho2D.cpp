#include "engine/render/eOrtho2D.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eOrtho2D, eGroup, 0xaacc);

eMatrix4 _CurrentOrthoTM(eCtorIDENTITY);

eOrtho2D::eOrtho2D() : left(0.0f), right(ORTHO_W), bottom(ORTHO_H), top(0.0f) { setName("eOrtho2D"); }

u32 eOrtho2D::vfCull(eDrawContext*) { return eDrawContext::kCullInside; }

void eOrtho2D::innerDraw(eDrawContext* dc) {
  if (useDefaultSettings) left = 0.0f, right = ORTHO_W, bottom = ORTHO_H, top = 0.0f;
  isInOrthoNode = true;
  GXSetZMode(GX_TRUE, GX_ALWAYS, dc->depthWrite);
  _CurrentDepthFn = GX_ALWAYS;
  dc->syncTransform();
  eMatrixStack& stack = dc->matrixStack;
  stack.push();
  stack.loadIdentity();
  stack.ortho2D(left, right, bottom, top);
  // The projection becomes the unit cube; the modelview carries the frame.
  Mtx44 unit;
  C_MTXOrtho(unit, 1, -1, -1, 1, -1, 1);
  GXSetProjection(unit, GX_ORTHOGRAPHIC);
  applyModelviewTop(dc);
  _CurrentOrthoTM = stack.getTop();
  eGroup::innerDraw(dc);
  // Back to the scene's projection (isInOrthoNode still set would keep the unit cube).
  isInOrthoNode = false;
  dc->endOrtho2D();
  stack.pop();
  GXSetZMode(GX_TRUE, GX_LEQUAL, dc->depthWrite);
  _CurrentDepthFn = GX_LEQUAL;
}
