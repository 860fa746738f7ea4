#include "game/powerups/ePowerUp.h"

#include <iostream>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/scene/eNode.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/motion/eMoveTo.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/eReplicator.h"

E_REGISTER(ePowerUp, Gadget, 0x2f550);

int ePowerUp::_BeginCount = 0;

namespace {

// The network game type whose power-ups with a cost start switched off.
constexpr int kShopGameType = 4;

int powerUpTouched(eObject* self, eMsg* msg) {
  if (Actor* toucher = objectAs<Actor>(paramOf(msg))) static_cast<ePowerUp*>(self)->touchedBy(toucher);
  return -1;  // the actor's other listeners and its script hear the touch too
}

int powerUpForceEat(eObject* self, eMsg* msg) { return ePowerUp::handler(self, msg); }

}  // namespace

E_FEATURES(kPowerUpFeatures)
  E_IPROP("type", ePowerUp, type, -1),
  E_IPROP("incrementCount", ePowerUp, incrementCount, 1),
  E_IPROP("cost", ePowerUp, cost, 0),
  E_BPROP("denyEatToBrundo", ePowerUp, denyEatToBrundo, false),
  E_BPROP("canCollideOthers", ePowerUp, canCollideOthers, false),
  E_EVENT("eaten"),
  E_MSG("setInvisible"),
  E_MSG("forceEat"),
  E_MSG("forceEatByActor", Actor),
  E_EVENT("costTooHigh"),
  E_EVENT("forbidden"),
  E_STATUS("isNumPlayers", eFloat),
  E_STATUS("isActiveChkpnt"),
E_FEATURES_END

int ePowerUp::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPowerUpFeatures, self, eObject::handler);
  ePowerUp* p = static_cast<ePowerUp*>(self);
  if (msg->equals("setInvisible")) {
    if (p->actor) {
      p->actor->setNoCollisionFlags(255);
      p->actor->setFlags(eNode::kVisible, false);
    }
    return 1;
  }
  if (msg->equals("forceEat")) {
    if (theGame.isMPMode()) {
      static bool told = false;
      if (!told) std::cout << "ePowerUp.forceEat() not supported in mp-game" << std::endl;
      told = true;
    } else if (Actor* hero = scriptGetHero()) {
      p->eatBy(hero);
    }
    return 1;
  }
  if (msg->equals("forceEatByActor")) {
    if (Actor* player = objectAs<Actor>(paramOf(msg))) p->eatBy(player);
    return 1;
  }
  if (msg->equals("getItemToCollectTypeTo")) {
    if (eInt* out = objectAs<eInt>(paramOf(msg))) out->value = p->type;
    return 1;
  }
  return eObject::handler(self, msg);
}

void ePowerUp::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  ++_BeginCount;
  a->addListener(this, powerUpTouched, "touch", &Actor::_TypeInfo);
  a->addListener(this, powerUpForceEat, "forceEat", nullptr);
  for (ePowerUpManager*& m : managers) m = nullptr;
  for (int i = 0; i < theMPGame.viewportCount && i < kPlayers; ++i) {
    Actor* hero = theMPGame.getPlayer(i);
    if (!hero) continue;
    managers[i] = objectAs<ePowerUpManager>(hero->findGadget(&ePowerUpManager::_TypeInfo));
    if (!managers[i]) warn("no ePowerUpManager in hero");
  }
  a->setNoCollisionFlags(canCollideOthers ? 0x50 : 0xD0);
}

void ePowerUp::end(Actor* a, State* s) {
  for (ePowerUpManager*& m : managers) m = nullptr;
  Gadget::end(a, s);
}

void ePowerUp::restart() {
  target = nullptr;
  if (!actor) return;
  actor->setFlags(eNode::kVisible, true);
  if (theNetMgr._game.gt == kShopGameType && cost > 0) actor->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

bool ePowerUp::getStatus(const eString& name, eObject* param) {
  if (name == "isNumPlayers") {
    const eFloat* n = objectAs<eFloat>(param);
    int enabled = 0;
    for (int i = 0; i < theMPGame.getPlayerCount() && i < eMPGame::kMaxViewports; ++i)
      if (Actor* hero = theMPGame.getPlayer(i); hero && hero->hasFlags(eNode::kEnabled)) ++enabled;
    return n && enabled == static_cast<int>(n->value);
  }
  if (name == "isActiveChkpnt") return actor && powerUpGameLink().activeCheckpoint() == actor;
  return Gadget::getStatus(name, param);
}

void ePowerUp::touchedBy(Actor* toucher) {
  if (theMPGame.isMPClient()) return;
  if (theMPGame.getPlayerCount() <= 1 && !theGame.isMPMode() && toucher != scriptGetHero()) return;
  const int idx = theMPGame.findPlayer(toucher);
  if (idx < 0 || idx >= kPlayers) return;
  if (denyEatToBrundo && idx == 1) {
    sendv(actor, "forbidden");
    return;
  }
  ePowerUpManager* m = managers[idx];
  if (!m || !m->eatPowerUp(this)) return;
  if (theMPGame.isMPServer()) theReplicator.record(m->actor, m, 1, this, RPL_GADGET_EVENT);
  sendv(actor, "eaten");
}

bool ePowerUp::eatBy(Actor* player) {
  const int idx = theMPGame.findPlayer(player);
  if (idx < 0 || idx >= kPlayers || !managers[idx] || !managers[idx]->eatPowerUp(this)) return false;
  sendv(actor, "eaten");
  return true;
}

Actor* ePowerUp::getTargetActor() const { return target ? target : scriptGetHero(); }
