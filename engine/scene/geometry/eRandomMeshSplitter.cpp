#include "engine/scene/geometry/eRandomMeshSplitter.h"

#include <iostream>

#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eCloner.h"
#include "foundation/errors.h"

namespace {

// The elements first .. first + n - 1 of a.
eGeoArray<u16>* slice(const eGeoArray<u16>& a, int first, int n) {
  eGeoArray<u16>* s = new eGeoArray<u16>(n);
  for (int i = 0; i < n; ++i) s->data[i] = a.data[first + i];
  return s;
}

}  // namespace

int eRandomMeshSplitter::action(eNode* node) {
  auto* mesh = dynamic_cast<eTriMesh*>(node);
  if (!mesh || mesh->getModifier() || !mesh->getParent()) return kContinue;
  eGeoSet* gs = mesh->getGeoSet();
  if (!gs || !gs->getIndexArray() || !gs->getStripArray()) return kContinue;
  if (mesh->getName() == "Object08 / obraz01") return kContinue;
  const eGeoArray<u16>& strips = *gs->getStripArray();
  const eGeoArray<u16>& indices = *gs->getIndexArray();
  const int n = strips.count;
  if (n <= kMaxStrips) return kContinue;
  if (gs->getDList()) errorf("eMeshSplitter: compiled.\n(mesh: %s.)", *mesh->getFullName());

  const int parts = (n + kMaxStrips - 1) / kMaxStrips, per = n / parts;
  std::cout << "eMeshSplitter: " << *mesh->getName().left(120) << ": " << parts << " sets" << std::endl;
  eGroup* parent = mesh->getParent();
  const int i0 = parent->indexOfChild(mesh);
  const u32 kept = eNode::kVisible | eNode::kEnabled | eNode::kUpdated;
  for (int k = 0, s0 = 0, first = 0; k < parts; ++k) {
    const int count = k < parts - 1 ? per : n - (parts - 1) * per;
    int numIndices = 0;
    for (int s = s0; s < s0 + count; ++s) numIndices += strips.data[s];
    if (first + numIndices > indices.count)
      errorf("eMeshSplitter: strips hold more indices than the mesh.\n(mesh: %s.)", *mesh->getFullName());

    eTriMesh* part = new eTriMesh;
    part->setName(eString::printf("%s/%i", *mesh->getName(), k));
    part->setAlpha(mesh->getAlpha());
    part->setVisCtrl(mesh->getVisCtrl());
    part->setFlags(kept, false);
    part->setFlags(mesh->getFlags() & kept, true);
    part->setNoCollisionFlags(mesh->getNoCollisionFlags());
    eCloner cloner;
    eGeoSet* copy = cloner.clone(gs);
    copy->setStripArray(slice(strips, s0, count));
    copy->setIndexArray(slice(indices, first, numIndices));
    copy->endEdit();
    part->setGeoSet(copy);
    part->setMaterial(mesh->getMaterial());
    if (mesh->getALBox()) {
      if (part->isBoxBoundDirty()) {
        part->recomputeBoxBound();
        part->setFlags(eNode::kBoxBoundDirty, false);
      }
      new eALBox(part, part->getBoxBound());  // becomes the part's box, in the current scene's broadphase
    }
    parent->attachChild(part, i0 + k);
    s0 += count;
    first += numIndices;
  }
  return kDetach;
}

void runRandomMeshSplitter(eNode* root) {
  eRandomMeshSplitter a;
  root->traverse(a);
}
