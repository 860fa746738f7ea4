#include "ui/hud/eUIManager.h"

#include <cmath>

#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/eTexture.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/saturatedInt.h"
#include "game/powerups/ePowerUp.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/StaticPool.h"
#include "ui/hud/eUIItemBase.h"
#include "sdk/host/options.h"

E_REGISTER(eUIManager, Gadget, 0x6111617);

eUIManager theUIManager;

namespace {

constexpr float kSwitchFrames = 30.0f; // latest group swap after a leader change
constexpr u32 kShowAllButton = 15;

// The current scene's last update step in frames; 0 without a scene.
float sceneStep() {
  eScene* scene = eScene::current();
  return scene ? scene->getPlayer().delta : 0.0f;
}

Actor* asActor(eObject* o) { return o && o->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(o) : nullptr; }

}  // namespace

eUIManager::eUIManager() {
  setName(eString("theUIManager"));
  if (this == &theUIManager) mkRef();  // the static object is never freed
}

eUIManager::~eUIManager() = default;

// ---- Lifecycle ----

void eUIManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  initialize();
  if (eScene* scene = eScene::current()) scene->addPostUpdateCallback(this);
}

void eUIManager::initialize() {
  eScene* scene = eScene::current();
  eNode* ortho = scene ? scene->findNode(eString("OrthoNode")) : nullptr;
  if (!ortho || !ortho->instanceOf(&eGroup::_TypeInfo)) errorf("UI MANAGER: Cannot find ORTHO2D Node in scsnegraph.");
  eEnvironment* env = new eEnvironment(eString("uiEnviroment"));
  env->attachTo(static_cast<eGroup*>(ortho), -1);
  if (theGame.isMPMode()) {
    eStaticSwitch* sw = new eStaticSwitch;
    sw->setName(eString("eUISwitchNode"));
    sw->attachTo(env, -1);
    playerGroupParent = sw;
  } else {
    playerGroupParent = env;
  }
  uiGroups.empty();
  for (int i = 0; i < theMPGame.getPlayerCount(); ++i)
    uiGroups.add(new eGroup(eString::printf("UI group for player %d", i), playerGroupParent));
  uiGroups.add(new eGroup(eString("UI Common Group"), env));
  for (int t = 0; t < MAX_NUM_POWERUPTYPES; ++t) counts[t] = 0.0f, maxCounts[t] = 100.0f;
  for (PlayerCounts& p : playerCounts)
    for (float& m : p.max) m = 100.0f;
  sender = nullptr;
  lastLeader = -2;
  switchDelay = 0.0f;
  cullBypassGroup = new eGroup(eString("vfCull disabler"), nullptr);
  extraOrthoGroup = new eOrtho2D;
  extraOrthoGroup->attachTo(cullBypassGroup, -1);
}

void eUIManager::end(Actor* a, State* s) {
  Gadget::end(a, s);
  uiGroups.empty();
  playerGroupParent = nullptr;  // the level's scene goes with it
  callbacks.empty();
  extraOrthoGroup = nullptr;
  cullBypassGroup = nullptr;
  if (eScene* scene = eScene::current()) scene->removePostUpdateCallback(this);
}

void eUIManager::restart() {
  callbacks.empty();
  const int players = uiGroups.length() - 1;
  const bool mp = theGame.isMPMode();
  for (int i = 1; i < players; ++i) {
    if (mp) {
      uiGroups[i]->setFlags(eNode::kEnabled, true);
    } else {
      uiGroups[i]->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
    }
  }
  if (!mp && players > 0) uiGroups[0]->setFlags(eNode::kEnabled, true);
}

template <class F>
void eUIManager::forEachRecord(F&& f) {
  // By index: an item may leave the registry (its gadget ending) meanwhile.
  for (int i = 0; i < items.length(); ++i) f(items[i]);
}

void eUIManager::showOnDemandItems() {
  forEachRecord([](ItemRecord& r) {
    if (r.item->showOnDemand) r.item->show();
  });
}

void eUIManager::postUpdate() {
  const float step = sceneStep();
  if (!theGame.isMPMode()) {
    const int leader = saturatedInt(theGame.getPersistentFloat(PF_LEADER)) + 1;
    if (leader != lastLeader) {
      forEachRecord([](ItemRecord& r) {
        if (r.item->showOnDemand) r.item->hide();
      });
      lastLeader = leader;
      switchDelay = kSwitchFrames;
    }
    if (switchDelay > 0.0f) {
      bool showing = false;
      forEachRecord([&](ItemRecord& r) { showing |= r.item->showOnDemand && !r.item->isHidden(); });
      if (showing)
        switchDelay -= step;
      else
        switchDelay = 0.0f;
      if (switchDelay <= 0.0f) {
        switchDelay = 0.0f;
        for (int i = 0; i < uiGroups.length() - 1; ++i) uiGroups[i]->setFlags(eNode::kEnabled, i == leader);
        showOnDemandItems();
      }
    }
  }
  if (eInputManager::isDown(kShowAllButton)) showOnDemandItems();
  forEachRecord([step](ItemRecord& r) { r.item->updateItemPos(step); });
}

