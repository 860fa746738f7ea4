#include "game/multiplayer/ePowerUpManagerMP.h"

#include <iostream>

#include "app/eMPGame.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eMiscINI.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/console.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/multiplayer/eItemSelector.h"
#include "game/powerups/ePowerUp.h"
#include "game/powerups/findGadgetIndex.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"
#include "script/runtime/eReplicator.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"

E_REGISTER(ePowerUpManagerMP, ePowerUpManager, 0x2f561);

namespace {

ePowerUpManagerMP* mpOf(eObject* self) { return static_cast<ePowerUpManagerMP*>(self); }

float mpFloatOf(eMsg* msg) {
  const eFloat* f = objectAs<eFloat>(paramOf(msg));
  return f ? f->value : 0.0f;
}

bool mpIsClient() { return theMPGame.isMPClient(); }
bool mpIsServer() { return theMPGame.isMPServer(); }

// Records a script event with a number on a server for its clients. The
// replicator copies the number and keeps no reference, so it is held here.
void recordNumber(Actor* actor, eRefCounter* gadget, int event, int value) {
  if (!mpIsServer()) return;
  eRef<eFloat> number = new eFloat(static_cast<float>(value));
  theReplicator.record(actor, gadget, event, number, RPL_GADGET_EVENT);
}

// The full counts of the pool kinds 9 .. 19, by property.
int ePowerUpManagerMP::*const kPoolFullCounts[ePowerUpManagerMP::kPools] = {
    &ePowerUpManagerMP::wic01, &ePowerUpManagerMP::wic02, &ePowerUpManagerMP::wic03, &ePowerUpManagerMP::wic04,
    &ePowerUpManagerMP::wic05, &ePowerUpManagerMP::wic06, &ePowerUpManagerMP::wic07, &ePowerUpManagerMP::wic08,
    &ePowerUpManagerMP::wic09, &ePowerUpManagerMP::wic10, &ePowerUpManagerMP::wic11,
};

const char* const kFixedNames[ePowerUpManagerMP::kFirstPool] = {
    "empty", "binoculars", "magnet", "mpgoal", "fire_flamer", "camera", "electrical_current", "chariot_wheels",
    "chariot_speedup",
};

int onThrowOutTheGoal(eObject* self, eMsg* msg) {
  Actor* sender = objectAs<Actor>(msg->getSender());
  if (!sender) mpOf(self)->error(" Sender is not an actor !");
  mpOf(self)->throwOutTheGoal(sender);
  return -1;
}

int onTouch(eObject* self, eMsg* msg) {
  if (Actor* sender = objectAs<Actor>(msg->getSender())) mpOf(self)->lastTouchSender = sender;
  return -1;
}

// The topmost owner of an actor (the thrower's actor of a projectile).
Actor* mpTopOwner(Actor* a) {
  for (int guard = 0; a && a->getOwner() && guard < 64; ++guard) a = a->getOwner();
  return a;
}

}  // namespace

