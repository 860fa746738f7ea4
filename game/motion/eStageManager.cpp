#include "game/motion/eStageManager.h"

#include <iostream>

#include "foundation/console.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eStageManager, Gadget, 0x07011515);

E_FEATURES(kStageManagerFeatures)
  E_SIMPLE_PROC("isFinished", eStageManager, isFinished),
  E_SIMPLE_PROC("startStage", eStageManager, startStage),
  E_LISTENER("registerTarget", &eStageManager::registerTargetListener, eFloat),
  E_LISTENER("targetStarted", &eStageManager::targetStartedListener, Actor),
  E_LISTENER("targetKilled", &eStageManager::targetKilledListener, Actor),
E_FEATURES_END

namespace {

eRefCounter* paramOf(eMsg* msg) {
  return msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
}

Actor* actorOf(eRefCounter* o) { return o && o->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(o) : nullptr; }

eString nameOf(Actor* a) { return a ? a->getFullName() : eString("(none)"); }

}  // namespace

int eStageManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kStageManagerFeatures, self, Gadget::handler);
  if (self && msg->equals("registerTarget")) return registerTargetListener(self, msg);
  if (self && msg->equals("targetStarted")) return targetStartedListener(self, msg);
  if (self && msg->equals("targetKilled")) return targetKilledListener(self, msg);
  return Gadget::handler(self, msg);
}

int eStageManager::registerTargetListener(eObject* self, eMsg* msg) {
  eRefCounter* p = paramOf(msg);
  const float stage = p && p->instanceOf(&eFloat::_TypeInfo) ? static_cast<eFloat*>(p)->value : 0.0f;
  eObject* sender = msg->getSender();
  Actor* target = sender && sender->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(sender) : nullptr;
  static_cast<eStageManager*>(self)->registerTarget(target, static_cast<int>(stage));
  return 1;
}

int eStageManager::targetStartedListener(eObject* self, eMsg* msg) {
  if (Actor* a = actorOf(paramOf(msg))) static_cast<eStageManager*>(self)->targetStarted(a);
  return 1;
}

int eStageManager::targetKilledListener(eObject* self, eMsg* msg) {
  if (Actor* a = actorOf(paramOf(msg))) static_cast<eStageManager*>(self)->targetKilled(a);
  return 1;
}

eStageManager::~eStageManager() { restart(); }

void eStageManager::restart() {
  for (eArray<Actor*>* list : stages) delete list;
  stages.empty();
  active.empty();
}

void eStageManager::registerTarget(Actor* target, int stage) {
  if (stage <= 0)
    error("eStageManager::registerTarget:\nPr\xF3" "ba rejestracji celu, bez wcze\x9C" "niej definicji jego "
          "'_stageNumber'.\nActor: '%s'.\nstage1b=%i.",
          *nameOf(target), stage);
  if (!target) return;
  while (stages.length() < stage + 1) stages.add(new eArray<Actor*>);
  stages[stage]->add(target);
}

void eStageManager::startStage(int stage) {
  std::cout << "E eStageManager::startStage: " << stage << eendl;
  if (stage >= 0 && stage < stages.length())
    for (Actor* target : *stages[stage]) sendv(target, "stageStarted");
  std::cout << "L eStageManager::startStage: " << stage << eendl;
}

void eStageManager::targetStarted(Actor* target) { active.add(target); }

void eStageManager::targetKilled(Actor* target) {
  if (!active.removeSwap(target))
    std::cout << "WARNING: eStageManager::targetKilled: actor '" << *nameOf(target) << "' not found in active list."
              << eendl;
}
