// The mesh splitter of the post-load actions: an indexed strip mesh of more
// than 1024 strips becomes ceil(n / 1024) meshes of consecutive strips,
// named "<name>/0", "<name>/1" ..., which share the source's vertex arrays
// and take its place among its parent's children.
#pragma once
#include "engine/scene/eTraverseAction.h"

class eRandomMeshSplitter : public eTraverseAction {
 public:
  static constexpr int kMaxStrips = 1024;
  // 3 for a mesh it split (its parent then detaches it), else 0.
  int action(eNode* node) override;
};

// Runs eRandomMeshSplitter over root.
void runRandomMeshSplitter(eNode* root);
