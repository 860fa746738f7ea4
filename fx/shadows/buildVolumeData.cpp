#include "fx/shadows/buildVolumeData.h"

#include <cmath>

#include "engine/scene/geometry/ePhyTriMesh.h"
#include "foundation/errors.h"

namespace {

bool within(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

bool within(const ePoint3& a, const ePoint3& b, float tolerance) {
  return within(a.x, b.x, tolerance) && within(a.y, b.y, tolerance) && within(a.z, b.z, tolerance);
}

// The skinning modifier of a skinned mesh, else null.
ePhyTriMesh* skinningOf(eModifier* modifier) {
  return modifier && modifier->instanceOf(&ePhyTriMesh::_TypeInfo) ? static_cast<ePhyTriMesh*>(modifier) : nullptr;
}

[[noreturn]] void tooManyFaces(eGeoSet* gs, const char* name, int v1, int v2) {
  const e3fXArray* p = gs->getPointArray();
  const ePoint3 a = p ? p->data[v1] : ePoint3(0, 0, 0), b = p ? p->data[v2] : ePoint3(0, 0, 0);
  errorf(
      "buildVolumeData: Too many faces connected to single edge. Please check the mesh with the mesh checking tool "
      "and export it again.\n"
      "mesh: '%s', ev1=%i, pt1=(%.1f,%.1f,%.1f), ev2=%i, pt2=(%.1f,%.1f,%.1f)\n"
      "At least three triangles meet at this edge. Usually a face is doubled, or a triangle grows out of an edge "
      "that already joins two others. The positions above may be in world or in local space. To cure it, fix the "
      "doubled faces, delete one of the three triangles, and weld all vertices.",
      name, v1, a.x, a.y, a.z, v2, b.x, b.y, b.z);
}

[[noreturn]] void tooLarge(const char* name, int tris, int verts) {
  errorf("buildVolumeData: mesh '%s' has %i triangles and %i vertices, more than 16-bit indices hold.", name, tris,
         verts);
}

}  // namespace

e3fXArray* remap3fXArray(const e3fXArray* source, eArray<int>& oldIndex, int n) {
  if (!source) return nullptr;
  auto* out = new e3fXArray(n);
  for (int k = 0; k < n; ++k) out->data[k] = source->data[oldIndex[k]];
  return out;
}

bool canWeldVerts(const e3fXArray* points, eGeoSet* gs, int i, int j, float tolerance, bool matchAttributes) {
  if (!within(points->data[i], points->data[j], tolerance)) return false;
  if (const eGeoArray<ePhyVertex>* skin = gs->getPhyVertexArray()) {
    const ePhyVertex &a = skin->data[i], &b = skin->data[j];
    if (a.influences != b.influences) return false;
    for (int k = 0; k < 3; ++k)
      if (a.bone[k] != b.bone[k] || !within(a.weight[k], b.weight[k], 0.001f)) return false;
  }
  if (!matchAttributes) return true;
  if (const e3fXArray* n = gs->getNormalArray())
    if (!within(n->data[i], n->data[j], 0.001f)) return false;
  if (const eGeoArray<eRGBAColor>* c = gs->getColorArray()) {
    const eRGBAColor &a = c->data[i], &b = c->data[j];
    const u8 ca[4] = {a.r, a.g, a.b, a.a}, cb[4] = {b.r, b.g, b.b, b.a};
    for (int k = 0; k < 4; ++k)
      if (!within(ca[k] / 255.0f, cb[k] / 255.0f, 0.001f)) return false;
  }
  for (int s = 0; s < gs->getNumTexCoordArrays(); ++s)
    if (const eGeoArray<ePoint2>* t = gs->getTexCoordArray(s))
      if (!within(t->data[i].x, t->data[j].x, 0.0001f) || !within(t->data[i].y, t->data[j].y, 0.0001f))
        return false;
  return true;
}

void weldVertices(eGeoSet* gs, eModifier* modifier, float tolerance, bool matchAttributes) {
  if (!gs->getIndexArray()) return;
  {
    eCloner cloner;  // the geo sets that shared the old list keep it
    gs->setIndexArray(cloner.clone(gs->getIndexArray()));
  }
  ePhyTriMesh* skin = skinningOf(modifier);
  if (skin && skin->getNext()) return;  // a morph runs before the skinning: its vertices stay
  const e3fXArray* points = skin ? gs->getSkinSrcPointArray() : gs->getPointArray();
  if (!points) return;
  eGeoArray<u16>& idx = *gs->getIndexArray();
  const int numVerts = gs->getNumVerts();

  // Each entry against the unchanged data: the lowest matching vertex wins.
  for (int k = 0; k < idx.count; ++k) {
    const int v = idx.data[k];
    for (int c = 0; c < v; ++c)
      if (canWeldVerts(points, gs, c, v, tolerance, matchAttributes)) {
        idx.data[k] = static_cast<u16>(c);
        break;
      }
  }

  eArray<int> newIndex, oldIndex;
  for (int v = 0; v < numVerts; ++v) newIndex.add(-1);
  for (int k = 0; k < idx.count; ++k) newIndex[idx.data[k]] = 0;
  for (int v = 0; v < numVerts; ++v)
    if (newIndex[v] == 0) {
      newIndex[v] = oldIndex.length();
      oldIndex.add(v);
    }
  for (int k = 0; k < idx.count; ++k) idx.data[k] = static_cast<u16>(newIndex[idx.data[k]]);
  const int n = oldIndex.length();

  if (skin) {
    gs->setPhyVertexArray(remapArray(gs->getPhyVertexArray(), oldIndex, n));
    gs->updateBonesCount();
    gs->setSkinSrcPointArray(remap3fXArray(gs->getSkinSrcPointArray(), oldIndex, n));
    gs->setSkinSrcNormalArray(remap3fXArray(gs->getSkinSrcNormalArray(), oldIndex, n));
  } else {
    gs->setPointArray(remap3fXArray(gs->getPointArray(), oldIndex, n));
    gs->setNormalArray(remap3fXArray(gs->getNormalArray(), oldIndex, n));
  }
  gs->setColorArray(remapArray(gs->getColorArray(), oldIndex, n));
  for (int s = 0; s < gs->getNumTexCoordArrays(); ++s)
    gs->setTexCoordArray(s, remapArray(gs->getTexCoordArray(s), oldIndex, n));
  gs->setVertexCount(n);
}

eBVTri* buildVolumeData(eGeoSet* gs, eModifier* modifier, const char* meshName) {
  const int n = gs->computeNumTris();
  if (n > kMaxVolumeTris) tooLarge(meshName, n, gs->getNumVerts());
  gs->destripify();
  if (!gs->getIndexArray()) errorf("Only indexed meshes are supported.");
  weldVertices(gs, modifier, 1.0f, false);
  if (gs->getNumVerts() > kMaxVolumeTris + 1) tooLarge(meshName, n, gs->getNumVerts());

  eBVTri* tris = new eBVTri[n]();
  const u16* idx = gs->getIndexArray()->data;
  for (int t = 0; t < n; ++t)
    for (int k = 0; k < 3; ++k) {
      tris[t].ia[k] = static_cast<s16>(idx[3 * t + k]);
      tris[t].na[k] = static_cast<s16>(t);
    }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
          eBVTri &ti = tris[i], &tj = tris[j];
          if (ti.ia[a] != tj.ia[(b + 1) % 3] || tj.ia[b] != ti.ia[(a + 1) % 3]) continue;
          if (ti.na[a] != i || tj.na[b] != j) tooManyFaces(gs, meshName, ti.ia[a], tj.ia[b]);
          ti.na[a] = static_cast<s16>(j);
          tj.na[b] = static_cast<s16>(i);
        }
  return tris;
}
