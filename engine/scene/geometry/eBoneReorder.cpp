#include "engine/scene/geometry/eBoneReorder.h"

#include <cstdlib>

#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/errors.h"

namespace {

const ePhyVertex* phyVert = nullptr;  // the records being sorted

// The array holding old element order[k] at k, or null for null.
template <class A>
A* permuted(const A* a, const int* order, int n) {
  if (!a) return nullptr;
  A* fresh = new A(n);
  for (int k = 0; k < n; ++k) fresh->data[k] = a->data[order[k]];
  return fresh;
}

}  // namespace

int boneCmp(const void* a, const void* b) {
  const ePhyVertex& ra = phyVert[*static_cast<const int*>(a)];
  const ePhyVertex& rb = phyVert[*static_cast<const int*>(b)];
  if (ra.influences != rb.influences) return ra.influences - rb.influences;
  for (int j = 2; j >= 0; --j)
    if (ra.bone[j] != rb.bone[j]) return ra.bone[j] - rb.bone[j];
  return 0;
}

void reorderBones(eGeoSet* gs) {
  eGeoArray<ePhyVertex>* skin = gs->getPhyVertexArray();
  eGeoArray<u16>* indices = gs->getIndexArray();
  if (!skin || skin->count == 0) return;
  if (!indices) {
    warningf("reorderBones: geo set without indices left unsorted.\n");
    return;
  }
  const int n = skin->count;
  // Every per-vertex array must hold the skin vertices' count.
  const auto shortOf = [n](const auto* a) { return a && a->count < n; };
  bool tooShort = shortOf(gs->getPointArray()) || shortOf(gs->getNormalArray()) || shortOf(gs->getColorArray()) ||
                  shortOf(gs->getSkinSrcPointArray()) || shortOf(gs->getSkinSrcNormalArray());
  for (int t = 0; t < gs->getNumTexCoordArrays(); ++t) tooShort |= shortOf(gs->getTexCoordArray(t));
  for (int i = 0; i < indices->count; ++i) tooShort |= indices->data[i] >= n;
  if (tooShort) {
    warningf("reorderBones: geo set arrays shorter than its %d skin vertices left unsorted.\n", n);
    return;
  }

  eArray<int> order(n), inverse(n);
  for (int k = 0; k < n; ++k) order.add(k);
  phyVert = skin->data;
  std::qsort(order.table(), static_cast<size_t>(n), sizeof(int), boneCmp);
  phyVert = nullptr;
  const int* o = order.table();

  gs->setPhyVertexArray(permuted(skin, o, n));
  gs->updateBonesCount();
  gs->setPointArray(permuted(gs->getPointArray(), o, n));
  gs->setNormalArray(permuted(gs->getNormalArray(), o, n));
  if (gs->getSkinSrcPointArray()) gs->setSkinSrcPointArray(permuted(gs->getSkinSrcPointArray(), o, n));
  if (gs->getSkinSrcNormalArray()) gs->setSkinSrcNormalArray(permuted(gs->getSkinSrcNormalArray(), o, n));
  for (int t = 0; t < gs->getNumTexCoordArrays(); ++t)
    if (gs->getTexCoordArray(t)) gs->setTexCoordArray(t, permuted(gs->getTexCoordArray(t), o, n));
  if (gs->getColorArray()) gs->setColorArray(permuted(gs->getColorArray(), o, n));

  for (int k = 0; k < n; ++k) inverse.add(0);
  for (int k = 0; k < n; ++k) inverse[o[k]] = k;
  eGeoArray<u16>* remapped = new eGeoArray<u16>(indices->count);
  for (int i = 0; i < indices->count; ++i) remapped->data[i] = static_cast<u16>(inverse[indices->data[i]]);
  gs->setIndexArray(remapped);
}

int eBoneReorder::action(eNode* node) {
  if (auto* mesh = dynamic_cast<eTriMesh*>(node))
    if (mesh->getGeoSet() && dynamic_cast<ePhyTriMesh*>(mesh->getModifier())) reorderBones(mesh->getGeoSet());
  return kContinue;
}

void runBoneReorder(eNode* root) {
  eBoneReorder a;
  root->traverse(a);
}