E_FEATURES(kPowerUpManagerMPFeatures)
  E_BPROP("hurtGiveWeaponFeatureEnabled", ePowerUpManagerMP, hurtGiveWeaponFeatureEnabled, false),
  E_FPROP("throwVector.x", ePowerUpManagerMP, throwVectorX, 4.0f),
  E_FPROP("throwVector.y", ePowerUpManagerMP, throwVectorY, 4.0f),
  E_FPROP("throwVector.z", ePowerUpManagerMP, throwVectorZ, 40.0f),
  E_SPROP("backIconRootName", ePowerUpManagerMP, backIconRootName, "*/+item"),
  E_BPROP("magnetActive", ePowerUpManagerMP, magnetActive, false),
  E_BPROP("fireFlamerActive", ePowerUpManagerMP, fireFlamerActive, false),
  E_BPROP("angryModeEnable", ePowerUpManagerMP, angryModeEnable, false),
  E_GPROP("coinThrower", ePowerUpManagerMP, coinThrower, eMultiTargetThrower),
  E_FPROP("quadMultiplier", ePowerUpManagerMP, quadMultiplier, 3.0f),
  E_GPROP("factory", ePowerUpManagerMP, factory, eMultiEggsFactory),
  E_IPROP("weaponIncrementCount01", ePowerUpManagerMP, wic01, 0),
  E_IPROP("weaponIncrementCount02", ePowerUpManagerMP, wic02, 0),
  E_IPROP("weaponIncrementCount03", ePowerUpManagerMP, wic03, 0),
  E_IPROP("weaponIncrementCount04", ePowerUpManagerMP, wic04, 0),
  E_IPROP("weaponIncrementCount05", ePowerUpManagerMP, wic05, 0),
  E_IPROP("weaponIncrementCount06", ePowerUpManagerMP, wic06, 0),
  E_IPROP("weaponIncrementCount07", ePowerUpManagerMP, wic07, 0),
  E_IPROP("weaponIncrementCount08", ePowerUpManagerMP, wic08, 0),
  E_IPROP("weaponIncrementCount09", ePowerUpManagerMP, wic09, 0),
  E_IPROP("weaponIncrementCount10", ePowerUpManagerMP, wic10, 0),
  E_IPROP("weaponIncrementCount11", ePowerUpManagerMP, wic11, 0),
  E_IPROP("weaponIncrementCountShaft", ePowerUpManagerMP, weaponIncrementCountShaft, 1),
  E_IPROP("weaponIncrementCountWaterBuble", ePowerUpManagerMP, weaponIncrementCountWaterBuble, 1),
  E_MSG("showWeaponPanel"),
  E_MSG("hideWeaponPanel"),
  E_ICONST("MAGNET", 2),
  E_ICONST("BINOCULARS", 1),
  E_STATUS("isCursorOn", Gadget),
  E_STATUS("isCursorOn", eFloat),
  E_MSG("setIncrementCount", eFloat),
  E_MSG("setNumCoinsToThrow", eFloat),
  E_MSG("decreaseEnergy", eFloat),
  E_MSG("fakeHandlePadUse", eFloat),
  E_MSG("startToCountDown", eFloat),
  E_MSG("mushroomEat"),
  E_MSG("throwCoins"),
  E_EVENT("magnetActivated"),
  E_EVENT("magnetInactivated"),
  E_EVENT("enterAngryMode"),
  E_EVENT("leaveAngryMode"),
  E_EVENT("fireFlamerActivated"),
  E_EVENT("fireFlamerInactivated"),
  E_EVENT("mushroomEaten"),
  E_EVENT("mushroomStopWork"),
  E_EVENT("hasteActivate"),
  E_EVENT("hasteDeactivate"),
  E_EVENT("quadDamageDisable"),
  E_EVENT("quadDamageEnable"),
  E_EVENT("throwItem"),
  E_EVENT("enterSubjectiveView"),
  E_EVENT("leaveSubjectiveView"),
  E_EVENT("displayPowerArrow"),
  E_EVENT("hideThePowerArrow"),
  E_EVENT("takesGoal"),
  E_EVENT("throwsGoal"),
  E_EVENT("chariotWheelsActivated"),
  E_EVENT("chariotWheelsInactivated"),
  E_EVENT("chariotSpeedupActivated"),
  E_EVENT("chariotSpeedupInactivated"),
  E_MSG("resetCoins"),
  E_MSG("setAttackMultiplier", eFloat),
  E_MSG("giveHurtWeapon", Gadget),
  E_MSG("giveWeapon", Gadget),
  E_STATUS("hasWeapon", Gadget),
  E_MSG("electricityEnabled"),
  E_MSG("electricityDisabled"),
  E_MSG("reincarnateMpGoal", eFloat),
  E_STATUS("areChariotWheelsActive"),
  E_MSG("resetChariotPowerUpsOnRespawn"),
E_FEATURES_END

