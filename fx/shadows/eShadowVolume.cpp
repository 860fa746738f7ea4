#include "fx/shadows/eShadowVolume.h"

#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eTransform.h"
#include "foundation/angleUnits.h"
#include "foundation/errors.h"
#include "script/model/eModelCache.h"

E_REGISTER(eShadowCtrl, eNode, 0x38ad0303);
E_REGISTER(eSimpleShadow, eNode, 0x38ad0301);
E_REGISTER(eShadowVolume, eSimpleShadow, 0x38ad0302);

ePoint3 theViewLightPos{0.0f, 0.0f, 0.0f};
bool eShadowCtrl::_WasBegin = false;
u8 eSimpleShadow::_ShadowCount = 0;

namespace {

constexpr u8 kCount = 4;
constexpr float kInside = 1.0f;  // what one volume face adds to or takes from the alpha

// Developer views of the volumes (key toggles).
constexpr u32 kNone = 0;
enum : u32 { kOpenEdges = 1, kAllEdges = 2, kNoNearCaps = 4, kNoFarCaps = 8, kNoSides = 16, kSideLines = 32 };

u32 developerViews() {
  const int q = egetKeyToggleCount('Q') % 4;
  u32 v = q == 2 ? u32(kOpenEdges) : q == 3 ? u32(kSideLines | kNoNearCaps | kNoFarCaps) : kNone;
  if (eisKeyToggled('n')) v |= kAllEdges;
  if (eisKeyToggled('t')) v |= kNoNearCaps;
  if (eisKeyToggled('b')) v |= kNoFarCaps;
  if (eisKeyToggled('l')) v |= kNoSides;
  return v;
}

void vertex(const ePoint3& p) {
  GXPosition3f32(p.x, p.y, p.z);
  GXColor4u8(kCount, kCount, kCount, kCount);
}

void whiteLine(const ePoint3& a, const ePoint3& b) {
  GXBegin(GX_LINES, GX_VTXFMT0, 2);
  for (const ePoint3* p : {&a, &b}) {
    GXPosition3f32(p->x, p->y, p->z);
    GXColor4u8(255, 255, 255, 255);
  }
}

void flushBatches(eDrawContext* dc) { dc->flushMultiMatrix(nullptr); }  // every environment's

}  // namespace

// ---- The pass ----

void stencilColor(float, float, float, int type) {
  GXSetBlendMode(static_cast<GXBlendMode>(type), GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
}

void drawRect(float x, float y, float w, float h, u8 alpha) {
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
  const float corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
  for (const auto& c : corners) {
    GXPosition3f32(c[0], c[1], 0.5f);
    GXColor4u8(0, 0, 0, alpha);
  }
}

void drawStrip3(const ePoint3& a, const ePoint3& b, const ePoint3& c) {
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 3);
  vertex(a), vertex(b), vertex(c);
}

void beginShadowPass(eDrawContext* dc, eMaterial* material) {
  ets_setVtxAlphaMode(true);
  dc->setMaterial(material, 0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetColorUpdate(GX_FALSE);
  GXSetAlphaUpdate(GX_TRUE);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
  stencilColor(0, 0, 0, GX_BM_BLEND);
  GXSetCullMode(GX_CULL_BACK);
  GXClearVtxDesc();
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
}

void applyShadowPass(eDrawContext* dc) {
  if (eSimpleShadow::_ShadowCount) {
    dc->beginOrtho2D(0, 1, 0, 1);
    dc->setMaterial(nullptr, 0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    // Bit 7 of the alpha alone: 128 inside a shadow, 0 elsewhere.
    GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_AND);
    drawRect(0, 0, 1, 1, 128);
    // colour x (1 - dstA / 255).
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVDSTALPHA, GX_LO_COPY);
    drawRect(0, 0, 1, 1, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    dc->endOrtho2D();
  } else {
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_FALSE);
  }
  eSimpleShadow::_ShadowCount = 0;
  ets_setVtxAlphaMode(false);
  ets_reconfigure();  // the renderer's own texture stages again
}

// ---- eShadowCtrl ----

eShadowCtrl::eShadowCtrl(bool begin, eMaterial* material) : beginFlag(begin), material(material) {
  flags |= kDrawPass1;
}

