// eLevelChanger: the gadget through which actor scripts steer the level flow:
// the next level, back to the hub after opening the next world, a level by
// number (optionally in multiplayer mode), a scene restart, opening a level,
// replacing the hero, the user freeze, and whether the next level is open.
//
// It keeps no state. Most commands reach the running application as named
// messages sent with the gadget as sender (the shell answers them), so the
// gadget knows nothing of the shell's class:
//
//   "getCurrentLevel"       eIntMsg 0: the application writes the loaded level number into it
//   "loadLevel"             eIntMsg: the level number (1-based) to load at the frame's end
//   "activateNextLevel"     eMsg: open the level after the loaded one
//   "activateLevelByIdx"    eIntMsg: the script's number, truncated toward zero
//   "setBackToHubItem"      eIntMsg: likewise
//   "setMenuRestartVisible" eIntMsg: 1 or 0
//
// Level numbers are the application's: level n is entry n - 1 of theGame's
// active list. Numbers outside the list go on unchecked; the application
// decides what to do with them.
//
// showSaveGamePanel, isNumCristalsGE and isNumMedalGE are declared so that
// scripts naming them compile, but do nothing: the message is taken and the
// statuses answer false, each with one warning per gadget.
//
//   state hub { eLevelChanger changer; }
//   ... changer.loadLevelWithMode(3, true);   // multiplayer list, level number 4
#pragma once
#include "foundation/natives/Gadget.h"

union Cell;

class eLevelChanger : public Gadget {
 public:
  E_CLASS(eLevelChanger)
  E_HANDLER()

  eLevelChanger() = default;

  bool getStatus(const eString& name, eObject* param) override;

  // "Curent level<L>" on the console, then "loadLevel" L + 1.
  void nextLevel();
  void activateNextLevel();
  // Sends "loadLevel" n unchanged.
  void loadLevelByIndex(int n);
  // The script's 0-based index: loadLevelByIndex(i + 1).
  void loadLevel(int i);
  // Two players and the multiplayer list when useMPMode, else one and the
  // single-player list, then "loadLevel" levelIdx + 1.
  void loadLevelWithMode(int levelIdx, bool useMPMode);
  Cell* loadLevelWithModeT(Cell* top);
  // The loaded level number as the application reports it (0 without one).
  int getCurrentLevel();
  void setMenuRestartVisible(bool visible);
  void setMenuBlend(float blend);
  void setFreeze(bool on);

 private:
  // Sends an eIntMsg to the application and returns its value after the call.
  int sendToApplication(const char* name, int value);
  // The first use of an undecided feature warns once.
  void warnUndecided(int bit, const char* what);
  unsigned warned = 0;
};

extern u32 eLevelChanger_ClassID;
