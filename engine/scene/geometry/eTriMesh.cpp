#include "engine/scene/geometry/eTriMesh.h"

#include <cmath>
#include <ostream>

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/ngl.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eTransform.h"
#include "foundation/eArchive.h"
#include "foundation/unitByte.h"
#include "sdk/gx/gx.h"

E_REGISTER(eTriMesh, eGeometry, 0x3005);

int eTriMesh::_InstanceCount = 0;

eTriMesh::eTriMesh() {
  ++_InstanceCount;
  setNoCollisionFlags(0);
}

eTriMesh::eTriMesh(const eString& name, eGroup* parent, eMaterial* material, eBox3 box)
    : eGeometry(name, parent, material) {
  ++_InstanceCount;
  new eALBox(this, box);  // becomes the node's box and joins the current scene's broadphase
  setNoCollisionFlags(0);
}

eTriMesh::eTriMesh(eTriMesh& source, eCloner& cloner)
    : eGeometry(source, cloner), modifier(cloner.clone(source.modifier)) {
  ++_InstanceCount;
  if (modifier && !modifier->canReuseGeoSet()) {
    source.geoSet->addFlags(eGeoSet::kOwnVertices);
    geoSet = cloner.clone(source.geoSet);
  } else {
    geoSet = source.geoSet;
  }
}

eTriMesh::~eTriMesh() {
  --_InstanceCount;
  deleteDList();
}

void eTriMesh::serialize(eArchive& ar) {
  eGeometry::serialize(ar);
  u32 one = 1;
  ar << one << geoSet;
  if (!ar.isLoading()) return;
  if (material && material->getNumMaps() > 0 && material->getMapName(0).findSubString("invisible") >= 0) {
    setCollisionOnly(true);
    setFlags(kVisible, false);
  }
  if (geoSet && geoSet->getModifierDpr()) {
    setModifier(geoSet->getModifierDpr());
    geoSet->setModifierDpr(nullptr);
  }
}

void eTriMesh::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "+ TriMesh" << toString();
  if (modifier) os << " mod: " << modifier->getType()->getName();
  os << '\n';
}

int eTriMesh::numPasses(const eMaterial* material, const eGeoSet* geoSet) {
  if (!material || !geoSet || geoSet->getNumTexCoordArrays() == 0) return 1;
  return material->getNumMaps();
}

void eTriMesh::recomputeSphBound() {
  const eBox3& b = cleanBoxBound();
  if (b.isEmpty()) {
    sphBound.radius = -1.0f;
    return;
  }
  sphBound.centre = (b.min + b.max) * 0.5f;
  sphBound.radius = (b.max - b.min).length() * 0.5f;
}

void eTriMesh::innerDraw(eDrawContext* dc) {
  if (dc->cullState == eDrawContext::kCullInside) {
    ++dc->numVisibleObjects;
    drawGeoSets(dc);
    return;
  }
  const u32 state = dc->vfBoxCull(cleanBoxBound());
  if (state == 0) return;
  const u32 saved = dc->cullState;
  dc->cullState = state;
  ++dc->numVisibleObjects;
  drawGeoSets(dc);
  dc->cullState = saved;
}

void eTriMesh::drawGeoSets(eDrawContext* dc) {
  if (hasFlags(kCollisionOnly) || !geoSet) return;
  dc->syncTransform();
  if (modifier) modifier->updateGeometry(geoSet, dc);
  for (int pass = 0, n = getNumPasses(); pass < n; ++pass) {
    dc->setMaterial(material, pass);
    if (material) {
      if (!geoSet->getColorArray() && !hasFlags(kNoMaterialColour)) {
        if (eMaterialState* s = material->getMaterialState())
          glColor3fv(&s->diffuse.x);
        else
          glColor3f(0, 0, 0);
      }
    } else {
      unsigned char c[3];
      getColorBytes(c);
      glColor3ubv(c);
    }
    if (geoSet->getNumVerts() != 0) {
      dc->syncTransform();
      drawGeoSet(dc, geoSet, pass);
    }
  }
}

