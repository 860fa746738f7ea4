// The shell's front end: its panels wired with texts, commands and targets,
// the menu node it creates and frees, the entries it adapts to the loaded
// level, the menu listener, and processMenu, which executes every menu
// command.
#include <iostream>
#include <string>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eOrtho2D.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "script/runtime/Actor.h"
#include "shell/configSave.h"
#include "shell/eZub2Gamelet.h"
#include "shell/levelNumbers.h"
#include "shell/movie.h"
#include "sound/eMusicManager.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/menuPictures.h"

namespace {

constexpr int kMenuSong = 9;
// Freeze bits that do not count as an open menu: 1 and the user freeze, 4.
constexpr u32 kNotMenuBits = 1u | 4u;
constexpr const char* kOwnerLine = "Brisko game technology";

int listCount() { return theGame.getActiveList().length(); }

// The selection command of level 52, past the largest list.
constexpr int kSelectLevel52 = 0x5033;

// A network game runs (a network viewport is set): menus do not freeze it.
bool inNetworkGame() { return theMPGame.activeViewport >= 0; }

void showInContext1(eMenuItemGroup* panel) {
  if (theMenu) theMenu->setItemGroup(1, panel, false, false);
}

void setWhite(eMenuItem& item) { item.colour[0] = item.colour[1] = item.colour[2] = 1.0f; }

// A disc the menu tool has not filled (some end-to-end tests' discs) has no
// menu pictures: its menu goes without materials, sounds and panel
// media, navigates the same and draws only its texts and its cursor (the
// game flow's tool writes that one picture too).
bool discHasMenuPictures() {
  const std::string bar = "menu/" + menuPictures::archiveName(eMenu::kMaterialFiles[eMenu::MM_SELECT_BAR]);
  return eFS::exists(bar.c_str());
}

}  // namespace

// ---- The meta-game hooks (the game's application fills them) ----

void eZub2Gamelet::startDummyMetaGame(bool) {}
void eZub2Gamelet::onNewGame() {}
void eZub2Gamelet::onLoadGame() {}
void eZub2Gamelet::onQuitGame() {}

// ---- Panels ----

void eZub2Gamelet::setupMenu() {
  _menuTitleItem.set(theLang.convert("main_menu"), 0, nullptr);
  addAllMenuItems();
  if (listCount() > kMaxLevelNumbers) errorf("Too many levels. Increase MAX_LEVELS.");
  _debugMenu.setupMenu(_levelToLoad == kUserLevel, _userLevelName);
  _continueItem.set(theLang.convert("continue"), 0, nullptr);
  _pauseContinueItem.set(theLang.convert("continue"), 0, nullptr);
  _pauseTitleItem.set(theLang.convert("pause_menu"), 0, nullptr);
  _pauseTitleItem.scale = 1.5f;
  _pauseTitleItem.enabled = false;
  _playItem.set(theLang.convert("play"), MC_PLAY, nullptr);
  _playItem.spacing = 64.0f;
  _creditsItem.set(theLang.convert("credits"), MC_CREDITS, nullptr);
  _creditsItem.acceptOnly = true;
  _quitConfirm.setup("quit", "leave_current_game", nullptr, MC_QUIT_TO_MENU, false);
  _optionsMenu.setupConfigMenu(getMainMenuGroup());
  _exitLevelConfirm.setup("exit_level", "are_you_sure_exit", nullptr, MC_EXIT_LEVEL, false);
  _exitToOSConfirm.setup("exit_to_os", "are_you_sure_exit", nullptr, MC_EXIT_TO_OS, false);
  _newGameItem.set(theLang.convert("new_game"), 0, &_saveGameMenu.slotChooser);
  _newGameItem.setOpcode(MENU_OPCODE_CALL);
  _nickMenu.acceptItem.command = MC_NEW_GAME;
  _nickMenu.acceptItem.target = &_saveGameMenu.profilePanel;
  _nickMenu.setBackTo(&_saveGameMenu.slotChooser);
  _nickMenu.setValidator(&_saveGameMenu.slotChooser);
  _mainMenu.setNewGameCommand(MC_NEW_GAME);
  _mainMenu.setScale(1.0f);
  _restartConfirm.setup("restart", "are_you_sure_restart", nullptr, MC_RESTART, false);
  const char* versionKeys[] = {"game_version_1", "game_version_2", "game_version_3"};
  for (int i = 0; i < 3; ++i) {
    _versionItems[i].enabled = false;
    setWhite(_versionItems[i]);
    _versionItems[i].scale = 1.0f;
    _versionItems[i].text = theLang.convert(versionKeys[i]);
  }
  _ownerLineItem.text = eStringW(kOwnerLine);
  _ownerLineItem.scale = 1.0f;
  _ownerLineItem.enabled = false;
  setWhite(_ownerLineItem);
  _versionBackItem.set(theLang.convert("back"), 0, &_mainMenu);
  _versionBackItem.spacing = 32.0f;
  _versionBackItem.setOpcode(MENU_OPCODE_RETURN);
  _saveGameMenu.setupMenu(&_mainMenu, &_nickMenu);
  _mainMenu.setupQuestions(false, false);
}

