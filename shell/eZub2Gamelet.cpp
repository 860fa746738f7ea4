#include "shell/eZub2Gamelet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "ai/presentation/eMovie.h"
#include "app/eMPGame.h"
#include "app/net/eLobby.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "script/runtime/Actor.h"
#include "script/runtime/StaticPool.h"
#include "sdk/host/options.h"
#include "shell/eLoadingScreen.h"
#include "shell/levelNumbers.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/eQuestion.h"

E_REGISTER(eZub2Gamelet, eObject, 0xCA027A7E);

namespace {

constexpr const char* kHeroScript = "characters/zub/scripts/Hero";

constexpr host::Option kOptions[] = {
    {"-lqt", false, "scale every bitmap of the level to at most 128 x 128"},
    {"-nomagic", false, "(no effect)"},
    {"-ss", false, "screenshot mode: no statistics overlay"},
    {"-ms", false, "write the level's statistics after the load"},
    {"-fc", false, "free pad camera, even with a hero"},
    {"-automatic", false, "(no effect)"},
    {"-loadtest", false, "load test: every level of the list in turn"},
    {"-build", false, "the load test builds the level streams"},
    {"-quit=", true, "reload the level N times every eleven frames, then exit"},
    {"-quit", false, "as -quit=1"},
    {"-nohero", false, "no hero and no tracker"},
    {"-notrackers", false, "no tracker beside the hero"},
    {"-novs", false, "build no visibility switching"},
    {"-ql", false, "quick-load after every restart"},
    {"-l?dd", false, "hero scripts from characters/zub/<letter>scripts/ (any letter for ?)"},
    {"-ldd=", true, "the hero script's name, overriding the level's"},
    {"-ldd", false, "hero scripts from characters/zub/scripts/ again"},
    {"-nols", false, "no loading screen"},
    {"-wx", false, "script warnings are fatal at the load"},
    {"-dic", false, "print the instance counts after the load"},
    {"-miscini", false, "read misc.ini for a user level too"},
    {"-rt", false, "show the texture-reload prompt"},
    {"-nofrst", false, "convert no forest proxies (the default)"},
    {"-nocharactersel", false, "no character selection"},
    {"-usesplitscreenonly", false, "multiplayer without the network host"},
    {"-nospvsmp", false, "the load test skips the multiplayer levels"},
    {"-stream", false, "read levels from their streams"},
    {"-nonetmultiplayermenu", false, "leave out the network multiplayer menu"},
    {"-usethesamelevelnamesformp", false, "multiplayer levels keep their single-player names"},
    {"-skipnewgame", false, "a new game starts past the first level"},
    {"-rebuildlevel", false, "rebuild the level's archive at the load"},
};
constexpr host::OptionTable kTable{"eZub2Gamelet", kOptions};

// Five characters "-l", any letter, "dd": the hero-script folder's letter.
bool isHeroFolderOption(const char* o) {
  return std::strlen(o) == 5 && o[0] == '-' && o[1] == 'l' && o[3] == 'd' && o[4] == 'd';
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }


// The data language: the language, but "en" data for "nl".
eString dataLanguage() {
  const eString& id = theLang.getLangID();
  return id == "nl" ? eString("en") : id;
}

}  // namespace

const host::OptionTable& eZub2Gamelet::optionTable() { return kTable; }

eString eZub2Gamelet::levelWord(const char* text) {
  // "levels/" or "levels\" (any letter case) in front goes.
  if (std::strlen(text) >= 7 && strncasecmp(text, "levels", 6) == 0 && (text[6] == '/' || text[6] == '\\'))
    text += 7;
  return eString(text);
}

eZub2Gamelet* eZub2Gamelet::current() {
  eApplication* app = eApplication::_Current;
  return app ? dynamic_cast<eZub2Gamelet*>(app) : nullptr;
}

