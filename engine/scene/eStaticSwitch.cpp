#include "engine/scene/eStaticSwitch.h"

#include "engine/render/eDrawContext.h"

E_REGISTER(eStaticSwitch, eGroup, 0x88888888);

void eStaticSwitch::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  if (_childIndex < 0) return eGroup::update(anim, dt, time, parentSRP, parentMoved);
  eNode* child = getIthChild(_childIndex);
  if (!child || !child->hasFlags(kUpdated)) return;
  if (!child->hasFlags(kEnabled) && !eisKeyToggled('v')) return;
  eRef<eNode> hold(child);
  child->update(anim, dt, time, parentSRP, parentMoved);
}

void eStaticSwitch::innerDraw(eDrawContext* dc) {
  if (_childIndex < 0) return eGroup::innerDraw(dc);
  eNode* child = getIthChild(_childIndex);
  if (child && child->hasFlags(dc->passMask)) child->outerDraw(dc);
}