void eZub2Gamelet::addAllMenuItems() {
  // The title is the main menu's first entry since construction.
  if (!_fewLevels) {
    _newGameItem.preferred = true;
    _mainMenu.addItem(&_newGameItem);
    _mainMenu.setDefaultItem();
    _mainMenu.addItem(&_saveGameMenu.loadEntry);
  }
  _mainMenu.addItem(&_continueItem);
  setupMultiplayerMenu(&_mainMenu);
  _mainMenu.addItem(&_optionsMenu.optionsItem);
  _mainMenu.addItem(&_restartConfirm.entry);
  if (!_noNetMultiplayerMenu) _mainMenu.addItem(&_exitLevelConfirm.entry);
  _mainMenu.addItem(&_creditsItem);

  for (eMenuItem* item : {&_pauseTitleItem, &_pauseContinueItem, &_optionsMenu.optionsItem, &_quitConfirm.entry})
    _pauseMenu.addItem(item);

  _versionItems[0].spacing = 50.0f;
  for (eMenuItem& line : _versionItems) _versionGroup.addItem(&line);
  _ownerLineItem.spacing = 50.0f;
  _versionGroup.addItem(&_ownerLineItem);
  _versionGroup.addItem(&_versionBackItem);
}

void eZub2Gamelet::setupMultiplayerMenu(eMenuItemGroup* parent) {
  if (_noNetMultiplayerMenu || theGame._levelsMP.isEmpty()) return;
  _multiplayerMenu.setupMPMenu(&_optionsMenu.optionsItem, getDebugMenuRootItem(), parent);
  _mainMenu.addItem(&_multiplayerMenu.multiplayerEntry.entry);
}

void eZub2Gamelet::setupMultiplayerItemVisible(bool visible) { _multiplayerMenu.multiplayerEntry.setVisible(visible); }

eMenuItemGroup* eZub2Gamelet::getMainMenuGroup() {
  if (!_noNetMultiplayerMenu && _mpLevelList) return &_multiplayerMenu.panel;
  return &_mainMenu;
}

void eZub2Gamelet::setMenuRestartVisible(bool visible) {
  std::cout << eyellow << "setMenuRestartVisible: " << (visible ? 1 : 0) << enormal << eendl;
  _restartConfirm.setVisible(visible);
}

// ---- The menu node ----

void eZub2Gamelet::createMenu(bool withMedia) {
  const bool media = withMedia && discHasMenuPictures();
  _menuOrtho = new eOrtho2D;
  _menu = new eMenu(this, media);
  _menuOrtho->attachChild(_menu, -1);
  if (media && listCount() > 0) loadMedia();
}

void eZub2Gamelet::freeMenu() {
  freeMedia();
  _menu = nullptr;
  _menuOrtho = nullptr;
}

void eZub2Gamelet::loadMedia() {
  if (_mpLevelList && !_noNetMultiplayerMenu) _multiplayerMenu.loadMedia();
  _nickMenu.loadMedia();
}

void eZub2Gamelet::freeMedia() {
  if (!_noNetMultiplayerMenu) _multiplayerMenu.freeMedia();
  _nickMenu.freeMedia();
}

void eZub2Gamelet::configureMenu(bool setGroup) {
  if (setGroup && _menu) _menu->setItemGroup(1, getMainMenuGroup(), false, false);
  const bool inHub = _loadedLevel == 1;
  _saveGameMenu.configureMenu(inHub);
  _newGameItem.visible = _creditsItem.visible = inHub;
  _exitLevelConfirm.setVisible(!inHub);
  _mainMenu.setIsTitleLoop(inHub);
  const bool front = _loadedLevel <= 1;
  _menuTitleItem.text = theLang.convert(front ? "main_menu" : "pause_menu");
  setupMultiplayerItemVisible(front);
  setMenuRestartVisible(false);
  _exitToOSConfirm.setVisible(front);
  if (theGame._currentLevel <= 0 && theGame._lastVisitedLevel > 0) showInContext1(&_pauseMenu);
  _multiplayerMenu.configureVoting(_mpLevelList && _loadedLevel != 1 && theMPGame.isMPServer());
  _mainMenu.enableMenuExit(_loadedLevel != 1);
  _continueItem.visible = _loadedLevel > 1;
  if (_mpLevelList) _multiplayerMenu.configureMenu(_loadedLevel == 1);
}

