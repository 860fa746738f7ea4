// theGame: construction, options, the script surface, new games and
// chapters, the pools, names and dumps. The level files are read in
// eLevelListFiles.cpp, sessions run in eLevelSession.cpp, saves in
// eProgressRecord.cpp.
#include "game/progress/eLevelList.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "app/eMPGame.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/options.h"

E_REGISTER(eLevelList, Gadget, 0x6062412);

s32 eLevelList::_DefaultNumItems[E_MAX_ITEMS_TO_COLLECT] = {};
eLevelList theGame;

namespace {

constexpr int kMaxFlag = eGameProgress::kPersistentBools - 1;

// A flag index outside the pool stops the call that was given it.
void checkFlag(int i, const char* call) {
  if (static_cast<unsigned>(i) > kMaxFlag) errorf("theGame.%s( %i ): index out of range [0..%i]", call, i, kMaxFlag);
}

}  // namespace

eLevelList::eLevelList() {
  setName(eString("theGame"));
  if (this == &theGame) mkRef();  // the static object is never freed
  newGame();
  _currentLevel = _lastVisitedLevel = -1;
}

eLevelList::~eLevelList() { freeLevels(); }

void eLevelList::freeLevels() {
  _sessionActors.empty();
  _sessionItems.empty();
  _currentLevel = -1;
  for (eArray<eLevelDesc*>* list : {&_levelsSP, &_levelsMP}) {
    for (eLevelDesc* d : *list) d->unRef();
    list->empty();
  }
  for (eChapterDesc& c : _chapters) c = eChapterDesc();
}

// ---- Options ----

namespace {
constexpr host::Option kLevelListOptions[] = {
    {"-esg", false, "enable game sessions"},
    {"-dsg", false, "disable game sessions"},
    {"-ssg", false, "silent item dump"},
    {"-vsg", false, "verbose item dump"},
    {"-$=", true, "coins in a new game"},
    {"-c=", true, "crystals in a new game"},
    {"-s=", true, "stones in a new game"},
};
constexpr host::OptionTable kLevelListOptionTable{"eLevelList", kLevelListOptions};
}  // namespace

const host::OptionTable& eLevelList::optionTable() { return kLevelListOptionTable; }

bool eLevelList::parseOption(const eString& option) {
  if (!kLevelListOptionTable.find(*option)) return false;
  static constexpr struct {
    const char* option;
    bool eLevelList::*flag;
    bool value;
  } kSwitches[] = {
      {"-esg", &eLevelList::_sessionsDisabled, false},
      {"-dsg", &eLevelList::_sessionsDisabled, true},
      {"-ssg", &eLevelList::_silentItemDump, true},
      {"-vsg", &eLevelList::_silentItemDump, false},
  };
  for (const auto& s : kSwitches)
    if (option == s.option) {
      this->*s.flag = s.value;
      return true;
    }
  static constexpr const char* kItemDefaults[] = {"-$=", "-c=", "-s="};
  for (int k = 0; k < 3; ++k)
    if (option.startsWith(kItemDefaults[k])) {
      _DefaultNumItems[k] = std::atoi(*option + 3);
      std::cout << kItemDefaults[k] << _DefaultNumItems[k] << eendl;
      return true;
    }
  return false;
}

// ---- Script interface ----

E_FEATURES(kLevelListFeatures)
  E_SIMPLE_PROC("enablePersistentBool", eLevelList, enablePersistentBool),
  E_SIMPLE_PROC("disablePersistentBool", eLevelList, disablePersistentBool),
  E_SIMPLE_PROC("getPersistentBool", eLevelList, getPersistentBool),
  E_STACK_PROC("setPersistentBool", eLevelList, setPersistentBoolT, T_VOID, T_INT, T_BOOL),
  E_STACK_PROC("getNumItems", eLevelList, getNumItemsT, T_INT, T_INT),
  E_SIMPLE_PROC("syncSession", eLevelList, syncSession),
  E_SIMPLE_PROC("clearCheckPointData", eLevelList, clearCheckPointData),
  E_SIMPLE_PROC("getNumCoins", eLevelList, getNumCoins),
  E_SIMPLE_PROC("setNumCoins", eLevelList, setNumCoins),
  E_SIMPLE_PROC("isMPMode", eLevelList, isMPMode),
  E_SIMPLE_PROC("isDirty", eLevelList, isDirty),
  E_SIMPLE_PROC("markCurrentLevelAsFinished", eLevelList, markCurrentLevelAsFinished),
  E_MSG("setLastVisitedLevel", eFloat),
