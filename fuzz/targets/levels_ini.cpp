// The level list "levels.ini" (level and chapter lines) read as at start-up,
// then used as the game shell and the menus use it: a new game, every
// chapter entered, levels found and their properties read, the list dumped.
#include "fuzz/harness.h"
#include "game/progress/eLevelList.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("levels.ini", in);
  fuzz::disc().write("items.ini", "meadow: 1, 2\nl1: 3\n");
  theGame.freeLevels();
  theGame.setMPMode(false);
  theGame.initialize();
  theGame.newGame();
  for (int chapter = 0; chapter < eLevelList::kChapters; ++chapter) theGame.enterChapter(chapter);
  for (const char* name : {"meadow", "MP_ARENA", ""}) theGame.find(eString(name));
  for (int level : {-1, 0, 1, 1000}) {
    theGame.getLevelFloatProp(level, "time", 0.0f);
    theGame.getLevelIntProp(level, "laps", 0);
    theGame.getLevelBoolProp(level, "hard", false);
  }
  theGame.setMPMode(true);
  theGame.newGame();
  theGame.dump();
  for (const eLevelDesc* d : theGame._levelsMP) eLevelList::isMPRaceLevel(*d->_name);
}

void seeds(fuzz::Seeds& out) {
  out.seed("levels", "frontend\nmeadow field [time=180]\nroom [indoor] hall\nmp:arena [time=90]\nmp_race_ring [laps=3]\n");
  out.seed("chapters", "l0\nl1\nl2\nl3\nl4\nchapter1 2 (0 1)\nchapter2 3 ( 2 )\nchapter2 1 (3)\n");
  out.seed("comments", "; levels\nfront // the front end\n\tmeadow\t [a=1] [b] ; c\n$\nlost\n");
  out.seed("paths", "front\nx/mp_y\ny\\mpz [q=-2.5e3]\n");
}

}  // namespace

FUZZ_TARGET("levels_ini", seeds, one)
