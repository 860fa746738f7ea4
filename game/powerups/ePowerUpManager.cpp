#include "game/powerups/ePowerUpManager.h"

#include <map>
#include <utility>

#include "app/eMPGame.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTrash.h"
#include "engine/scene/eTransform.h"
#include "foundation/eQuat.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "game/powerups/ePowerUp.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

E_REGISTER(ePowerUpManager, Gadget, 0x2f551);

namespace {

constinit ePowerUpHudLink installedPowerUpHudLink{};
constinit ePowerUpGameLink installedPowerUpGameLink{};

bool unlimitedEnergy() { return theGame._cheatCode.isEnabled(eCheatCode::UNLIMITED_ENERGY); }

ePowerUpManager* managerOf(eObject* self) { return static_cast<ePowerUpManager*>(self); }

// The listeners that see what other actors send the manager's actor.
int onDeathType(eObject* self, eMsg* msg) {
  if (const eInt* v = objectAs<eInt>(paramOf(msg))) managerOf(self)->deathType = v->value;
  return 1;
}
int onHurtPosition(eObject* self, eMsg* msg) {
  if (const eFloatTriple* p = objectAs<eFloatTriple>(paramOf(msg)))
    managerOf(self)->setHurtPosition(static_cast<ePoint3>(*p), msg->getSender());
  return 1;
}
int onDecreaseEnergy(eObject* self, eMsg* msg) {
  if (const eInt* v = objectAs<eInt>(paramOf(msg))) managerOf(self)->decreaseEnergy(v->value, true);
  return 1;
}
int onEnergyMessage(eObject* self, eMsg* msg) { return ePowerUpManager::handler(self, msg); }

float floatOf(eMsg* msg) {
  const eFloat* f = objectAs<eFloat>(paramOf(msg));
  return f ? f->value : 0.0f;
}

}  // namespace

float& ePowerUpHudLink::ownCount(int type, Actor* actor) {
  static std::map<std::pair<const Actor*, int>, float> counts;
  return counts[{type >= 24 ? actor : nullptr, type}];
}

int ePowerUpHudLink::ownPowerupEaten(Actor* eater, ePowerUp* powerUp) {
  installedPowerUpHudLink.modifyCount(powerUp->type, static_cast<float>(powerUp->incrementCount), eater);
  return 1;
}

const ePowerUpHudLink& powerUpHudLink() { return installedPowerUpHudLink; }
void setPowerUpHudLink(const ePowerUpHudLink& link) { installedPowerUpHudLink = link; }
const ePowerUpGameLink& powerUpGameLink() { return installedPowerUpGameLink; }
void setPowerUpGameLink(const ePowerUpGameLink& link) { installedPowerUpGameLink = link; }

E_FEATURES(kPowerUpManagerFeatures)
  E_FPROP("periodShow", ePowerUpManager, periodShow, 1.5f),
  E_FPROP("periodHide", ePowerUpManager, periodHide, 0.5f),
  E_BPROP("enemyHurtDisabled", ePowerUpManager, enemyHurtDisabled, false),
  E_BPROP("sendHurtButDoNotDecreaseEnergy", ePowerUpManager, sendHurtButDoNotDecreaseEnergy, false),
  E_FPROP("initialEnergyCount", ePowerUpManager, initialEnergyCount, 100.0f),
  E_BPROP("isStaticEnergy", ePowerUpManager, isStaticEnergy, false),
  E_IPROP("energyIndex", ePowerUpManager, energyIndex, 24),
  E_STATUS("canThrowGlove"),
  E_STATUS("canThrowBoomerang"),
  E_STATUS("isFrontAttack"),
  E_STATUS("isBackAttack"),
  E_STATUS("isEnemyDeath"),
  E_STATUS("isNormalDeath"),
  E_STATUS("isHurtGround"),
  E_STATUS("isLava"),
  E_STATUS("isUnderKillWater"),
  E_STATUS("isPrecipice"),
  E_STATUS("isBearDeath"),
  E_STATUS("isSnowboardDeath"),
  E_STATUS("isImmortal"),
  E_STATUS("wasReincarnate"),
  E_STATUS("canPush"),
  E_MSG("decreaseGloveNum"),
  E_MSG("collectBlinkNodes"),
  E_MSG("kill"),
  E_EVENT("takeObject"),
  E_EVENT("die"),
  E_EVENT("hurt"),
  E_FCONST("DEATH_ENEMY", 0.0f),
  E_FCONST("DEATH_NORMAL", 1.0f),
  E_FCONST("DEATH_HURTGROUND", 2.0f),
  E_FCONST("DEATH_LAVA", 3.0f),
  E_FCONST("DEATH_WATER", 4.0f),
  E_FCONST("DEATH_PRECIPICE", 5.0f),
  E_MSG("setDieType", eString2),
  E_MSG("takeEnergy", eFloat),
  E_MSG("giveEnergy", eFloat),
  E_MSG("reincarnateMe"),
  E_MSG("setImmortal", eFloat),
  E_MSG("disableThrowForTime", eFloat),
  E_MSG("transferMedals", eFloat),
  E_MSG("enableUnlimitedBommerangs"),
  E_MSG("disableEnergyDecrease"),
  E_MSG("enableEnergyDecrease"),
  E_MSG("starNotificationSuccess"),