int ePowerUpManagerMP::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPowerUpManagerMPFeatures, self, ePowerUpManager::handler);
  ePowerUpManagerMP* m = mpOf(self);
  Gadget* gadget = objectAs<Gadget>(paramOf(msg));
  if (msg->equals("showWeaponPanel") || msg->equals("hideWeaponPanel")) {
    if (m->selector) m->selector->showPanels(msg->equals("showWeaponPanel"));
  } else if (msg->equals("setIncrementCount")) {
    m->giveCount = static_cast<int>(mpFloatOf(msg));
  } else if (msg->equals("setNumCoinsToThrow")) {
    m->coinsToThrow = static_cast<int>(mpFloatOf(msg));
    return ePowerUpManager::handler(self, msg);
  } else if (msg->equals("decreaseEnergy")) {
    m->decreaseEnergy(static_cast<int>(mpFloatOf(msg)), false);
  } else if (msg->equals("fakeHandlePadUse")) {
    m->handlePadUse(mpFloatOf(msg) > 0.0f);
  } else if (msg->equals("startToCountDown")) {
    m->countdown = mpFloatOf(msg);
  } else if (msg->equals("mushroomEat")) {
    if (m->pad) m->pad->reverseXStick = 1;
    m->raise("mushroomEaten");
    m->mushroomTimer = kMushroomTime;
  } else if (msg->equals("throwCoins")) {
    // Coins are not thrown in this system.
  } else if (msg->equals("resetCoins")) {
    putBE16(m->fragBytes, 0);
  } else if (msg->equals("setAttackMultiplier")) {
    if (m->actor) m->actor->setAttackMultiplier(mpFloatOf(msg));
  } else if (msg->equals("giveHurtWeapon")) {
    if (m->hurtGiveWeaponFeatureEnabled) m->giveWeapon(gadget);
  } else if (msg->equals("giveWeapon")) {
    m->giveWeapon(gadget);
  } else if (msg->equals("electricityEnabled") || msg->equals("electricityDisabled")) {
    m->electricityEnabled = msg->equals("electricityEnabled");
  } else if (msg->equals("reincarnateMpGoal")) {
    m->reincarnateGoal(mpFloatOf(msg));
  } else if (msg->equals("resetChariotPowerUpsOnRespawn")) {
    m->resetChariotWeapons();
    return ePowerUpManager::handler(self, msg);
  } else if (msg->equals("decreaseGloveNum")) {
    m->consumeUnit();
  } else if (msg->equals("reincarnateMe")) {
    m->reincarnateMe();
  } else {
    return ePowerUpManager::handler(self, msg);
  }
  return 1;
}

namespace {
constinit ePowerUpManagerMPLink installedPowerUpManagerMPLink{};
}  // namespace

const ePowerUpManagerMPLink& powerUpManagerMPLink() { return installedPowerUpManagerMPLink; }
void setPowerUpManagerMPLink(const ePowerUpManagerMPLink& link) { installedPowerUpManagerMPLink = link; }

ePowerUpManagerMP::ePowerUpManagerMP() { resetCounts(); }

void ePowerUpManagerMP::begin(Actor* a, State* s) {
  ePowerUpManager::begin(a, s);
  a->addListener(this, onThrowOutTheGoal, "throwOutTheGoal", nullptr);
  a->addListener(this, onTouch, "touch", &Actor::_TypeInfo);
  history = static_cast<eHistory*>(a->findGadget(&eHistory::_TypeInfo));
  if (!history) error("eHistory required.");
  history->attachRplClient(this);
  canChangeWeapon = true;
  if (coinThrower) {
    // Asked of the pool: an empty pool answers 0, as does a thrower whose pool
    // is not set up yet (declared after this manager).
    eEggsFactory* coins = coinThrower->pool;
    const auto coinGadget = [coins](const eTypeInfo* type) { return coins ? coins->getEggGadgetIndex(type) : 0; };
    const eTypeInfo* sphereBody = powerUpManagerMPLink().sphereBodyType;
    if (!sphereBody || coinGadget(sphereBody) < 0) error("no eSphereBasedPhysics");
    if (coinGadget(&ePowerUp::_TypeInfo) < 0) error("no ePowerUp gadget in coin.");
  }
  if (!factory) error("no factory");
  poolCount = 0;
  while (poolCount < kPools && factory->pools[poolCount]) ++poolCount;
  sndEmiter = objectAs<eSndEmiter>(a->findNode(eString("SoundEmiter01")));
  if (!sndEmiter) sndEmiter = objectAs<eSndEmiter>(a->findNode(&eSndEmiter::_TypeInfo));
  if (!sndEmiter) {
    sndEmiter = new eSndEmiterOmni(500.0f, 2000.0f);
    sndEmiter->attachTo(a, -1);
  }
  eScene* scene = eScene::current();
  eNode* ortho = scene ? scene->findNode(eString("OrthoNode")) : nullptr;
  if (!ortho) error("Cannot find ortho node!");
  if (!findNode(ortho, &eStaticSwitch::_TypeInfo)) error("Cannot find eStaticSwitch!");
  ownGadgetIndex = findGadgetIndex(a, this);
  playerIndex = theMPGame.findPlayer(a);
  defaultItem = kDefaultItem;
  defaultCount = 0;
  if (playerIndex >= 0 && playerIndex < eNetMgr::kMaxPlayers) theNetMgr._cl[playerIndex]._weapon = kDefaultItem;
  resetCounts();
  for (int kind = 0; kind < kKinds && kind <= poolCount + 8; ++kind)
    samples[kind] = theGame.isMPMode() ? createSmpl(itemSample(getItemName(kind)), false, false) : nullptr;
  currentItem = kEmpty;
  setCursor(defaultItem, true);
  pad = static_cast<ePadGadget*>(a->findGadget(&ePadGadget::_TypeInfo));
  if (!pad) error("Need ePadGadget...");
  theNetMgr.attachPublicNetData(nullptr, fragBytes, kFragBytes);
  theNetMgr.attachPublicNetData(this, reserved, kReservedBytes);
  theNetMgr.attachPublicNetData(this, counts, kKinds);
  velksDefend = std::atoi(theMiscINI.getProp(eString("velksDefend"), "0")) != 0;
}

