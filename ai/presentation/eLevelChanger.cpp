#include "ai/presentation/eLevelChanger.h"

#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "foundation/console.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/eGameApplication.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "ui/menu/eMenu.h"

E_REGISTER(eLevelChanger, Gadget, 0x3d2646a2);

namespace {

constexpr int kChickenGameType = 3;

enum Undecided : unsigned { kSaveGamePanel = 1, kCristals = 2, kMedals = 4 };

// The object a script message carries, or null.
eRefCounter* paramOf(eMsg* msg) {
  return msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
}

// A script number truncated toward zero (3.9 gives 3, -1.5 gives -1); 0 without one.
int truncatedNumber(const eObject* p) {
  return p && p->instanceOf(&eFloat::_TypeInfo) ? static_cast<int>(static_cast<const eFloat*>(p)->value) : 0;
}

}  // namespace

int eLevelChanger::sendToApplication(const char* name, int value) {
  eIntMsg msg(eString(name), value);
  if (eApplication::_Current) send(eApplication::_Current, &msg);
  return msg.value;
}

void eLevelChanger::warnUndecided(int bit, const char* what) {
  if (warned & unsigned(bit)) return;
  warned |= unsigned(bit);
  warn("%s has no effect in this game", what);
}

int eLevelChanger::getCurrentLevel() { return sendToApplication("getCurrentLevel", 0); }

void eLevelChanger::nextLevel() {
  const int level = getCurrentLevel();
  std::cout << "Curent level" << level << eendl;
  loadLevelByIndex(level + 1);
}

void eLevelChanger::activateNextLevel() {
  eMsg msg(eString("activateNextLevel"));
  if (eApplication::_Current) send(eApplication::_Current, &msg);
}

void eLevelChanger::loadLevelByIndex(int n) { sendToApplication("loadLevel", n); }

void eLevelChanger::loadLevel(int i) { loadLevelByIndex(i + 1); }

void eLevelChanger::loadLevelWithMode(int levelIdx, bool useMPMode) {
  std::cout << "loadLevelWithMode( levelIdx=" << levelIdx << ", useMPMode=" << (useMPMode ? 1 : 0) << ")" << eendl;
  theMPGame.numPlayers = useMPMode ? 2 : 1;
  theGame.setMPMode(useMPMode);
  loadLevelByIndex(levelIdx + 1);
}

Cell* eLevelChanger::loadLevelWithModeT(Cell* top) {
  loadLevelWithMode(top[-2].i, top[-1].i != 0);
  return top - 2;
}

void eLevelChanger::setMenuRestartVisible(bool visible) { sendToApplication("setMenuRestartVisible", visible ? 1 : 0); }

void eLevelChanger::setMenuBlend(float blend) {
  if (theMenu) theMenu->blend = blend;
}

void eLevelChanger::setFreeze(bool on) {
  if (eApplication::_Current) eApplication::_Current->setUserFreeze(on);
}

bool eLevelChanger::getStatus(const eString& name, eObject* param) {
  if (name == "isNextLevelAccessible") {
    const int level = getCurrentLevel();
    const eArray<eLevelDesc*>& list = theGame.getActiveList();
    return level >= 0 && level < list.length() && list[level]->_accessible;
  }
  if (name == "isChickenMode") return theNetMgr._game.gt == kChickenGameType;
  if (name == "isNumCristalsGE") return warnUndecided(kCristals, "isNumCristalsGE"), false;
  if (name == "isNumMedalGE") return warnUndecided(kMedals, "isNumMedalGE"), false;
  return Gadget::getStatus(name, param);
}

E_FEATURES(kLevelChangerFeatures)
  E_MSG("nextLevel"),
  E_MSG("activateNextWorldAndBackToHub"),
  E_MSG("restartScene"),
  E_MSG("activateLevelByIdx", eFloat),
  E_MSG("setHero", Actor),
  E_MSG("setBackToHubItem", eFloat),
  E_MSG("showSaveGamePanel", eTransform),
  E_STATUS("isNextLevelAccessible"),
  E_STATUS("isNumCristalsGE", eFloat),
  E_STATUS("isNumMedalGE", eFloat),
  E_STATUS("isChickenMode"),
  E_SIMPLE_PROC("setFreeze", eLevelChanger, setFreeze),
  E_SIMPLE_PROC("getCurrentLevel", eLevelChanger, getCurrentLevel),
  E_SIMPLE_PROC("loadLevel", eLevelChanger, loadLevel),
  E_SIMPLE_PROC("setMenuRestartVisible", eLevelChanger, setMenuRestartVisible),
  E_SIMPLE_PROC("setMenuBlend", eLevelChanger, setMenuBlend),
  E_STACK_PROC("loadLevelWithMode", eLevelChanger, loadLevelWithModeT, T_VOID, T_INT, T_BOOL),
E_FEATURES_END

int eLevelChanger::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kLevelChangerFeatures, self, eObject::handler);
  auto* g = static_cast<eLevelChanger*>(self);
  if (!g) return eObject::handler(self, msg);
  if (msg->equals("nextLevel")) {
    g->nextLevel();
  } else if (msg->equals("activateNextWorldAndBackToHub")) {
    g->activateNextLevel();
    g->loadLevelByIndex(2);
  } else if (msg->equals("restartScene")) {
    if (eGameApplication* app = eGameApplication::current()) app->requestRestart();
  } else if (msg->equals("activateLevelByIdx")) {
    g->sendToApplication("activateLevelByIdx", truncatedNumber(paramOf(msg)));
  } else if (msg->equals("setHero")) {
    eRefCounter* p = paramOf(msg);
    eGameApplication* app = eGameApplication::current();
    if (app && p && p->instanceOf(&Actor::_TypeInfo)) app->setHero(static_cast<Actor*>(p));
  } else if (msg->equals("setBackToHubItem")) {
    g->sendToApplication("setBackToHubItem", truncatedNumber(paramOf(msg)));
  } else if (msg->equals("showSaveGamePanel")) {
    g->warnUndecided(kSaveGamePanel, "showSaveGamePanel");
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}