E_FEATURES_END

int ePowerUpManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPowerUpManagerFeatures, self, eObject::handler);
  ePowerUpManager* m = managerOf(self);
  if (msg->equals("kill")) {
    if (!eisKeyToggled(kImmortalKey)) m->kill();
  } else if (msg->equals("setDieType")) {
    if (const eString2* text = objectAs<eString2>(paramOf(msg))) m->setDieType(text->value);
  } else if (msg->equals("takeEnergy")) {
    m->decreaseEnergy(static_cast<int>(floatOf(msg)), true);
  } else if (msg->equals("giveEnergy")) {
    m->increaseEnergy(static_cast<int>(floatOf(msg)));
  } else if (msg->equals("reincarnateMe")) {
    m->reincarnate();
  } else if (msg->equals("setImmortal")) {
    m->setImmortal(floatOf(msg));
  } else if (msg->equals("disableThrowForTime")) {
    m->throwDisabledTime = floatOf(msg);
  } else if (msg->equals("enableUnlimitedBommerangs")) {
    m->unlimitedBoomerangs = true;
  } else if (msg->equals("disableEnergyDecrease")) {
    m->energyDecreaseDisabled = true;
  } else if (msg->equals("enableEnergyDecrease")) {
    m->energyDecreaseDisabled = false;
  } else if (msg->equals("beginInvisibleForEnemyMode")) {
    m->invisibleForEnemies = true;
  } else if (msg->equals("endInvisibleForEnemyMode")) {
    m->invisibleForEnemies = false;
  } else if (!msg->equals("decreaseGloveNum") && !msg->equals("collectBlinkNodes") &&
             !msg->equals("transferMedals")) {
    return eObject::handler(self, msg);
  }
  return 1;
}

void ePowerUpManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  // The push physics of a state declared before this one has registered
  // already; it keeps its place.
  a->addListener(this, onDeathType, "death_type", &eInt::_TypeInfo);
  a->addListener(this, onHurtPosition, "decrease_energy_position", &eFloatTriple::_TypeInfo);
  a->addListener(this, onDecreaseEnergy, "decrease_energy", &eInt::_TypeInfo);
  a->addListener(this, onEnergyMessage, "takeEnergy", &eFloat::_TypeInfo);
  a->addListener(this, onEnergyMessage, "giveEnergy", &eFloat::_TypeInfo);
  a->addListener(this, onEnergyMessage, "transferMedals", &eFloat::_TypeInfo);
  immortal = false;
  immortalTimer = throwDisabledTime = blinkSwitchTime = 0.0f;
  invisibleForEnemies = wasReincarnated = blinkHidden = energyDecreaseDisabled = false;
}

void ePowerUpManager::end(Actor* a, State* s) {
  pushables.empty();
  lastHurtSender = nullptr;
  pushPhysics = nullptr;
  Gadget::end(a, s);
}

void ePowerUpManager::restart() {
  pushables.empty();
  unlimitedBoomerangs = false;
  throwDisabledTime = 0.0f;
  immortal = false;
  immortalDuration = immortalTimer = 0.0f;
  invisibleForEnemies = false;
  blinkHidden = false;
  blinkSwitchTime = 0.0f;
  deathType = DEATH_NORMAL;
  energyDecreaseDisabled = false;
  lastHurtPosition = ePoint3(0, 0, 0);
  lastHurtSender = nullptr;
}

int ePowerUpManager::dispatch(int id, eObject* param) {
  if (id != 1) return -1;
  if (ePowerUp* p = objectAs<ePowerUp>(param)) eatPowerUp(p);
  return 1;
}

bool ePowerUpManager::getStatus(const eString& name, eObject* param) {
  static const char* const kDeathStatuses[] = {"isEnemyDeath", "isNormalDeath",    "isHurtGround", "isLava",
                                               "isUnderKillWater", "isPrecipice", "isBearDeath", "isSnowboardDeath"};
  for (int t = 0; t < 8; ++t)
    if (name == kDeathStatuses[t]) return deathType == t;
  if (name == "canThrowGlove" || name == "canThrowBoomerang") return false;
  if (name == "isFrontAttack") return attackSide == 0;
  if (name == "isBackAttack") return attackSide == 1;
  if (name == "isImmortal") return isImmortal();
  if (name == "wasReincarnate") return wasReincarnated;
  if (name == "canPush") return canPush();
  return Gadget::getStatus(name, param);
}

