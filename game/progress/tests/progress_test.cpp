#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/eSaveGame.h"
#include "game/progress/tests/progressKit.h"

namespace {

using progressKit::KitActor;
using progressKit::Level;
using progressKit::itemCode;
using progressKit::printed;
using Bytes = std::vector<u8>;

constexpr int kPayload = eSaveGame::kHeaderSize;
constexpr int kLevels = kPayload + 408;
constexpr int kLevelBytes = 607;

struct Progress : progressKit::ProgressTest {
  std::unique_ptr<eSaveGame> sg = std::make_unique<eSaveGame>();

  // theGame saved: the record's bytes.
  Bytes save() {
    sg->beginSave();
    EXPECT_TRUE(theGame.serialize(*sg));
    printed([&] { sg->endSave(); });
    return Bytes(sg->data(), sg->data() + sg->getPos());
  }
  // The record loaded into theGame, its header's size and checksum made to
  // fit first; what serialize answered, and what was printed.
  bool load(Bytes record, std::string* said = nullptr) {
    const u32 size = static_cast<u32>(record.size());
    for (int i = 0; i < 4; ++i) record[24 + i] = static_cast<u8>(size >> (24 - 8 * i));
    std::memcpy(sg->data(), record.data(), record.size());
    const u32 sum = sg->computeChksum(size);
    for (int i = 0; i < 4; ++i) sg->data()[28 + i] = static_cast<u8>(sum >> (24 - 8 * i));
    bool ok = false;
    // As the save panel loads: the end check only reports.
    const std::string out = printed([&] {
      const bool begun = sg->beginLoad(static_cast<int>(size));
      ok = begun && theGame.serialize(*sg);
      if (begun) sg->endLoad();
    });
    if (said) *said = out;
    return ok;
  }
  static void put16(Bytes& b, int at, u16 v) {
    b[at] = static_cast<u8>(v >> 8);
    b[at + 1] = static_cast<u8>(v);
  }
  static u32 get32(const Bytes& b, int at) {
    return static_cast<u32>(b[at]) << 24 | static_cast<u32>(b[at + 1]) << 16 | static_cast<u32>(b[at + 2]) << 8 | b[at + 3];
  }
  void session(Level& level, int index) {
    theGame.setActiveLevel(index);
    printed([&] { theGame.beginSession(level.world.scene); });
  }
};

// Progress of three levels, the second with 200 persistent actors, saved,
// loaded into a fresh game and saved again: the same bytes.
TEST_F(Progress, GoldenRoundTrip) {
  files("front\nmeadow\nroom\n");
  Level level;
  std::vector<KitActor*> crates;
  for (int i = 0; i < 200; ++i) crates.push_back(level.persistent(*eString::printf("crate%03d", i)));
  KitActor* counter = level.counterActor("counter");
  session(level, 1);
  for (int i : {0, 31, 32, 199}) level.breakCrate(crates[i]);
  Level::cell(counter, level.count) = 0x01020304;
  printed([] { theGame.syncSession(); });

  theGame.setProfileName(u"Ann");
  theGame._lastVisitedLevel = 2;
  theGame._playTime = 12.5f;
  std::memcpy(theGame._checkPointName, "cp_gate_at_the_end_of_the_meadow", 32);  // not terminated
  theGame._checkPointData[63] = 0xA5;
  theGame.setPersistentFloat(31, -3.0f);
  printed([] { theGame.enablePersistentBool(127); });
  theGame.setCommitableFloat(0, 0.5f);
  theGame._numItems[4] = 7;
  theGame._levelsSP[2]->_numPersistentCells = kAnyLayoutCells;

  const Bytes first = save();
  ASSERT_EQ(first.size(), 36u + 408 + 3 * 607 + 3);  // padded to whole words
  EXPECT_EQ(get32(first, kPayload), 3u);
  EXPECT_EQ(get32(first, kPayload + 112), 5u);
  const int meadow = kLevels + kLevelBytes;
  EXPECT_EQ(Bytes(first.begin() + meadow, first.begin() + meadow + 5), Bytes({1, 0, 200, 0, 0}));
  EXPECT_EQ(get32(first, meadow + 5), 0x80000001u);       // crates 0 and 31
  EXPECT_EQ(get32(first, meadow + 9), 0x00000001u);       // crate 32
  EXPECT_EQ(get32(first, meadow + 5 + 6 * 4), 0x80u);     // crate 199
  EXPECT_EQ(Bytes(first.begin() + meadow + 93, first.begin() + meadow + 95), Bytes({0, 2}));
  EXPECT_EQ(get32(first, meadow + 95), 0x01020304u);

  progressKit::freshGame();
  files("front\nmeadow\nroom\n");
  theGame.setActiveLevel(1);
  std::string said;
  ASSERT_TRUE(load(first, &said));
  EXPECT_EQ(said, "theGame.discardSession()\n");
  EXPECT_EQ(theGame._currentLevel, -1);
  EXPECT_EQ(std::u16string(theGame._profileName), u"Ann");
  EXPECT_EQ(theGame._levelsSP[1]->_numActors, 200);
  EXPECT_TRUE(theGame._levelsSP[1]->isDead(199));
  EXPECT_EQ(theGame.getCommitableFloat(0), 0.5f);
  EXPECT_EQ(save(), first);
}

TEST_F(Progress, RejectedRecordsChangeNothing) {
  files("front\nmeadow\nroom\n");
  Level level;
  level.persistent("crate");
  level.counterActor("counter");
  session(level, 1);
  printed([] { theGame.syncSession(); });
  theGame.setPersistentFloat(1, 4.0f);
  const Bytes good = save();
  theGame.setPersistentFloat(1, 9.0f);  // what a refused load must leave
  const Bytes before = save();

  struct Case {
    const char* name;
    void (*damage)(Bytes&);
    const char* said;  // a line among what was printed
  };
  const Case cases[] = {
      {"six item kinds", [](Bytes& b) { b[kPayload + 115] = 6; }, ""},
      {"513 actors", [](Bytes& b) { put16(b, kLevels + kLevelBytes + 1, 513); }, ""},
      {"129 cells", [](Bytes& b) { put16(b, kLevels + 2 * kLevelBytes + 93, 129); }, ""},
  };
  for (const Case& c : cases) {
    Bytes damaged = good;
    c.damage(damaged);
    std::string said;
    EXPECT_FALSE(load(damaged, &said)) << c.name;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(said.find("discardSession"), std::string::npos) << c.name;
    EXPECT_EQ(theGame._currentLevel, 1) << c.name;
    EXPECT_EQ(theGame._sessionActors.length(), 1) << c.name;
    EXPECT_EQ(save(), before) << c.name;
  }
  EXPECT_TRUE(load(good));
  EXPECT_EQ(theGame.getPersistentFloat(1), 4.0f);
}

// A record shorter or longer than its fields loads what it holds: the end
// check reports it and decides nothing.
TEST_F(Progress, TheRecordsEndOnlyReports) {
  files("front\nmeadow\nroom\n");
  theGame.setPersistentFloat(1, 4.0f);
  theGame._levelsSP[2]->_numActors = 6;
  const Bytes good = save();
  const struct {
    const char* name;
    int cut;
    const char* said;
  } cases[] = {
      {"short", -8, "eSaveGame::swap: FAILED: end of stream reached."},
      {"extra", 4, "WARNING: eSaveGame::endLoad(): Extra data present (4 bytes)"},
  };
  for (const auto& c : cases) {
    theGame.setPersistentFloat(1, 9.0f);
    theGame._levelsSP[2]->_numActors = 60;
    Bytes record = good;
    record.resize(size_t(long(record.size()) + c.cut));
    std::string said;
    EXPECT_TRUE(load(record, &said)) << c.name;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(theGame.getPersistentFloat(1), 4.0f) << c.name;
    EXPECT_EQ(theGame._levelsSP[2]->_numActors, 6) << c.name;
  }
}

// A record of fewer levels than the list reads those and leaves the others;
// one of more reads the known levels, with a warning.
TEST_F(Progress, ARecordOfAnotherLevelCountReadsTheLevelsItShares) {
  files("front\nmeadow\nroom\n");
  theGame._levelsSP[1]->_numActors = 5;
  theGame._levelsSP[2]->_numActors = 6;
  const Bytes good = save();
  const auto level = [&](int i) { return good.begin() + kLevels + i * kLevelBytes; };
  Bytes fewer(good.begin(), level(2));
  fewer[kPayload + 3] = 2;
  fewer.resize((fewer.size() + 3) / 4 * 4);
  Bytes more(good.begin(), level(3));
  more.insert(more.end(), level(2), level(3));
  more[kPayload + 3] = 4;
  more.resize((more.size() + 3) / 4 * 4);

  const struct {
    const Bytes* record;
    int meadow, room;
    bool warned;
  } cases[] = {{&fewer, 5, 60, false}, {&more, 5, 6, true}};  // more: the surplus stays unread
  for (const auto& c : cases) {
    theGame._levelsSP[1]->_numActors = 50;
    theGame._levelsSP[2]->_numActors = 60;
    std::string said;
    EXPECT_TRUE(load(*c.record, &said)) << said;
    EXPECT_EQ(theGame._levelsSP[1]->_numActors, c.meadow);
    EXPECT_EQ(theGame._levelsSP[2]->_numActors, c.room) << "a level the record lacks is left";
    EXPECT_EQ(said.find("WARNING: number of levels changed.\n") != std::string::npos, c.warned) << said;
    EXPECT_EQ(said.find("Extra data present (") != std::string::npos, c.warned) << said;
  }
}

TEST_F(Progress, DeadActorsAndItemsAtTheSessionsStart) {
  files("front\nmeadow\n", "meadow: 50\n");
  theGame.setPersistentFloat(1, 1.0f);
  std::string said;
  {
    Level level;
    KitActor* a = level.persistent("a", itemCode(0, 0, 2));
    level.persistent("b");
    level.item("coin", itemCode(2, 0, 3));
    level.item("star", itemCode(2, 1));
    level.counterActor("plain");
    session(level, 1);
    level.breakCrate(a);
    printed([] { theGame.endSession(); });
    const eLevelDesc* d = theGame._levelsSP[1];
    EXPECT_EQ(d->_numActors, 2);
    EXPECT_EQ(d->_deadActorBits[0], 1u);
    EXPECT_EQ(d->_numItems[0], 2);  // the ended persistent item
    EXPECT_EQ(d->_numItems[2], 1);  // the star, by its persistent float
    EXPECT_EQ(d->_maxItems[0], 2);  // recounted at the start: items.ini's 50 is gone
    EXPECT_EQ(d->_maxItems[2], 4);
  }
  {
    Level level;  // the same layout
    KitActor* a = level.persistent("a", itemCode(0, 0, 2));
    KitActor* b = level.persistent("b");
    KitActor* coin = level.item("coin", itemCode(2, 0, 3));
    KitActor* star = level.item("star", itemCode(2, 1));
    level.counterActor("plain");
    theGame.setActiveLevel(1);
    said = printed([&] { theGame.beginSession(level.world.scene); });
    EXPECT_EQ(a->finalized, 1);
    EXPECT_EQ(b->finalized, 0);
    ASSERT_EQ(theGame._sessionItems.length(), 2);
    EXPECT_EQ(theGame._sessionItems[0], star);  // reverse scene order
    EXPECT_EQ(theGame._sessionItems[1], coin);
    EXPECT_EQ(said, "theGame.beginSession()\n *** [\"\"]: $: 2 of 2, c: 0 of 0, s: 1 of 4, #3: 0 of 0, #4: 0 of 0 "
                    "(3+2+2 actors) *** \n");
    printed([] { theGame.discardSession(); });
  }
  {
    Level level;  // one more persistent actor: the stored flags do not apply
    KitActor* a = level.persistent("a", itemCode(0, 0, 2));
    level.persistent("b");
    level.persistent("c");
    session(level, 1);
    EXPECT_EQ(a->finalized, 0);
    EXPECT_EQ(theGame._levelsSP[1]->_numItems[0], 0);
    EXPECT_EQ(theGame._lastVisitedLevel, 1);
  }
}

TEST_F(Progress, SessionsAtLevelZeroAndWhileDisabled) {
  files("front\nmeadow\n");
  Level level;
  level.counterActor("counter");
  theGame.setActiveLevel(0);
  EXPECT_EQ(printed([&] { theGame.beginSession(level.world.scene); }), "");
  EXPECT_EQ(printed([] { theGame.syncSession(); }), "");
  EXPECT_EQ(printed([] { theGame.endSession(); }), "theGame.endSession()\n");
  EXPECT_EQ(theGame._currentLevel, 0);
  theGame._levelsSP[0]->_numPersistentCells = kAnyLayoutCells;
  EXPECT_EQ(printed([] { theGame.copySaveGameToFields(); }),
            "copySaveGameToFields: _currentLevel=0\ncopySaveGameToFields: _numPersistentCells=65535\n");

  theGame.setActiveLevel(1);
  theGame.parseOption(eString("-dsg"));
  EXPECT_EQ(printed([&] { theGame.beginSession(level.world.scene); }), "");
  EXPECT_EQ(printed([] { theGame.endSession(); }), "theGame.endSession()\n");
  EXPECT_EQ(printed([] { theGame.copySaveGameToFields(); }), "");
  EXPECT_EQ(theGame._currentLevel, 1);
}

TEST_F(Progress, FieldsComeBackAfterEveryRestartWhileTheLayoutHolds) {
  files("front\nmeadow\n");
  Level level;
  KitActor* counter = level.counterActor("counter");
  KitActor* other = level.counterActor("other");
  session(level, 1);
  Level::cell(counter, level.count) = 7;
  counter->cells[level.weight] = Cell::ofFloat(2.5f);
  Level::cell(other, level.count) = -1;
  EXPECT_EQ(printed([] { theGame.syncSession(); }),
            "theGame.syncSession()/active\ncopyFieldsToSaveGame: _numPersistentCells=4\n");
  const u32 crc = theGame._levelsSP[1]->_crc;

  for (int restart = 0; restart < 2; ++restart) {
    Level::cell(counter, level.count) = 0;
    counter->cells[level.weight] = Cell::ofFloat(0.0f);
    Level::cell(counter, level.scratch) = 11;
    Level::cell(other, level.count) = 0;
    printed([] { theGame.copySaveGameToFields(); });
    EXPECT_EQ(Level::cell(counter, level.count), 7) << restart;
    EXPECT_EQ(counter->cells[level.weight].f, 2.5f) << restart;
    EXPECT_EQ(Level::cell(counter, level.scratch), 11) << restart;  // not persistent
    EXPECT_EQ(Level::cell(other, level.count), -1) << restart;
    EXPECT_EQ(theGame._levelsSP[1]->_crc, crc);
  }

  {
    // The same layout built anew, at other addresses, takes the fields too.
    Level again;
    KitActor* counter2 = again.counterActor("counter");
    again.counterActor("other");
    printed([] { theGame.copySaveGameToFields(); });
    EXPECT_EQ(Level::cell(counter2, again.count), 7);
  }
  level.world.scene->setAsCurrent();

  // A renamed actor is another layout: nothing comes back.
  other->setName("renamed");
  Level::cell(counter, level.count) = 0;
  const std::string said = printed([] { theGame.copySaveGameToFields(); });
  EXPECT_EQ(Level::cell(counter, level.count), 0);
  char warning[128];
  std::snprintf(warning, sizeof warning, "WARNING: copySaveGameToFields: crc check failed: saveCrc=0x%08X, levelCrc=0x", crc);
  EXPECT_NE(said.find(warning), std::string::npos) << said;
}

TEST_F(Progress, AChapterEntryFillsTheNextRestartWithOnes) {
  files("front\nmeadow\nroom\nchapter1 1 (0)\n");
  printed([] { EXPECT_EQ(theGame.enterChapter(0), 2); });
  Level level;
  KitActor* counter = level.counterActor("counter");
  Level::cell(counter, level.scratch) = 5;
  theGame.setActiveLevel(1);
  printed([] { theGame.copySaveGameToFields(); });
  EXPECT_EQ(Level::cell(counter, level.count), 1);
  EXPECT_EQ(counter->cells[level.weight].bits & 0xFFFFFFFF, 1);
  EXPECT_EQ(Level::cell(counter, level.scratch), 5);
  EXPECT_EQ(theGame._levelsSP[1]->_numPersistentCells, kAnyLayoutCells);

  printed([&] {
    theGame.beginSession(level.world.scene);
    theGame.syncSession();
  });
  EXPECT_EQ(theGame._levelsSP[1]->_numPersistentCells, 2);
}

TEST_F(Progress, CheckpointsKeepTheirNameBounded) {
  files("front\nmeadow\n");
  printed([] { theGame.commit(eString("a_checkpoint_name_longer_than_32_bytes")); });
  EXPECT_EQ(std::string(theGame._checkPointName, 32), "a_checkpoint_name_longer_than_32");
  EXPECT_EQ(theGame.getCheckPointName(), eString("a_checkpoint_name_longer_than_32"));
  printed([] { theGame.commit(eString("gate")); });
  EXPECT_EQ(theGame.getCheckPointName(), eString("gate"));
  theGame.clearCheckPointData();
  EXPECT_TRUE(theGame.getCheckPointName().isEmpty());
}

TEST_F(Progress, BrokenItemsAndTooManyActorsAreFatal) {
  files("front\nmeadow\n");
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"negative code", -2, "/coin: -2 is invalid type of item to collect\\."},
      {"kind 5", itemCode(5), "/coin: 5 out of range of E_MAX_ITEMS_TO_COLLECT\\. \nIncrease E_MAX_ITEMS_TO_COLLECT \\(5\\)"},
      {"persistent float 32", itemCode(1, 32), "/coin: pfID\\(32\\) out of range\\."},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          Level level;
          level.item("coin", c.code);
          theGame.setActiveLevel(1);
          theGame.beginSession(level.world.scene);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;

  EXPECT_EXIT(
      {
        consoleToStderr();
        Level level;
        eArray<Actor*> many;
        eArray<Actor*> none;
        Actor* a = level.persistent("a");
        for (int i = 0; i < 513; ++i) many.add(a);
        theGame._levelsSP[1]->_displayName = eStringW("Meadow");
        theGame._levelsSP[1]->end(many, none);
      },
      testing::ExitedWithCode(1), "Meadow: too many actors: 513 \\(increase E_MAX_ACTORS_PER_LEVEL = 512\\)");
}

}  // namespace
