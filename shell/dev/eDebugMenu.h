// eDebugMenu: the game shell's developer menu (its member _debugMenu). It
// builds the "Debug features " panel (restart, reload, next level, a level
// chooser, three cheat switches, unlock all levels) and the plots panel that
// picks the on-screen performance graph; it handles the commands of those
// panels that the shell leaves, draws the hero's position under the
// SHOW_HERO_POS cheat, resets per-frame statistics, and keeps the camera
// across a reload while the key toggle "*" is on.
//
// No panel of the front end links to the root item, so the panels are built
// but not reachable; the handler, the statistics, the hero position and the
// camera keeping run all the same.
//
//   debug.setupMenu(levelToLoad == 51, userLevelName);   // shell's setupMenu
//   debug.menuHandler(command);                           // commands the shell leaves
//   debug.saveDebugCameraPosition(camera);                // a reload is requested
//   debug.restoreDebugCameraPosition(camera);             // end of every load
//
// A level list of more than kMaxLevels levels is fatal ("Too many levels.
// Increase MAX_LEVELS."); the level panel offers positions 1 to 49 of the list
// (the first level is not offered) and the user level as entry 51.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eString.h"
#include "ui/menu/eMenuItem.h"
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menus/eInteractiveMIG.h"

// The level commands of the shell that the debug panels send.
inline constexpr int MC_RESTART = 0x300;
inline constexpr int MC_QUICK_SAVE = 0x302;
inline constexpr int MC_NEXT_LEVEL = 0x304;
inline constexpr int MC_RELOAD_LEVEL = 0x306;

class Actor;
class eDrawContext;
class eObserver;

class eDebugMenu {
 public:
  static constexpr int kMaxLevels = 50;
  static constexpr int kPlots = 13;
  static constexpr int kSmall = 0x900, kLarge = 0x901, kDisable = 0x902, kFirstPlot = 0x910;
  static constexpr int kUnlockAll = 0xF000;
  static constexpr int kSelectLevel = 0x5000;  // + list position: load that level
  static constexpr int kUserLevel = 0x33;
  static const char* const kPlotNames[kPlots];

  eDebugMenu();
  eDebugMenu(const eDebugMenu&) = delete;
  eDebugMenu& operator=(const eDebugMenu&) = delete;

  void setupMenu(bool withUserLevel, const eString& userLevelName);
  void createDebugFeaturesMenu(bool withUserLevel, const eString& userLevelName);
  void createPlotsList();
  void createLevelList(bool withUserLevel, const eString& userLevelName);
  void menuHandler(int command);
  void updateCheatState();
  void updateStats(eDrawContext* dc, float dt);
  // "Hero at x, y, z   text", the coordinates truncated; only under the
  // SHOW_HERO_POS cheat and with a hero.
  void showHeroPos(eDrawContext* dc, Actor* hero, const char* text);
  static eString heroPosText(const ePoint3& position, const char* text);
  void saveDebugCameraPosition(eObserver* camera);
  void restoreDebugCameraPosition(eObserver* camera);

  eMenuItem rootItem;
  eMenuItemGroup featuresPanel;
  eMenuItem restartItem;
  eMenuItem reloadItem;
  eMenuItem plotsItem;
  eMenuItemGroup plotsPanel;
  eMenuItem plotsTitle;
  eMenuItem smallItem, largeItem, disableItem;
  eMenuItem plotItems[kPlots];
  struct CheatRow {
    eMenuItem item;
    eCheatCodeEnabled cheat;
  };
  CheatRow cheatRows[3];
  eMenuItem unlockItem;
  eMenuItem chooseItem;
  eMenuItemGroup levelPanel;
  eMenuItem levelTitle;
  eMenuItem levelItems[52];
  eMenuItem nextItem;
  eMenuItem quickSaveItem;
  bool cameraSaved = false;
  ePoint3 cameraPosition{0, 0, 0};
  ePoint3 cameraDirection{0, 1, 0};
};
