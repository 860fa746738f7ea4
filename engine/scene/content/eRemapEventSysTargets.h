// eRemapEventSysTargets: a traversal that collects the action tables of the
// trigger nodes it meets (a zone's enter and leave tables, a touch sensor's
// four event tables), so that a pass which replaces nodes can aim their
// actions at the replacements afterwards. It always continues.
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "foundation/eAction.h"

class eRemapEventSysTargets : public eTraverseAction {
 public:
  int action(eNode* node) override;

  eArray<eActionTable*> tables;  // in the order met; owned by their nodes
};