void ePowerUpManagerMP::end(Actor* a, State* s) {
  selector = nullptr;
  goal = nullptr;
  lastTouchSender = nullptr;
  ePowerUpManager::end(a, s);
}

void ePowerUpManagerMP::restart() {
  ePowerUpManager::restart();
  coinsToThrow = 20;
  canChangeWeapon = true;
  resetCounts();
  refreshPanel();
  lastTouchSender = nullptr;
  fragBytes[0] = fragBytes[1] = 0;
  setCursor(defaultItem, true);
  remoteItem = defaultItem;
  if (selector) selector->autoSwitch(currentItem);
  electricityEnabled = false;
  countdown = 0.0f;
  throwArmed = false;
  goal = nullptr;
  chariotWheelsActive = chariotSpeedupActive = false;
  chariotWheelsTimer = chariotSpeedupTimer = 0.0f;
}

bool ePowerUpManagerMP::getStatus(const eString& name, eObject* param) {
  if (name == "isCursorOn") {
    if (const eFloat* f = objectAs<eFloat>(param)) return currentItem == static_cast<int>(f->value);
    Gadget* g = objectAs<Gadget>(param);
    const int pool = currentItem - kFirstPool;
    return g && pool >= 0 && factory && pool < kPools && factory->pools[pool] == g;
  }
  if (name == "hasWeapon") {
    const Gadget* g = objectAs<Gadget>(param);
    if (!g || !factory) return false;
    if (g->getName() == "shaft") return hasUnits(kShaft);
    for (int i = 0; i < poolCount; ++i)
      if (factory->getIthName(i) == g->getName()) return hasUnits(kFirstPool + i);
    return false;
  }
  if (name == "areChariotWheelsActive") return chariotWheelsActive;
  if (name == "canThrowGlove")
    return (!canChangeWeapon || hasUnits(currentItem)) && throwDisabledTime <= 0.0f;
  return ePowerUpManager::getStatus(name, param);
}

