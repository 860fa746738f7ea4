#include "game/world/eRecomputeVisMask.h"

#include "engine/scene/eScene.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eRecomputeVisMask, Gadget, 0x07081711);

int eRecomputeVisMask::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare({}, self, eObject::handler);  // no features
  return eObject::handler(self, msg);
}

u32 eRecomputeVisMask::maskOf(int index) {
  if (index < 0) return 0xFFFFFFFFu;
  return index < 32 ? 1u << index : 0u;
}

void eRecomputeVisMask::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  currentSet = -1;
  progressiveUpdate();
}

void eRecomputeVisMask::progressiveUpdate() {
  eScene* scene = eScene::current();
  if (!scene || !actor) return;
  const ePoint3 p = actor->getLocalSRP().position;
  const eArray<eVisSet>& sets = scene->visSets;
  if (currentSet >= 0 && currentSet < sets.length() && sets[currentSet].localizer.isPtInside(p)) return;
  currentSet = -1;
  for (int i = 0; i < sets.length() && currentSet < 0; ++i)
    if (sets[i].localizer.isPtInside(p)) currentSet = i;
  const u32 mask = maskOf(currentSet);
  for (int i = 0; i < actor->numChildren(); ++i) actor->getIthChild(i)->setVisMask(mask);
}
