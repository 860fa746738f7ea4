// eZub2Gamelet: the game's application class. It sits on eGameApplication
// and is the menu listener of the menu framework: it owns every front-end
// panel by value, the benchmark rig (_ar), the debug menu, the loading
// screen, the command-line state that drives the first level load and the
// extra scripts named on the command line.
//
// Life of the one instance (the final game class derives from it):
//   eApplication* app = create();       // the game's (startup link): registrations, then its final class
//   app->parseOptions(argc, argv);      // parseOption for every argument, in order
//   app->init();                        // level list, language, storage, menus; the boot phase
//   ... preTick / tick / postTick / postFrame each frame; the first tick
//   after the boot phase loads _levelToLoad (loadLevel).
//
// Level numbers are 1-based positions in the current level list; 51 is the
// user level (named on the command line or by a script, not in the list), -1
// none. A level number is also a menu command.
//
// Options: parseOption offers each option to eGameApplication, the level
// list, this class's own table (optionTable()), the multiplayer menu and the
// rig, in that order. Any other "-" option is not claimed; a word without the
// minus is a script file (".def"), a registered class (an inline actor with
// one gadget of that class) or the level word (levelWord: a level of the
// list by its name, else the user level); without one the game starts at
// the front end, level 1, after the boot screens.
#pragma once
#include "app/net/eLobby.h"
#include "foundation/eArray.h"
#include "foundation/eString.h"
#include "game/eGameApplication.h"
#include "shell/dev/eAR.h"
#include "shell/dev/eDebugMenu.h"
#include "shell/levelNumbers.h"
#include "shell/shellCommands.h"
#include "ui/menu/eMenuItem.h"
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menus/eBootMenu.h"
#include "ui/menus/eMultiplayerMenu.h"
#include "ui/menus/eNickMenuGroup.h"
#include "ui/menus/eNoPadMenu.h"
#include "ui/menus/eOptionsMenu.h"
#include "ui/menus/eSaveGameMenu.h"
#include "ui/menus/eTextMenu.h"

class eDrawContext;
class eLoadingScreen;
class eMaterial;
class eMenu;
class eOrtho2D;

class eZub2Gamelet : public eGameApplication, public eMenuListener {
 public:
  E_CLASS(eZub2Gamelet)
  E_HANDLER()
  static constexpr int kUserLevel = kUserLevelNumber;
  static constexpr int kNoLevel = -1;

  eZub2Gamelet();
  ~eZub2Gamelet() override;
  // The running application when it is the shell, else null.
  static eZub2Gamelet* current();

  bool init() override;
  bool parseOption(const eString& option) override;
  // This class's own options (the third stage of parseOption).
  static const host::OptionTable& optionTable();
  // A level's name as a level word or a network game's level names it:
  // without a "levels/" folder in front and ".ar" behind.
  static eString levelWord(const char* text);
  Actor* getHero() override { return _leader; }

  // ---- The frame (frame.cpp) ----
  // The boot phase (the storage check's panels, then the boot screens and
  // the first level load), the menu node's update, the cheats, the play
  // time and the music's fade-in around eGameApplication::tick.
  void tick(float dt) override;
  // The frame swap, the load test, the quit countdown ("-quit=": the level
  // again every eleventh postTick, the exit when it runs out), the network
  // watchdog (back to the hub when the link breaks) and the command a menu
  // or script left for the end of the frame.
  void postTick() override;
  // The scene, the full-screen passes, the HUD's extra 2D group, the menu
  // node or popups (or else the title screen), the pointer, the hero's
  // position line and the settings-saving notice, in this order.
  void draw() override;
  void update(float step, float time) override;
  void postFrame() override;
  void frame(float dt) override { eGameApplication::frame(dt); }
  // The key goes to the chat line alone: the game application's developer
  // keys never see it.
  void onKey(int key) override;
  void handleMenuCombos();
  void handleAltF4() {}
  void handleScreenShoots() {}
  // The boot screens (bootScreens.h) on the shell's loading screen:
  // showWristStrapOnMessages from init, prepareDemo from the first load,
  // the title screen from draw.
  virtual void showWristStrapOnMessages();
  virtual void prepareDemo();
  void drawPimbraxTitleScreen(eDrawContext* dc);

  // ---- The script interface (scriptHandler.cpp) ----
  // "setUserLevelName": the level of that name (a list position, else the
  // user level) becomes the one to load; a running game loads it at the end
  // of the frame (a network client joining the server's level).
  void setUserLevelName(const eString& name);
  // "activateLevelByIdx": the list entry after idx becomes accessible.
  void activateLevelByIdx(int idx);

