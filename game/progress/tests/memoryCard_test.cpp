#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/render/tests/bitmapKit.h"
#include "foundation/eLang.h"
#include "game/progress/tests/saveKit.h"
#include "sdk/host/tests/programRun.h"

namespace {

namespace fs = std::filesystem;
using progressKit::printed;
using saveKit::Bytes;

struct MemoryCard : saveKit::SaveTest {
  Bytes file(const char* name) const {
    std::ifstream in(home() / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool has(const char* name) const { return fs::exists(home() / name); }
  void putFile(const char* name, const Bytes& bytes) const {
    std::ofstream(home() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static std::string slotName(int i) { return i == 6 ? "6highscore.sav" : std::to_string(i) + ".sav"; }
  // Seven slots, each holding a record of its own, committed.
  void fillSevenSlots() {
    eMemoryCard& mc = boot();
    printed([&] {
      for (int i = 0; i < eMemoryCard::kSlots; ++i)
        EXPECT_TRUE(mc.saveFile(slotName(i).c_str(), record(u8(0x10 * i + 1), 40 + 8 * i), false));
      EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady);
    });
  }
  static Bytes imageOf(const eMemoryCard& mc) { return Bytes(mc.image(), mc.image() + eMemoryCard::kImageSize); }

  // The home folder's files kept aside, and put back as they were.
  void keepFiles(const fs::path& to) const {
    fs::create_directories(to);
    for (const auto& f : fs::directory_iterator(home())) fs::copy_file(f.path(), to / f.path().filename());
  }
  void restoreFiles(const fs::path& from) const {
    fs::remove_all(home());
    fs::create_directories(home());
    for (const auto& f : fs::directory_iterator(from)) fs::copy_file(f.path(), home() / f.path().filename());
  }

  struct NandCall {
    const char* name;
    bool transfer;
  };
  // window(schedule) sets up, resets the faults, calls schedule() and does
  // what is tested, answering its outcome; check(outcome) then looks at what
  // a start without faults finds. Runs once without faults, then with every
  // call of `calls` that window() makes after its reset failed in turn: with
  // each result code of a kind the storage tells apart (a printed failure,
  // corrupted storage, both unreadable-data codes, a missing file) and, for
  // transfers, cut to 0 and 0x20000 bytes. Each call must occur.
  template <class Window, class Check>
  static void everyFault(const std::vector<NandCall>& calls, Window&& window, Check&& check) {
    const auto run = [&](auto&& schedule) {
      saveKit::Quiet quiet;
      const auto outcome = window(schedule);
      host::faults::reset();
      check(outcome);
      return !testing::Test::HasFailure();
    };
    ASSERT_TRUE(run([] {})) << "without faults";
    const std::vector<s32> codes = {NAND_RESULT_ACCESS, NAND_RESULT_CORRUPT, NAND_RESULT_ECC_CRIT,
                                    NAND_RESULT_AUTHENTICATION, NAND_RESULT_NOEXISTS};
    std::vector<int> counts;
    {
      saveKit::Quiet quiet;
      window([] {});
      for (const NandCall& c : calls) counts.push_back(host::faults::calls(c.name));
    }
    for (size_t k = 0; k < calls.size(); ++k) {
      const NandCall& c = calls[k];
      ASSERT_GT(counts[k], 0) << c.name;
      for (int nth = 1; nth <= counts[k]; ++nth) {
        for (s32 code : codes)
          ASSERT_TRUE(run([&] { host::faults::failAt(c.name, nth, code); })) << c.name << " #" << nth << " fails with " << code;
        if (!c.transfer) continue;
        for (s32 bytes : {0, 0x20000})
          ASSERT_TRUE(run([&] { host::faults::shortAt(c.name, nth, bytes); })) << c.name << " #" << nth << " moves " << bytes;
      }
    }
  }
};

TEST_F(MemoryCard, FirstStartCreatesBothFilesAndReadsSevenEmptySlots) {
  eMemoryCard& mc = boot();
  EXPECT_TRUE(mc._saveFileExists && mc._bannerFileExists && mc._directoryRead && mc.holdsImage());
  EXPECT_EQ(mc._spaceFigure, 0x06400000);
  EXPECT_EQ(file("dorvo.sav"), Bytes(eMemoryCard::kImageSize, 0));
  EXPECT_EQ(file("banner.bin").size(), eMemoryCard::kBannerSize);
  for (int i = 0; i < eMemoryCard::kSlots; ++i) EXPECT_EQ(mc.getSlotLength(i), 0);
  EXPECT_EQ(mc.findSlotIndex(""), 0) << "an empty prefix matches slot 0, free or not";
  EXPECT_FALSE(has("dorvo.new"));
}

TEST_F(MemoryCard, ACommitChangesOnlyTheStagedSlot) {
  fillSevenSlots();
  eMemoryCard& before = boot();
  eMemoryCard& mc = boot();
  printed([&] { ASSERT_TRUE(mc.saveFile("3.sav", record(0xA5, 64), false)); });
  EXPECT_EQ(file("dorvo.sav"), Bytes(before.image(), before.image() + eMemoryCard::kImageSize)) << "staging writes nothing";
  EXPECT_EQ(printed([&] { EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady); }), "");
  EXPECT_FALSE(has("dorvo.new"));

  eMemoryCard& after = boot();
  EXPECT_EQ(after.findSlotIndex("3.sav"), 3);
  EXPECT_EQ(after.getFileLength("3.sav"), 100);
  EXPECT_EQ(after.getSlotProgress(3), 0xA5u % 101);
  char16_t profile[8];
  after.getSlotProfileName(3, profile);
  EXPECT_EQ(std::u16string(profile, 3), u"Ann");
  EXPECT_EQ(slotOf(after, 3), Bytes(record(0xA5, 64).data(), record(0xA5, 64).data() + eMemoryCard::kSlotSize));
  for (int i = 0; i < eMemoryCard::kSlots; ++i)
    if (i != 3) {
      EXPECT_EQ(slotOf(after, i), slotOf(before, i)) << "slot " << i;
    }

  int length = 0;
  alignas(32) static u8 out[eMemoryCard::kSlotSize];
  EXPECT_TRUE(printed([&] { EXPECT_TRUE(after.loadFile("3.sav", out, length)); }).find("slot: 3") != std::string::npos);
  EXPECT_EQ(length, 100);
  EXPECT_FALSE(after.loadFile("5x", out, length));
}

TEST_F(MemoryCard, NamesAndSlotQueries) {
  eMemoryCard& mc = boot();
  const std::string longName(34, '2');
  printed([&] {
    for (const char* bad : {"7.sav", "a.sav", "", "/0.sav", longName.c_str()})
      EXPECT_FALSE(mc.saveFile(bad, record(1), false)) << "'" << bad << "'";
    EXPECT_TRUE(mc.saveFile(longName.substr(1).c_str(), record(1), false)) << "33 characters fit";
  });
  EXPECT_EQ(mc.getFileLength("nothing"), -1);
  EXPECT_EQ(mc.getFileLength(""), 0) << "the first free slot";
  EXPECT_EQ(mc.findSlotIndex("3"), -1);
  EXPECT_EQ(mc.findSlotIndex("22"), 2);

  host::faults::reset();
  EXPECT_EQ(printed([&] { mc.removeFile("4.sav"); }), "");
  EXPECT_EQ(host::faults::calls("NANDOpen"), 0) << "an unknown name commits nothing";

  eMemoryCard none;  // never started: no save file
  EXPECT_FALSE(printed([&] { EXPECT_FALSE(none.saveFile("1.sav", record(1), false)); }).empty());
  EXPECT_EQ(none.commitSave(), eMemoryCard::kReady) << "playing without a save file";
  EXPECT_EQ(none._status, eMemoryCard::kReady);
}

TEST_F(MemoryCard, RemovingASlotFreesItsEntryAndCommits) {
  fillSevenSlots();
  eMemoryCard& mc = boot();
  printed([&] { mc.removeFile("2.sav"); });
  eMemoryCard& after = boot();
  EXPECT_EQ(after.findSlotIndex("2.sav"), -1);
  EXPECT_EQ(after.getSlotLength(2), 0);
  EXPECT_EQ(slotOf(after, 2), slotOf(mc, 2)) << "the area keeps its bytes";
}

TEST_F(MemoryCard, SaveFileWithoutBannerGetsItsBannerAtTheNextCommit) {
  fillSevenSlots();
  fs::remove(home() / "banner.bin");
  std::string said;
  cards.push_back(std::make_unique<eMemoryCard>());
  eMemoryCard& mc = *cards.back();
  said = printed([&] { mc.init(); });
  EXPECT_NE(said.find("checkForError NAND_RESULT_EXISTS"), std::string::npos) << said;
  EXPECT_FALSE(mc._bannerFileExists);
  EXPECT_EQ(mc.getFileLength("5.sav"), 116) << "the directory is read all the same";
  EXPECT_FALSE(has("banner.bin"));
  EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady);
  EXPECT_EQ(file("banner.bin").size(), eMemoryCard::kBannerSize);
}

TEST_F(MemoryCard, FreeSpaceLimits) {
  struct Case {
    u32 homeBlocks, homeFiles;
    bool failCall;
    int limit;
  };
  const Case cases[] = {
      {1024, 64, false, eMemoryCard::kLimitNone},
      {1024, 64, true, eMemoryCard::kLimitBlocks},  // the call failed: the answer stays -1
      {17, 64, false, eMemoryCard::kLimitNone},     // both files fit
      {16, 64, false, eMemoryCard::kLimitBlocks},
      {1024, 1, false, eMemoryCard::kLimitFiles},
  };
  for (const Case& c : cases) {
    host::settings().nandHomeBlocks = c.homeBlocks;
    host::settings().nandHomeInodes = c.homeFiles;
    if (c.failCall) host::faults::failNext("NANDCheck", NAND_RESULT_BUSY);
    eMemoryCard mc;
    printed([&] { EXPECT_EQ(mc.checkFreeSpace(), c.limit == eMemoryCard::kLimitNone); });
    EXPECT_EQ(mc._limit, c.limit) << c.homeBlocks << " blocks, " << c.homeFiles << " files";
  }
}

// With both files there, no room is asked for, and a commit without room for
// its side copy writes the file in place.
TEST_F(MemoryCard, BothFilesThereSaveWithoutFurtherRoom) {
  fillSevenSlots();
  eMemoryCard& mc = boot();
  host::settings().nandHomeBlocks = 17 + 10;  // both files, not a third image
  printed([&] { EXPECT_TRUE(mc.checkFreeSpace()); });
  EXPECT_EQ(mc._limit, eMemoryCard::kLimitNone);
  printed([&] {
    mc.saveFile("3.sav", record(0x77), false);
    EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady);
  });
  EXPECT_FALSE(has("dorvo.new"));
  eMemoryCard& after = boot();
  EXPECT_EQ(after.getFileLength("3.sav"), record(0x77).getPos());
}

TEST_F(MemoryCard, ACommitRefusesAnImageItDidNotReadWhole) {
  fillSevenSlots();
  Bytes torn = file("dorvo.sav");
  torn.resize(0x20000);
  putFile("dorvo.sav", torn);
  eMemoryCard& mc = boot();
  EXPECT_EQ(mc.getFileLength("1.sav"), 84) << "the directory is there";
  EXPECT_FALSE(mc.holdsImage());
  printed([&] {
    mc.saveFile("1.sav", record(0x55), false);
    EXPECT_EQ(mc.commitSave(), eMemoryCard::kNotCommitted);
  });
  EXPECT_EQ(file("dorvo.sav"), torn);
}

TEST_F(MemoryCard, DeletingTheFilesForgetsTheDirectory) {
  fillSevenSlots();
  eMemoryCard& mc = boot();
  EXPECT_TRUE(printed([&] { EXPECT_TRUE(mc.deleteFiles()); }).find("Failed") == std::string::npos);
  EXPECT_EQ(mc.findSlotIndex("3.sav"), -1);
  EXPECT_TRUE(mc.holdsImage()) << "the new file is all zero, and so is the cache";
  EXPECT_EQ(file("dorvo.sav"), Bytes(eMemoryCard::kImageSize, 0));
  EXPECT_EQ(slotOf(mc, 4), Bytes(eMemoryCard::kSlotSize, 0));
  printed([&] { mc.beginSearch(); });
  EXPECT_TRUE(mc._directoryRead);
}

TEST_F(MemoryCard, SideFilesLeftByAnInterruptedCommit) {
  fillSevenSlots();
  const Bytes old = file("dorvo.sav");
  eMemoryCard& staged = boot();
  printed([&] { staged.saveFile("3.sav", record(0x99), false); });
  const Bytes fresh(staged.image(), staged.image() + eMemoryCard::kImageSize);

  Bytes badSum = fresh;
  badSum[eMemoryCard::kDirectorySize + 3 * eMemoryCard::kSlotSize + 40] ^= 1;
  Bytes tooLong = fresh;
  tooLong.resize(fresh.size() + 32);
  Bytes badName = fresh;
  badName[3 * eSaveSlotInfo::kEncodedSize] = '5';
  struct Case {
    const char* what;
    Bytes side;
    const Bytes& result;
  };
  const Case cases[] = {
      {"sound and whole", fresh, fresh},
      {"short", Bytes(fresh.begin(), fresh.begin() + 0x10000), old},
      {"longer than an image", tooLong, old},
      {"a record fails its checksum", badSum, old},
      {"a name in the wrong slot", badName, old},
  };
  for (const Case& c : cases) {
    putFile("dorvo.sav", old);
    putFile("dorvo.new", c.side);
    boot();
    EXPECT_EQ(file("dorvo.sav"), c.result) << c.what;
    EXPECT_FALSE(has("dorvo.new")) << c.what;
  }
}

// A side file the storage cannot read: one whose data it reports unreadable
// or corrupted goes, and the save goes through; while it cannot be deleted
// the commit answers the damage; one that failed to read for another reason
// stays and is finished by a later commit.
TEST_F(MemoryCard, AnUnreadableSideFileNeverStopsSaving) {
  struct Case {
    s32 readFails;
    bool deleteFails;
    int committed;
    bool sideStays;
  };
  const Case cases[] = {
      {NAND_RESULT_ECC_CRIT, false, eMemoryCard::kReady, false},
      {NAND_RESULT_AUTHENTICATION, false, eMemoryCard::kReady, false},
      {NAND_RESULT_CORRUPT, false, eMemoryCard::kReady, false},
      {NAND_RESULT_ECC_CRIT, true, eMemoryCard::kUnreadable, true},
      {NAND_RESULT_CORRUPT, true, eMemoryCard::kCorrupted, true},
      {NAND_RESULT_BUSY, false, eMemoryCard::kNotCommitted, true},
  };
  fillSevenSlots();
  const Bytes saved = file("dorvo.sav");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.readFails << (c.deleteFails ? ", undeletable" : ""));
    putFile("dorvo.sav", saved);
    eMemoryCard& mc = boot();
    putFile("dorvo.new", saved);
    printed([&] { ASSERT_TRUE(mc.saveFile("3.sav", record(0x3C), false)); });
    host::faults::failNext("NANDRead", c.readFails, 10);
    if (c.deleteFails) host::faults::failNext("NANDDelete", NAND_RESULT_ACCESS, 10);
    printed([&] { EXPECT_EQ(mc.commitSave(), c.committed); });
    EXPECT_EQ(mc._status, c.committed);
    EXPECT_EQ(has("dorvo.new"), c.sideStays);
    host::faults::reset();
    printed([&] { EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady) << "once the fault is gone"; });
    EXPECT_FALSE(has("dorvo.new"));
    EXPECT_EQ(boot().getFileLength("3.sav"), record(0x3C).getPos()) << (c.sideStays ? "the side file finished first" : "");
  }
}