void ePowerUpManagerMP::update(eAnimate* player) {
  ePowerUpManager::update(player);
  const float dt = player ? player->delta : 0.0f;
  if (goal) {
    eSRP local = goal->getLocalSRP();
    local.position = actor->getWorldSRP().position;
    goal->setLocalSRP(local);
  }
  if (countdown > 0.0f) {
    countdown -= dt;
    if (countdown <= 0.0f && !mpIsClient()) {
      raise("hideThePowerArrow");
      handlePadUse(false);
    }
  }
  const int netPlayer = networkPlayer();
  if (theGame.isMPMode() && netPlayer >= 0 && netPlayer < eNetMgr::kMaxPlayers &&
      netPlayer != theNetMgr.getClientIndex() && canChangeWeapon) {
    const int remote = theNetMgr._cl[netPlayer]._weapon;
    if (remote != remoteItem && setCursor(remote, false)) {
      if (selector) selector->autoSwitch(remote);
      remoteItem = remote;
    }
  }
  if (mushroomTimer > 0.0f) {
    mushroomTimer -= dt;
    if (mushroomTimer <= 0.0f) {
      mushroomTimer = 0.0f;
      if (pad) pad->reverseXStick = 0;
      raise("mushroomStopWork");
    }
  }
  if (!mpIsServer()) return;
  runFuel(fireFlamerActive, flamerFuel, dt);
  runFuel(magnetActive, magnetTime, dt);
  runChariotItem(kChariotWheels, chariotWheelsActive, chariotWheelsTimer, dt, "chariotWheelsInactivated");
  runChariotItem(kChariotSpeedup, chariotSpeedupActive, chariotSpeedupTimer, dt, "chariotSpeedupInactivated");
}

void ePowerUpManagerMP::runFuel(bool active, float& fuel, float dt) {
  if (!active) return;
  fuel -= dt;
  if (fuel >= 0.0f) return;
  fuel = kFuelPeriod;
  consumeUnit();
}

void ePowerUpManagerMP::runChariotItem(int kind, bool& active, float& timer, float dt, const char* endEvent) {
  if (!active) return;
  timer -= dt;
  if (timer > 0.0f) return;
  timer += kChariotPeriod;
  if (counts[kind] > 0) --counts[kind];
  if (counts[kind] != 0) return;
  active = false;
  raise(endEvent);
  updateBackAndPanelAndSelectFirst();
}

int ePowerUpManagerMP::dispatch(int id, eObject* param) {
  const eFloat* f = objectAs<eFloat>(param);
  if (id == 3) {
    if (f) setNumFrags(static_cast<int>(f->value));
    return 1;
  }
  if (id == 4) {
    if (f) setEnergyAndUpdateUI(static_cast<int>(f->value));
    return 1;
  }
  return ePowerUpManager::dispatch(id, param);
}

void ePowerUpManagerMP::decreaseEnergy(int amount, bool sendHurt) {
  if (mpIsClient()) return;
  const bool wasAlive = getEnergy() > 0;
  Actor* killer = nullptr;
  int killerIndex = -1;
  if (lastTouchSender) {
    killer = mpTopOwner(lastTouchSender);
    killerIndex = theMPGame.findPlayer(killer);
    const float scaled = static_cast<float>(amount) * killer->getAttackMultiplier();
    amount = static_cast<int>(scaled < 0.0f ? 0.0f : (scaled > 100.0f ? 100.0f : scaled));
  }
  ePowerUpManager::decreaseEnergy(amount, sendHurt);
  const int energy = getEnergy();
  if (angryModeEnable) raise(energy > 0 && energy < 30 ? "enterAngryMode" : "leaveAngryMode");
  if (energy <= 0 && wasAlive) {
    std::cout << "hero " << playerIndex << " killed by " << killerIndex << eendl;
    ePowerUpManagerMP* other = nullptr;
    if (killer && killerIndex >= 0 && killer != actor && ownGadgetIndex >= 0 &&
        ownGadgetIndex < killer->gadgets.length())
      other = objectAs<ePowerUpManagerMP>(killer->gadgets[ownGadgetIndex].get());
    if (!other) {
      setNumFrags(getNumFrags() - 1);
    } else if (isActorPair(actor, killer)) {
      if (other->getNumFrags() > -998) other->setNumFrags(other->getNumFrags() - 1);
    } else {
      other->setNumFrags(other->getNumFrags() + 1);
    }
  }
  lastTouchSender = nullptr;
  recordNumber(actor, this, 4, energy);
}

void ePowerUpManagerMP::kill() {
  if (getEnergy() <= 0) return;
  ePowerUpManager::kill();
  if (!mpIsClient()) setNumFrags(getNumFrags() - 1);
}

int ePowerUpManagerMP::getNumFrags() const { return static_cast<s16>(getBE16(fragBytes)); }

