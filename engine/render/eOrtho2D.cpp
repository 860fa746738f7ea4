#include "engine/render/eOrtho2D.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eOrtho2D, eGroup, eTypeInfo::kNoUID);

eOrtho2D::eOrtho2D() { setName("eOrtho2D"); }

void eOrtho2D::innerDraw(eDrawContext* dc) {
  isInOrthoNode = true;
  _CurrentDepthFn = GX_ALWAYS;
  GXSetZMode(GX_TRUE, GX_ALWAYS, dc->depthWrite);
  // The projection becomes the unit cube; the modelview carries the frame.
  Mtx44 unit;
  C_MTXOrtho(unit, 1, -1, -1, 1, -1, 1);
  GXSetProjection(unit, GX_ORTHOGRAPHIC);
  eMatrixStack& stack = dc->matrixStack;
  stack.push();
  stack.loadIdentity();
  if (useDefault)
    stack.ortho2D(0.0f, ORTHO_W, ORTHO_H, 0.0f);
  else
    stack.ortho2D(left, right, bottom, top);
  applyModelviewTop(dc);
  eGroup::innerDraw(dc);
  stack.pop();
  isInOrthoNode = false;
  dc->endOrtho2D();
  _CurrentDepthFn = GX_LEQUAL;
  GXSetZMode(GX_TRUE, GX_LEQUAL, dc->depthWrite);
  dc->dirtyTransform();
}