// The banner written by a commit reports its damage to the commit's caller,
// after the image reached the save file.
TEST_F(MemoryCard, ACommitAnswersTheBannersDamage) {
  for (auto [code, state] : {std::pair{NAND_RESULT_CORRUPT, 6}, {NAND_RESULT_ECC_CRIT, 5}, {NAND_RESULT_ACCESS, 2}}) {
    SCOPED_TRACE(code);
    fs::remove_all(home());
    fs::create_directories(home());
    fillSevenSlots();
    fs::remove(home() / "banner.bin");
    eMemoryCard& mc = boot();
    printed([&] { mc.saveFile("3.sav", record(0x3C), false); });
    host::faults::failAt("NANDCreate", 2, code);  // the side file's, then the banner's
    printed([&, state = state] { EXPECT_EQ(mc.commitSave(), state); });
    EXPECT_FALSE(has("banner.bin"));
    EXPECT_EQ(boot().getFileLength("3.sav"), record(0x3C).getPos());
  }
}

// Every NAND call that a commit and the following start make, failed at each
// of its calls with each result code or cut short: the start after that finds
// slot 3 holding the old or the new record, byte for byte, and every other
// slot as it was; a commit that answered 2 left the new image and no side
// file behind.
TEST_F(MemoryCard, FaultSweepNeverLosesTheLastGoodSave) {
  fillSevenSlots();
  const fs::path golden = tmp.path / "golden";
  keepFiles(golden);
  eMemoryCard& before = boot();
  const Bytes oldSlot = slotOf(before, 3), oldEntry = entryOf(before, 3);
  eSaveGame& fresh = record(0xC3, 200);
  const Bytes newSlot(fresh.data(), fresh.data() + eMemoryCard::kSlotSize);

  // From the files as they were, a commit of the new slot 3 and a start.
  const auto window = [&](auto&& schedule) {
    restoreFiles(golden);
    eMemoryCard mc;
    mc.init();
    mc.saveFile("3.sav", fresh, false);
    host::faults::reset();
    schedule();
    const int committed = mc.commitSave();
    if (committed == eMemoryCard::kReady) {
      EXPECT_FALSE(has("dorvo.new")) << "a commit answered 2 and left its side file";
      EXPECT_EQ(file("dorvo.sav"), imageOf(mc));
    }
    eMemoryCard restart;
    restart.init();
    return committed;
  };
  const auto check = [&](int committed) {
    eMemoryCard next;
    next.init();
    const Bytes slot = slotOf(next, 3);
    const bool isNew = slot == newSlot, isOld = slot == oldSlot && entryOf(next, 3) == oldEntry;
    EXPECT_TRUE(isNew || isOld);
    EXPECT_TRUE(committed != eMemoryCard::kReady || isNew) << "a commit that answered 2 wrote the new record";
    for (int i = 0; i < eMemoryCard::kSlots; ++i) {
      if (i == 3) continue;
      EXPECT_TRUE(slotOf(next, i) == slotOf(before, i) && entryOf(next, i) == entryOf(before, i)) << "slot " << i;
    }
    EXPECT_FALSE(has("dorvo.new"));
  };
  everyFault({{"NANDCreate", false}, {"NANDOpen", false}, {"NANDGetLength", false}, {"NANDSeek", false},
              {"NANDWrite", true}, {"NANDClose", false}, {"NANDDelete", false}, {"NANDRead", true}},
             window, check);
}

