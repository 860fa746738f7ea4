#include "fx/effects/eWaterTexGen.h"

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/unitByte.h"
#include "foundation/perlin.h"

E_REGISTER(eWaterTexGen, eModifier, 0x3010);

namespace {

// A copy of the array in a fresh pass (null for null).
template <class A>
A* copyOf(A* array) {
  eCloner cloner;
  return cloner.clone(array);
}

}  // namespace

eWaterTexGen::eWaterTexGen(eTriMesh* mesh, eGeoSet* geoSet, int texIndex)
    : mesh(mesh), geoSet(geoSet), texIndex(texIndex) {
  texCoords = copyOf(geoSet->getTexCoordArray(texIndex));
  baseNormals = copyOf(geoSet->getNormalArray());
  basePositions = copyOf(geoSet->getPointArray());
  geoSet->addFlags(eGeoSet::kOwnVertices);
  const int n = geoSet->getNumVerts();
  if (!geoSet->getNormalArray()) {
    e3fXArray* flat = new e3fXArray;
    flat->addFill(n, ePoint3(0, 0, 1));
    geoSet->setNormalArray(flat);
    // The displacement follows the flat normals too.
    baseNormals = copyOf(flat);
  }
  baseColours = geoSet->getColorArray();
  eGeoArray<eRGBAColor>* white = new eGeoArray<eRGBAColor>;
  white->addFill(n, eRGBAColor{255, 255, 255, 255});
  geoSet->setColorArray(white);
  prepareFrames();
}

void eWaterTexGen::prepareFrames() {
  perlin::initNoise();
  eMatrix4 m = eSRP(eCtorIDENTITY).toMatrix4();
  if (eTransform* parent = mesh ? mesh->getParentTransform() : nullptr) m = parent->getWorldSRP().toMatrix4();
  const e3fXArray* positions = geoSet ? geoSet->getPointArray() : nullptr;
  const int n = positions ? positions->count : 0;
  for (int f = 0; f < kFrames; ++f) {
    const float tau = static_cast<float>(f) / 4.0f;
    eGeoArray<ePoint4>* frame = new eGeoArray<ePoint4>(n);
    for (int k = 0; k < n; ++k) {
      const ePoint3 q = m.xform43(positions->data[k]);
      const float sx = q.x / 1024.0f, sy = q.y / 1024.0f;
      float pa[3] = {sx, sy, tau}, pb[3] = {sx + 1.0f, sy, tau}, pc[3] = {sx, sy + 1.0f, tau};
      const float nA = perlin::noise3(pa), nB = perlin::noise3(pb), nC = perlin::noise3(pc);
      const ePoint3 a(q.x, q.y, 512.0f * nA);
      const ePoint3 b((sx + 1.0f) * 1024.0f, sy * 1024.0f, 512.0f * nB);
      const ePoint3 c(sx * 1024.0f, (sy + 1.0f) * 1024.0f, 512.0f * nC);
      const ePoint3 normal = ((b - a) ^ (c - a)).normalize();
      frame->data[k] = ePoint4(normal.x, normal.y, normal.z, 512.0f * nA / 6.0f);
    }
    frames[f] = frame;
  }
}

void eWaterTexGen::evalState(eGeoSet* gs) {
  evalAt(gs, eDrawContext::_Current ? eDrawContext::_Current->time : 0.0f);
}

void eWaterTexGen::evalAt(eGeoSet* gs, float t) {
  e3fXArray* normals = gs->getNormalArray();
  e3fXArray* positions = gs->getPointArray();
  eGeoArray<eRGBAColor>* colours = gs->getColorArray();
  if (!normals || !positions || !colours || !frames[0] || !basePositions || !baseNormals) return;
  const float F = (t * 0.5f) * 0.25f;
  const int i = static_cast<int>(F);
  const float u = F - static_cast<float>(i);
  // A negative time (never drawn so) still picks frames inside the table.
  const int ia = ((i % kFrames) + kFrames) % kFrames, ib = (ia + 1) % kFrames;
  const eGeoArray<ePoint4>& a = *frames[ia];
  const eGeoArray<ePoint4>& b = *frames[ib];
  int n = gs->getNumVerts();
  for (const int count : {a.count, b.count, normals->count, positions->count, colours->count, basePositions->count,
                          baseNormals->count})
    n = count < n ? count : n;
  const eGeoArray<eRGBAColor>* base = baseColours && baseColours->count >= n ? baseColours.get() : nullptr;
  for (int k = 0; k < n; ++k) {
    const float v = 1.0f - u;
    const ePoint3 N(a[k].x * v + b[k].x * u, a[k].y * v + b[k].y * u, a[k].z * v + b[k].z * u);
    const float h = a[k].w * v + b[k].w * u;
    const ePoint3 normal(0.6f * N.x + 0.4f * N.z, N.y, 0.6f * N.z + 0.4f * N.x);
    normals->data[k] = normal;
    positions->data[k] = basePositions->data[k] + baseNormals->data[k] * h;
    const float s = 0.4f + normal.x;
    eRGBAColor& c = colours->data[k];
    if (!base) {
      const u8 grey = byteWrapped(s);
      c = {grey, grey, grey, 255};
    } else {
      const eRGBAColor& o = base->data[k];
      const auto shade = [s](u8 channel) {
        return static_cast<u8>(static_cast<int>(255.0f * s * static_cast<float>(channel) / 255.0f));
      };
      c = {shade(o.r), shade(o.g), shade(o.b), o.a};
    }
  }
}

int AttachWaterModifiers::action(eNode* node) {
  if (!node->instanceOf(&eTriMesh::_TypeInfo)) return kContinue;
  eTriMesh* mesh = static_cast<eTriMesh*>(node);
  const eMaterial* material = mesh->getMaterial();
  if (!material || !(material->physicProp().surfaceType & ePhysicProp::kWater) || mesh->getModifier() ||
      !mesh->getGeoSet())
    return kContinue;
  mesh->setModifier(new eWaterTexGen(mesh, mesh->getGeoSet(), 0));
  ++attached;
  return kContinue;
}

int attachWaterModifiers(eNode* root) {
  AttachWaterModifiers action;
  if (root) root->traverse(action);
  return action.attached;
}