// ---- Items and groups ----

void eUIManager::registerUIItem(eUIItemBase* item) {
  for (const ItemRecord& r : items)
    if (r.item == item) errorf("UIItem %s already registered !", item->actor ? *item->actor->getName() : "");
  items.add({item, item->getType(0), item->getType(1)});
}

void eUIManager::unregisterUIItem(eUIItemBase* item) {
  for (int i = 0; i < items.length(); ++i)
    if (items[i].item == item) {
      for (int j = i + 1; j < items.length(); ++j) items[j - 1] = items[j];
      items.resize(items.length() - 1);
      return;
    }
}

void eUIManager::unregisterAllItems() { items.empty(); }

eGroup* eUIManager::getUIGroup(Actor* a, bool common) {
  if (uiGroups.isEmpty()) return nullptr;
  const int players = uiGroups.length() - 1;
  const int p = common || !a ? -1 : theMPGame.findPlayer(a);
  return p >= 0 && p < players ? uiGroups[p] : uiGroups[players];
}

void eUIManager::drawExtraOrthoGroup(eDrawContext* dc) {
  if (!cullBypassGroup) return;
  dc->drawPassMask = eNode::kVisible | eNode::kEnabled | eNode::kDrawPass2;
  cullBypassGroup->innerDraw(dc);
}

void disableAnyTextureFiltering(eMaterial* material) {
  if (!material) return;
  for (int i = 0; i < material->getNumMaps(); ++i)
    if (eTexture* t = material->getMap(i)) {
      t->setFilterMode(0);
      t->disableMipmap();
    }
}

// ---- Counts ----

float& eUIManager::slot(int type, Actor* a, bool max) {
  if (type < 0 || type >= kCountTypes) errorf("eUIManager: count type %d outside 0..%d.", type, kCountTypes - 1);
  if (type < MAX_NUM_POWERUPTYPES) return max ? maxCounts[type] : counts[type];
  const int p = a ? theMPGame.findPlayer(a) : -1;
  if (p < 0 || p >= kPlayers) errorf("Actor is wrong !");
  PlayerCounts& pc = playerCounts[p];
  return max ? pc.max[type - MAX_NUM_POWERUPTYPES] : pc.count[type - MAX_NUM_POWERUPTYPES];
}

void eUIManager::changeCount(int type, Actor* a, float newCount) {
  float& count = slot(type, a, false);
  const float max = slot(type, a, true);
  updateMesssageCallbacks(type, saturatedInt(count), saturatedInt(newCount), saturatedInt(max));
  count = newCount;
}

int eUIManager::powerupEaten(Actor* eater, ePowerUp* powerUp) {
  const int type = powerUp->type;
  if (type >= kCountTypes)
    errorf(" eUIManager::powerupEaten powerupType > MAX_NUM_POWERUPTYPES + MAX_NUM_PER_CHARACTER_POWERUPTYPES");
  const float old = slot(type, eater, false), max = slot(type, eater, true);
  float n = old + static_cast<float>(powerUp->incrementCount);
  if (n > max) n = max;
  changeCount(type, eater, n);
  const bool perPlayer = type >= MAX_NUM_POWERUPTYPES;
  const eSRP where = powerUp->actor ? powerUp->actor->getWorldSRP() : eSRP(eCtorIDENTITY);
  int shown = 0;
  forEachRecord([&](ItemRecord& r) {
    if ((r.type0 == type || r.type1 == type) && (!perPlayer || r.item->actor == eater)) {
      r.item->showOnScreenPowerUp(where, type);
      ++shown;
    }
  });
  updateCounts(type, eater);
  return shown > 0;
}

// Both keep their actor in a local: a callback's handler that reads a count
// clears sender meanwhile.
void eUIManager::modifyCount(int type, float delta, Actor* a) {
  sender = a;
  float n = slot(type, a, false) + delta;
  if (n < 0.0f) n = 0.0f;
  changeCount(type, a, n);
  updateCounts(type, a);
  sender = nullptr;
}

void eUIManager::setCount(int type, float value, Actor* a) {
  sender = a;
  const float max = slot(type, a, true);
  float n = value > max ? max : value;
  if (n <= 0.0f) n = 0.0f;
  changeCount(type, a, n);
  updateCounts(type, a);
  sender = nullptr;
}

void eUIManager::setPoweruUPMaxCount(int type, float max, Actor* a) { slot(type, a, true) = max; }

float eUIManager::getCount(int type, Actor* a) {
  sender = a;
  return getCount(type);
}

float eUIManager::getCount(int type) {
  Actor* const a = sender;
  sender = nullptr;
  return slot(type, a, false);
}

int eUIManager::getIntCount(int type) { return saturatedInt(getCount(type)); }

float eUIManager::getMaxCount(int type) {
  Actor* const a = sender;
  sender = nullptr;
  return slot(type, a, true);
}

void eUIManager::updateCounts(int type, Actor* a) {
  const bool perPlayer = type >= MAX_NUM_POWERUPTYPES;
  forEachRecord([&](ItemRecord& r) {
    if (r.type0 != type && r.type1 != type) return;
    if (perPlayer ? r.item->actor != a : a && r.item->actor != a) return;
    r.item->updateCount(std::trunc(slot(type, a, false)), std::trunc(slot(type, a, true)), type);
  });
}