  // ---- New operations (the final class replaces the hooks) ----
  // The meta-game hooks: the shell's versions do nothing; the game's
  // application overrides them with its meta-game's steps.
  virtual void startDummyMetaGame(bool mp);
  virtual eLoadingScreen* createLoadingScreen();
  // The menu listener (menuWiring.cpp): the first menu or popup to open
  // freezes the game (outside a network game), mutes the music for the menu
  // song and pauses a movie; the last to close undoes it. A command is kept
  // for the next postTick.
  void menuActivated(unsigned mask) override;
  void menuPassivated(unsigned mask) override;
  void menuCallback(int command) override { _pendingMenuCommand = command; }
  virtual void onLoadGame();
  virtual void onNewGame();
  virtual void onQuitGame();
  // The profile was saved: before any level was played the pause menu
  // shows and the menu closes.
  virtual void onAutosave();
  virtual void loadMedia();
  virtual void freeMedia();
  // Texts, commands and targets of every entry and panel; once, by init.
  virtual void setupMenu();
  // Executes a menu command in two stages: the first rewrites multiplayer,
  // next-level, load-slot and play commands into level numbers (or takes
  // their side steps), the second executes the result. A level number the
  // current list does not hold is refused with a warning.
  virtual void processMenu(int command);
  bool rewriteMenuCommand(int& command);
  void executeMenuCommand(int command);
  // The multiplayer entry of the main menu (unless "-nonetmultiplayermenu",
  // and only with a multiplayer level list).
  virtual void setupMultiplayerMenu(eMenuItemGroup* parent);
  virtual void setupMultiplayerItemVisible(bool visible);

  // ---- The level (the load pipeline, levelLoad.cpp) ----
  // Frees the level, then loads level number level (a list position or 51)
  // in its preparation, compile, begin and verify phases. The number must be
  // a position of the current list or 51.
  using eGameApplication::loadLevel;
  virtual void loadLevel(int level);
  // What the preparation hands the later phases.
  struct LevelLoad {
    eString name;
    u64 start = 0;               // the hardware time the load began
  };
  LevelLoad prepareLevelLoad(int level);
  void applyMPHostRequest();
  void compileLoadedLevel(const LevelLoad& load, int level);
  void beginLoadedLevel();
  void verifyLoadedLevel(const LevelLoad& load, int level);
  void freeLevel() override;
  // Loads the archive (eApplication's), keeping the level's 2D node, then
  // the hero (loadCharacter).
  void loadScene(const char* path) override;
  void restartScene() override;
  // The name of _loadedLevel: "" for none, _userLevelName for 51, else the
  // list's entry; "" for a number the list does not hold.
  eString getLevelName() const;
  // The scene archive of a level name (without ".ar"): "levels/psp/" and the
  // name, or for a name with a folder the name itself, or with "-miscini"
  // "levels/psp/" and the tail from the last separator on.
  static eString archiveName(const eString& name, bool alwaysMiscIni);
  void configureActiveLoadedLevel();
  // The compile phase's water: on unless the level's misc.ini sets
  // "useWaterModifier" false.
  static bool levelUsesWater();
  // One fluff proxy per extra script: "file.def@x,y,z,angle" places it.
  void initExtraScripts();
  // Consumes the cheats OPEN_NEXT_LEVEL, LOADTEST and OPEN_ALL_LEVELS.
  void applyCheatCodes();
  void rebuildLevel(eString) {}
  // The hero script: misc.ini's "heroScript" (default "Orvendal") or "-ldd=",
  // under "characters/zub/<letter>scripts/" unless it starts with a separator.
  eString getLoadHeroName();
  void loadCharacter();
  eRef<Actor> loadTracker(const char* name, const char* script);
  void reattachHeroesAndCameras();
  // A level without a hero, or "-fc": a plain observer of its own, steered by
  // a pad camera, as a camera-only player.
  void attachFreeCamera();
  // The leader from persistent float 5: the second player's hero at 0.0,
  // else the first player's.
  void syncLeader();
  // The current level again at the next postTick.
  void deferReloadLevel();
  void activateNextLevel();
  // One frame of the load test (while _loadTest).
  void makeLoadTest();