void eTriMesh::resetXform() {
  eRef<eGeoSet> gs = geoSet;
  if (!gs) return;
  if (gs->getRefCount() > 2) {
    eCloner c;
    gs = c.clone(gs);
  }
  eTransform* t = getParentTransform();
  gs->resetXform(t ? t->getWorldSRP() : eSRP(eCtorIDENTITY));
  if (gs->getABArray()) gs->buildAB();
  geoSet = gs;
  dirtyBoxBound();
  setFlags(kMoved, true);
}

void eGeoSet::draw(eDrawContext* dc, int pass) {
  if (numVerts == 0) return;
  dc->syncTransform();
  drawGeoSet(dc, this, pass);
}

// ---- Hardware drawing ----

void setGeoSetArrays(eGeoSet* gs, int pass) {
  const GXAttrType type = gs->getNumVerts() > 255 ? GX_INDEX16 : GX_INDEX8;
  const bool clip = gs->getFlags() & eGeoSet::kColorClipFix;
  GXClearVtxDesc();
  const auto declare = [&](GXAttr attr, GXCompCnt cnt, GXCompType comp) {
    GXSetVtxAttrFmt(GX_VTXFMT0, attr, cnt, comp, 0);
    GXSetVtxDesc(attr, type);
  };
  declare(GX_VA_POS, GX_POS_XYZ, GX_F32);
  declare(GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8);
  if (clip) declare(GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8);
  declare(GX_VA_TEX0, GX_TEX_ST, GX_F32);
  declare(GX_VA_NRM, GX_NRM_XYZ, GX_F32);

  const void* points = gs->getPointArray()->data;
  const auto data = [](const auto* a) -> const void* { return a && a->count ? a->data : nullptr; };
  const void* colors = data(gs->getColorArray());
  const void* tex = pass < gs->getNumTexCoordArrays() ? data(gs->getTexCoordArray(pass)) : nullptr;
  const void* normals = data(gs->getNormalArray());
  GXSetArray(GX_VA_POS, points, 12);
  GXSetArray(GX_VA_CLR0, colors ? colors : points, 4);
  if (clip) GXSetArray(GX_VA_CLR1, colors ? static_cast<const u8*>(colors) + 2 : points, 4);
  GXSetArray(GX_VA_TEX0, tex ? tex : points, tex ? 8 : 16);
  GXSetArray(GX_VA_NRM, normals ? normals : points, 12);
}

namespace {

// The texture matrix last loaded for a texture transform, in the engine's layout.
eMatrix4 lastTexTransform() {
  eMatrix4 m(eCtorIDENTITY);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[c * 4 + r] = __LastTexTransform[r][c];
  return m;
}

}  // namespace

void gcn_enableScreenEnv(eDrawContext* dc) {
  const eMatrix4 m = dc->matrixStack.getTop();
  const float s = 0.49f / std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  eMatrix4 env;
  env.set(s * m[0], s * m[1], 0, 0, s * m[4], s * m[5], 0, 0, s * m[8], s * m[9], 0, 0, 0.5f, 0.5f, 1, 1);
  Mtx g;
  toGXMtx(dc->texTransform ? lastTexTransform() * env : env, g);
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
  GXLoadTexMtxImm(g, GX_TEXMTX0, GX_MTX3x4);
}

void drawGeoSet(eDrawContext* dc, eGeoSet* gs, int pass) {
  const bool env = pass < eGeoSet::kMaxTexSets && gs->getTexGenMode(pass) == 1;
  if (env) gcn_enableScreenEnv(dc);
  setGeoSetArrays(gs, pass);
  endc_drawTriSet(gs->getDList());
  if (!env) return;
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
  Mtx g;
  toGXMtx(dc->texTransform ? lastTexTransform() : eMatrix4(eCtorIDENTITY), g);
  GXLoadTexMtxImm(g, GX_TEXMTX0, GX_MTX2x4);
}

// ---- Procedural meshes ----