void eUIManager::updateMesssageCallbacks(int type, int oldCount, int newCount, int max) {
  const bool fires[] = {
      oldCount > 0 && newCount == 0,       // kToZero
      oldCount < max && newCount == max,   // kToMax
      newCount < oldCount,                 // kDown
      newCount > oldCount,                 // kUp
      newCount != oldCount,                // kChanged
  };
  for (int i = 0; i < callbacks.length(); ++i) {
    const eRef<eUIManagerMessageCallback> cb = callbacks[i];
    if (cb->countType == type && fires[cb->kind]) cb->actor->sendv(cb->actor, *cb->message);
  }
}

void eUIManager::registerCallback(int type, int kind, const eString& message, eObject* a) {
  if (kind < kToZero || kind > kChanged) errorf("eUIManagerMessageCallbacks callback type id is wrong !");
  Actor* actor = asActor(a);
  if (!actor) errorf("eUIManagerMessageCallbacks can be registered only for actors !");
  eUIManagerMessageCallback* cb = new eUIManagerMessageCallback;
  cb->actor = actor;
  cb->countType = type;
  cb->kind = kind;
  cb->message = message;
  callbacks.add(cb);
}

// ---- Script interface ----

Cell* eUIManager::setSenderExT(Cell* top) {
  Actor* a = asActor(top[-1].o);
  if (!a) errorf("setSenderEx can be used only for actors !");
  sender = a;
  return top - 1;
}

Cell* eUIManager::setCountT(Cell* top) {
  setCount(top[-2].i, top[-1].f, sender);
  return top - 2;
}

Cell* eUIManager::setMaxCountT(Cell* top) {
  slot(top[-2].i, sender, true) = top[-1].f;
  sender = nullptr;
  return top - 2;
}

Cell* eUIManager::modifyCountT(Cell* top) {
  modifyCount(top[-2].i, top[-1].f, sender);
  return top - 2;
}

Cell* eUIManager::registerCallbackT(Cell* top) {
  registerCallback(top[-4].i, top[-3].i, top[-2].str(), top[-1].o);
  return top - 4;
}

Cell* eUIManager::getCountT(Cell* top) {
  top[-1] = Cell::ofFloat(getCount(top[-1].i));
  return top;
}

Cell* eUIManager::getMaxCountT(Cell* top) {
  top[-1] = Cell::ofFloat(getMaxCount(top[-1].i));
  return top;
}

Cell* eUIManager::getIntCountT(Cell* top) {
  top[-1] = Cell::ofInt(getIntCount(top[-1].i));
  return top;
}

Cell* eUIManager::doNotShowTutorialT(Cell* top) {
  *top = Cell::ofInt(noTutorial ? 1 : 0);
  return top + 1;
}

namespace {
constexpr host::Option kUIManagerOptions[] = {
    {"-noTutorial", false, "no tutorial messages"},
    {"-notutorial", false, "no tutorial messages"},
};
constexpr host::OptionTable kUIManagerOptionTable{"eUIManager", kUIManagerOptions};
}  // namespace

const host::OptionTable& eUIManager::optionTable() { return kUIManagerOptionTable; }

E_FEATURES(kUIManagerFeatures)
  E_MSG("setSender"),
  E_STACK_PROC("setSenderEx", eUIManager, setSenderExT, T_VOID, T_NODE),
  E_STACK_PROC("setCount", eUIManager, setCountT, T_VOID, T_INT, T_FLOAT),
  E_STACK_PROC("setMaxCount", eUIManager, setMaxCountT, T_VOID, T_INT, T_FLOAT),
  E_STACK_PROC("modifyCount", eUIManager, modifyCountT, T_VOID, T_INT, T_FLOAT),
  E_STACK_PROC("registerCallback", eUIManager, registerCallbackT, T_VOID, T_INT, T_INT, T_STR, T_NODE),
  E_STACK_PROC("getCount", eUIManager, getCountT, T_FLOAT, T_INT),
  E_STACK_PROC("getMaxCount", eUIManager, getMaxCountT, T_FLOAT, T_INT),
  E_STACK_PROC("getIntCount", eUIManager, getIntCountT, T_INT, T_INT),
  E_STACK_PROC("doNotShowTutorial", eUIManager, doNotShowTutorialT, T_BOOL),
E_FEATURES_END

int eUIManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kUIManagerFeatures, self, eObject::handler);
  if (optionOf(msg, kUIManagerOptionTable)) {
    theUIManager.noTutorial = true;
    return 1;
  }
  if (self && msg->equals("setSender")) {
    Actor* a = asActor(msg->getSender());
    if (!a) errorf("setSender can ba called only from character actor !");
    static_cast<eUIManager*>(self)->sender = a;
    return 1;
  }
  return eObject::handler(self, msg);
}

// ---- Registration ----

void hudRegistration() {
  static bool once = true;
  if (!once) return;
  once = false;
  theStaticPool.registerGadget(&theUIManager);
}
