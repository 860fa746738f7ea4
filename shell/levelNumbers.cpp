#include "shell/levelNumbers.h"

#include <iostream>

#include "foundation/console.h"
#include "game/progress/eLevelList.h"

namespace {

bool inList(int level) { return level >= 1 && level <= theGame.getActiveList().length(); }

}  // namespace

bool acceptLevelNumber(int level, bool userLevelNamed) {
  if ((level == kUserLevelNumber && userLevelNamed) || inList(level)) return true;
  std::cout << eyellow << "WARNING: level number " << level << " lies outside the level list (1 to "
            << theGame.getActiveList().length() << ", or " << kUserLevelNumber << "); nothing is loaded." << enormal
            << eendl;
  return false;
}

eString levelNameOf(int level, const eString& userLevelName) {
  if (level == kUserLevelNumber) return userLevelName;
  if (!inList(level)) return eString("");
  return theGame.getActiveList()[level - 1]->_name;
}
