#include "ai/look/eInstallStaticSwitch2.h"

#include "ai/world/eNodeContainer.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eInstallStaticSwitch2, Gadget, 0xca3e7a48);

namespace {

void insertNodeAfter(eNode* after, eNode* n) {
  if (eGroup* parent = after->getParent()) parent->attachChild(n, parent->indexOfChild(after) + 1);
}

// Each node of the container into `to`, an empty group left in its place.
void moveNodes(eNodeContainer* from, eGroup* to) {
  for (int i = 0; i < from->length(); ++i) {
    eRef<eNode> n = from->at(i);
    insertNodeAfter(n, new eGroup);
    to->attachChild(n, -1);
  }
}

}  // namespace

E_FEATURES(kInstallStaticSwitch2Features)
  E_STACK_PROC("process", eInstallStaticSwitch2, processT, T_VOID, T_GADGET, T_GADGET),
E_FEATURES_END

int eInstallStaticSwitch2::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) e->declare(kInstallStaticSwitch2Features);
  return eObject::handler(self, msg);
}

eInstallStaticSwitch2::~eInstallStaticSwitch2() = default;

void eInstallStaticSwitch2::process(Gadget* first, Gadget* second) {
  auto* a = objectAs<eNodeContainer>(first);
  auto* b = objectAs<eNodeContainer>(second);
  if (!a || !b || a->length() < 1 || b->length() < 1) return;
  eRef<eStaticSwitch> sw = new eStaticSwitch;
  insertNodeAfter(a->at(0), sw);
  eRef<eGroup> group0 = new eGroup, group1 = new eGroup;
  sw->attachChild(group0, -1);
  sw->attachChild(group1, -1);
  moveNodes(a, group0);
  moveNodes(b, group1);
}

Cell* eInstallStaticSwitch2::processT(Cell* top) {
  process(objectAs<Gadget>(top[-2].o), objectAs<Gadget>(top[-1].o));
  return top - 2;
}