// Deleting the saves with every NAND call it makes failed in turn, with and
// without the side file that a commit whose last step failed leaves: a start
// after that finds all the saves as they were or none, never the deleted
// ones back; a deletion that answered true left none; and that start can
// save again.
TEST_F(MemoryCard, DeleteFaultSweepNeverBringsDeletedSavesBack) {
  fillSevenSlots();
  const fs::path golden = tmp.path / "golden";
  keepFiles(golden);
  const Bytes saved = file("dorvo.sav"), none(eMemoryCard::kImageSize, 0);
  for (const bool side : {true, false}) {
    SCOPED_TRACE(side ? "with a side file" : "without a side file");
    const auto window = [&](auto&& schedule) {
      restoreFiles(golden);
      eMemoryCard mc;
      mc.init();
      if (side) putFile("dorvo.new", saved);
      host::faults::reset();
      schedule();
      return mc.deleteFiles();
    };
    const auto check = [&](bool deleted) {
      eMemoryCard next;
      next.init();
      const Bytes found = imageOf(next);
      EXPECT_TRUE(found == saved || found == none);
      EXPECT_TRUE(!deleted || found == none) << "deleted saves came back";
      EXPECT_FALSE(has("dorvo.new"));
      next.saveFile("2.sav", record(0x42), false);
      EXPECT_EQ(next.commitSave(), eMemoryCard::kReady) << "the start can save";
    };
    everyFault({{"NANDCheck", false}, {"NANDCreate", false}, {"NANDOpen", false}, {"NANDGetLength", false},
                {"NANDSeek", false}, {"NANDWrite", true}, {"NANDClose", false}, {"NANDDelete", false}},
               window, check);
  }
}