E_FEATURES_END

int eLevelList::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kLevelListFeatures, self, Gadget::handler);
  if (self && msg->equals("setLastVisitedLevel"))
    if (const eFloat* level = objectAs<eFloat>(paramOf(msg))) {
      static_cast<eLevelList*>(self)->_lastVisitedLevel = saturatedInt(level->value);
      return 1;
    }
  return eObject::handler(self, msg);
}

Cell* eLevelList::setPersistentBoolT(Cell* top) {
  setPersistentBool(top[-2].i, top[-1].i != 0);
  return top - 2;
}

Cell* eLevelList::getNumItemsT(Cell* top) {
  const int kind = top[-1].i;
  if (static_cast<unsigned>(kind) >= E_MAX_ITEMS_TO_COLLECT)
    errorf("theGame.getNumItems( %i ): kind out of range [0..%i]", kind, E_MAX_ITEMS_TO_COLLECT - 1);
  top[-1] = Cell::ofInt(_numItems[kind]);
  return top;
}

void eLevelList::setNumCoins(int n) { std::cout << "setNumCoins( " << n << " )" << eendl; }

// ---- Lists ----

int eLevelList::find(const eString& name) const {
  const eArray<eLevelDesc*>& list = getActiveList();
  for (int i = 0; i < list.length(); ++i) {
    if (stricmp(*name, *list[i]->_name) == 0) return i;
    for (const eString& alias : list[i]->_aliases)
      if (stricmp(*name, *alias) == 0) return i;
  }
  return -1;
}

void eLevelList::localize() {
  for (int i = 0; i < _levelsSP.length(); ++i) {
    const eStringW& text = theLang.convert(eString::printf("%slevel_%i", "", i + 1));
    _levelsSP[i]->_displayName = _levelsSP[i]->_altDisplayName = text;
  }
  for (int i = 0; i < _levelsMP.length(); ++i) {
    const eStringW& text =
        theLang.convert(eString::printf("%slevel_%i", _sameLevelNamesForMP ? "" : "mp_", i + 1));
    _levelsMP[i]->_displayName = _levelsMP[i]->_altDisplayName = text;
  }
  setProfileName(*theLang.convert(eString("default_profile_name")));
}

void eLevelList::setProfileName(const char16_t* name) {
  wcsncpy16(_profileName, name, eSaveGame::kProfileNameLength);
  _profileName[eSaveGame::kProfileNameLength] = 0;
}

// ---- Progress ----

void eLevelList::newGame() {
  std::memcpy(_numItems, _DefaultNumItems, sizeof _numItems);
  eArray<eLevelDesc*>& list = getActiveList();
  for (eLevelDesc* d : list) d->newGame();
  if (!list.isEmpty()) list[0]->makeAccessible();
  clearCheckPointData();
  clearPersistentPool();
  clearCommitablePool();
  _currentLevel = 0;
  _lastVisitedLevel = 0;
  _playTime = 0.0f;
  _reservedWord = 0;
  _cheatCode.disableAll();
  _dirty = true;
}

void eLevelList::abandonGame() {
  std::cout << "theGame.abandonGame()" << eendl;
  discardSession();
  newGame();
}

// Entering a later chapter counts the level as played through: accessible,
// with every saved cell 1 and the cells taken whatever the layout.
void eLevelList::completeLevel(int level) {
  eArray<eLevelDesc*>& list = getActiveList();
  if (static_cast<unsigned>(level) >= static_cast<unsigned>(list.length())) return;
  eLevelDesc* d = list[level];
  d->makeAccessible();
  d->_numPersistentCells = kAnyLayoutCells;
  for (u32& cell : d->_persistentCells) cell = 1;
}

int eLevelList::enterChapter(int chapter0) {
  std::cout << "theGame.enterChapter( chapter0B=" << chapter0 << " )" << eendl;
  if (static_cast<unsigned>(chapter0) >= kChapters)
    errorf("theGame.enterChapter( %i ): chapter out of range [0..%i]", chapter0, kChapters - 1);
  discardSession();
  _mpMode = 0;
  newGame();
  _persistentFloats[PF_CHECKPOINT_STATE] = -2.0f;
  completeLevel(0);
  for (int k = 0; k <= chapter0; ++k) {
    for (u8 id : _chapters[k]._levelIds) completeLevel(id + 1);
    if (k < chapter0) completeLevel(_chapters[k]._startLevelId + 1);
  }
  if (theMPGame.viewportCount > 0)
    if (Actor* hero = theMPGame.getPlayer(0)) calli(hero, 2, chapter0);
  dump();
  return _chapters[chapter0]._startLevelId + 1;
}

