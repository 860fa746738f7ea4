#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/eFS.h"
#include "foundation/eFSRaw.h"
#include "foundation/tests/deathTest.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/faults.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('A' + i % 23);
  return s;
}

// What the disc-error poll did with its partners.
struct PollLog {
  std::vector<int> boxes;
  int mutes = 0;
  std::vector<int> turnOns;
  int restartChecks = 0;
};
PollLog pollLog;

struct FsRawTest : ::testing::Test {
  TempDir tmp;
  // The owners' partners, back after the test.
  const eFSRaw::MusicLink music = eFSRaw::musicLink();
  const eFSRaw::RestartLink restart = eFSRaw::restartLink();
  const eFSRaw::BoxLink box = eFSRaw::boxLink();

  void SetUp() override {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    tmp.write("disc/media/levels/town.ar", pattern(300));
    tmp.write("disc/media/empty.txt", "");
    tmp.write("disc/secret.txt", "outside the media path");
    DVDInit();
    eFS::setLocalCommonPath("media/");
    pollLog = {};
    eFSRaw::setBoxLink({[](int kind, int frames, float alpha, float y) {
      EXPECT_EQ(frames, 10);
      EXPECT_EQ(alpha, 1.0f);
      EXPECT_EQ(y, 240.0f);
      pollLog.boxes.push_back(kind);
    }});
    eFSRaw::setMusicLink({[] { return ++pollLog.mutes == 1 ? 2 : 0; }, [](int mask) { pollLog.turnOns.push_back(mask); }});
    eFSRaw::setRestartLink({[] { ++pollLog.restartChecks; }});
  }
  void TearDown() override {
    eFSRaw::setMusicLink(music);
    eFSRaw::setRestartLink(restart);
    eFSRaw::setBoxLink(box);
    eFS::setFileOpenCallback(nullptr);
    host::reset();
  }

  std::string load(const char* name, int terminate = 0) {
    u32 size = 0;
    void* data = eFS::loadFile(name, size, terminate);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 32, 0u);
    if (terminate) {
      EXPECT_EQ(static_cast<char*>(data)[size], 0);
    }
    std::string text(static_cast<char*>(data), size);
    eFS::freeBuffer(data);
    return text;
  }
};

TEST(FsPaths, NormaliseStandardiseAndExtensions) {
  struct Case {
    const char* path;
    eFS::LetterCaseOp op;
    const char* expected;
  };
  const Case standard[] = {
      {"Levels//Town\\Map.ar", eFS::LOWER_CASE, "levels\\town\\map.ar"},
      {"Levels//Town\\Map.ar", eFS::UPPER_CASE, "LEVELS\\TOWN\\MAP.AR"},
      {"Levels//Town\\Map.ar", eFS::KEEP_CASE, "Levels\\Town\\Map.ar"},
      {"a/b?X/Y", eFS::LOWER_CASE, "a\\b?X/Y"},
      {"?Inline//Text", eFS::LOWER_CASE, "?Inline//Text"},
      {"", eFS::LOWER_CASE, ""},
  };
  for (const Case& c : standard) EXPECT_STREQ(*eFS::standardizeFilePath(c.path, c.op), c.expected) << c.path;

  eString full, file;
  eFS::normalizeFilePath(full, file, "/a/b/", true);
  EXPECT_STREQ(*full, "a\\b\\");
  EXPECT_STREQ(*file, "");
  eFS::normalizeFilePath(full, file, "\\\\Sound\\Step.DSP", false);
  EXPECT_STREQ(*full, "SOUND\\STEP.DSP");
  EXPECT_STREQ(*file, "STEP.DSP");

  EXPECT_STREQ(*addExt("wall.tga", "ebt"), "wall.ebt");
  EXPECT_STREQ(*addExt("wall", ".ebt"), "wall.ebt");
  EXPECT_STREQ(*addExt("a.b.c", "x"), "a.x");
  EXPECT_STREQ(*eFS::fixupPath("media"), "media/");
  EXPECT_STREQ(*eFS::fixupPath("media\\"), "media\\");
  EXPECT_STREQ(*eFS::fixupPath(""), "");
}

TEST_F(FsRawTest, LoadsWholeFilesUnderTheMediaPath) {
  EXPECT_EQ(load("Levels\\Town.ar"), pattern(300));
  EXPECT_EQ(load("/LEVELS//town.AR", 1), pattern(300));
  tmp.write("disc/other/levels/town.ar", "other");
  eFS::setLocalCommonPath("other");
  EXPECT_EQ(load("levels/town.ar"), "other");
}