void eShadowCtrl::innerDraw(eDrawContext* dc) {
  eNode::innerDraw(dc);
  flushBatches(dc);
  if (beginFlag) {
    if (_WasBegin) errorf("no endShadowPass.");
    _WasBegin = true;
    beginShadowPass(dc, material);
    return;
  }
  if (!_WasBegin) errorf("no beginShadowPass.");
  _WasBegin = false;
  stencilColor(0, 0, 0, GX_BM_BLEND);
  dc->setMaterial(nullptr, 0);
  applyShadowPass(dc);
  // Sent again whatever the context remembered: the pass set GX's cull mode itself.
  dc->setCullFace(GX_CULL_BACK);
  dc->setCullFace(GX_CULL_FRONT);
}

// ---- eSimpleShadow ----

eSimpleShadow::eSimpleShadow() { flags |= kDrawPass1; }

void eSimpleShadow::innerDraw(eDrawContext* dc) {
  eNode::innerDraw(dc);
  _ShadowCount = 1;
  dc->syncTransform();
  preDrawShadowVolume(dc);
  GXSetCullMode(GX_CULL_BACK);
  stencilColor(0, 0, 0, GX_BM_BLEND);
  drawShadowVolume(dc);
  GXSetCullMode(GX_CULL_FRONT);
  stencilColor(0, 0, 0, GX_BM_SUBTRACT);
  drawShadowVolume(dc);
  postDrawShadowVolume(dc);
}

void eSimpleShadow::drawCap(ePoint3* p, int n, bool reversed) {
  if (n < 3) return;
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, static_cast<u16>(n));
  int lo = 0, hi = n - 1;
  for (int k = 0; k < n; ++k) {
    const bool low = (k % 2 == 0) == reversed;
    vertex(p[low ? lo++ : hi--]);
  }
}

void eSimpleShadow::drawShadowVolume(eDrawContext*) {
  constexpr int kSegments = 16;
  ePoint3 upper[kSegments + 1], lower[kSegments + 1];
  for (int i = 0; i <= kSegments; ++i) {
    const float a = 2.0f * ePI * static_cast<float>(i % kSegments) / kSegments;
    upper[i] = ePoint3(40.0f * std::cos(a), 40.0f * std::sin(a), 30.0f);
    lower[i] = ePoint3(20.0f * std::cos(a), 20.0f * std::sin(a), -2500.0f);
  }
  drawCap(lower, kSegments, false);
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 2 * (kSegments + 1));
  for (int i = 0; i <= kSegments; ++i) vertex(lower[i]), vertex(upper[i]);
  drawCap(upper, kSegments, true);
}

// ---- eShadowVolume ----

eShadowVolume::eShadowVolume() { flags |= kDrawPass1; }

eShadowVolume::eShadowVolume(eTriMesh* mesh) : eShadowVolume() {
  sourceMesh = mesh;
  geoSet = mesh->getGeoSet();
  modifier = mesh->getModifier();
  volumeData = buildVolumeData(geoSet, modifier, *mesh->getName());
  checkSize(geoSet->computeNumTris(), geoSet->getNumVerts());
}

eShadowVolume::eShadowVolume(eModelCache* cache) : eShadowVolume() { modelCache = cache; }

eShadowVolume::~eShadowVolume() {
  if (!modelCache) delete[] volumeData;
}

void eShadowVolume::checkSize(int tris, int verts) {
  const int qwc = tris + 2 * verts + 2;
  if (qwc > kMaxQwc) errorf("qwc = %i (max %i), reduce shadow complexity.", qwc, kMaxQwc);
}

void eShadowVolume::preDrawShadowVolume(eDrawContext* dc) {
  if (modelCache) {
    modelCache->rebuildUsingTopAndSRP(dc);
    eSkinModelMod_ActiveModelCache = modelCache;
    eModel* model = modelCache->model;
    geoSet = nullptr, modifier = nullptr, volumeData = nullptr;
    transform = eMatrix4(eCtorIDENTITY);
    if (model && model->shadowMesh >= 0 && model->shadowMesh < model->meshes.length()) {
      const eModelMesh& m = model->meshes[model->shadowMesh];
      geoSet = m.geoSet;
      modifier = m.skinMod.get();
      if (auto* data = static_cast<eModelVolumeData*>(model->shadowVolumeData.get())) volumeData = data->tris;
      // The cache's matrices hold the view already. Skinning leaves the
      // vertices in the model root's space, a rigid mesh is in its transform's.
      const int xform = modifier ? 0 : m.xform;
      if (xform < static_cast<int>(modelCache->matrices.size())) transform = modelCache->matrices[xform];
    }
  } else if (sourceMesh) {
    eTransform* parent = sourceMesh->getParentTransform();
    const eMatrix4 world = parent ? parent->getWorldSRP().toMatrix4() : eMatrix4(eCtorIDENTITY);
    transform = dc->matrixStack.getView() * world;
  }
  if (modifier && geoSet) modifier->evalState(geoSet);
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
}