eZub2Gamelet::eZub2Gamelet() : _firstTempItem(_NumTempItems) {
  _saveGameMenu.setMenuListener(this);
  thePopupMgr.setListener(this);
  _mainMenu.listener = this;
  _mainMenu.addItem(&_menuTitleItem);
  _menuTitleItem.scale = 1.5f;
  _menuTitleItem.enabled = false;
  setErrorfThrowExceptionMode(false);
  Actor::_IsDumpSubtreeEnabled = true;
  Actor::_IsDumpScriptEnabled = false;
  eTransform::_IsDumpSRPEnabled = false;
  eTransform::_IsDumpCtrlEnabled = false;
  // Levels come from their streams when the disc has them; a disc of loose
  // files (the test disc) is read file by file.
  if (eFS::exists("startup.PAK")) eFS::enableStreamMode();
  // Every script sees the leader and the players' heroes as typed by the
  // hero script. seam: a disc without the game's hero script (the test disc,
  // whose hero is "scripts/hero") registers no hero slots, for every script
  // would compile that script for them.
  if (eFS::exists(*(eString(kHeroScript) + ".def"))) {
    theStaticPool.registerNode("a_leader", &Actor::_TypeInfo, kHeroScript, reinterpret_cast<eNode**>(&_leader));
    theMPGame.registerInStaticPool(kHeroScript);
  }
}

eZub2Gamelet::~eZub2Gamelet() {
  // The heroes where the game leaves them, before the level goes.
  reportHeroes("ends", true);
  thePopupMgr.setListener(nullptr);
  eMovie::freeMovieNames();
  _optionsMenu.saveIniFileIfDirty();
  freeLevel();
  _loadingScreen = nullptr;
  _extraScripts.empty();
  _titleMaterial = nullptr;
  _levelOrtho = nullptr;
  // The hero slots go with the shell: the leader's points into it, and a
  // shell made after this one registers its own.
  theStaticPool.unregisterNode(reinterpret_cast<eNode**>(&_leader));
  for (eNode*& slot : theMPGame.heroSlots) theStaticPool.unregisterNode(&slot);
  // The answer items of the panels' questions go back to the pool with the
  // panels (taken after this shell was built, they are its own).
  if (_NumTempItems > _firstTempItem) _NumTempItems = _firstTempItem;
}

eLoadingScreen* eZub2Gamelet::createLoadingScreen() { return new eLoadingScreen; }

void eZub2Gamelet::enableDebugFeatures(bool) {
  _continueItem.spacing = 64.0f;
  _newGameItem.spacing = 64.0f;
  _pauseTitleItem.spacing = -64.0f;
}

// ---- Options ----

bool eZub2Gamelet::parseOption(const eString& option) {
  if (eGameApplication::parseOption(option)) return true;
  if (theGame.parseOption(option)) return true;
  const char* o = *option;
  if (parseOwnOption(o)) return true;
  if (_multiplayerMenu.parseOption(option)) return true;
  if (_ar.parseOption(option)) return true;
  if (o[0] == '-') return false;
  if (std::strlen(o) > 4 && std::strstr(o, ".def")) {
    _extraScripts.add(option);
    return true;
  }
  if (eTypeInfo* type = eTypeInfo::getTypeInfoByName(o)) {
    char text[256];
    std::snprintf(text, sizeof text, "?actor %s\n{\n    gadget %s\n}", type->getName(), type->getName());
    _extraScripts.add(eString(text));
    return true;
  }
  _userLevelName = levelWord(o);
  return true;
}

