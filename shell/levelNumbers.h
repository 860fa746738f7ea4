// Level numbers of the shell's menu commands: 1 to the current level list's
// count name its entries, 51 the user level (a level named on the command
// line or by a script that the list does not hold), -1 none. A command that
// turns into any other number (0x5033 through the level-selection rule gives
// 52) loads nothing: the shell asks acceptLevelNumber before it loads.
//
//   if (acceptLevelNumber(level)) loadLevel(level);
//   eString name = levelNameOf(_loadedLevel, _userLevelName);
#pragma once
#include "foundation/eString.h"

constexpr int kUserLevelNumber = 51;
constexpr int kMaxLevelNumbers = 50;  // a level list holds at most this many levels

// True for 1 to the current list's count and for 51 (when a user level is
// named); any other number is refused with a warning naming it and the list's
// range.
bool acceptLevelNumber(int level, bool userLevelNamed = true);
// The name of level number `level`: "" for -1 and for a number outside the
// current list, userLevelName for 51, else its entry's name.
eString levelNameOf(int level, const eString& userLevelName);
