// The clean-up passes run over every freshly loaded tree, in this order: the
// mesh splitter, clearing vertex alpha, sorting IK chains, stripifying, and
// the skin-vertex reorder.
#pragma once
#include "engine/scene/eTraverseAction.h"

class eGroup;

void postLoadActions(eNode* root);

// Meshes without node flag 0x100000 lose the alpha of their vertex colours
// (it becomes 255); their geo set and colours must not be shared. Always
// answers 0.
class eClearVertexAlpha : public eTraverseAction {
 public:
  int action(eNode* node) override;
};

// Makes strips of every mesh under g.
void stripify(eGroup* g);