// A read that fails leaves the directory unread; once the fault is gone the
// next save reads the file again and keeps every other slot.
TEST_F(MemoryCard, AFailedReadIsReadAgainByTheNextSave) {
  fillSevenSlots();
  const Bytes saved = file("dorvo.sav");
  struct Case {
    const char* what;
    bool atStart;
    s32 code;  // 0: the read is cut short
  };
  const Case cases[] = {
      {"a short read at start-up", true, 0},
      {"unreadable data at start-up", true, NAND_RESULT_ECC_CRIT},
      {"a short read by a load", false, 0},
  };
  const auto part = [&](u32 at, u32 size) { return Bytes(saved.begin() + at, saved.begin() + at + size); };
  for (const Case& c : cases) {
    putFile("dorvo.sav", saved);
    const auto fault = [&](int reads) {
      if (c.code)
        host::faults::failNext("NANDRead", c.code, reads);
      else
        host::faults::shortNext("NANDRead", 0x20000, reads);
    };
    if (c.atStart) fault(1);
    eMemoryCard& mc = boot();
    if (!c.atStart) {
      fault(1);
      int length = 0;
      alignas(32) static u8 out[eMemoryCard::kSlotSize];
      printed([&] { EXPECT_FALSE(mc.loadFile("1.sav", out, length)); });
    }
    EXPECT_FALSE(mc._directoryRead) << c.what;
    fault(2);  // still there for the next save
    printed([&] {
      EXPECT_FALSE(mc.saveFile("3.sav", record(0x99), false)) << c.what;
      EXPECT_EQ(mc.commitSave(), eMemoryCard::kNotCommitted) << c.what;
    });
    EXPECT_EQ(file("dorvo.sav"), saved) << c.what;
    printed([&] {
      EXPECT_TRUE(mc.saveFile("3.sav", record(0x99), false)) << c.what;
      EXPECT_EQ(mc.commitSave(), eMemoryCard::kReady) << c.what;
    });
    eMemoryCard& after = boot();
    EXPECT_EQ(slotOf(after, 3), Bytes(record(0x99).data(), record(0x99).data() + eMemoryCard::kSlotSize)) << c.what;
    for (int i = 0; i < eMemoryCard::kSlots; ++i)
      if (i != 3) {
        EXPECT_EQ(entryOf(after, i), part(i * eSaveSlotInfo::kEncodedSize, eSaveSlotInfo::kEncodedSize)) << c.what << i;
        EXPECT_EQ(slotOf(after, i), part(eMemoryCard::kDirectorySize + i * eMemoryCard::kSlotSize, eMemoryCard::kSlotSize))
            << c.what << i;
      }
  }
}