TEST_F(FsRawTest, ExistsAsksTheDiscWithoutOpening) {
  const std::pair<const char*, bool> cases[] = {
      {"Levels\\Town.ar", true}, {"empty.txt", true}, {"levels/city.ar", false}, {"../secret.txt", false}};
  for (auto [name, there] : cases) EXPECT_EQ(eFS::exists(name), there) << name;
  int opened = 0;
  struct Count : eFS::FileOpenCallback {
    int* n;
    void notifyFileOpen() override { ++*n; }
  } count;
  count.n = &opened;
  eFS::setFileOpenCallback(&count);
  eFS::exists("levels/town.ar");
  EXPECT_EQ(opened, 0);
}

TEST_F(FsRawTest, AReadMovesWhole32ByteUnits) {
  const int h = eFS::openFile("levels\\town.ar");
  EXPECT_EQ(eFS::fileSize(h), 300u);
  u8* buf = static_cast<u8*>(eFS::allocBuffer(256));
  std::memset(buf, 0xCC, 256);
  EXPECT_EQ(eFS::readFile(h, buf, 100), 100u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 128), pattern(128)) << "the whole unit is filled";
  EXPECT_EQ(buf[128], 0xCC) << "written past the unit";
  EXPECT_EQ(eFS::readFile(h, buf, 32), 32u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 32), pattern(160).substr(128)) << "the next read starts at 128";
  eFS::seekFile(h, 7);
  eFS::readFile(h, buf, 1);
  EXPECT_EQ(buf[0], u8(pattern(8)[7]));
  eFS::closeFile(h);
  eFS::freeBuffer(buf);
}

TEST_F(FsRawTest, TheStreamSlotReadsBesideTheFileAndWholeLoadsWaitForIt) {
  tmp.write("disc/media/music/song.raw", pattern(70000));
  host::dvd::refresh();
  const int stream = eFSRaw::openStream("music/song.raw");
  EXPECT_EQ(stream, eFSRaw::kStreamHandle);
  EXPECT_EQ(eFSRaw::fileSize(stream), 70000u);
  u8* block = static_cast<u8*>(eFS::allocBuffer(16384));
  eFSRaw::seekFile(stream, 32768);
  eFSRaw::ireadFile(stream, block, 16384);
  EXPECT_EQ(load("levels/town.ar"), pattern(300)) << "a whole load while the stream reads";
  EXPECT_EQ(host::dvd::pendingReads(), 0) << "the load waited for the stream's read";
  EXPECT_EQ(eFSRaw::ipollFile(stream), 0) << "the stream's completion is still its own";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 16384), pattern(49152).substr(32768));

  const int file = eFS::openFile("levels/town.ar");
  eFSRaw::ireadFile(stream, block, 7232);  // the last block, short
  u8* head = static_cast<u8*>(eFS::allocBuffer(32));
  EXPECT_EQ(eFS::readFile(file, head, 32), 32u);
  eFS::closeFile(file);
  eFSRaw::isyncFile(stream);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 32), pattern(32));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 7232), pattern(56384).substr(49152)) << "read on after the file closed";
  eFSRaw::closeFile(stream);
  eFS::freeBuffer(head);
  eFS::freeBuffer(block);
}

