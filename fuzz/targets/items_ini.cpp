// The item counts "items.ini" read after the level list, as at start-up,
// then summed as the menus sum them.
#include "fuzz/harness.h"
#include "game/progress/eLevelList.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("levels.ini", "frontend\nmeadow field\nroom\nmp:arena\n");
  fuzz::disc().write("items.ini", in);
  theGame.freeLevels();
  theGame.setMPMode(false);
  theGame.initialize();
  for (int kind = 0; kind < E_MAX_ITEMS_TO_COLLECT; ++kind) theGame.getMaxItems(kind);
}

void seeds(fuzz::Seeds& out) {
  out.seed("counts", "meadow: 12, 3, 1\nroom: 4\ntotal: 16, 3, 1\n");
  out.seed("fields", "meadow: ,2, ,4,5,6\nfield: 1\nROOM: 2\n; none\n");
  out.seed("end", "meadow:1\n$\nroom: x\n");
}

}  // namespace

FUZZ_TARGET("items_ini", seeds, one)
