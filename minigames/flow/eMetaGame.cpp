#include "minigames/flow/eMetaGame.h"

#include <algorithm>
#include <iostream>

#include "app/eMPGame.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "sdk/host/options.h"

E_REGISTER(eMetaGame, Gadget, 0x07060111);

eMetaGame theMetaGame;
bool eMetaGame::_CanUnlockAll = false;

namespace {

constexpr host::Option kMetaGameOptions[] = {{"-unlockall", true, "every level open at every start of a game"}};
constexpr host::OptionTable kMetaGameOptionTable{"eMetaGame", kMetaGameOptions};

// The levels that every multiplayer start opens.
constexpr int kFirstMPLevels[] = {1, 2, 5};

}  // namespace

const host::OptionTable& eMetaGame::optionTable() { return kMetaGameOptionTable; }

E_FEATURES(kMetaGameFeatures)
  E_SIMPLE_PROC("switchToNextPlayerInSequence", eMetaGame, switchToNextPlayerInSequence),
  E_SIMPLE_PROC("hasSequenceFinished", eMetaGame, hasSequenceFinished),
  E_SIMPLE_PROC("isSingleplayer", eMetaGame, isSingleplayer),
  E_SIMPLE_PROC("isMultiplayer", eMetaGame, isMultiplayer),
  E_SIMPLE_PROC("isMultiplayerSequence", eMetaGame, isMultiplayerSequence),
  E_SIMPLE_PROC("isMultiplayerDuel", eMetaGame, isMultiplayerDuel),
  E_SIMPLE_PROC("playMultiplayerSequence", eMetaGame, playMultiplayerSequence),
  E_SIMPLE_PROC("playMultiplayerDuel", eMetaGame, playMultiplayerDuel),
  E_SIMPLE_PROC("unlockNextGroupOfLevels", eMetaGame, unlockNextGroupOfLevels),
  E_SIMPLE_PROC("getPlayerProfile", eMetaGame, getPlayerProfile),
E_FEATURES_END

int eMetaGame::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMetaGameFeatures, self, eObject::handler);
  if (optionOf(msg, kMetaGameOptionTable)) {
    _CanUnlockAll = true;
    return 1;
  }
  return eObject::handler(self, msg);
}

eMetaGame::eMetaGame() {
  setName(eString("theMetaGame"));
  if (this == &theMetaGame) mkRef();  // the static object is never freed
  for (int i = 0; i < kSlots; ++i) {
    profiles[i] = new ePlayerProfile;
    statistics[i] = new ePlayerStatistic;
  }
}

eMetaGame::~eMetaGame() = default;

// ---- Starts and players ----

void eMetaGame::startMetaGame() {
  numPlayers = 0;
  duel = false;
  if (_CanUnlockAll) theGame.unlockAll();
}

void eMetaGame::startSingleplayer() {
  std::cout << "startSingleplayer" << eendl;
  startMetaGame();
  multiplayer = false;
  unlockLevelInSPandMP(1, false);
}

void eMetaGame::startMultiplayer() {
  std::cout << "startMultiplayer" << eendl;
  startMetaGame();
  multiplayer = true;
  for (int level : kFirstMPLevels) unlockLevelInSPandMP(level, false);
  copyMPLevelsAcceibilityFromTheHOF();
}

void eMetaGame::addPlayer(const eStringW& nick) {
  std::cout << "addPlayer: '" << *nick.toString() << "'" << eendl;
  if (numPlayers >= kSlots) {
    warningf("eMetaGame::addPlayer(): all %i player slots are taken; '%s' is not added.", kSlots, *nick.toString());
    return;
  }
  profiles[numPlayers]->setNick(nick);
  ++numPlayers;
}

void eMetaGame::playMultiplayerSequence() {
  std::cout << "playMultiplayerSequence" << eendl;
  duel = false;
  currentPlayer = 0;
}

void eMetaGame::playMultiplayerDuel() {
  std::cout << "playMultiplayerDuel" << eendl;
  duel = true;
}

void eMetaGame::quitGame() {
  std::cout << "quitGame" << eendl;
  for (eRef<ePlayerProfile>& p : profiles) p->clear();
}

