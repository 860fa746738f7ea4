// The hero's links into collision, combat and the throwers.
#include "game/hero/gameHeroLinks.h"

#include "game/collision/zEzadoVE.h"
#include "game/combat/eZubKiller.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/eParentLink.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/runtime/Actor.h"

// The hero's history gadget says whether water and hurting objects stop its
// sweeps.
void installGameHeroLinks() {
  setHeroSweepLink({.settings = [](Actor* actor) {
    eHeroSweepSettings s;
    if (auto* h = actor ? static_cast<eHistory*>(actor->findGadget(&eHistory::_TypeInfo)) : nullptr) {
      s.skipWater = h->getSkipWater();
      s.skipHurtObject = h->getSkipHurtObject();
    }
    return s;
  }});
  // Enemy combat asks about a hero's steering and what it is linked to.
  setZubKillerHeroLink({
      .isSteeringEnabled = [](Actor* hero) {
        auto* pad = hero ? static_cast<ePadGadget*>(hero->findGadget(&ePadGadget::_TypeInfo)) : nullptr;
        return !pad || !pad->steeringDisabled;
      },
      .linkedParent = [](Actor* hero) -> Actor* {
        auto* link = hero ? static_cast<eParentListener*>(hero->findGadget(&eParentListener::_TypeInfo)) : nullptr;
        return link ? link->parent : nullptr;
      },
  });
  // The throwers aim with the pad's pointer and throw from what the hero rides.
  setThrowerHeroLink({
      .padType = &ePadGadget::_TypeInfo,
      .pointer = [](Gadget* pad) {
        auto* p = objectAs<ePadGadget>(pad);
        return p ? ePoint3(p->getCursorPosX(), p->getCursorPosY(), 0.0f) : ePoint3(0.5f, 0.5f, 0.0f);
      },
      .linkedParent = [](Gadget* listener) -> eNode* {
        auto* l = objectAs<eParentListener>(listener);
        return l && l->linked ? l->parent : nullptr;
      },
  });
}