TEST_F(MemoryCard, ErrorReports) {
  struct Case {
    long result;
    int status;
    bool failed;
    const char* said;
  };
  const Case cases[] = {
      {0, 2, false, ""},
      {-1, 2, true, "checkForError NAND_RESULT_ACCESS\n"},
      {-2, 2, true, "checkForError NAND_RESULT_ALLOC_FAILED\n"},
      {-3, 2, true, "checkForError NAND_RESULT_BUSY\n"},
      {-4, 6, true, ""},
      {-5, 5, true, ""},
      {-6, 2, true, "checkForError NAND_RESULT_EXISTS\n"},
      {-8, 2, true, "checkForError NAND_RESULT_INVALID\n"},
      {-9, 2, true, "checkForError NAND_RESULT_MAXBLOCKS\n"},
      {-10, 2, true, "checkForError NAND_RESULT_MAXFD\n"},
      {-11, 2, true, "checkForError NAND_RESULT_MAXFILES\n"},
      {-12, 2, true, "checkForError NAND_RESULT_NOEXISTS\n"},
      {-13, 2, true, "checkForError NAND_RESULT_NOTEMPTY\n"},
      {-14, 2, true, "checkForError NAND_RESULT_OPENFD\n"},
      {-15, 5, true, ""},
      {-64, 2, true, "checkForError NAND_RESULT_UNKNOWN - Report this to Nintendo\n"},
      {-128, 2, true, "checkForError NAND_RESULT_FATAL_ERROR - SDK Failed!\n"},
      {-7, 2, true, ""},
      {100, 2, true, ""},  // a short transfer's count
  };
  eMemoryCard mc;
  for (const Case& c : cases) {
    mc._status = 6;
    EXPECT_EQ(printed([&] { EXPECT_EQ(mc.checkForError(c.result), c.failed); }), c.said) << c.result;
    EXPECT_EQ(mc._status, c.status) << c.result;
  }
}