void ePowerUpManagerMP::setNumFrags(int n) {
  if (theNetMgr._hostInfo.matchMode == eNetMgr::kWarmup) return;
  if (n < -32768 || n > 32767) return;
  putBE16(fragBytes, static_cast<u16>(static_cast<s16>(n)));
  recordNumber(actor, this, 3, n);
  std::cout << "fragCount: ";
  for (int i = 0; i < theMPGame.getPlayerCount(); ++i) {
    Actor* hero = theMPGame.getPlayer(i);
    const ePowerUpManagerMP* m = hero && ownGadgetIndex >= 0 && ownGadgetIndex < hero->gadgets.length()
                                     ? objectAs<ePowerUpManagerMP>(hero->gadgets[ownGadgetIndex].get())
                                     : nullptr;
    std::cout << (m ? m->getNumFrags() : 0) << ' ';
  }
  std::cout << eendl;
}

void ePowerUpManagerMP::setEnergyAndUpdateUI(int energy) {
  setEnergy(energy);
  if (mpIsClient() && energy <= 0 && actor && actor == theNetMgr.getLocalPlayerActor()) raise("die");
}

void ePowerUpManagerMP::notifyGuestAboutEnergyChange() {
  recordNumber(actor, this, 4, getEnergy());
}

// ---- Items ----

bool ePowerUpManagerMP::checkKind(int kind, const char* where) const {
  if (validKind(kind)) return true;
  std::cout << ered << "ePowerUpManagerMP::" << where << "(): item kind " << kind << " refused (0 .. 19)" << enormal
            << eendl;
  return false;
}

int ePowerUpManagerMP::fullCount(int kind) const {
  if (kind >= kFirstPool && kind < kKinds) return this->*kPoolFullCounts[kind - kFirstPool];
  if (kind == kShaft) return weaponIncrementCountShaft;
  if (kind == kFlamer) return weaponIncrementCountWaterBuble;
  return 0;
}

const char* ePowerUpManagerMP::fixedItemName(int kind) {
  return kind >= 0 && kind < kFirstPool ? kFixedNames[kind] : nullptr;
}

eString ePowerUpManagerMP::itemSample(const eString& name) { return eString("powerUps\\mp\\") + name + ".wav"; }

eString ePowerUpManagerMP::getItemName(int kind) const {
  if (const char* fixed = fixedItemName(kind)) return eString(fixed);
  const int pool = kind - kFirstPool;
  if (pool >= 0 && pool < kPools && factory && factory->pools[pool]) return factory->getIthName(pool);
  return eString("empty");
}

bool ePowerUpManagerMP::isDynamite(int pool) const {
  return pool >= 0 && pool < kPools && factory && factory->pools[pool] && factory->getIthName(pool) == "Dynamite";
}

void ePowerUpManagerMP::resetCounts() {
  for (u8& c : counts) c = 0;
  if (validKind(defaultItem)) counts[defaultItem] = static_cast<u8>(defaultCount);
}

void ePowerUpManagerMP::refreshPanel() {
  if (selector) selector->updatePanel();
}

void ePowerUpManagerMP::raise(const char* event) {
  if (actor) sendv(actor, event);
}

void ePowerUpManagerMP::registerSelector(eItemSelector* s) {
  selector = s;
  if (!s) return;
  s->updatePanel();
  s->showPanels(true);
}

int ePowerUpManagerMP::networkPlayer() const {
  if (playerIndex < 0 || theMPGame.activeViewport < 0) return playerIndex;
  return theNetMgr.convertAvatarToPlayer(static_cast<u8>(playerIndex));
}

bool ePowerUpManagerMP::setCursor(int kind, bool silent) {
  if (!checkKind(kind, "setCursor")) return false;
  currentItem = kind;
  if (kind == kEmpty) return true;
  const int player = networkPlayer();
  if (player >= 0 && player < eNetMgr::kMaxPlayers && player == theNetMgr.getClientIndex() && theNetMgr._enabled)
    theNetMgr._cl[player]._weapon = static_cast<u8>(kind);
  if (!silent && sndEmiter && samples[kind]) sndEmiter->play(samples[kind], 1.0f, 1.0f, 0.0f, actor);
  return true;
}

