#include <cerrno>
#include "sdk/dvd/dvd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/host/faults.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

struct Delivery {
  s32 result;
  DVDFileInfo* fi;
};
std::vector<Delivery> delivered;
std::vector<s32> cancelled;

void onRead(s32 result, DVDFileInfo* fi) { delivered.push_back({result, fi}); }
void onCancel(s32 result, DVDCommandBlock*) { cancelled.push_back(result); }

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + i % 26);
  return s;
}

struct DvdTest : ::testing::Test {
  TempDir tmp;
  alignas(32) u8 buf[256];
  DVDFileInfo fi;

  void SetUp() override {
    host::reset();
    delivered.clear();
    cancelled.clear();
    host::settings().discDir = (tmp.path / "disc").string();
    tmp.write("disc/media/Levels/Town.ar", pattern(100));
    tmp.write("disc/media/music/a.raw", pattern(64));
    tmp.write("secret.txt", "outside the disc");
    DVDInit();
    std::memset(buf, 0xCC, sizeof buf);
  }
  void TearDown() override { host::reset(); }

  void openTown() { ASSERT_TRUE(DVDOpen("media/levels/town.ar", &fi)); }
};

TEST_F(DvdTest, ReadCompletesOnALaterPumpWithZerosPastTheEnd) {
  openTown();
  EXPECT_EQ(fi.length, 100u);
  ASSERT_TRUE(DVDReadAsyncPrio(&fi, buf, 128, 0, onRead, 2));
  EXPECT_TRUE(delivered.empty()) << "delivered inside the call";

  bool was = host::disableInterrupts();
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
  EXPECT_TRUE(delivered.empty()) << "delivered with interrupts disabled";
  host::restoreInterrupts(was);

  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].result, 128);
  EXPECT_EQ(delivered[0].fi, &fi);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 100), pattern(100));
  for (int i = 100; i < 128; ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(buf[128], 0xCC) << "wrote past the request";
  EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

TEST_F(DvdTest, ReadsAtAnyOffsetAndSynchronously) {
  openTown();
  host::dvd::script({{DVD_STATE_COVER_OPEN, 2}});  // a waiting read sits it out
  EXPECT_EQ(DVDRead(&fi, buf, 32, 27), 32);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 32), pattern(100).substr(27, 32));
}

TEST_F(DvdTest, ReadsAreServedByPriorityThenInIssueOrder) {
  DVDFileInfo a, b, c;
  ASSERT_TRUE(DVDOpen("media/levels/town.ar", &a));
  ASSERT_TRUE(DVDOpen("media/levels/town.ar", &b));
  ASSERT_TRUE(DVDOpen("media/music/a.raw", &c));
  alignas(32) u8 more[2][64];
  DVDReadAsyncPrio(&a, buf, 32, 0, onRead, 3);
  DVDReadAsyncPrio(&b, more[0], 32, 0, onRead, 3);
  DVDReadAsyncPrio(&c, more[1], 64, 0, onRead, 0);
  while (DVDGetDriveStatus() != DVD_STATE_END) {
  }
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[0].fi, &c);
  EXPECT_EQ(delivered[1].fi, &a);
  EXPECT_EQ(delivered[2].fi, &b);
}

TEST_F(DvdTest, CancelDropsTheReadAndReportsOnALaterPump) {
  openTown();
  DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
  ASSERT_TRUE(DVDCancelAsync(&fi, onCancel));
  EXPECT_TRUE(cancelled.empty());
  host::pump();
  EXPECT_EQ(cancelled, std::vector<s32>{DVD_RESULT_GOOD});
  for (int i = 0; i < 3; ++i) host::pump();
  EXPECT_TRUE(delivered.empty()) << "a cancelled read was delivered";
  EXPECT_EQ(buf[0], 0xCC);
  // The same file info takes the read again.
  DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
  host::pump();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].result, 32);
}

TEST_F(DvdTest, NamesIgnoreCaseAndSeparatorsAndStayOnTheDisc) {
  std::filesystem::create_symlink(tmp.path / "secret.txt", tmp.path / "disc/media/leak.txt");
  std::filesystem::create_symlink(tmp.path / "disc/media/music/a.raw", tmp.path / "disc/media/alias.raw");
  host::dvd::refresh();
  struct Case {
    std::string name;
    bool opens;
  } cases[] = {
      {"MEDIA\\Levels\\TOWN.AR", true},
      {"/media//levels/town.ar", true},
      {"media/./LEVELS\\town.ar", true},
      {"media/alias.raw", true},  // a link to a file on the disc
      {"media/levels/../levels/town.ar", false},
      {"MEDIA\\..\\..\\Secret.TXT", false},
      {"..\\secret.txt", false},
      {"media\\Levels\\..\\..\\..\\SECRET.txt", false},
      {(tmp.path / "secret.txt").string(), false},
      {"media/leak.txt", false},  // a link that leaves the disc
      {"media/levels", false},
      {"media/missing.ar", false},
      {"", false},
  };
  for (const Case& c : cases) {
    DVDFileInfo info;
    errno = 0;
    EXPECT_EQ(DVDOpen(c.name.c_str(), &info), c.opens ? TRUE : FALSE) << c.name;
    EXPECT_EQ(errno, 0) << c.name << ": the host's error leaked into errno";
    DVDClose(&info);
  }
}

