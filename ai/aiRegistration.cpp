#include "ai/aiRegistration.h"

#include <iostream>

#include "ai/effects/eTransformExplosion.h"
#include "ai/effects/eTrialEffectGadget.h"
#include "ai/effects/eWaterCircles.h"
#include "ai/enemies/eDirectionCtrl.h"
#include "ai/enemies/eGroupCtrl.h"
#include "ai/enemies/eGroupManager.h"
#include "ai/navigation/eNaviWorld.h"
#include "ai/physics/eThrowableObject.h"
#include "ai/presentation/eLevelChanger.h"
#include "ai/world/eALBoxEntryCreator.h"
#include "ai/world/eAnimNotyfier.h"
#include "ai/world/eBoids.h"
#include "ai/world/eFloatObject.h"
#include "ai/world/eGenericIsectAction.h"
#include "ai/world/eLinkToObject.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "game/combat/eZubKiller.h"
#include "game/collision/eHShape.h"
#include "game/hero/eParentLink.h"
#include "script/runtime/StaticPool.h"

int aiRegistration() {
  static bool once = true;
  if (!once) return 0;
  once = false;
  const int sum = static_cast<int>(eNaviWorld_ClassID + eNaviMesh_ClassID + eGroupManager_ClassID + eGroupCtrl_ClassID +
                                   eDirectionCtrl_ClassID + eGenericIsectAction_ClassID + eAnimNotyfier_ClassID +
                                   eLinkToObject_ClassID + eALBoxEntryCreator_ClassID + eFloatObject_ClassID +
                                   eBoids_ClassID + eThrowableObject_ClassID +
                                   eSphereBasedPhysics_ClassID + eLevelChanger_ClassID +
                                   eTransformExplosion_ClassID + eTrialEffectGadget_ClassID + eWaterCircles_ClassID);
  if (theStaticPool.findGadget(&theNaviWorld) < 0) theStaticPool.registerGadget(&theNaviWorld);
  if (theStaticPool.findGadget(&theGroupManager) < 0) theStaticPool.registerGadget(&theGroupManager);
  return sum;
}

void aiCompileLevel(const char* level, int levelNumber) {
  const eString name(level);
  bool useCache = levelNumber != eNaviWorld::kGeneratedLevel;
  if (useCache && !eFS::exists(*eNaviWorld::cachePath(name))) {
    std::cout << "theNaviWorld: no '" << *eNaviWorld::cachePath(name) << "': generated" << eendl;
    useCache = false;
  }
  // A level's world starts empty: the meshes of the level before went with its scene.
  theNaviWorld.freeMeshes();
  theNaviWorld_genData(useCache, name);
}

void aiPreUpdate() { theGroupManager.preUpdate(); }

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
  ParentLinkHooks hooks = parentLinkHooks();
  hooks.findNaviPoint = findNaviPoint;
  setParentLinkHooks(hooks);
  // Enemy combat reads the hero its group controller assigned.
  setZubKillerGroupLink({.assignedHero = [](Gadget* groupCtrl) {
    return groupCtrl->instanceOf(&eGroupCtrl::_TypeInfo) ? static_cast<eGroupCtrl*>(groupCtrl)->hero : -1;
  }});
}
