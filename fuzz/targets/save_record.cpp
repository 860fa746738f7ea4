// Save records as the save panel loads them into the game's progress: the
// record is checked (magic, size, checksum), the progress block decoded and
// applied, then the progress is saved again. The first input byte chooses
// the form: odd, the rest is a payload sealed into a sound record (so the
// block's own checks are reached); even, the rest is the whole record.
#include <algorithm>
#include <memory>

#include "fuzz/harness.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eSaveGame.h"

namespace {

eSaveGame& buffer() {
  static const std::unique_ptr<eSaveGame> sg = std::make_unique<eSaveGame>();
  return *sg;
}

void one(fuzz::Input in) {
  fuzz::disc().write("levels.ini", "frontend\nmeadow\nroom\n");
  fuzz::disc().write("items.ini", "meadow: 1\n");
  theGame.freeLevels();
  theGame.setMPMode(false);
  theGame.initialize();
  theGame.newGame();
  if (in.empty()) return;
  eSaveGame& sg = buffer();
  const fuzz::Input rest = in.subspan(1);
  int length;
  if (in[0] & 1) {
    const int n = static_cast<int>(std::min<size_t>(rest.size(), eSaveGame::kBufferSize - eSaveGame::kHeaderSize));
    sg.beginSave();
    sg.swap(const_cast<u8*>(rest.data()), n);
    sg.endSave();
    length = sg.getPos();
  } else {
    length = static_cast<int>(std::min<size_t>(rest.size(), eSaveGame::kBufferSize));
    std::copy_n(rest.data(), length, sg.data());
  }
  if (sg.beginLoad(length)) theGame.serialize(sg);
  sg.beginSave();
  theGame.serialize(sg);
  sg.endSave();
  FUZZ_CHECK(sg.getPos() == 36 + 408 + 3 * 607 + 3);
}

// A progress block of the three levels above, written by the game's own
// serialiser with some progress in it.
fuzz::Bytes progress(bool sealedWhole) {
  fuzz::Bytes out;
  fuzz::attempt([&] {
    fuzz::disc().write("levels.ini", "frontend\nmeadow\nroom\n");
    fuzz::disc().write("items.ini", "meadow: 1\n");
    theGame.freeLevels();
    theGame.initialize();
    theGame.newGame();
    theGame.setProfileName(u"Seed");
    theGame.setPersistentFloat(2, 1.5f);
    eLevelDesc* meadow = theGame._levelsSP[1];
    meadow->_numActors = 40;
    meadow->setDead(39);
    meadow->_numPersistentCells = 3;
    meadow->_persistentCells[2] = 0xDEADBEEF;
    theGame._levelsSP[2]->_numPersistentCells = kAnyLayoutCells;
    eSaveGame& sg = buffer();
    sg.beginSave();
    theGame.serialize(sg);
    sg.endSave();
    const int from = sealedWhole ? 0 : eSaveGame::kHeaderSize;
    out.push_back(sealedWhole ? 0 : 1);
    out.insert(out.end(), sg.data() + from, sg.data() + sg.getPos());
    theGame.freeLevels();
  });
  return out;
}

void seeds(fuzz::Seeds& out) {
  out.seed("payload", progress(false));
  out.seed("record", progress(true));
  out.seed("empty-payload", fuzz::Bytes{1});
}

}  // namespace

FUZZ_TARGET("save_record", seeds, one)