void ePowerUpManagerMP::giveWeapon(Gadget* weapon) {
  if (!weapon) return;
  const bool switchAfter = currentItem > kEmpty && !hasUnits(currentItem);
  int kind = -1;
  for (int i = 0; i < poolCount && kind < 0; ++i)
    if (factory && factory->getIthName(i) == weapon->getName()) kind = kFirstPool + i;
  if (kind < 0 && weapon->getName() == "shaft") kind = kShaft;
  if (kind < 0) return;
  counts[kind] = static_cast<u8>(giveCount < 0 ? 0 : (giveCount > 255 ? 255 : giveCount));
  if (switchAfter) {
    setCursor(kind, false);
    if (selector) selector->autoSwitch(kind);
  }
  refreshPanel();
}

void ePowerUpManagerMP::consumeUnit() {
  if (mpIsClient() || !validKind(currentItem) || counts[currentItem] == kUnlimited) return;
  if (counts[currentItem] > 0) --counts[currentItem];
  if (counts[currentItem] == 0 && fireFlamerActive) {
    canChangeWeapon = true;
    raise("fireFlamerInactivated");
  }
  if (counts[currentItem] == 0 && magnetActive) {
    canChangeWeapon = true;
    raise("magnetInactivated");
  }
  updateBackAndPanelAndSelectFirst();
}

void ePowerUpManagerMP::updateBackAndPanelAndSelectFirst() {
  if (!hasUnits(currentItem) && !isDynamite(currentItem - kFirstPool) && selector)
    selector->selectFirstAvailableWeapon();
  refreshPanel();
}

void ePowerUpManagerMP::updatePanelAndMaybeAutoSwitch(int kind) {
  if (canChangeWeapon && currentItem > kEmpty && !hasUnits(currentItem) && setCursor(kind, false) && selector)
    selector->autoSwitch(kind);
  refreshPanel();
}

void ePowerUpManagerMP::handleImmediatePadUse(int) { refreshPanel(); }

void ePowerUpManagerMP::handlePadUse(bool down) {
  if (!checkKind(currentItem, "handlePadUse")) return;
  const int kind = currentItem;
  const int pool = kind - kFirstPool;
  if (down) {
    switch (kind) {
      case kBinoculars: raise("enterSubjectiveView"); break;
      case kMagnet:
        canChangeWeapon = false;
        raise("magnetActivated");
        break;
      case kFlamer:
        canChangeWeapon = false;
        raise("fireFlamerActivated");
        break;
      case kShaft:
        if (!electricityEnabled) {
          sendv(actor, "enableShaft");
          raise("throwItem");
        }
        break;
      case kChariotWheels:
        if (!chariotWheelsActive) {
          chariotWheelsActive = true;
          chariotWheelsTimer = kChariotPeriod;
          raise("chariotWheelsActivated");
        }
        break;
      case kChariotSpeedup:
        if (!chariotSpeedupActive) {
          chariotSpeedupActive = true;
          chariotSpeedupTimer = kChariotPeriod;
          raise("chariotSpeedupActivated");
        }
        break;
      default: break;
    }
    if (pool >= 0 && pool < poolCount && factory->pools[pool]->hasFreeSlot() && hasUnits(kind)) {
      raise("displayPowerArrow");
      throwArmed = true;
    }
    return;
  }
  if (pool >= 0 && throwArmed) {
    factory->setIndex(pool);
    countdown = 0.0f;
    raise("hideThePowerArrow");
    if (isDynamite(pool)) {
      if (factory->hasFreeSlot()) {
        raise("throwItem");
        canChangeWeapon = false;
      } else {
        explodeDynamite();
        if (!hasUnits(currentItem) && selector) selector->selectFirstAvailableWeapon();
        refreshPanel();
      }
    } else {
      raise("throwItem");
    }
    throwArmed = false;
  }
  if (kind == kBinoculars) raise("leaveSubjectiveView");
  if (kind == kMagnet) {
    canChangeWeapon = true;
    raise("magnetInactivated");
  }
  if (kind == kFlamer) {
    canChangeWeapon = true;
    raise("fireFlamerInactivated");
  }
}

void ePowerUpManagerMP::explodeDynamite() {
  if (!mpIsClient()) sendr(actor, "forwardToThrown", new eString2(eString("wybuch")));
  canChangeWeapon = true;
}

