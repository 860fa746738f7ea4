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

// Finds the nodes whose multi-transforms move up; moveMultiTransformsUp moves
// them once the walk is over, so that no node the walk still visits leaves
// its group.
class MoveMultiTransformsUp : public eTraverseAction {
 public:
  int action(eNode* node) override;
  int movedUp = 0;
};

void combineMultiTransforms(eNode* root);
void moveMultiTransformsUp(eNode* root);
