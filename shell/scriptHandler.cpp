// The shell's script interface: the named messages the level and menu
// gadgets send to the application (eApplication::_Current). The handler
// only executes them; it declares no features.
//
//   eIntMsg load(eString("loadLevel"), 3);
//   app->send(app, &load);              // level 3 at the end of this frame
//   eIntMsg level(eString("getCurrentLevel"), 0);
//   app->send(app, &level);             // level.value: the loaded level, -1 for none

#include <iostream>

#include "foundation/console.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "app/net/eNetMgr.h"
#include "game/progress/eLevelList.h"
#include "shell/eZub2Gamelet.h"
#include "ui/menu/ePopupMgr.h"

namespace {

// The int a message carries: an int message's value, or the box of an
// object message carrying an eInt (what sendi sends); null for any other.
int* intOf(eMsg* msg) {
  if (msg->instanceOf(&eIntMsg::_TypeInfo)) return &static_cast<eIntMsg*>(msg)->value;
  if (msg->instanceOf(&eRefMsg::_TypeInfo)) {
    eRefCounter* box = static_cast<eRefMsg*>(msg)->getParam();
    if (box && box->instanceOf(&eInt::_TypeInfo)) return &static_cast<eInt*>(box)->value;
  }
  return nullptr;
}

// The object an object message carries when it is of that class, else null.
template <class Box>
Box* boxOf(eMsg* msg) {
  if (!msg->instanceOf(&eRefMsg::_TypeInfo)) return nullptr;
  eRefCounter* box = static_cast<eRefMsg*>(msg)->getParam();
  return box && box->instanceOf(&Box::_TypeInfo) ? static_cast<Box*>(box) : nullptr;
}

// The level a "loadLevel" message names: its int, its eFloat truncated
// toward zero, or -1 (a command no rule takes) for any other kind.
int levelOf(eMsg* msg) {
  if (const int* i = intOf(msg)) return *i;
  if (const eFloat* f = boxOf<eFloat>(msg)) return static_cast<int>(f->value);
  return -1;
}

// The level a "setUserLevelName" message names: the eString2 of an object
// message, as it stands (the network manager sends the level name the
// server's game names).
bool nameOf(eMsg* msg, eString& name) {
  const eString2* s = boxOf<eString2>(msg);
  if (s) name = s->value;
  return s != nullptr;
}

}  // namespace

int eZub2Gamelet::handler(eObject* self, eMsg* msg) {
  eZub2Gamelet* app = static_cast<eZub2Gamelet*>(self);
  if (msg->equals("enableBackToHubInMenu")) return 1;
  if (msg->equals("setBackToHubItem")) {
    if (intOf(msg)) return 1;
  } else if (msg->equals("setMenuRestartVisible")) {
    if (const int* on = intOf(msg)) {
      app->setMenuRestartVisible(*on != 0);
      return 1;
    }
  } else if (msg->equals("enableSteering") || msg->equals("disableSteering")) {
    return 1;
  } else if (msg->equals("getCurrentLevel")) {
    if (int* level = intOf(msg)) {
      *level = app->_loadedLevel;
      return 1;
    }
  } else if (msg->equals("loadLevel")) {
    thePopupMgr.reset();
    app->menuCallback(levelOf(msg));
    return 1;
  } else if (msg->equals("setUserLevelName")) {
    if (eString name; nameOf(msg, name)) app->setUserLevelName(name);
    return 1;
  } else if (msg->equals("activateNextLevel")) {
    app->activateNextLevel();
    return 1;
  } else if (msg->equals("activateLevelByIdx")) {
    const int* idx = intOf(msg);
    if (!idx) errorf("activateLevelByIdx requires int msg !");
    app->activateLevelByIdx(*idx);
    return 1;
  } else if (msg->equals("altF4")) {
    std::cout << "ALT - F4" << eendl;
    return 1;
  }
  return eGameApplication::handler(self, msg);
}

void eZub2Gamelet::setUserLevelName(const eString& name) {
  _userLevelName = name;
  if (!name.isEmpty()) {
    chooseUserLevel();
    // A running game loads it at the end of the frame.
    if (_loadedLevel != kNoLevel) _pendingMenuCommand = _levelToLoad;
  }
  std::cout << "setUserLevelName: " << *name << eendl;
}

void eZub2Gamelet::chooseUserLevel() {
  if (!_noNetMultiplayerMenu) theGame.setMPMode(eLevelList::isMPLevel(*_userLevelName) || theNetMgr._enabled);
  const int i = theGame.find(_userLevelName);
  if (i >= 0) {
    _loadTestIndex = i;
    _levelToLoad = i + 1;
  } else {
    _levelToLoad = kUserLevel;
  }
}

void eZub2Gamelet::activateLevelByIdx(int idx) {
  std::cout << "activateLevelByIdx(): idx = " << idx << " [1_based]" << eendl;
  eArray<eLevelDesc*>& list = theGame.getActiveList();
  const int at = idx + 1;
  if (idx >= list.length() || at < 0 || at >= list.length()) return;
  eLevelDesc* level = list[at];
  std::cout << "level '" << *level->_name << "' " << (level->_accessible ? "already" : "is now") << " accessible"
            << eendl;
  level->makeAccessible();
}
