#include "ai/enemies/eGroupCtrl.h"

#include "ai/enemies/eGroupManager.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eGroupCtrl, Gadget, 0xfa013020);

E_FEATURES(kGroupCtrlFeatures)
  E_STATUS("meGet", eString2),
  E_STATUS("anyGet", eString2),
  E_STATUS("checkSemaphore", eString2),
  E_STATUS("getMyName", eString2),
  E_MSG("setSemaphoreT", eString2),
  E_MSG("setSemaphoreF", eString2),
  E_MSG("defineSemaphore", eString2),
  E_SIMPLE_PROC("setIsAttacking", eGroupCtrl, setIsAttacking),
  E_SIMPLE_PROC("die", eGroupCtrl, die),
  E_SIMPLE_PROC("reborn", eGroupCtrl, reborn),
  E_SIMPLE_PROC("incAttackersAmount", eGroupCtrl, incAttackersAmount),
  E_SIMPLE_PROC("restoreDefaultAttackersAmount", eGroupCtrl, restoreDefaultAttackersAmount),
  // Declared for scripts; nothing keeps it.
  FeatureDecl::bprop("useGlobalGM", kPropUndelivered, false),
  E_EVENT("setAttackSemaphoreF"),
E_FEATURES_END

namespace {

const eString* textOf(const eObject* p) {
  return p && p->instanceOf(&eString2::_TypeInfo) ? &static_cast<const eString2*>(p)->value : nullptr;
}

}  // namespace

int eGroupCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kGroupCtrlFeatures, self, eObject::handler);
  eGroupCtrl* g = static_cast<eGroupCtrl*>(self);
  const eString* name = msg->instanceOf(&eRefMsg::_TypeInfo) ? textOf(paramOf(msg)) : nullptr;
  if (!name) return eObject::handler(self, msg);
  if (msg->equals("setSemaphoreT")) return theGroupManager.setSemaphore(*name, g->hero, true), 1;
  if (msg->equals("setSemaphoreF")) return theGroupManager.setSemaphore(*name, g->hero, false), 1;
  // Always hero 0, as a set to false: creates the entry, or clears hero 0's
  // state; on an existing attack semaphore it counts one attacker of hero 0
  // out, as setSemaphoreF does.
  if (msg->equals("defineSemaphore")) {
    theGroupManager.setSemaphore(*name, 0, false);
    return 1;
  }
  return eObject::handler(self, msg);
}

void eGroupCtrl::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  theGroupManager.registerActor(a);
  throwerActor = a ? a->getOwner() : nullptr;
  joined = theGroupManager.assignNewEnemy(this);
}

void eGroupCtrl::end(Actor* a, State* s) {
  theGroupManager.unassignFromHero(hero, this);
  hero = -1;
  joined = false;
  Gadget::end(a, s);
}

// An enemy from a pool begins before any thrower holds it: its thrower
// actor appears at the throw.
void eGroupCtrl::update(eAnimate*) {
  Actor* const thrower = actor ? actor->getOwner() : nullptr;
  const bool thrown = thrower != throwerActor;
  throwerActor = thrower;
  if (!joined) {
    joined = theGroupManager.assignNewEnemy(this);
  } else if (thrown) {
    theGroupManager.addSpawner(thrower);
  }
}

// The manager's restart emptied its lists: the next update joins a hero again.
void eGroupCtrl::restart() {
  hero = -1;
  attacking = false;
  joined = false;
}

bool eGroupCtrl::getStatus(const eString& status, eObject* param) {
  const eString* text = textOf(param);
  if (text && status == "meGet") return theGroupManager.meGet(actor, *text);
  if (text && status == "anyGet") return theGroupManager.anyGet(*text);
  if (text && status == "checkSemaphore") return theGroupManager.getSemaphore(*text, hero);
  if (text && status == "getMyName") return actor && actor->getName().length() == text->length() && actor->getName() == *text;
  return Gadget::getStatus(status, param);
}

void eGroupCtrl::die() {
  theGroupManager.unassignFromHero(hero, this);
  hero = -1;
}

void eGroupCtrl::incAttackersAmount() {
  if (hero < 0) return;
  theGroupManager.setAttackersAmount(hero, 2);
  theGroupManager.update_AttackSemaState(hero);
}

void eGroupCtrl::restoreDefaultAttackersAmount() {
  if (hero < 0) return;
  theGroupManager.restoreDefaultAttackersAmount(hero);
  theGroupManager.update_AttackSemaState(hero);
  theGroupManager.checkEveryEnemyIsRedundantAttacker(hero);
}
