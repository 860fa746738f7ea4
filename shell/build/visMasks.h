// Visibility-set masks of placed objects: each static proxy and static actor
// of the level gets the bits of the visibility sets its sphere touches, so
// that the scene's visibility test skips it when none of them is visible.
// Each set's triangle count becomes the sum of the triangles of the objects
// whose centre lies in it (the lowest such set when the sets overlap); an
// object whose centre lies in no set counts in set 0.
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"

// Collects the static proxies and actors (not those named "$hero..."); other
// transforms end the search below them.
class CollectProxiesFromGroups : public eTraverseAction {
 public:
  explicit CollectProxiesFromGroups(eArray<eNode*>* list) : list(list) {}
  int action(eNode* node) override;
  eArray<eNode*>* list;
};

void buildVis3_computeVisMasksForInstances();