// ---- The menu listener ----

void eZub2Gamelet::menuActivated(unsigned mask) {
  const bool wasCalm = (freezeMask & ~kNotMenuBits) == 0;
  if (!inNetworkGame()) {
    enableFreezeBit(mask);
    eInputManager::resetVibration();
  }
  if (!wasCalm) return;
  eim_enableArrowsControl(true);
  _savedMusicState = theMusicManager.mute();
  theMusicManager.play(kMenuSong);
  mpegPlaybackPause(1);
}

void eZub2Gamelet::menuPassivated(unsigned mask) {
  if (!inNetworkGame()) disableFreezeBit(mask);
  if ((freezeMask & ~kNotMenuBits) != 0) return;
  clearAndWaitForReleaseOfQuadCircleTriCross();
  eim_enableArrowsControl(false);
  theMusicManager.turnOn(_savedMusicState);
  theMusicManager.playLast();
  mpegPlaybackResume(1);
}

void eZub2Gamelet::onAutosave() {
  if (theGame._currentLevel > 0) return;
  showInContext1(&_pauseMenu);
  if (_menu) _menu->setActive(false, true);
  _newGameItem.visible = false;
}

// ---- Commands ----

namespace {

// The level list's fresh game, told to the hero.
void startNewGame(eZub2Gamelet& shell) {
  theGame.newGame();
  if (Actor* hero = shell.getHero()) shell.sendv(hero, "newGame");
  shell._debugMenu.updateCheatState();
}

bool inRange(int command, int first, int last) { return command >= first && command <= last; }

// A network start failed: the single-player game, with the menu open.
void fallBackToSinglePlayer(eMenu* menu) {
  theNetMgr.stop();
  theMPGame.setupSPGame();
  if (menu) menu->setActive(true, true);
}

}  // namespace

void eZub2Gamelet::processMenu(int command) {
  if (rewriteMenuCommand(command)) executeMenuCommand(command);
}

// First stage: rewrite the command, or take its side steps; false when a
// level number is refused and nothing more happens.
bool eZub2Gamelet::rewriteMenuCommand(int& command) {
  const int count = listCount();
  if (command == MC_MP_HOST_TO_JOIN) {
    if (theNetMgr._enabled) theNetMgr.stop();
    // A join needs a chosen server: without one the manager would start
    // dormant and the join would pass for a success.
    const bool joined = _multiplayerMenu.setupHostToJoin() && theNetMgr.start(false);
    command = joined ? _levelToLoad : 0;
    // The server's level loads now: the same load that naming it deferred to
    // the end of the frame would only load it a second time.
    if (joined && _pendingMenuCommand == command) _pendingMenuCommand = 0;
    if (!joined) fallBackToSinglePlayer(_menu.get());
  }
  if (command == MC_MP_CHANGE_MAP_ON) _changeMapMode = true;
  if (command == MC_MP_CHANGE_MAP_OFF) _changeMapMode = false;
  if (inRange(command, MC_MP_LEVEL, MC_MP_LEVEL_LAST)) {
    const int level = command - (MC_MP_LEVEL - 1);
    if (!acceptLevelNumber(level, false)) return false;
    const eString name = levelNameOf(level, _userLevelName);
    if (!_changeMapMode) {
      theMPGame.numPlayers = 2;
      theNetMgr.setHostName(eString());
      theMPGame.setActiveViewport(0);
      if (theNetMgr.start(false)) {
        if (theMenu) theMenu->finishAllRolls();
        _multiplayerMenu.getGameParamsFromUI();
        _setupGameParamsPending = true;
        _multiplayerMenu.setupGameParams(name);
        command = level;
      } else {
        fallBackToSinglePlayer(_menu.get());
        command = 0;
      }
    } else {
      if (theMenu) theMenu->finishAllRolls();
      _multiplayerMenu.getGameParamsFromUI();
      _multiplayerMenu.requestChangeLevel(name);
      _changeMapMode = false;
      _multiplayerMenu.disableVoteItems();
    }
  }
  if (command == MC_RELOAD_LEVEL) deferReloadLevel();
  if (command == MC_NEXT_LEVEL && _loadedLevel >= 1 && _loadedLevel <= count) {
    command = _loadedLevel + 1;
    theGame.clearCheckPointData();
  }
  if (command == MC_EXIT_LEVEL) {
    loadLevel(1);
    _pauseMenu.setSelectedItemIndex(1);
  }
  if (command >= MC_LOAD_SLOT && command < MC_LOAD_SLOT + count) {
    onLoadGame();
    command = 1;
  }
  if (command == MC_PLAY) {
    if (theGame._lastVisitedLevel == 0) {
      theGame.clearCheckPointData();
      command = 2;
    } else {
      command = theGame._lastVisitedLevel + 1;
    }
  }
  if (command == MC_PAUSE_MENU) showInContext1(&_pauseMenu);
  return true;
}

