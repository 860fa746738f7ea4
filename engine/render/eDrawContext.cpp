#include "engine/render/eDrawContext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/render/ngl.h"
#include "foundation/platform/gle.h"
#include "engine/scene/eTransform.h"

eDrawContext* eDrawContext::_Current = nullptr;
eTexture* const eDrawContext::kNoTexture = reinterpret_cast<eTexture*>(~uintptr_t{0});

int eDrawContext_numTextureBinds = 0, numTraversedEnvironments = 0, numProcessedLights = 0, numProcessedFogs = 0;
int numLoadTransforms = 0, numMultTransforms = 0, numMultiLoadXform = 0;
ePoint3 _GlobalFogColorTarget{0.0f, 0.0f, 0.0f};
float _GlobalFogColorInterp = 0.0f;
bool _DepthMaskOn = true;

eDrawContext::eDrawContext() {
  _Current = this;
  setTexParameters(4);
}

eDrawContext::~eDrawContext() {
  if (_Current == this) _Current = nullptr;
}

void eDrawContext::beginFrame(eObserver* obs) {
  matrixStack.begin();
  matrixStack.loadIdentity();
  cullState = kCullCrossing;
  ++frameCount;
  drawPassMask = 0x30000000;
  setTexTransform(nullptr);
  setMaterial(nullptr, 0);
  observer = obs;
  if (obs) obs->apply(this);
  transform = nullptr;
  dirtyTransform();
  setCullFace(GX_CULL_FRONT);
  resetStatistics();
  texture = kNoTexture;
  alphaRef = -1.0f;
}

void eDrawContext::endFrame() {
  flushMultiMatrix(nullptr);
  observer = nullptr;
  matrixStack.end();
}

void eDrawContext::resetStatistics() {
  numTransformLoads = numMaterialCalls = numMaterialChanges = 0;
  numTriangles = numTranspTriangles = numPreparedSets = numVertices = numIndices = numVisibleObjects = 0;
  eDrawContext_numTextureBinds = numTraversedEnvironments = numProcessedLights = numProcessedFogs = 0;
  numLoadTransforms = numMultTransforms = numMultiLoadXform = 0;
}

void eDrawContext::printStats() {
  glePrintf(300, 40, " - %4i visible objects,  %4i texture binds, %4i mtl chgs, %i active mtl chgs, ",
            numVisibleObjects, eDrawContext_numTextureBinds, numMaterialCalls, numMaterialChanges);
  glePrintf(300, 60, " - %i loadXforms, %i multXforms, %i multi load xforms", numLoadTransforms, numMultTransforms,
            numMultiLoadXform);
  glePrintf(300, 80, " - %i traversed environments of %i total, %i lights, %i fogs", numTraversedEnvironments,
            eEnvironment::_InstanceCount, numProcessedLights, numProcessedFogs);
}

void eDrawContext::beginAmbient() { setMaterial(nullptr, 0); }

void eDrawContext::flushMultiMatrix(eEnvironment* env) {
  if (numMultiMatrices <= 0) return;
  eMultiMatrix* picked[1];
  int n = 0;
  for (int i = 0; i < numMultiMatrices; ++i) {
    eMultiMatrix& m = multiMatrices[i];
    if (m.geoSet && (!env || m.environment == env)) picked[n++] = &m;
  }
  if (n) {
    std::qsort(picked, static_cast<size_t>(n), sizeof picked[0], [](const void* a, const void* b) {
      const auto ma = (*static_cast<eMultiMatrix* const*>(a))->material;
      const auto mb = (*static_cast<eMultiMatrix* const*>(b))->material;
      return ma < mb ? -1 : ma > mb;
    });
    for (int i = 0; i < n; ++i) picked[i]->flush(this, true);
  }
  if (!env) {
    numMultiMatrices = 0;
    return;
  }
  while (numMultiMatrices > 0) {
    const eMultiMatrix& last = multiMatrices[numMultiMatrices - 1];
    if (last.geoSet && last.environment != env) break;
    --numMultiMatrices;
  }
}

// ---- Culling ----

u32 eDrawContext::vfBoxCull(const eBox3& box) {
  if (!(box.min.x <= box.max.x)) return kCullOutside;
  if (!observer) return kCullInside;  // outside a frame there are no planes
  const eMatrix4& m = matrixStack.getTop();
  ePoint3 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = m.xform43(ePoint3(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                   i & 4 ? box.max.z : box.min.z));
  u32 crossed = 0;
  for (int p = 0; p < 6; ++p) {
    const ePlane& pl = observer->clipPlanes[p];
    bool in = false, out = false;
    for (int i = 0; i < 8 && !(in && out); ++i) (pl.n % corners[i] + pl.d >= 0.0f ? in : out) = true;
    if (!in) return kCullOutside;
    if (out) crossed |= 1u << p;
  }
  if (!crossed) return kCullInside;
  if (crossed & 0x30) return kCullCrossing;
  return cullState;
}

u32 eDrawContext::vfSphereCull(const eSphere& s) {
  if (std::signbit(s.radius)) return kCullOutside;
  if (!observer) return kCullInside;
  const ePoint3 c = matrixStack.getTop().xform43(s.centre);
  const float r = std::fabs(matrixStack.getTopScale()) * s.radius;
  bool inside = true;
  for (int p = 0; p < 6; ++p) {
    const ePlane& pl = observer->clipPlanes[p];
    const float d = pl.n % c + pl.d;
    if (d < -r) return kCullOutside;
    if (d < r) inside = false;
  }
  if (inside) return kCullInside;
  for (int p = 6; p < 10; ++p) {
    const ePlane& pl = observer->clipPlanes[p];
    if (pl.n % c + pl.d < r) return kCullCrossing;
  }
  return kCullGuard;
}

// ---- Transform and cull face ----

void applyModelviewTop(eDrawContext* dc) {
  Mtx g, n;
  toGXMtx(dc->matrixStack.getTop(), g);
  GXLoadPosMtxImm(g, GX_PNMTX0);
  if (!PSMTXInverse(g, n)) PSMTXCopy(g, n);
  PSMTXTranspose(n, n);
  GXLoadNrmMtxImm(n, GX_PNMTX0);
}

void eDrawContext::syncTransform() {
  if (transform == loadedTransform) return;
  syncCullFace();
  applyModelviewTop(this);
  ++numTransformLoads;
  loadedTransform = transform;
}

void eDrawContext::setCullFace(int mode) {
  if (mode == cullMode) return;
  if (!(materialFlags & eMaterial::kTwoSided)) GXSetCullMode(static_cast<GXCullMode>(mode));
  cullMode = mode;
}

void eDrawContext::syncCullFace() {
  const bool back = transform && (transform->getWorldSRP().scale < 0.0f) != invertCullFaceSign;
  setCullFace(back ? GX_CULL_BACK : GX_CULL_FRONT);
}