void eShadowVolume::postDrawShadowVolume(eDrawContext* dc) {
  if (modifier && geoSet) modifier->postDraw(geoSet);
  dc->dirtyTransform();
}

bool eShadowVolume::clipEdge(ePoint3& nearP, ePoint3& farP, const ePoint3& p, const ePoint3& light) const {
  const ePoint3 d = p - light;
  nearP = p;
  farP = p + d * 4.0f;
  float tmin = 0.0f, tmax = 3.37e38f;
  for (int i = 0; i < 6; ++i) {
    const float s = planes[i].n % p + planes[i].d, v = planes[i].n % d;
    if (s < 0.0f) {
      if (v <= 0.0f) return false;
      const float t = -s / v;
      if (t > tmin) {
        tmin = t;
        nearP = p + d * t;
        if (t >= tmax) return false;
      }
    } else if (v < 0.0f) {
      const float t = -s / v;
      if (t < tmax) {
        tmax = t;
        farP = p + d * t;
        if (tmin >= t) return false;
      }
    }
  }
  return true;
}

void eShadowVolume::extrudeEdge(const ePoint3& p1, const ePoint3& p2, const ePoint3& p3, const ePoint3& p4,
                                int neighbour, int self, bool lit) {
  const bool open = neighbour == self;
  const bool emit = (open && lit) || (neighbour < self && volumeData[neighbour].r == (lit ? 1u : 0u)) ||
                    (views & kAllEdges);
  if (!emit || (views & kNoSides)) return;
  if (views & kSideLines) {
    whiteLine(p2, p4);
    return;
  }
  ++numSideQuads;
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
  vertex(p1), vertex(p2), vertex(p3), vertex(p4);
}

void eShadowVolume::drawTri(int t, const ePoint3 (&v)[3], const ePoint3& light, bool allEdges) {
  const ePoint3 n = (v[1] - v[0]) ^ (v[2] - v[0]);
  const ePoint3 m = (v[0] + v[1] + v[2]) * (1.0f / 3.0f);
  const bool lit = (light - m) % n > 0.0f;
  if (!allEdges) volumeData[t].r = lit ? 0 : 1;
  ePoint3 nearP[3], farP[3];
  for (int k = 0; k < 3; ++k)
    if (!clipEdge(nearP[k], farP[k], v[k], light)) return;
  if (lit && !(views & kNoNearCaps)) drawStrip3(nearP[2], nearP[1], nearP[0]);
  for (int k = 0; k < 3; ++k) {
    const int q = (k + 1) % 3;
    const int neighbour = allEdges ? t : volumeData[t].na[k];
    if (lit)
      extrudeEdge(farP[k], nearP[k], farP[q], nearP[q], neighbour, t, true);
    else
      extrudeEdge(farP[q], nearP[q], farP[k], nearP[k], neighbour, t, false);
  }
  if (lit && !(views & kNoFarCaps)) drawStrip3(farP[0], farP[1], farP[2]);
}

void eShadowVolume::process(eGeoSet*, const ePoint3& a, const ePoint3& b, const ePoint3& c) {
  const ePoint3 v[3] = {transform.xform43(a), transform.xform43(b), transform.xform43(c)};
  drawTri(0, v, theViewLightPos, true);
}

void eShadowVolume::drawShadowVolume(eDrawContext* dc) {
  if (!geoSet || !volumeData || !dc->observer) return;  // a registry-made volume has no mesh
  const e3fXArray* points = geoSet->getPointArray();
  if (!points) return;
  planes = dc->observer->clipPlanes;
  views = developerViews();
  numSideQuads = 0;
  const int n = geoSet->computeNumTris();
  if (views & kOpenEdges) {
    for (int t = 0; t < n; ++t)
      for (int k = 0; k < 3; ++k)
        if (volumeData[t].na[k] == t)
          whiteLine(transform.xform43(points->data[volumeData[t].ia[k]]),
                    transform.xform43(points->data[volumeData[t].ia[(k + 1) % 3]]));
    return;
  }
  if (views & kAllEdges) {
    geoSet->processTriAction(this);
    return;
  }
  for (int t = 0; t < n; ++t) {
    const eBVTri& r = volumeData[t];
    const ePoint3 v[3] = {transform.xform43(points->data[r.ia[0]]), transform.xform43(points->data[r.ia[1]]),
                          transform.xform43(points->data[r.ia[2]])};
    drawTri(t, v, theViewLightPos, false);
  }
}
