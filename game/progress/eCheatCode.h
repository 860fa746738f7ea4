// eCheatCode: cheats the player switches on by typing letter codes on the
// remote while a menu is shown. Holding B (logical button 10) makes the "2",
// plus, minus and "1" buttons type 'x', 'o', 'q' and 't', each when it is
// released; a code found among the last 11 letters typed enables its cheat
// and clears the letters. One flag per cheat id; the shell, the debug overlay
// and the options menu read and clear the flags directly.
//
// Entry is possible between enter() (a menu became active) and leave() (a
// menu finished closing). One instance, theGame._cheatCode; a new game turns
// every cheat off but MP_STRAFE_MODE.
//
//   theGame._cheatCode.update();                     // once per tick
//   if (theGame._cheatCode._enabled[eCheatCode::LOADTEST]) ...
#pragma once
#include "foundation/eString.h"

// Told when a cheat switches: the menus play their cheat sound.
class eCheatListener {
 public:
  virtual ~eCheatListener() = default;
  virtual void playCheatSound() = 0;
};

class eCheatCode {
 public:
  enum Cheat : int {
    OPEN_NEXT_LEVEL,
    OPEN_ALL_LEVELS,
    OPEN_BONUS_LEVELS,
    UNLIMITED_ENERGY,
    UNLIMITED_BOOMERANGS,
    STARS_50,
    STARS_100,
    STARS_150,
    STARS_200,
    STARS_250,
    SHOW_HERO_POS,
    EASY_KILLING,
    MP_STRAFE_MODE,
    LOADTEST,
    kCheats
  };
  static constexpr int kLetters = 4;
  static constexpr int kWindow = 11;  // letters kept between checks
  static constexpr int kCheatButton = 10;
  static constexpr int kfTable[kLetters] = {11, 17, 12, 16};
  static constexpr const char* _Buttons = "xoqt";
  static const char* const _Codes[kCheats];  // null: no code
  static const char* const _Names[kCheats];

  eCheatCode();
  void enter();
  void leave();
  // One step of entry.
  void update();
  // Whether the cheat button is held on the active pad.
  static bool canEnterCheat();
  // True once when letter button i is released.
  bool checkButton(int i);
  void checkCodes();
  // On (toggling ones SHOW_HERO_POS, EASY_KILLING, MP_STRAFE_MODE: flipped);
  // the listener hears every change, the name is printed every time.
  void enableCheat(int id);
  void disableAll();
  bool isEnabled(int id) const { return _enabled[id]; }

  eString _typed;
  bool _enabled[kCheats] = {};
  bool _held[kLetters] = {};
  eCheatListener* _listener = nullptr;
  static bool _isActive;
};
