#include "game/combat/eZubKiller.h"

#include <iomanip>
#include <iostream>

#include "app/eMPGame.h"
#include "foundation/console.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/combat/eEnemyKiller.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/powerups/findGadgetIndex.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

E_REGISTER(eZubKiller, Gadget, 0x2f552);

namespace {

constinit eZubKillerGroupLink installedGroupLink{};
constinit eZubKillerHeroLink installedHeroLink{};

using K = eEnemyKiller;

// Per attack type 1 to 12: the event of an accepted hit, the starting event
// and the status that asks whether some hero attacks so.
struct AttackNames {
  const char* hit;
  const char* starting;
  const char* status;
};
constexpr AttackNames kAttacks[] = {
    {nullptr, nullptr, nullptr},
    {"punchAttack", "startingPunchAttack", "isPunching"},
    {"leftHandAttack", "startingLeftHandAttack", "isLeftHandAttack"},
    {"rightHandAttack", "startingRightHandAttack", "isRightHandAttack"},
    {"leftLegAttack", "startingLeftLegAttack", "isLeftLegAttack"},
    {"rightLegAttack", "startingRightLegAttack", "isRightLegAttack"},
    {"tailAttack", "startingTailAttack", "isTailAttacking"},
    {"legAttack", "startingLegAttack", "isLegAttacking"},
    {"jumpAttack", "startingJumpAttack", "isJumpAttacking"},
    {"rollAttack", "startingRollAttack", "isRollAttacking"},
    {"infinityRollAttack", "startingInfinityRollAttack", "isInfinityRollAttacking"},
    {"stealthMode", "startingStealthMode", "isStealthMode"},
    {"monumentMode", "startingMonumentMode", "isMonumentMode"},
};
constexpr int kNamedTypes = K::MONUMENT;

// A stance, not a blow: no "anyAttack" nor "startingAnyAttack".
bool isStance(int type) { return type == K::STEALTH || type == K::MONUMENT; }

int intOf(eMsg* msg) {
  const eRefCounter* p = paramOf(msg);
  return p && p->instanceOf(&eInt::_TypeInfo) ? static_cast<const eInt*>(p)->value : 0;
}

}  // namespace

const eZubKillerGroupLink& zubKillerGroupLink() { return installedGroupLink; }
void setZubKillerGroupLink(const eZubKillerGroupLink& link) { installedGroupLink = link; }
const eZubKillerHeroLink& zubKillerHeroLink() { return installedHeroLink; }
void setZubKillerHeroLink(const eZubKillerHeroLink& link) { installedHeroLink = link; }

E_FEATURES(kZubKillerFeatures)
  E_ICONST("Hurt_FALLBACK", eZubKiller::Hurt_FALLBACK),
  E_ICONST("Hurt_SPLASH", eZubKiller::Hurt_SPLASH),
  E_IPROP("hurtType", eZubKiller, hurtType, eZubKiller::Hurt_FALLBACK),
  E_FPROP("energyDecrease", eZubKiller, energyDecrease, 1.0f),
  E_BPROP("canHurt", eZubKiller, canHurt, true),
  E_BPROP("forceHurt", eZubKiller, forceHurt, false),
  E_BPROP("skipSideCheck", eZubKiller, skipSideCheck, false),
  E_EVENT("hit"),
  E_STATUS("breakZubAttack"),
  E_GPROP("groupCtrl", eZubKiller, groupCtrl, Gadget),
  E_EVENT("punchAttack"),
  E_EVENT("leftHandAttack"),
  E_EVENT("rightHandAttack"),
  E_EVENT("leftLegAttack"),
  E_EVENT("rightLegAttack"),
  E_EVENT("tailAttack"),
  E_EVENT("legAttack"),
  E_EVENT("jumpAttack"),
  E_EVENT("rollAttack"),
  E_EVENT("infinityRollAttack"),
  E_EVENT("anyAttack"),
  E_EVENT("startingPunchAttack"),
  E_EVENT("startingLeftHandAttack"),
  E_EVENT("startingRightHandAttack"),
  E_EVENT("startingLeftLegAttack"),
  E_EVENT("startingRightLegAttack"),
  E_EVENT("startingTailAttack"),
  E_EVENT("startingLegAttack"),
  E_EVENT("startingJumpAttack"),
  E_EVENT("startingRollAttack"),
  E_EVENT("startingInfinityRollAttack"),
  E_EVENT("startingStealthMode"),
  E_EVENT("startingMonumentMode"),
  E_EVENT("startingAnyAttack"),
  E_STATUS("isAttacking"),
  E_STATUS("isAnticipating"),
  E_STATUS("isImmortal"),
  E_STATUS("isInvisibleForEnemies"),
  E_STATUS("isDead"),
  E_MSG("breakZubAttack"),
  E_STATUS("isLinked"),
  E_STATUS("isLinkedTo", eString2),
  E_STATUS("isSteeringEnabled"),
  E_STATUS("isHeroMoving"),
  E_STATUS("isEasyKilling"),
  E_BPROP("allowLeaderContactsOnly", eZubKiller, allowLeaderContactsOnly, false),
  E_BPROP("notifyEnemyContactToLeader", eZubKiller, notifyEnemyContactToLeader, false),
  E_BPROP("isBlocking", eZubKiller, isBlocking, false),
  E_STATUS("isPunching"),
  E_STATUS("isLeftHandAttack"),
  E_STATUS("isRightHandAttack"),
  E_STATUS("isLeftLegAttack"),
  E_STATUS("isRightLegAttack"),
  E_STATUS("isTailAttacking"),
  E_STATUS("isLegAttacking"),
  E_STATUS("isJumpAttacking"),
  E_STATUS("isRollAttacking"),
  E_STATUS("isInfinityRollAttacking"),
  E_STATUS("isStealthMode"),
  E_STATUS("isMonumentMode"),
  E_SIMPLE_PROC("getAttackStrength", eZubKiller, getAttackStrength),
  E_SIMPLE_PROC("printAttackInfo", eZubKiller, printAttackInfo),
