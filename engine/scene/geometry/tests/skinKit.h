// A small skinned rig for the skinning, morph and reorder tests: a transform
// holding a mesh and its bones, the mesh's geo set with skin records, and a
// skinning modifier over them.
#pragma once
#include <cmath>
#include <vector>

#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"

namespace skinKit {

inline ePhyVertex vtx(std::vector<int> bones, std::vector<float> weights) {
  ePhyVertex v{{0, 0, 0}, u8(bones.size()), {0, 0, 0}};
  for (size_t j = 0; j < bones.size(); ++j) {
    v.bone[j] = u8(bones[j]);
    v.weight[j] = weights[j];
  }
  return v;
}

inline eSRP move(float x, float y, float z) { return eSRP(eQuat(0, 0, 0, 1), ePoint3(x, y, z), 1); }
inline eSRP turnZ90(float x, float y, float z) {
  const float h = std::sqrt(0.5f);
  return eSRP(eQuat(0, 0, -h, h), ePoint3(x, y, z), 1);  // x onto y
}

struct Rig {
  eRef<eTransform> root = new eTransform("root", nullptr);
  std::vector<eTransform*> bones;
  eTriMesh* mesh = new eTriMesh;
  eRef<ePhyTriMesh> skin = new ePhyTriMesh(mesh);
  eRef<eGeoSet> gs;

  // Rest positions (normals all +x), their skin records and nBones bones at
  // identity with identity offsets; indices 0 .. n - 1 as one list.
  Rig(const std::vector<ePoint3>& rest, const std::vector<ePhyVertex>& records, int nBones, eSRP rootSRP = move(0, 0, 0)) {
    mesh->setName("skinned");
    root->attachChild1(mesh);
    std::vector<u16> idx;
    for (size_t i = 0; i < rest.size(); ++i) idx.push_back(u16(i));
    gs = geoKit::geoSet(rest, idx);
    for (size_t i = 0; i < rest.size(); ++i) gs->getNormalArray()->data[i] = ePoint3(1, 0, 0);
    gs->setSkinSrcPointArray(geoKit::array<e3fXArray>(rest));
    gs->setSkinSrcNormalArray(geoKit::array<e3fXArray>(std::vector<ePoint3>(rest.size(), ePoint3(1, 0, 0))));
    gs->setPhyVertexArray(geoKit::array<eGeoArray<ePhyVertex>>(records));
    gs->updateBonesCount();
    mesh->setGeoSet(gs);
    mesh->setModifier(skin);
    for (int b = 0; b < nBones; ++b) {
      bones.push_back(new eTransform(eString::printf("bone%d", b), root));
      skin->getBones().add({bones.back(), eMatrix4(eCtorIDENTITY)});
    }
    root->setLocalSRP(rootSRP);
    root->postLoadLocalSRP();
    pose({});
  }
  ~Rig() { ePhyTriMesh::unrefPhysiqueBones(root); }
  // Bone i's local SRP (under the root), world SRPs recomputed.
  void pose(std::vector<eSRP> local) {
    for (size_t i = 0; i < local.size(); ++i) bones[i]->setLocalSRP(local[i]);
    for (eTransform* b : bones) b->postLoadLocalSRP();
  }
  void eval() { skin->evalState(gs); }
  ePoint3 pos(int i) const { return gs->getPointArray()->data[i]; }
  ePoint3 nrm(int i) const { return gs->getNormalArray()->data[i]; }
};

}  // namespace skinKit