TEST_F(DvdTest, FoldersDifferingOnlyInCaseAreOneFolder) {
  tmp.write("disc/Media/objects/Rock.ar", pattern(10));
  tmp.write("disc/media/objects/tree.ar", pattern(20));
  tmp.write("disc/MEDIA/Objects/deep/bush.ar", pattern(30));
  host::dvd::refresh();
  for (const char* name : {"media/levels/town.ar", "media/objects/rock.ar", "MEDIA/OBJECTS/TREE.AR",
                           "media/objects/deep/bush.ar"}) {
    DVDFileInfo info;
    EXPECT_TRUE(DVDOpen(name, &info)) << name;
    DVDClose(&info);
  }
  // Found by rescans of every host folder of the disc folder.
  tmp.write("disc/Media/objects/later.ar", pattern(8));
  tmp.write("disc/MEDIA/Objects/deep/later.ar", pattern(8));
  DVDFileInfo info;
  EXPECT_TRUE(DVDOpen("media/objects/later.ar", &info));
  EXPECT_TRUE(DVDOpen("media/objects/deep/later.ar", &info));
  EXPECT_TRUE(DVDOpen("media/objects/tree.ar", &info)) << "a rescan lost the other folder";
  DVDClose(&info);
}

TEST_F(DvdTest, FilesWrittenAfterInitAreFound) {
  DVDFileInfo info;
  EXPECT_FALSE(DVDOpen("media/new/Later.ini", &info));
  tmp.write("disc/media/New/later.INI", pattern(40));
  ASSERT_TRUE(DVDOpen("media/new/Later.ini", &info));
  EXPECT_EQ(info.length, 40u);
  EXPECT_TRUE(DVDOpen("media/levels/town.ar", &info)) << "a rescan lost other files";
}

TEST_F(DvdTest, ScriptedCoverOpenIsReportedThenClears) {
  openTown();
  DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
  host::dvd::script({{DVD_STATE_COVER_OPEN, 3}});
  for (int i = 0; i < 10; ++i) host::pump();  // retraces wait with the reads
  EXPECT_TRUE(delivered.empty());
  std::vector<s32> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(DVDGetDriveStatus());
  EXPECT_EQ(seen, (std::vector<s32>{5, 5, 5, 1, 0, 0}));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].result, 32);
}

TEST_F(DvdTest, DriveStatesAndInjectedFaults) {
  struct Case {
    const char* what;
    void (*arrange)();
    std::vector<s32> statuses;  // DVDGetDriveStatus until the read is over
    s32 result;
  } cases[] = {
      {"fatal fails the read", [] { host::dvd::script({{DVD_STATE_FATAL_ERROR, 2}}); }, {-1, -1, 0}, -1},
      {"no disc, wrong disc, retry", [] { host::dvd::script({{4, 1}, {6, 1}, {11, 1}}); }, {4, 6, 11, 1, 0}, 32},
      {"busy delays", [] { host::dvd::script({{DVD_STATE_BUSY, 2}}); }, {1, 1, 1, 0}, 32},
      {"injected error", [] { host::faults::failNext("DVDReadAsyncPrio", -1); }, {1, 0}, -1},
      {"short transfer", [] { host::faults::shortNext("DVDReadAsyncPrio", 0); }, {1, 0}, 0},
  };
  openTown();
  for (const Case& c : cases) {
    delivered.clear();
    c.arrange();
    DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
    std::vector<s32> seen;
    for (std::size_t i = 0; i < c.statuses.size(); ++i) seen.push_back(DVDGetDriveStatus());
    EXPECT_EQ(seen, c.statuses) << c.what;
    ASSERT_EQ(delivered.size(), 1u) << c.what;
    EXPECT_EQ(delivered[0].result, c.result) << c.what;
  }
}

TEST_F(DvdTest, CloseDropsItsReadAndAFailedOpenIsInjectable) {
  openTown();
  DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
  EXPECT_TRUE(DVDClose(&fi));
  EXPECT_EQ(host::dvd::pendingReads(), 0);
  host::faults::failNext("DVDOpen", DVD_RESULT_FATAL_ERROR);
  EXPECT_FALSE(DVDOpen("media/levels/town.ar", &fi));
  EXPECT_TRUE(DVDOpen("media/levels/town.ar", &fi));
}

using DvdDeathTest = DvdTest;

TEST_F(DvdDeathTest, BrokenReadRequestsStop) {
  openTown();
  EXPECT_DEATH(DVDReadAsyncPrio(&fi, buf + 1, 32, 0, onRead, 2), "aligned to 32");
  EXPECT_DEATH(DVDReadAsyncPrio(&fi, buf, 100, 0, onRead, 2), "multiple of 32");
  EXPECT_DEATH(DVDReadAsyncPrio(&fi, buf, 64, 96, onRead, 2), "out of the file");
  EXPECT_DEATH(DVDReadAsyncPrio(&fi, buf, 32, 101, onRead, 2), "out of the file");
  EXPECT_DEATH(
      {
        DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
        DVDReadAsyncPrio(&fi, buf, 32, 0, onRead, 2);
      },
      "already has a read");
  EXPECT_DEATH(
      {
        host::disableInterrupts();
        DVDRead(&fi, buf, 32, 0);
      },
      "interrupts disabled");
}

}  // namespace