  // ---- Menus (menuWiring.cpp) ----
  // Puts the entries into their panels (by setupMenu).
  void addAllMenuItems();
  // _menuOrtho and _menu (this shell the listener), the menu last under the
  // 2D node; with media and a non-empty level list, loadMedia.
  virtual void createMenu(bool withMedia);
  virtual void freeMenu();
  // Adapts the entries to _loadedLevel (the hub, level 1, is the front end);
  // with setGroup context 1 shows getMainMenuGroup().
  virtual void configureMenu(bool setGroup);
  // The multiplayer panel while the multiplayer list is on (and the network
  // menu is not left out), else _mainMenu.
  eMenuItemGroup* getMainMenuGroup();
  void setMenuRestartVisible(bool visible);

  void enableDebugFeatures(bool);
  eMenuItem* getDebugMenuRootItem() { return nullptr; }
  void postExitToOS() { _pendingMenuCommand = MC_EXIT_TO_OS; }

  // ---- Fields, in declaration order ----
  int _loadedLevel = kNoLevel;
  int _levelToLoad = kNoLevel;
  bool _showBootScreens = true;
  bool _loadTest = false;
  int _loadTestIndex = 0;
  int _mpHostRequest = -1;
  bool _noSPvsMP = false;
  bool _build = false;
  int _quitCounter = -1;
  eString _userLevelName;
  eString _heroScriptDir;
  eString _heroScriptName;
  eRef<eOrtho2D> _menuOrtho;
  eRef<eMenu> _menu;
  eMainMenu _mainMenu;
  eMenuItem _menuTitleItem;
  eMenuItem _continueItem;
  eMenuItem _pauseContinueItem;
  eMenuItemGroup _versionGroup;
  eMenuItem _versionBackItem;
  eMenuItem _versionItems[3];
  eMenuItem _ownerLineItem;
  eMenuItem _newGameItem;
  eMenuItemGroup _pauseMenu;
  eMenuItem _pauseTitleItem;
  eMenuItem _playItem;
  eMenuItem _creditsItem;
  eConfirmMenu _quitConfirm;
  eConfirmMenu _exitToOSConfirm;
  eConfirmMenu _restartConfirm;
  eNickMenuGroup _nickMenu;
  eNoPadMenu _noPadMenu;
  eConfirmMenu _exitLevelConfirm;
  eSaveGameMenu _saveGameMenu;
  eMultiplayerMenu _multiplayerMenu;
  eOptionsMenu _optionsMenu;
  eDebugMenu _debugMenu;
  eBootMenu _bootMenu;
  bool _bootMenuActive = false;
  bool _bootMusicPending = false;
  int _pendingMenuCommand = 0;
  bool _changeMapMode = false;
  bool _noHero = false;
  bool _noTrackers = false;
  bool _raceLevel = false;
  bool _makeStatistics = false;
  bool _freeCamera = false;
  bool _noVS = false;
  bool _quickLoadOnRestart = false;
  bool _noNetMultiplayerMenu = false;
  eRef<eOrtho2D> _levelOrtho;
  eAR _ar;
  bool _warningsAsErrors = false;
  bool _dumpInstanceCounts = false;
  bool _alwaysLoadMiscIni = false;
  bool _fewLevels = false;
  eRef<eMaterial> _titleMaterial;
  bool _showTitle = false;
  bool _lowQualityTextures = false;
  bool _showReloadPrompt = false;
  bool _noForest = true;
  bool _splitScreenOnly = false;
  eArray<eString> _extraScripts;
  bool _screenshotMode = false;
  bool _mpLevelList = false;
  bool _setupGameParamsPending = false;
  Actor* _leader = nullptr;
  eRef<eLoadingScreen> _loadingScreen;
  bool _skipNewGame = false;
  bool _rebuildLevel = false;
  int _savedMusicState = 0;
  // "-nols" read before the loading screen exists: init applies it to the
  // screen it creates.
  bool _noLoadingScreen = false;

  // The load test's frame counter and its end-of-pass report, once.
  int _loadTestFrames = 0;
  bool _loadTestFirstEnd = true;
  // The question pool's use when this shell was built.
  int _firstTempItem = 0;

 private:
  bool _firstLevelLoaded = false;  // the boot phase's one first load
  int _quitFrames = 0;             // postTicks since the quit countdown last counted
  // The own options' effects; false when the option is not this class's.
  bool parseOwnOption(const char* option);
  // _userLevelName chooses _levelToLoad: its list position (the list in
  // multiplayer mode for a multiplayer name or a network game), else 51.
  void chooseUserLevel();
};

extern u32 eZub2Gamelet_ClassID;
