#include "game/combat/eEnemyKiller.h"

#include "engine/anim/eAnimate.h"
#include "engine/scene/eScene.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/combat/eZubKiller.h"
#include "game/powerups/ePowerUpManager.h"
#include "script/runtime/Actor.h"

E_REGISTER(eEnemyKiller, Gadget, 0x2f553);

E_FEATURES(kEnemyKillerFeatures)
  E_IPROP("attackStrength", eEnemyKiller, attackStrength, 0),
  E_IPROP("attackType", eEnemyKiller, attackType, 0),
  E_ICONST("NONE", eEnemyKiller::NONE),
  E_ICONST("PUNCH", eEnemyKiller::PUNCH),
  E_ICONST("LEFT_HAND", eEnemyKiller::LEFT_HAND),
  E_ICONST("RIGHT_HAND", eEnemyKiller::RIGHT_HAND),
  E_ICONST("LEFT_LEG", eEnemyKiller::LEFT_LEG),
  E_ICONST("RIGHT_LEG", eEnemyKiller::RIGHT_LEG),
  E_ICONST("TAIL", eEnemyKiller::TAIL),
  E_ICONST("LEG", eEnemyKiller::LEG),
  E_ICONST("JUMP", eEnemyKiller::JUMP),
  E_ICONST("ROLL", eEnemyKiller::ROLL),
  E_ICONST("INFINITY_ROLL", eEnemyKiller::INFINITY_ROLL),
  E_ICONST("STEALTH", eEnemyKiller::STEALTH),
  E_ICONST("MONUMENT", eEnemyKiller::MONUMENT),
  E_ICONST("BLOCK", eEnemyKiller::BLOCK),
  E_FPROP("startFrame", eEnemyKiller, startFrame, 0.0f),
  E_FPROP("endFrame", eEnemyKiller, endFrame, -1.0f),
  E_EVENT("breakAttack"),
  E_STATUS("splashHurt"),
  E_STATUS("fallBackHurt"),
  E_SIMPLE_PROC("clearLastEnemy", eEnemyKiller, clearLastEnemy),
  E_SIMPLE_PROC("startAttack", eEnemyKiller, startAttack),
  E_SIMPLE_PROC("isLastEnemyBlocking", eEnemyKiller, isLastEnemyBlocking),
  E_BPROP("canAttackLeader", eEnemyKiller, canAttackLeader, false),
E_FEATURES_END

int eEnemyKiller::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEnemyKillerFeatures, self, eObject::handler);
  eEnemyKiller* k = static_cast<eEnemyKiller*>(self);
  if (msg->equals("break_attack")) return k->actor ? k->sendv(k->actor, "breakAttack") : 1;
  return eObject::handler(self, msg);
}

void eEnemyKiller::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  powerUpManager = objectAs<ePowerUpManager>(a->findGadget(&ePowerUpManager::_TypeInfo));
  if (!powerUpManager) error("No ePowerUpManager.");
}

bool eEnemyKiller::getStatus(const eString& name, eObject* param) {
  if (name == "splashHurt") return receivedHurtType == kSplashHurt;
  if (name == "fallBackHurt") return receivedHurtType == kFallBackHurt;
  return Gadget::getStatus(name, param);
}

void eEnemyKiller::startAttack() {
  attackTime = 0.0f;
  if (attackType == NONE || attackType == BLOCK) return;
  enemyHit = notifyLeader = false;
  attackStarted = true;
}

void eEnemyKiller::update(eAnimate* player) {
  if (attackStarted) {
    for (Actor* enemy : enemies)
      if (enemy->isCollide() && enemy->hasFlags(Actor::kAttackMsg)) sendi(enemy, "hero_starts_attack", attackType);
    attackStarted = false;
  }
  attackTime += player ? player->delta : 0.0f;
}

bool eEnemyKiller::isInAttackTime() const {
  if (endFrame < 0.0f) return true;
  eScene* scene = eScene::current();
  const float h = 0.5f * (scene ? scene->getPlayer().delta : 0.0f);
  return startFrame - h <= attackTime && attackTime <= endFrame + h;
}

bool eEnemyKiller::isLastEnemyBlocking() const { return lastEnemy && lastEnemy->isBlocking; }