E_FEATURES_END

int eZubKiller::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kZubKillerFeatures, self, eObject::handler);
  if (msg->equals("breakZubAttack")) errorf("< NOT implemented!!! >");
  return eObject::handler(self, msg);
}

void eZubKiller::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, onHeroStartsAttack, "hero_starts_attack", &eInt::_TypeInfo);
  a->addListener(this, onAttacked, "attacked_by_derid", &eInt::_TypeInfo);
  a->addListener(this, onTouch, "touch", &Actor::_TypeInfo);
  int slot = -1;
  const int players = theMPGame.getPlayerCount() < kPlayers ? theMPGame.getPlayerCount() : kPlayers;
  for (int i = 0; i < kPlayers; ++i) {
    heroKillers[i] = nullptr;
    Actor* hero = i < players ? theMPGame.getPlayer(i) : nullptr;
    if (!hero) continue;
    if (slot < 0) slot = findGadgetIndex(hero, &eEnemyKiller::_TypeInfo);
    Gadget* g = slot >= 0 && slot < hero->gadgets.length() ? hero->gadgets[slot].get() : nullptr;
    if (!g || !g->instanceOf(&eEnemyKiller::_TypeInfo)) error("no eEnemyKiller in hero.");
    heroKillers[i] = static_cast<eEnemyKiller*>(g);
  }
  a->setNeedAttackMsg(true);
}

void eZubKiller::end(Actor* a, State* s) {
  if (a) a->setNeedAttackMsg(false);
  Gadget::end(a, s);
}

void eZubKiller::restart() {
  lastAttacker = scriptGameLink().getHero();
  attackStrength = 0;
}

// ---- Touches and hits ----

int eZubKiller::onTouch(eObject* self, eMsg* msg) {
  Actor* toucher = objectAs<Actor>(paramOf(msg));
  if (toucher && toucher->isKindOf("Hero")) static_cast<eZubKiller*>(self)->combatResolver(toucher);
  return -1;
}

void eZubKiller::combatResolver(Actor* hero) {
  const int p = theMPGame.findPlayer(hero);
  if (p < 0 || p >= kPlayers || !heroKillers[p]) return;
  if (!canHurt) return;
  eEnemyKiller* killer = heroKillers[p];
  if (killer->attackType != K::NONE && !forceHurt) return;
  killer->receivedHurtType = hurtType;
  actor->sendi(hero, "death_type", ePowerUpManager::DEATH_NORMAL);
  actor->send3f(hero, "decrease_energy_position", actor->getWorldSRP().position);
  actor->sendi(hero, "decrease_energy", static_cast<int>(energyDecrease));
  sendv(actor, "hit");
}

int eZubKiller::onAttacked(eObject* self, eMsg* msg) {
  eZubKiller* z = static_cast<eZubKiller*>(self);
  eObject* sender = msg->getSender();
  if (!sender || !sender->instanceOf(&Actor::_TypeInfo)) return -1;
  const int p = theMPGame.findPlayer(static_cast<Actor*>(sender));
  if (p < 0 || p >= kPlayers) {
    z->warn("msg 'attacked_by_derid' was sent by non-hero object");
    return 1;
  }
  z->checkIfZubHit(intOf(msg), p);
  return 1;
}

