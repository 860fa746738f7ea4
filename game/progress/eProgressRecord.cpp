// The progress block: the whole payload of a save record (after its 36-byte
// header), big-endian, with no alignment anywhere. With 5 item kinds:
//
//     0   4  level count n (the active list's)
//     4   4  _lastVisitedLevel             76  32  _checkPointName
//     8   4  _playTime                    108   4  _reservedWord (0)
//    12  64  _checkPointData              112   4  item kinds k (5)
//   116 128  _persistentFloats            244  16  _persistentBools
//   260 128  _commitableFloats            388  4k  _numItems
//   408 607n the level records (eLevelProgress::serialize), in list order
//
// A load is staged: the block is decoded into a copy of the progress and
// applied only once all of it checked out. The record's end is the caller's
// to check (eSaveGame::endLoad).
#include <algorithm>
#include <iostream>
#include <vector>

#include "foundation/console.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eSaveGame.h"

namespace {

// The fields up to the level records, in either direction; false when the
// item-kind count is unusable.
bool transferProgress(eSaveGame& sg, eGameProgress& p, u32& levelCount, u32& itemKinds) {
  sg.swap(levelCount);
  sg.swap(p._lastVisitedLevel);
  sg.swap(p._playTime);
  sg.swap(p._checkPointData, sizeof p._checkPointData);
  sg.swap(p._checkPointName, sizeof p._checkPointName);
  sg.swap(p._reservedWord);
  sg.swap(itemKinds);
  if (itemKinds > E_MAX_ITEMS_TO_COLLECT) return false;
  sg.swap(p._persistentFloats);
  sg.swap(p._persistentBools);
  sg.swap(p._commitableFloats);
  for (u32 k = 0; k < itemKinds; ++k) sg.swap(p._numItems[k]);
  return true;
}

}  // namespace

bool eLevelList::serialize(eSaveGame& sg) {
  eArray<eLevelDesc*>& list = getActiveList();
  u32 levelCount = static_cast<u32>(list.length());
  u32 itemKinds = E_MAX_ITEMS_TO_COLLECT;
  if (!sg.isLoading()) {
    sg.setProfileName(_profileName);
    _reservedWord = 0;
    transferProgress(sg, *this, levelCount, itemKinds);
    for (eLevelDesc* d : list) d->serialize(sg, static_cast<int>(itemKinds));
    return true;
  }

  eGameProgress progress = *this;
  if (!transferProgress(sg, progress, levelCount, itemKinds)) return false;
  // A record of more levels than the list: only the known ones are read and
  // the surplus stays unread. One of fewer leaves the other levels as they are.
  const u32 known = static_cast<u32>(list.length());
  if (levelCount > known) std::cout << "WARNING: number of levels changed." << eendl;
  const int read = static_cast<int>(std::min(levelCount, known));
  std::vector<eLevelProgress> levels;
  levels.reserve(static_cast<size_t>(read));
  for (int i = 0; i < read; ++i) {
    levels.push_back(*list[i]);
    if (!levels.back().serialize(sg, static_cast<int>(itemKinds))) return false;
  }

  discardSession();
  const eSaveGame::ProfileName name = sg.getProfileName();
  std::copy(name.begin(), name.end(), _profileName);
  static_cast<eGameProgress&>(*this) = progress;
  for (int i = 0; i < read; ++i) static_cast<eLevelProgress&>(*list[i]) = levels[i];
  return true;
}