void ePowerUpManager::update(eAnimate* player) {
  const float dt = player ? player->delta : 0.0f;
  if (immortal && immortalTimer >= immortalDuration) {
    immortal = false;
    blink(false);
  }
  if (immortal) {
    const float phase = immortalTimer - blinkSwitchTime;
    if (blinkHidden ? phase >= periodHide : phase >= periodShow) {
      blink(!blinkHidden);
      blinkSwitchTime = immortalTimer;
    }
  }
  immortalTimer += dt;
  throwDisabledTime -= dt;
  if (unlimitedEnergy() && getEnergy() != 100) setEnergyAndUpdateUI(100);
  // The developer overlay, while debug shapes are collected, every third toggle of 'X'.
  if (theTrash.active && (egetKeyToggleCount('X') + 1) % 3 == 0) {
    glePrintf(20, 40, "enErgy : %5d", getEnergy());
    if (immortal) glePrintf(20, 52, "immortal : %5.2f / %5.2fd", immortalTimer, immortalDuration);
  }
}

// The blink phase would show or hide the character's nodes; nothing is hidden.
void ePowerUpManager::blink(bool hidden) { blinkHidden = hidden; }

int ePowerUpManager::eatPowerUp(ePowerUp* powerUp) {
  powerUp->target = actor;
  return installedPowerUpHudLink.powerupEaten(actor, powerUp);
}

int ePowerUpManager::getEnergy() { return static_cast<int>(installedPowerUpHudLink.getCount(energyIndex, actor)); }

void ePowerUpManager::setEnergy(int energy) {
  installedPowerUpHudLink.setCount(energyIndex, static_cast<float>(energy), actor);
}

bool ePowerUpManager::isImmortal() const { return immortal || energyDecreaseDisabled || eisKeyToggled(kImmortalKey); }

void ePowerUpManager::decreaseEnergy(int amount, bool sendHurt) {
  const bool environmental = deathType >= DEATH_HURTGROUND && deathType <= DEATH_PRECIPICE;
  if (!environmental) {
    if (energyDecreaseDisabled || immortal) return;
    if (deathType == DEATH_ENEMY && enemyHurtDisabled) return;
  }
  if (sendHurtButDoNotDecreaseEnergy) {
    sendv(actor, "hurt");
    return;
  }
  installedPowerUpHudLink.modifyCount(energyIndex, static_cast<float>(-amount), actor);
  const float v = installedPowerUpHudLink.getCount(energyIndex, actor);
  if (v <= 0.0f) {
    setEnergy(0);
    sendv(actor, "die");
  } else {
    if (!unlimitedEnergy()) setEnergy(static_cast<int>(v));
    if (sendHurt) sendv(actor, "hurt");
  }
  if (!unlimitedEnergy()) setEnergyAndUpdateUI(getEnergy());
}

void ePowerUpManager::increaseEnergy(int n) {
  int energy = getEnergy() + n;
  if (static_cast<float>(energy) > initialEnergyCount) energy = static_cast<int>(initialEnergyCount);
  setEnergy(energy);
  setEnergyAndUpdateUI(getEnergy());
}

void ePowerUpManager::kill() {
  setEnergyAndUpdateUI(0);
  if (!theMPGame.isMPClient()) sendv(actor, "die");
}

void ePowerUpManager::setImmortal(float frames) {
  immortalDuration = frames;
  immortal = true;
  immortalTimer = 0.0f;
  blinkSwitchTime = 0.0f;
}

int ePowerUpManager::parseDeathType(const eString& name) {
  if (name == "DEATH_ENEMY") return DEATH_ENEMY;
  if (name == "DEATH_HURT_GROUND") return DEATH_HURTGROUND;
  if (name == "DEATH_LAVA") return DEATH_LAVA;
  if (name == "DEATH_WATER") return DEATH_WATER;
  if (name == "DEATH_PRECIPICE") return DEATH_PRECIPICE;
  return DEATH_NORMAL;
}

void ePowerUpManager::setHurtPosition(const ePoint3& point, eObject* sender) {
  const ePoint3 forward = actor->getWorldSRP().rotation * ePoint3(0, -1, 0);
  const ePoint3 d = point - actor->getWorldSRP().position;
  attackSide = forward.x * d.x + forward.y * d.y + forward.z * d.z >= 0.0f ? 1 : 0;
  lastHurtPosition = point;
  lastHurtSender = objectAs<eRefCounter>(sender);
}

eTransform* ePowerUpManager::lastAttacker() const { return objectAs<eTransform>(lastHurtSender.get()); }

void ePowerUpManager::reincarnate() {
  wasReincarnated = true;
  installedPowerUpGameLink.requestRestart();
  if (Actor* checkpoint = installedPowerUpGameLink.activeCheckpoint()) {
    eSRP local = actor->getLocalSRP();
    local.rotation = checkpoint->getWorldSRP().rotation;
    actor->setLocalSRP(local);
    actor->dirtySphBound();
  }
  setEnergyAndUpdateUI(static_cast<int>(initialEnergyCount));
}

void ePowerUpManager::registerPushable(ePushableObject* object) {
  if (object && pushables.find(object) < 0) pushables.add(object);
}

void ePowerUpManager::unregisterPushable(ePushableObject* object) { pushables.removeSwap(object); }

bool ePowerUpManager::canPush() {
  if (!pushPhysics) return false;
  for (ePushableObject* object : pushables)
    if (installedPowerUpGameLink.acceptPushable(pushPhysics, object)) return true;
  return false;
}