// Second stage: the first rule that matches executes the command.
void eZub2Gamelet::executeMenuCommand(int command) {
  // Level selection: 0x5000 + list position. 0x5033 is taken too; its
  // level 52 lies past every list and is refused.
  if (inRange(command, MC_SELECT_LEVEL, MC_SELECT_LEVEL + listCount() - 1) || command == kSelectLevel52) {
    const int level = command - (MC_SELECT_LEVEL - 1);
    if (!acceptLevelNumber(level, !_userLevelName.isEmpty())) return;
    theGame.clearCheckPointData();
    theGame.setPersistentFloat(PF_CHECKPOINT_STATE, -1.0f);
    loadLevel(level);
    return;
  }
  if (inRange(command, MC_ENTER_CHAPTER, MC_ENTER_CHAPTER + eLevelList::kChapters - 1)) {
    const int level = 1 + theGame.enterChapter(command - MC_ENTER_CHAPTER);
    if (acceptLevelNumber(level, false)) loadLevel(level);
    return;
  }
  // A level number; one the list does not hold (the level after the last
  // one from MC_NEXT_LEVEL) is refused and goes on to the menus' handlers.
  if (inRange(command, 1, kUserLevel) && acceptLevelNumber(command, !_userLevelName.isEmpty())) {
    const int activeBefore = theGame._currentLevel;
    loadLevel(command);
    if (activeBefore < 0) {
      showInContext1(&_pauseMenu);
      _debugMenu.updateCheatState();
      if (_menu) _menu->setActive(false, true);
    }
    return;
  }
  if (inRange(command, MC_SAVEGAMEx, MC_SAVEGAMEx + 5)) {
    std::cout << egreen << "-------------------- MC_SAVEGAMEx ------------------" << enormal << eendl;
    startNewGame(*this);
    theMC._selectedSlot = command - MC_SAVEGAMEx;
    return;
  }
  switch (command) {
    case MC_PROFILE_SAVED:
      std::cout << egreen << "-------------------- MC_PROFILE_SAVED ------------------" << enormal << eendl;
      onAutosave();
      return;
    case MC_NEW_GAME:
      std::cout << ered << "----------------------- MC NEW GAME --------------------" << enormal << eendl;
      startNewGame(*this);
      theGame.setProfileName(*_nickMenu.nick);
      _saveGameMenu.startCreatingProfile();
      onNewGame();
      return;
    case MC_MP_START_MATCH:
      _multiplayerMenu.disableVoteItems();
      theNetMgr.requestStartMatch();
      return;
    case MC_MP_GAME:
    case MC_MP_GAME_DISCONNECT:
      if (_loadedLevel != kUserLevel && !theGame.isMPMode()) theGame.endSession();
      theGame.abandonGame();
      _mpLevelList = true;
      if (theNetMgr._enabled) theNetMgr.stop();
      theGame.setMPMode(true);
      theMPGame.setupSPGame();
      theMPGame.numPlayers = 2;
      _userLevelName = eString("");
      loadLevel(1);
      return;
    case MC_SP_GAME:
      _mpLevelList = false;
      if (theNetMgr._enabled) theNetMgr.stop();
      theGame.setMPMode(false);
      theMPGame.setupSPGame();
      _userLevelName = eString("");
      loadLevel(1);
      return;
    case MC_CFG_SAVE_NO:
      std::cout << "MC_CFG_SAVE_NO" << eendl;
      return;
    case MC_CFG_SAVE_YES:
      std::cout << "MC_CFG_SAVE_YES" << eendl;
      configSave();
      return;
    case MC_RESTART:
      theMusicManager.mute();
      restartMinigame();
      return;
    case MC_QUICK_SAVE:
      quickSave();
      return;
    case MC_EXIT_TO_OS:
      freeLevel();
      gleClose();
      return;
    case MC_QUIT_TO_MENU:
      theMusicManager.mute();
      _newGameItem.visible = true;
      theGame.newGame();
      onQuitGame();
      loadLevel(1);
      return;
    case MC_CREDITS:
      mpegPlayback(theLang.getLangID() == "fr" ? "misc/credits/creditsfr" : "misc/credits/credits", false, false,
                   nullptr);
      return;
    default:
      _optionsMenu.menuHandler(command);
      _debugMenu.menuHandler(command);
      _saveGameMenu.menuHandler(command);
  }
}
