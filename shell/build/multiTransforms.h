// Merging of the multi-transforms the proxy converters made: those of one
// object that ended up side by side in one group become one, and those under
// plain, unanimated transforms and groups move up so that more can merge.
#pragma once
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"
#include "foundation/eRefCounter.h"

class CombineMultiTransforms : public eTraverseAction {
 public:
  int action(eNode* node) override;
  int collapsed = 0;
};

// Moves the multi-transforms of plain, unanimated transforms and groups up to
// the node's parent during the walk itself, at the node's place; a node left
// empty is detached. The walk goes on over the moved nodes where they now
// stand, so a node can be visited again.
class MoveMultiTransformsUp : public eTraverseAction {
 public:
  int action(eNode* node) override;
  int movedUp = 0;
};

void combineMultiTransforms(eNode* root);
void moveMultiTransformsUp(eNode* root);
