#include "fx/look/eAlternativeProjection.h"

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/platform/gle.h"

E_REGISTER(eAlternativeProjection, eGroup, 0x7021910);
E_REGISTER(eDepthless, eAlternativeProjection, 0x443322ee);

void eAlternativeProjection::setupDepthFov(eObserver* observer, float near, float far, float fovY) {
  if (fovY != 0.0f) observer->setPersp(fovY);
  observer->setRange(near, far);
  observer->applyProjection();
  observer->setupFrustumClipPlanes();
}

void eAlternativeProjection::innerDraw(eDrawContext* dc) {
  eObserver* observer = dc->observer;
  if (!observer) {
    eGroup::innerDraw(dc);
    return;
  }
  const float near = observer->rangeNear, far = observer->rangeFar, fovY = observer->fov;
  if (clearDepth) gleClearDepthBuffer();
  setupDepthFov(observer, near, altDepthFar, altFovYDegs);
  eGroup::innerDraw(dc);
  setupDepthFov(observer, near, far, fovY);
}

namespace {

// The next setMaterial binds its material again.
void forgetMaterial(eDrawContext* dc) {
  dc->material = nullptr;
  dc->disableTexture();
}

}  // namespace

void eDepthless::innerDraw(eDrawContext* dc) {
  forgetMaterial(dc);
  dc->disableDepthTest();
  const u32 previous = gleGetSetDepthFunc(GX_ALWAYS);
  eAlternativeProjection::innerDraw(dc);
  if (xrefTarget && (dc->drawPassMask & kDrawPass1)) {
    const u32 pass = dc->drawPassMask;
    dc->drawPassMask = (pass & ~kDrawPass1) | kDrawPass2;
    xrefTarget->innerDraw(dc, true);
    xrefTarget->cleanup();
    dc->drawPassMask = pass;
  }
  forgetMaterial(dc);
  dc->enableDepthTest();
  gleGetSetDepthFunc(previous);
}
