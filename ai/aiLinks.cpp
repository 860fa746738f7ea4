// The AI's links into the game: the parent link's navigation points, the
// enemies' assigned heroes, the group manager's balancing.
#include "ai/aiLinks.h"

#include "ai/aiRegistration.h"
#include "ai/enemies/eGroupCtrl.h"
#include "ai/physics/eSphereBasedPhysics.h"
#include "engine/scene/eTraverseAction.h"
#include "game/collision/eHShape.h"
#include "game/combat/eZubKiller.h"
#include "game/eGameApplication.h"
#include "game/hero/eParentLink.h"
#include "game/multiplayer/ePowerUpManagerMP.h"

namespace {

// The first navigation point in the parent's subtree (the parent itself included).
bool findNaviPoint(eNode* parent, ePoint3& out) {
  struct Find : eTraverseAction {
    eNaviPoint* found = nullptr;
    int action(eNode* n) override {
      if (!n->instanceOf(&eNaviPoint::_TypeInfo)) return kContinue;
      found = static_cast<eNaviPoint*>(n);
      return kStop;
    }
  } find;
  if (!parent) return false;
  parent->traverse(find);
  if (!find.found) return false;
  out = find.found->getWorldSRP().position;
  return true;
}

}  // namespace

void installAiLinks() {
  setParentNaviLink({.findNaviPoint = findNaviPoint});
  // Enemy combat reads the hero its group controller assigned.
  setZubKillerGroupLink({.assignedHero = [](Gadget* groupCtrl) {
    return groupCtrl->instanceOf(&eGroupCtrl::_TypeInfo) ? static_cast<eGroupCtrl*>(groupCtrl)->hero : -1;
  }});
  // The game application balances the enemies before each update substep.
  setGameAppLink({.groupManagerPreUpdate = aiPreUpdate});
  // A multiplayer power-up manager's coins bounce with the sphere-based physics.
  setPowerUpManagerMPLink({.sphereBodyType = &eSphereBasedPhysics::_TypeInfo});
}