void ePowerUpManagerMP::resetChariotWeapons() {
  if (chariotWheelsActive) {
    chariotWheelsActive = false;
    raise("chariotWheelsInactivated");
  }
  if (chariotSpeedupActive) {
    chariotSpeedupActive = false;
    raise("chariotSpeedupInactivated");
  }
  chariotWheelsTimer = chariotSpeedupTimer = 0.0f;
}

// ---- The goal ----

void ePowerUpManagerMP::throwOutTheGoal(Actor* sender) {
  if (!goal) return;
  sendv(goal, "goingToTarget");
  eSRP local = goal->getLocalSRP();
  local.position = actor->getLocalSRP().position + ePoint3(0, 0, 80);
  goal->setLocalSRP(local);
  goal->setWorldSRP(local);
  sendv(goal, "showMe");
  raise("throwsGoal");
  sendr(goal, "start", sender);
  sendv(sender, "disableTarget");
  goal = nullptr;
  canChangeWeapon = true;
}

void ePowerUpManagerMP::reincarnateGoal(float f) {
  if (!mpIsClient()) {
    std::cout << " if (msg->equals(reincarnateMpGoal)) " << eendl;
    if (goal) {
      eSRP local = goal->getLocalSRP();
      local.position = actor->getWorldSRP().position + ePoint3(0, 0, 80);
      goal->setLocalSRP(local);
      if (f < 1.0f) raise("throwsGoal");
      sendr(goal, "throwOut", actor);
    }
  }
  goal = nullptr;
}

void ePowerUpManagerMP::reincarnateMe() {
  canChangeWeapon = true;
  giveCount = 0;
  if (mpIsServer() || mpIsClient()) {
    wasReincarnated = true;
    if (!mpIsClient() && history) {
      history->chooseStartPoint();
      history->putMeOnTracePoint();
    }
  } else {
    eRef<eMsg> base = new eMsg(eString("reincarnateMe"));
    ePowerUpManager::handler(this, base);
  }
  setEnergyAndUpdateUI(static_cast<int>(initialEnergyCount));
  mushroomTimer = 0.0f;
  if (pad) {
    pad->movementRate = 1.0f;
    pad->reverseXStick = 0;
  }
  raise("quadDamageDisable");
  resetCounts();
  refreshPanel();
  setCursor(defaultItem, true);
  if (selector) selector->autoSwitch(currentItem);
  electricityEnabled = false;
  // The chariot items go off silently here; a respawn's own message announces them.
  chariotWheelsActive = chariotSpeedupActive = false;
  chariotWheelsTimer = chariotSpeedupTimer = 0.0f;
}

// ---- Replication ----

void ePowerUpManagerMP::updateNetData(void* buffer, const void* received, int size) {
  if (buffer == reserved && size == kReservedBytes) return;
  if (buffer != counts || size != kKinds || !received) {
    std::cout << ered << "ePowerUpManagerMP::updateNetData(): refused " << size << " bytes: "
              << (!received ? "no data" : buffer == counts ? "the counts take 20" : "not one of its buffers") << enormal
              << eendl;
    return;
  }
  const u8* in = static_cast<const u8*>(received);
  for (int kind = 0; kind < kKinds; ++kind) {
    if (in[kind] > counts[kind]) {
      counts[kind] = in[kind];
      updatePanelAndMaybeAutoSwitch(kind);
    } else if (in[kind] < counts[kind]) {
      counts[kind] = in[kind];
      if (!hasUnits(currentItem) && !isDynamite(currentItem - kFirstPool) && selector)
        selector->selectFirstAvailableWeapon();
      refreshPanel();
    }
  }
}

int ePowerUpManagerMP::packBytes(u8* out) {
  out[0] = canChangeWeapon ? 1 : 0;
  return 1;
}

bool ePowerUpManagerMP::unpackBytes(const u8* in, int length) {
  if (!in || length != 1 || in[0] > 1) return false;
  canChangeWeapon = in[0] == 1;
  return true;
}

void ePowerUpManagerMP::dumpBytes(std::ostream& os, const u8* in, int length) {
  os << "pummp.canChangeWeapon = ";
  if (!in || length != 1 || in[0] > 1) os << "(bad record)\n";
  else os << (in[0] ? 'T' : 'F') << '\n';
}