TEST_F(MemoryCard, DamageReportsReachTheCommitsCaller) {
  for (auto [code, state] : {std::pair{-4, 6}, {-5, 5}, {-15, 5}, {-12, 3}}) {
    eMemoryCard& mc = boot();
    host::faults::failNext("NANDWrite", code);
    printed([&, code = code, state = state] { EXPECT_EQ(mc.commitSave(), state) << code; });
    EXPECT_EQ(mc._status, state);
  }
}

// ---- Banner ----

struct Banner : MemoryCard {
  // A w x h picture of one colour (0xRRGGBBAA) on the disc.
  void picture(const char* name, int w, int h, u32 rgba) {
    bitmapKit::Bytes texels;
    for (int i = 0; i < w * h; ++i)
      for (int s : {24, 16, 8, 0}) texels.push_back(u8(rgba >> s));
    eRef<eBitmap> b = bitmapKit::make(w, h, eBitmap::RGBA8, texels);
    const Bytes bytes = saveToMemory(b);
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

TEST_F(Banner, PicturesBecomeOpaqueTexelsInTheBannerFile) {
  picture("misc/savebanner/dorvobanner.ebb", 192, 64, 0xFF8000FF);
  picture("misc/savebanner/dorvicon.ebb", 48, 48, 0x10204080);
  eMemoryCard& mc = boot();
  // 255 -> 31, 128 -> 15, 0 -> 0; 16 -> 1, 32 -> 3, 64 -> 7; alpha ignored.
  const u16 banner = 0x8000 | 31 << 10 | 15 << 5, icon = 0x8000 | 1 << 10 | 3 << 5 | 7;
  const Bytes disk = file("banner.bin");
  ASSERT_EQ(disk.size(), eMemoryCard::kBannerSize);
  for (u32 at : {0u, 2u, 0x5FFEu}) {
    EXPECT_EQ(disk[eMemoryCard::kBannerOffset + at] << 8 | disk[eMemoryCard::kBannerOffset + at + 1], banner) << at;
    EXPECT_EQ(mc.bannerTexture()[at] << 8 | mc.bannerTexture()[at + 1], banner);
  }
  for (u32 at : {0u, 0x11FEu}) EXPECT_EQ(disk[eMemoryCard::kIconOffset + at] << 8 | disk[eMemoryCard::kIconOffset + at + 1], icon);
  EXPECT_EQ(disk[9] & 3, 0) << "the one icon stands still";
  EXPECT_EQ(std::string(disk.begin(), disk.begin() + 4), "WIBN");
  const Bytes title = {0, 'B', 0, 'r', 0, 'i', 0, 's', 0, 'k', 0, 'o', 0, 0};
  EXPECT_EQ(Bytes(disk.begin() + 0x20, disk.begin() + 0x20 + 14), title);
  EXPECT_EQ(Bytes(disk.begin() + 0x60, disk.begin() + 0x64), (Bytes{0, ' ', 0, 0}));
}

TEST_F(Banner, TheToolsPicturesMakeTheBanner) {
  fs::create_directories(tmp.path / "disc/media");
  const ProgramRun run = runProgram("bannerdisc", "'" + (tmp.path / "disc").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::dvd::refresh();
  cards.push_back(std::make_unique<eMemoryCard>());
  eMemoryCard& mc = *cards.back();
  EXPECT_EQ(printed([&] { mc.init(); }).find("WARNING"), std::string::npos);
  // The banner's top-left texel is sky (90, 150, 235); the icon's centre is sun.
  EXPECT_EQ(mc.bannerTexture()[0] << 8 | mc.bannerTexture()[1], 0x8000 | 10 << 10 | 18 << 5 | 28);
  const Bytes banner = file("banner.bin");
  EXPECT_NE(std::count(banner.begin() + eMemoryCard::kIconOffset, banner.end(), banner[eMemoryCard::kIconOffset]),
            long(NAND_BANNER_ICON_SIZE))
      << "the icon is no flat area";
}

TEST_F(Banner, TexelsAreTiledFourByFour) {
  std::vector<u32> pixels(8 * 4);
  for (int i = 0; i < 32; ++i) pixels[i] = (i % 8 < 4) ? 0x000000FF : 0xFFFFFFFF;
  u8 out[64];
  copy4x4Block(&pixels[0], 8, out);
  copy4x4Block(&pixels[4], 8, out + 32);
  EXPECT_EQ(out[0], 0x80);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[30], 0x80);
  EXPECT_EQ(out[32], 0xFF);
  EXPECT_EQ(out[63], 0xFF);
}

TEST_F(Banner, TitleFollowsTheLanguage) {
  const eString was = theLang.getLangID();
  theLang.setLangID(eString("de"));
  EXPECT_EQ(std::u16string(eMemoryCard::bannerTitle()), u"Brisko");
  theLang.setLangID(eString("fr"));
  EXPECT_NE(std::u16string(eMemoryCard::bannerTitle()), u"Brisko");
  theLang.setLangID(was);
}

TEST_F(Banner, AMissingPictureIsAFlatAreaAndOneWarning) {
  picture("misc/savebanner/dorvicon.ebb", 48, 48, 0xFFFFFFFF);
  cards.push_back(std::make_unique<eMemoryCard>());
  eMemoryCard& mc = *cards.back();
  const std::string said = printed([&] { mc.init(); });
  const std::string warning = "WARNING: eMemoryCard: no banner picture 'misc/savebanner/dorvobanner.bmp'\n";
  EXPECT_NE(said.find(warning), std::string::npos) << said;
  EXPECT_EQ(said.find("WARNING"), said.rfind("WARNING")) << "one warning";
  for (u32 at = 0; at < NAND_BANNER_TEXTURE_SIZE; at += 2) ASSERT_EQ(mc.bannerTexture()[at] << 8 | mc.bannerTexture()[at + 1], 0x8000);
  EXPECT_EQ(mc.iconTexture()[0], 0xFF);
}

}  // namespace