TEST_F(FsRawTest, CoverOpenShowsTheBoxUntilItClosesThenLoadingGoesOn) {
  host::dvd::script({{DVD_STATE_COVER_OPEN, 3}});
  EXPECT_EQ(load("levels/town.ar"), pattern(300));
  // Three polls with the cover open, one while the drive is busy with the read
  // (the last box again), then idle.
  EXPECT_EQ(pollLog.boxes, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(pollLog.mutes, 1);
  EXPECT_EQ(pollLog.turnOns, std::vector<int>{2}) << "music comes back with what mute returned";
  EXPECT_EQ(pollLog.restartChecks, 5);
}

TEST_F(FsRawTest, EachDriveStateHasItsBox) {
  host::dvd::script({{DVD_STATE_NO_DISK, 1}, {DVD_STATE_WRONG_DISK, 1}, {DVD_STATE_RETRY, 1}});
  eFS::pollDeviceStatus();
  host::dvd::script({{DVD_STATE_FATAL_ERROR, 1}});
  eFS::pollDeviceStatus();  // a dead drive ends the poll
  EXPECT_EQ(pollLog.boxes, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(pollLog.turnOns.size(), 2u);
  pollLog = {};
  eFS::pollDeviceStatus();
  EXPECT_TRUE(pollLog.boxes.empty());
  EXPECT_EQ(pollLog.mutes, 0) << "no box, no mute";
}

TEST_F(FsRawTest, FailedReadsAreIssuedAgain) {
  host::faults::failNext("DVDReadAsyncPrio", DVD_RESULT_FATAL_ERROR, 2);
  EXPECT_EQ(load("levels/town.ar"), pattern(300));

  // Asynchronously: the failed read is cancelled, then issued again.
  const int h = eFS::openFile("levels/town.ar");
  u8* buf = static_cast<u8*>(eFS::allocBuffer(64));
  host::faults::failNext("DVDReadAsyncPrio", DVD_RESULT_FATAL_ERROR);
  testing::internal::CaptureStdout();
  eFS::ireadFile(h, buf, 64);
  int polls = 0;
  while (eFS::ipollFile(h) && polls < 20) {
    ++polls;
    host::pump();
  }
  EXPECT_LT(polls, 20);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cancelCallback: result = 0\n");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 64), pattern(64));

  // Waiting on a read whose cancel is still under way issues it again too.
  host::faults::failNext("DVDReadAsyncPrio", DVD_RESULT_FATAL_ERROR);
  testing::internal::CaptureStdout();
  eFS::ireadFile(h, buf, 64);
  EXPECT_EQ(eFS::ipollFile(h), 1);
  eFS::isyncFile(h);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 64), pattern(128).substr(64));
  eFS::closeFile(h);
  eFS::freeBuffer(buf);
}

TEST_F(FsRawTest, ToldOfEveryFileOpened) {
  struct Counter : eFS::FileOpenCallback {
    int opened = 0;
    void notifyFileOpen() override { ++opened; }
  } counter;
  eFS::setFileOpenCallback(&counter);
  eFS::enableVerboseLocalFiles();
  testing::internal::CaptureStdout();
  load("levels/town.ar");
  eFS::closeFile(eFS::openFile("Levels\\Town.ar"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "eFS::openFile(): levels/town.ar\neFS::openFile(): Levels\\Town.ar\n");
  EXPECT_EQ(counter.opened, 2);
}

TEST_F(FsRawTest, NothingIsSavedAndSavingSaysSo) {
  testing::internal::CaptureStdout();
  const char data[] = "state";
  EXPECT_EQ(eFS::saveFile("observer.ar", data, sizeof data), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("'observer.ar': not saved"), std::string::npos);
}

TEST_F(FsRawTest, AMediaPathThatLeavesTheDiscIsRefused) {
  testing::internal::CaptureStdout();
  eFS::setLocalCommonPath("../outside");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("leaves the disc"), std::string::npos);
  EXPECT_STREQ(*eFS::getLocalCommonPath(), "media/");
}

TEST_F(FsRawTest, BadFilesAreFatal) {
  // Sparse files: their sizes cost no disc space.
  std::filesystem::resize_file(tmp.write("disc/media/huge.bin", ""), 0xFFFFFFFFull);
  std::filesystem::resize_file(tmp.write("disc/media/big.bin", ""), 0x80000000ull);
  struct Case {
    const char* name;
    int terminate;
    const char* message;
  } cases[] = {
      {"levels/none.ar", 0, "'levels/none.ar': File not found\\."},
      {"empty.txt", 0, "'empty.txt': empty file\\."},
      {"..\\secret.txt", 0, "'\\.\\.\\\\secret\\.txt': the path leaves the disc\\."},
      {"huge.bin", 1, "'huge.bin': 4294967296 bytes are more than one load can hold\\."},
      {"big.bin", 0, "'big.bin': 2147483648 bytes are more than one load can hold\\."},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          u32 size;
          eFS::loadFile(c.name, size, c.terminate);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
  }
  EXPECT_EXIT(
      {
        consoleToStderr();
        host::faults::shortNext("DVDReadAsyncPrio", 64);
        u32 size;
        eFS::loadFile("levels/town.ar", size, 0);
      },
      testing::ExitedWithCode(1), "file 'levels/town.ar' failed to read");
}

}  // namespace