void eLevelList::markCurrentLevelAsFinished() {
  eArray<eLevelDesc*>& list = getActiveList();
  if (static_cast<unsigned>(_currentLevel) >= static_cast<unsigned>(list.length())) return;
  eLevelDesc* d = list[_currentLevel];
  if (d->_finished) return;
  _dirty = true;
  d->makeFinished();
}

void eLevelList::unlockAll() {
  std::cout << "unlockAll" << eendl;
  for (eLevelDesc* d : getActiveList()) d->makeAccessible();
}

int eLevelList::getNumFinishedLevels() const {
  const eArray<eLevelDesc*>& list = getActiveList();
  int n = 0;
  for (int i = 1; i < list.length(); ++i) n += list[i]->_finished ? 1 : 0;
  return n;
}

int eLevelList::getMaxItems(int kind) const {
  int n = 0;
  for (const eLevelDesc* d : getActiveList()) n += d->_maxItems[kind];
  return n;
}

void eLevelList::clearCheckPointData() {
  std::memset(_checkPointName, 0, sizeof _checkPointName);
  std::memset(_checkPointData, 0, sizeof _checkPointData);
}

eString eLevelList::getCheckPointName() const {
  char name[sizeof _checkPointName + 1] = {};
  std::memcpy(name, _checkPointName, sizeof _checkPointName);
  return eString(name);
}

// ---- Pools ----

void eLevelList::clearPersistentPool() {
  std::memcpy(_persistentFloats, _defaultFloats, sizeof _persistentFloats);
  std::memcpy(_persistentBools, _defaultBools, sizeof _persistentBools);
}

void eLevelList::clearCommitablePool() { std::memset(_commitableFloats, 0, sizeof _commitableFloats); }

bool eLevelList::getPersistentBool(int i) {
  checkFlag(i, "getPersistentBool");
  return _persistentBools[i / 32] >> (i % 32) & 1;
}

void eLevelList::enablePersistentBool(int i) {
  std::cout << "enablePersistentBool: " << i << eendl;
  checkFlag(i, "enablePersistentBool");
  _persistentBools[i / 32] |= 1u << (i % 32);
}

void eLevelList::disablePersistentBool(int i) {
  std::cout << "disablePersistentBool: " << i << eendl;
  checkFlag(i, "disablePersistentBool");
  _persistentBools[i / 32] &= ~(1u << (i % 32));
}

void eLevelList::setPersistentBool(int i, bool v) {
  if (static_cast<unsigned>(i) > kMaxFlag)
    errorf("theGame.setPersistentBool( %i, %i ): index out of range [0..%i]", i, v ? 1 : 0, kMaxFlag);
  v ? enablePersistentBool(i) : disablePersistentBool(i);
}

void eLevelList::setDefaultBool(int i) {
  std::cout << "enableDefaultBool: " << i << eendl;
  _defaultBools[i / 32] |= 1u << (i % 32);
}

// ---- Dumps ----

namespace {

const char kDashes[] = "-----------------------------------------------------------";  // 59
static_assert(sizeof kDashes == 60);

}  // namespace

void eLevelList::dump() const {
  const eArray<eLevelDesc*>& list = getActiveList();
  std::cout << kDashes << eendl << list.length() << " levels" << eendl;
  for (int i = 0; i < list.length(); ++i) {
    std::cout << std::setw(2) << i + 1 << ": ";
    list[i]->dump();
  }
  std::cout << kDashes << eendl;
}

void eLevelList::dumpItems(const char* tag) const {
  if (_silentItemDump) return;
  static const char kRule[] = " // --------------------------------------------------------";
  std::cout << kRule << eendl << "BGN: " << tag << eendl;
  for (const eLevelDesc* d : getActiveList()) d->dump();
  std::cout << "total items: " << eendl;
  for (int k = 0; k < E_MAX_ITEMS_TO_COLLECT; ++k)
    std::cout << "#" << k << ": " << std::setw(3) << _numItems[k] << " / " << std::setw(3) << getMaxItems(k) << eendl;
  std::cout << eendl << "END: " << tag << eendl << kRule << eendl;
}