void eMetaGame::cancelMinigame() {
  std::cout << "cancelMinigame" << eendl;
  currentPlayer = 0;
  for (eRef<ePlayerStatistic>& s : statistics) s->resetAll();
}

// ---- Questions ----

void eMetaGame::switchToNextPlayerInSequence() {
  if (currentPlayer >= kSlots - 1) {
    warningf("eMetaGame::switchToNextPlayerInSequence(): player slot %i is the last one; the turn stays.", currentPlayer);
    return;
  }
  ++currentPlayer;
}

void eMetaGame::checkSlot(const char* what, int slot) {
  if (slot < 0 || slot >= kSlots) errorf("eMetaGame::%s(): player slot %i is outside 0..%i.", what, slot, kSlots - 1);
}

eStringW eMetaGame::getPlayerNick(int slot) {
  checkSlot("getPlayerNick", slot);
  return profiles[slot]->getNick();
}

ePlayerStatistic* eMetaGame::getPlayerStatistic(int slot) {
  checkSlot("getPlayerStatistic", slot);
  return statistics[slot];
}

int eMetaGame::heroSlot(Actor* hero) {
  const int player = theMPGame.findPlayer(hero);
  if (player < 0) return -1;
  return isMultiplayerSequence() ? currentPlayer : player;
}

ePlayerProfile* eMetaGame::getPlayerProfile(Actor* hero) {
  if (!hero) return nullptr;
  const int slot = heroSlot(hero);
  if (slot < 0) {
    warningf("eMetaGame::getPlayerProfile(): works only with heros.\nGot '%s'.", *hero->getFullName());
    return nullptr;
  }
  return profiles[slot];
}

ePlayerStatistic* eMetaGame::getPlayerStatistic(Actor* hero) {
  if (!hero) return nullptr;
  const int slot = heroSlot(hero);
  if (slot < 0) errorf("eMetaGame::getPlayerStatistic(): works only with heros.\nGot '%s'.", *hero->getFullName());
  return statistics[slot];
}

// ---- Levels ----

bool eMetaGame::unlockLevelInSPandMP(int level, bool save) {
  std::cout << "unlockLevelInSPandMP: unlocking level #" << level << eendl;
  if (level < 0 || level >= theGame.getActiveList().length()) return false;
  const int mode = theGame._mpMode;
  bool opened = false;
  for (bool mp : {true, false}) {
    theGame.setMPMode(mp);
    eArray<eLevelDesc*>& list = theGame.getActiveList();
    if (level >= list.length()) continue;  // a list without the level
    opened |= !list[level]->_accessible;
    list[level]->makeAccessible();
  }
  if (level < eHOF::kLevels) theHOF.unlockIthMPLevel(level, save);
  theGame._mpMode = mode;
  return opened;
}

bool eMetaGame::unlockNextGroupOfLevels() {
  const int count = theGame.getActiveList().length();
  const auto param = [](int i) { return theGame.getLevelIntProp(i, "levelParam", 0); };
  // The last index of the rising run that starts at `from`.
  const auto runEnd = [&](int from) {
    int i = from;
    while (i + 1 < count && param(i + 1) > param(i)) ++i;
    return i;
  };
  const int playing = theGame._currentLevel;
  if (playing < 0 || playing >= count) return false;
  const int first = runEnd(playing) + 1;
  if (first >= count) return false;
  const int last = runEnd(first);
  bool opened = false;
  for (int level = first; level <= last; ++level) opened |= unlockLevelInSPandMP(level, true);
  if (!opened) return false;
  theGame.setDirtyFlag();
  return true;
}

void eMetaGame::copyMPLevelsAcceibilityFromTheHOF() {
  eArray<eLevelDesc*>& list = theGame.getActiveList();
  const int count = std::min(list.length(), eHOF::kLevels);
  for (int i = 0; i < count; ++i) {
    if (!theHOF._table[i].unlocked) continue;
    std::cout << "unlocking level #" << i << eendl;
    list[i]->makeAccessible();
  }
}