void eZubKiller::checkIfZubHit(int type, int p) {
  Actor* hero = theMPGame.getPlayer(p);
  if (!hero) return;
  if (allowLeaderContactsOnly && hero != scriptGameLink().getHero()) return;
  lastAttacker = hero;
  const ePoint3 d = actor->getWorldSRP().position - hero->getWorldSRP().position;
  const ePoint3 f = hero->getWorldSRP().rotation * ePoint3(0, -1, 0);
  const bool inFront = d % f > 0.0f;
  if (!inFront && type != K::TAIL && type != K::JUMP && !skipSideCheck) {
    attackStrength = 0;
    return;
  }
  if (!isStance(type)) sendv(actor, "anyAttack");
  if (type >= 1 && type <= kNamedTypes) sendv(actor, kAttacks[type].hit);
  if (eEnemyKiller* k = heroKillers[p]) {
    k->enemyHit = true;
    k->notifyLeader = notifyEnemyContactToLeader;
    k->lastEnemy = this;
  }
}

int eZubKiller::onHeroStartsAttack(eObject* self, eMsg* msg) {
  eZubKiller* z = static_cast<eZubKiller*>(self);
  const int type = intOf(msg);
  if (isStance(type)) return z->sendv(z->actor, kAttacks[type].starting), 1;
  if (type < K::PUNCH || type > K::INFINITY_ROLL) return -1;
  eObject* sender = msg->getSender();
  if (!sender || !sender->instanceOf(&eEnemyKiller::_TypeInfo)) return -1;
  eEnemyKiller* killer = static_cast<eEnemyKiller*>(sender);
  z->attackStrength = killer->attackStrength;
  z->lastAttacker = killer->actor;
  z->sendv(z->actor, "startingAnyAttack");
  z->sendv(z->actor, kAttacks[type].starting);
  return 1;
}

// ---- Statuses ----

eEnemyKiller* eZubKiller::assignedKiller() {
  const int hero = groupCtrl ? installedGroupLink.assignedHero(groupCtrl) : 0;
  return hero >= 0 && hero < kPlayers ? heroKillers[hero] : nullptr;
}

template <class Pred>
bool eZubKiller::anyHero(Pred pred) const {
  const int players = theMPGame.getPlayerCount() < kPlayers ? theMPGame.getPlayerCount() : kPlayers;
  for (int i = 0; i < players; ++i)
    if (heroKillers[i] && pred(heroKillers[i])) return true;
  return false;
}

bool eZubKiller::getStatus(const eString& name, eObject* param) {
  for (int type = 1; type <= kNamedTypes; ++type)
    if (name == kAttacks[type].status) return anyHero([type](eEnemyKiller* k) { return k->attackType == type; });
  if (name == "isAttacking") {
    eEnemyKiller* k = assignedKiller();
    return k && k->isAttacking();
  }
  if (name == "isAnticipating") {
    eEnemyKiller* k = assignedKiller();
    return k && k->endFrame >= 0.0f && k->attackType != K::NONE && k->attackTime < k->startFrame;
  }
  if (name == "isSteeringEnabled") {
    if (theMPGame.getPlayerCount() != 2) return false;
    const int p = theGame.getPersistentFloat(PF_LEADER) != -1.0f ? 1 : 0;
    Actor* hero = theMPGame.getPlayer(p);
    if (!hero) return false;
    if (installedHeroLink.isSteeringEnabled(hero)) return true;
    return heroKillers[p] && heroKillers[p]->canAttackLeader;
  }
  if (name == "isLinked" || name == "isLinkedTo") {
    if (theMPGame.getPlayerCount() > 1) return false;
    Actor* parent = installedHeroLink.linkedParent(theMPGame.getPlayer(0));
    if (name == "isLinked" || !parent) return parent;
    return param && param->instanceOf(&eString2::_TypeInfo) && parent->isKindOf(*static_cast<eString2*>(param)->value);
  }
  if (name == "isImmortal") return false;
  if (name == "isDead")
    return anyHero([](eEnemyKiller* k) { return k->powerUpManager && k->powerUpManager->getEnergy() <= 0; });
  if (name == "isInvisibleForEnemies")
    return anyHero([](eEnemyKiller* k) { return k->powerUpManager && k->powerUpManager->invisibleForEnemies; });
  if (name == "isHeroMoving") {
    Actor* hero = scriptGameLink().getHero();
    return hero && (hero->getWorldSRP().position - hero->getPrevWorldSRP().position).length() > 0.01f;
  }
  if (name == "isEasyKilling") return theGame._cheatCode.isEnabled(eCheatCode::EASY_KILLING);
  return Gadget::getStatus(name, param);
}

void eZubKiller::printAttackInfo(const eString& label) {
  eEnemyKiller* k = heroKillers[0];
  std::cout << ewhite << "ZUB: " << *label << "  strength=" << attackStrength << ", type=" << (k ? k->attackType : 0)
            << ", time=" << std::fixed << std::setprecision(1) << (k ? k->attackTime : 0.0f) << "   " << enormal << eendl;
  std::cout << std::defaultfloat << std::setprecision(6);
}