bool eZub2Gamelet::parseOwnOption(const char* o) {
  // "-ldd=" and "-ldd" first: neither is a folder letter.
  if (startsWith(o, "-ldd=")) {
    _heroScriptName = eString(o + 5);
    return true;
  }
  if (std::strcmp(o, "-ldd") == 0) {
    _heroScriptDir = eString();
    return true;
  }
  if (isHeroFolderOption(o)) {
    const char letter[2] = {o[2], 0};
    _heroScriptDir = eString(letter);
    return true;
  }
  if (!kTable.find(o)) return false;
  if (startsWith(o, "-quit=")) {
    _quitCounter = std::atoi(o + 6);
    std::cout << "_quitCounter: " << _quitCounter << eendl;
    return true;
  }
  struct Flag {
    const char* name;
    bool eZub2Gamelet::*flag;
  };
  static const Flag kFlags[] = {
      {"-lqt", &eZub2Gamelet::_lowQualityTextures},
      {"-ss", &eZub2Gamelet::_screenshotMode},
      {"-ms", &eZub2Gamelet::_makeStatistics},
      {"-fc", &eZub2Gamelet::_freeCamera},
      {"-loadtest", &eZub2Gamelet::_loadTest},
      {"-build", &eZub2Gamelet::_build},
      {"-nohero", &eZub2Gamelet::_noHero},
      {"-notrackers", &eZub2Gamelet::_noTrackers},
      {"-novs", &eZub2Gamelet::_noVS},
      {"-ql", &eZub2Gamelet::_quickLoadOnRestart},
      {"-nols", &eZub2Gamelet::_noLoadingScreen},
      {"-wx", &eZub2Gamelet::_warningsAsErrors},
      {"-dic", &eZub2Gamelet::_dumpInstanceCounts},
      {"-miscini", &eZub2Gamelet::_alwaysLoadMiscIni},
      {"-rt", &eZub2Gamelet::_showReloadPrompt},
      {"-nofrst", &eZub2Gamelet::_noForest},
      {"-usesplitscreenonly", &eZub2Gamelet::_splitScreenOnly},
      {"-nospvsmp", &eZub2Gamelet::_noSPvsMP},
      {"-nonetmultiplayermenu", &eZub2Gamelet::_noNetMultiplayerMenu},
      {"-skipnewgame", &eZub2Gamelet::_skipNewGame},
      {"-rebuildlevel", &eZub2Gamelet::_rebuildLevel},
  };
  for (const Flag& f : kFlags)
    if (std::strcmp(o, f.name) == 0) {
      this->*f.flag = true;
      if (f.flag == &eZub2Gamelet::_noLoadingScreen && _loadingScreen) _loadingScreen->_disabled = true;
      return true;
    }
  if (std::strcmp(o, "-quit") == 0) _quitCounter = 1;
  else if (std::strcmp(o, "-stream") == 0) eFS::enableStreamMode();
  else if (std::strcmp(o, "-usethesamelevelnamesformp") == 0) theGame.enableTheSameLevelNamesForMP();
  else if (std::strcmp(o, "-nocharactersel") == 0) eCharacterSel::disable();
  // "-nomagic", "-automatic": claimed, no effect.
  return true;
}

// ---- Start-up ----

bool eZub2Gamelet::init() {
  eFS::enableCheckFileNames();
  _loadingScreen = createLoadingScreen();
  if (_noLoadingScreen) _loadingScreen->_disabled = true;
  theGame.initialize();
  if (theLang.getLangID() == "pl") theLang.setLangID(eString("en"));
  const eArray<eLevelDesc*>& list = theGame.getActiveList();
  _fewLevels = list.length() <= 2;
  theGame.setHubLevel(list.length() > 0 && list[0]->_name == "21_ladownia" ? 1 : 0);
  if (!_userLevelName.isEmpty()) chooseUserLevel();
  _showBootScreens = _levelToLoad == kNoLevel;
  if (_showBootScreens) showWristStrapOnMessages();
  theMC.init();
  enableDebugFeatures(false);
  _ar.init(this);
  _setupGameParamsPending = true;
  eGameApplication::init();
  eTextMenu::localize();
  theGame.localize();
  eMovie::loadMovieNames();
  _optionsMenu.init();
  theGame.newGame();
  _mpLevelList = theGame.isMPMode();
  if (_levelToLoad == kNoLevel) {
    theGame.newGame();
    theGame.enable();
    _levelToLoad = 1;
    startDummyMetaGame(false);
  } else {
    if (_levelToLoad != kUserLevel) theGame.unlockUntil(_levelToLoad - 1);
    startDummyMetaGame(_mpLevelList);
  }
  if (_skipNewGame && theGame._currentLevel == 0) {
    theGame.setActiveLevel(1);
    theGame.setupLastVisitedLevel();
    theGame.setActiveLevel(0);
    _skipNewGame = false;
  }
  setupMenu();
  _bootMenu.enablePS2BootMode(true);
  _noPadMenu.setCardSlave(&_bootMenu);
  eFS::beginGroup("startup", *dataLanguage(), 1);
  createMenu(true);
  eInputManager::update();
  const bool needCheck = !_bootMenu.retrieveState(true);
  // The boot phase runs its panels in the menu node: without one (the menus
  // not created) there is no phase.
  if ((!needCheck && !_noPadMenu.isActive()) || !_menu) {
    freeMenu();
  } else {
    _bootMenuActive = true;
    _bootMusicPending = true;
    if (scene) scene->background[0] = scene->background[1] = scene->background[2] = 0.0f;
    theMPGame.attachPlayer(nullptr, getObserver());
    _bootMenu.setupQuestions(false, true);
    thePopupMgr.setPopup(0, &_noPadMenu);
    _menu->setItemGroup(1, &_bootMenu, false, true);
    _menu->setActive(needCheck, true);
  }
  eFS::endGroup();
  _optionsMenu.readIniFile();
  theHOF.load();
  return true;
}

