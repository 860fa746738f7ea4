// The post-load sort of skinned geo sets: vertices ordered by influence count
// (then by bone numbers), every per-vertex array permuted alike, the indices
// remapped so that every triangle keeps its corners and winding, and the
// influence counters recounted. The skinning relies on that order.
#pragma once
#include "engine/scene/eTraverseAction.h"

class eGeoSet;

class eBoneReorder : public eTraverseAction {
 public:
  // A skinned mesh's geo set is reordered; every node answers 0.
  int action(eNode* node) override;
};

// Runs eBoneReorder over root.
void runBoneReorder(eNode* root);
// Sorts gs's vertices. A geo set without an index array is left as it is
// (permuting it would change its triangles), as is one without skin vertices.
void reorderBones(eGeoSet* gs);
// qsort comparator over vertex numbers: influences, bone 2, bone 1, bone 0
// of the records at phyVert, ascending.
int boneCmp(const void* a, const void* b);