namespace egeo {

namespace {

const eBox3 kSmallBox{{0, 0, 0}, {0.1f, 0.1f, 0.1f}};

const ePoint3 kAxisNormal[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const int kPlaneTris[2][3] = {{0, 2, 3}, {3, 1, 0}};
const ePoint2 kPlaneTex[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
const float kPlaneColour[4][4] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
const int kBoxTris[12][3] = {{0, 2, 3}, {3, 1, 0}, {4, 5, 7}, {7, 6, 4}, {0, 1, 5}, {5, 4, 0},
                             {1, 3, 7}, {7, 5, 1}, {3, 2, 6}, {6, 7, 3}, {2, 0, 4}, {4, 6, 2}};
const ePoint2 kBoxTex[12] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0},
                             {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
const int kBoxTexIndex[36] = {9, 11, 10, 10, 8, 9, 8, 9, 11, 11, 10, 8, 4, 5, 7, 7, 6, 4,
                              0, 1, 3, 3, 2, 0, 4, 5, 7, 7, 6, 4, 0, 1, 3, 3, 2, 0};

ePoint3 planeCorner(int axis, int k, float a, float b) {
  const float u = k & 1 ? a : -a, v = k & 2 ? -b : b;
  switch (axis) {
    case X_AXIS: return {0, u, v};
    case Y_AXIS: return {u, 0, v};
    default: return {u, v, 0};
  }
}

// Indices 0 .. n - 1: every vertex its own.
void identityIndices(eGeoSet* gs) {
  eGeoArray<u16>& idx = *gs->getIndexArray();
  for (int i = 0; i < idx.count; ++i) idx[i] = static_cast<u16>(i);
}

}  // namespace

Plane::Plane(eString name, eGroup* parent, eMaterial* material, float a, float b, bool colours, int texSets,
             eAxisType axis)
    : eTriMesh(name, parent, material, kSmallBox) {
  eGeoSet* gs = new eGeoSet;
  geoSet = gs;
  gs->setNumTexCoordArrays(texSets);
  gs->beginEdit(0x17u | (colours ? u32(eGeoSet::kColors) : 0u));
  gs->setVertexCount(6);
  gs->setTriangleCount(2);
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 3; ++k) {
      const int v = 3 * f + k, c = kPlaneTris[f][k];
      gs->getPointArray()->data[v] = planeCorner(axis, c, a, b);
      gs->getNormalArray()->data[v] = kAxisNormal[axis];
      for (int t = 0; t < texSets; ++t) gs->getTexCoordArray(t)->data[v] = kPlaneTex[c];
      if (colours) {
        const float* rgba = kPlaneColour[c];
        gs->getColorArray()->data[v] = {byteWrapped(rgba[0]), byteWrapped(rgba[1]), byteWrapped(rgba[2]), byteWrapped(rgba[3])};
      }
    }
  identityIndices(gs);
  gs->endEdit();
}

Box::Box(eString name, eGroup* parent, eMaterial* material, eBox3 b) : eTriMesh(name, parent, material, kSmallBox) {
  eGeoSet* gs = new eGeoSet;
  geoSet = gs;
  gs->beginEdit(0x15);
  gs->setVertexCount(36);
  gs->setTriangleCount(12);
  const ePoint3 corner[8] = {{b.min.x, b.max.y, b.min.z}, {b.max.x, b.max.y, b.min.z}, {b.min.x, b.max.y, b.max.z},
                             {b.max.x, b.max.y, b.max.z}, {b.min.x, b.min.y, b.min.z}, {b.max.x, b.min.y, b.min.z},
                             {b.min.x, b.min.y, b.max.z}, {b.max.x, b.min.y, b.max.z}};
  for (int v = 0; v < 36; ++v) {
    gs->getPointArray()->data[v] = corner[kBoxTris[v / 3][v % 3]];
    gs->getTexCoordArray(0)->data[v] = kBoxTex[kBoxTexIndex[v]];
  }
  identityIndices(gs);
  gs->endEdit();
}

}  // namespace egeo
