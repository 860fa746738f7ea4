// Builders of drawable level geometry for the renderer's picture test and the
// scene-drawing benchmark: meshes made of quads in world space with one vertex
// colour, boxes, and materials lit by the scene's lights or by their vertex
// colours only.
#pragma once
#include <vector>

#include "engine/render/eMaterial.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"

namespace roomKit {

// A parallelogram: corner, corner + u, corner + u + v, corner + v. Its normal
// is u × v.
struct Quad {
  ePoint3 corner, u, v;
};

inline ePoint3 cross(const ePoint3& a, const ePoint3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A mesh of the quads, two triangles each, one colour, texture coordinates
// 0 … 1 across each quad when the material has a map; no broadphase box. Its
// display list waits for compileMeshes (batching changes the vertex layout
// first).
inline eTriMesh* mesh(const char* name, eGroup* parent, eMaterial* m, const std::vector<Quad>& quads,
                      eRGBAColor colour) {
  const bool mapped = m && m->getNumMaps() > 0;
  eGeoSet* gs = new eGeoSet;
  gs->setNumTexCoordArrays(mapped ? 1 : 0);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals | (mapped ? eGeoSet::kTexCoords : 0) | eGeoSet::kColors |
                eGeoSet::kABTree);
  const int n = static_cast<int>(quads.size());
  gs->setVertexCount(4 * n);
  gs->setTriangleCount(2 * n);
  static const ePoint2 kTex[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
  for (int q = 0; q < n; ++q) {
    const Quad& s = quads[q];
    const ePoint3 at[4] = {s.corner, s.corner + s.u, s.corner + s.u + s.v, s.corner + s.v};
    ePoint3 normal = cross(s.u, s.v);
    normal = normal * (1.0f / normal.length());
    for (int k = 0; k < 4; ++k) {
      gs->getPointArray()->data[4 * q + k] = at[k];
      gs->getNormalArray()->data[4 * q + k] = normal;
      if (mapped) gs->getTexCoordArray(0)->data[4 * q + k] = kTex[k];
      gs->getColorArray()->data[4 * q + k] = colour;
    }
    for (int k = 0; k < 6; ++k) gs->getIndexArray()->data[6 * q + k] = static_cast<u16>(4 * q + kCorners[k]);
  }
  gs->endEdit();
  eTriMesh* mesh = new eTriMesh;
  mesh->setName(name);
  parent->attachChild(mesh, -1);
  mesh->setMaterial(m);
  mesh->setGeoSet(gs);
  mesh->dirtyBoxBound();
  return mesh;
}

// Compiles the display list of every mesh of the tree.
inline void compileMeshes(eNode* root) {
  struct Compile : eTraverseAction {
    int action(eNode* n) override {
      if (n->instanceOf(&eTriMesh::_TypeInfo)) static_cast<eTriMesh*>(n)->compileDList();
      return kContinue;
    }
  } compile;
  root->traverse(compile);
}

// The quad cut into n x n quads (vertex lighting needs vertices where the light changes).
inline std::vector<Quad> grid(const Quad& q, int n) {
  std::vector<Quad> out;
  const ePoint3 u = q.u * (1.0f / float(n)), v = q.v * (1.0f / float(n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) out.push_back({q.corner + u * float(i) + v * float(j), u, v});
  return out;
}

// The six faces of the box, facing out.
inline std::vector<Quad> boxFaces(const eBox3& b) {
  const ePoint3 d = b.max - b.min;
  const ePoint3 x{d.x, 0, 0}, y{0, d.y, 0}, z{0, 0, d.z};
  return {{b.min, y, x},       {b.min + z, x, y},   {b.min, x, z},
          {b.min + y, z, x},   {b.min, z, y},       {b.min + x, y, z}};
}

// Two-sided. Lit: the scene's lights reach it (an A3D material state);
// otherwise only its vertex colours light it. A map when given.
inline eRef<eMaterial> material(bool lit, eMaterial::TranspMode mode = eMaterial::TM_OPAQUE,
                                eTexture* map = nullptr) {
  eRef<eMaterial> m = new eMaterial(map);
  m->setMaterialState(new eMaterialState);
  m->getMaterialState()->setA3DEnabled(lit);
  m->setTranspMode(mode);
  m->setTwoSided(true);
  return m;
}

}  // namespace roomKit
