// ePhyTriMesh: the modifier that skins a triangle mesh on the CPU. Every
// vertex is bound to one, two or three bones with weights; before each draw
// the bone matrices are computed into one table of 64 shared by all skinned
// meshes, and each vertex is recomputed from its rest pose:
//   position = sum of weight j x (matrix of bone j) . rest position
// (normals likewise without the translation, not renormalised).
//
// Loaded records hand their skin data (the skin vertices and the rest-pose
// positions and normals) to the geo set they are stored in; from then on the
// skinning reads it from the geo set, whose vertices the post-load bone
// reorder groups by influence count. A second modifier (a morph) may run
// first; the skinning then reads the positions and normals it wrote.
#pragma once
#include "engine/scene/geometry/eModifier.h"
#include "engine/scene/geometry/ePhyVertex.h"
#include "engine/scene/eTransform.h"
#include "foundation/eArray.h"
#include "foundation/eMatrix.h"

class eTriMesh;

struct ePhyBone {
  eRef<eTransform> node;  // its world SRP is the bone's pose
  eMatrix4 offset;        // applied first: the inverse bind pose in mesh space
};

class ePhyTriMesh : public eModifier {
 public:
  E_CLASS(ePhyTriMesh)

  static constexpr int kMaxBones = 64;
  // Rewritten by every evaluation.
  static eMatrix4 _BoneMatrices[kMaxBones];

  explicit ePhyTriMesh(eTriMesh* mesh = nullptr) : mesh(mesh) {}
  ePhyTriMesh(ePhyTriMesh& source, eCloner& cloner);

  eObject* clone(eCloner& cloner) override { return new ePhyTriMesh(*this, cloner); }
  // Skin vertices, bones, an unused reference, the mesh, the rest normals and
  // positions, and from version 123 on the next modifier. Loading refuses
  // more than 64 bones and skin records that name a bone beyond the table.
  void serialize(eArchive& ar) override;

  void evalState(eGeoSet* gs) override;
  void deindex(const eGeoArray<u16>* indices) override;
  bool canReuseGeoSet() override { return false; }
  virtual int computeSize() { return skinVertices ? skinVertices->count * 16 : 0; }
  // The vertex loop over gs's skin data with the given bone matrices.
  virtual void skinning(eGeoSet* gs, eMatrix4* matrices);

  // Gives the skin vertices and rest arrays to gs (which counts the
  // influences) and drops this modifier's references to them.
  void handSkinDataTo(eGeoSet* gs);
  // Releases every bone node of the skinned meshes under root and empties
  // their bone tables, breaking the cycle mesh -> bone -> tree -> mesh.
  static void unrefPhysiqueBones(eNode* root);

  eTriMesh* getMesh() const { return mesh; }
  void setMesh(eTriMesh* m) { mesh = m; }
  eArray<ePhyBone>& getBones() { return bones; }
  eModifier* getNext() const { return next; }
  void setNext(eModifier* m) { next = m; }
  eGeoArray<ePhyVertex>* getPhyVertexArray() const { return skinVertices; }
  void setSkinData(eGeoArray<ePhyVertex>* v, e3fXArray* points, e3fXArray* normals) {
    skinVertices = v;
    skinSrcPoints = points;
    skinSrcNormals = normals;
  }

  static constexpr int kVersionNextModifier = 123;

 private:
  eTriMesh* mesh;  // not counted
  eRef<eGeoArray<ePhyVertex>> skinVertices;
  eArray<ePhyBone> bones;
  eRef<e3fXArray> skinSrcPoints;
  eRef<e3fXArray> skinSrcNormals;
  eRef<eModifier> next;
};

extern u32 ePhyTriMesh_ClassID;

// De-indexing: r becomes the array holding old element idx[i] at i (nothing
// when r or idx is empty). An index beyond r takes element 0.
template <class A>
void deindexArray(eRef<A>& r, const eGeoArray<u16>& idx) {
  if (!r || r->count == 0 || idx.count == 0) return;
  A* fresh = new A(idx.count);
  for (int i = 0; i < idx.count; ++i) fresh->data[i] = r->data[idx.data[i] < r->count ? idx.data[i] : 0];
  r = fresh;
}

// The compact point-array form in both directions: loading as
// serialize3fXArray, saving tag, class uid, count and four floats a point.
void transfer3fXArray(eRef<e3fXArray>& ref, eArchive& ar);
