#include "sdk/nand/nand.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "sdk/host/faults.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

constexpr const char* kHome = "/title/00010000/4252534b/data";

struct NandTest : ::testing::Test {
  TempDir tmp;
  alignas(32) u8 out[1024];
  alignas(32) u8 in[1024];

  void SetUp() override {
    host::reset();
    host::settings().nandDir = tmp.path.string();
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    for (std::size_t i = 0; i < sizeof out; ++i) out[i] = u8(i * 7);
    std::memset(in, 0, sizeof in);
  }
  void TearDown() override { host::reset(); }

  // Creates `name` holding `bytes` bytes of `out`.
  void make(const char* name, u32 bytes) {
    ASSERT_EQ(NANDCreate(name, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    NANDFileInfo f;
    ASSERT_EQ(NANDOpen(name, &f, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    for (u32 done = 0; done < bytes; done += sizeof out)
      ASSERT_EQ(NANDWrite(&f, out, std::min<u32>(sizeof out, bytes - done)), s32(std::min<u32>(sizeof out, bytes - done)));
    NANDClose(&f);
  }
};

TEST_F(NandTest, HomeDirectoryIsTheTitlesDataFolder) {
  char home[NAND_MAX_PATH];
  ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
  EXPECT_STREQ(home, kHome);
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path / std::string(kHome).substr(1)));
}

TEST_F(NandTest, CreateWriteSeekReadRoundTripsAndPersists) {
  std::string path = std::string(kHome) + "/dorvo.sav";
  ASSERT_EQ(NANDCreate(path.c_str(), 0x30, 0), NAND_RESULT_OK);
  EXPECT_EQ(NANDCreate("dorvo.sav", 0x30, 0), NAND_RESULT_EXISTS);
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen(path.c_str(), &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&f, out, 448), 448);
  EXPECT_EQ(NANDSeek(&f, 0, NAND_SEEK_SET), 0);
  EXPECT_EQ(NANDRead(&f, in, 448), 448);
  EXPECT_EQ(std::memcmp(in, out, 448), 0);
  EXPECT_EQ(NANDSeek(&f, -64, NAND_SEEK_END), 384);
  EXPECT_EQ(NANDRead(&f, in, 128), 64) << "a read at the end returns what is there";
  EXPECT_EQ(NANDSeek(&f, 32, NAND_SEEK_END), NAND_RESULT_INVALID);
  EXPECT_EQ(NANDClose(&f), NAND_RESULT_OK);
  EXPECT_EQ(NANDClose(&f), NAND_RESULT_INVALID);

  host::reset();  // a second run finds the file
  host::settings().nandDir = tmp.path.string();
  ASSERT_EQ(NANDOpen("dorvo.sav", &f, NAND_ACCESS_READ), NAND_RESULT_OK);
  u32 length = 0;
  EXPECT_EQ(NANDGetLength(&f, &length), NAND_RESULT_OK);
  EXPECT_EQ(length, 448u);
  EXPECT_EQ(NANDWrite(&f, out, 32), NAND_RESULT_ACCESS) << "written through a read-only open";
  NANDClose(&f);
}

TEST_F(NandTest, DeleteThenOpenFindsNothing) {
  make("banner.bin", 64);
  EXPECT_EQ(NANDDelete("banner.bin"), NAND_RESULT_OK);
  NANDFileInfo f;
  EXPECT_EQ(NANDOpen("banner.bin", &f, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS);
  EXPECT_EQ(NANDDelete("banner.bin"), NAND_RESULT_NOEXISTS);
}

TEST_F(NandTest, PathsStayInsideTheHomeDirectory) {
  tmp.write("title/00010000/00000001/data/other.sav", "another title");
  struct Case {
    std::string path;
    s32 result;
  } cases[] = {
      {"/title/00010000/00000001/data/other.sav", NAND_RESULT_ACCESS},
      {"/title/00010000/4252534b/content/x", NAND_RESULT_ACCESS},
      {"/title/00010000/4252534b/datax/y", NAND_RESULT_ACCESS},
      {"/shared2/sys.bin", NAND_RESULT_ACCESS},
      {std::string(kHome), NAND_RESULT_ACCESS},
      {"../../00000001/data/other.sav", NAND_RESULT_INVALID},
      {std::string(kHome) + "/../../00000001/data/other.sav", NAND_RESULT_INVALID},
      {"./dorvo.sav", NAND_RESULT_INVALID},
      {"a//b", NAND_RESULT_INVALID},
      {"dir/", NAND_RESULT_INVALID},
      {"", NAND_RESULT_INVALID},
      {"thirteenchars", NAND_RESULT_INVALID},
      {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r", NAND_RESULT_INVALID},  // the path is too long
      {"nodir/x.sav", NAND_RESULT_NOEXISTS},
  };
  for (const Case& c : cases) EXPECT_EQ(NANDCreate(c.path.c_str(), 0x30, 0), c.result) << c.path;
  EXPECT_EQ(NANDCreate("twelve.chars", 0x30, 0), NAND_RESULT_OK);
}

TEST_F(NandTest, InjectedFaultsAndShortTransfers) {
  make("dorvo.sav", 0);
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen("dorvo.sav", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  host::faults::failNext("NANDWrite", NAND_RESULT_CORRUPT);
  EXPECT_EQ(NANDWrite(&f, out, 256), NAND_RESULT_CORRUPT);
  u32 length = 1;
  NANDGetLength(&f, &length);
  EXPECT_EQ(length, 0u) << "a failed write changed the file";
  host::faults::shortNext("NANDWrite", 96);
  EXPECT_EQ(NANDWrite(&f, out, 256), 96);
  NANDGetLength(&f, &length);
  EXPECT_EQ(length, 96u);
  NANDSeek(&f, 0, NAND_SEEK_SET);
  host::faults::shortNext("NANDRead", 32);
  EXPECT_EQ(NANDRead(&f, in, 96), 32);
  NANDClose(&f);

  host::faults::failAt("NANDOpen", 2, NAND_RESULT_ECC_CRIT);
  EXPECT_EQ(NANDOpen("dorvo.sav", &f, NAND_ACCESS_READ), NAND_RESULT_OK);
  NANDClose(&f);
  EXPECT_EQ(NANDOpen("dorvo.sav", &f, NAND_ACCESS_READ), NAND_RESULT_ECC_CRIT);
  u32 answer = u32(-1);
  host::faults::failNext("NANDCheck", NAND_RESULT_BUSY);
  EXPECT_EQ(NANDCheck(17, 2, &answer), NAND_RESULT_BUSY);
  EXPECT_EQ(answer, u32(-1)) << "a failed check touched the answer";
}

TEST_F(NandTest, QuotasDecideTheCheckAnswer) {
  make("dorvo.sav", 3 * NAND_FSBLOCK_SIZE + 32);  // 4 blocks, 1 file in the home directory
  // Another title: 2 more blocks; the user area now holds 8 entries (files and folders).
  tmp.write("title/00010000/00000001/data/big.bin", std::string(2 * NAND_FSBLOCK_SIZE, 'x'));
  struct Case {
    u32 homeBlocks, homeInodes, systemBlocks, systemInodes;
    u32 answer;
  } cases[] = {
      {21, 3, 23, 10, 0},
      {20, 3, 23, 10, NAND_CHECK_HOME_NO_SPACE},
      {21, 2, 23, 10, NAND_CHECK_HOME_NO_INODE},
      {21, 3, 22, 10, NAND_CHECK_SYS_NO_SPACE},
      {21, 3, 23, 9, NAND_CHECK_SYS_NO_INODE},
      {0, 0, 0, 0, 0xF},
  };
  for (const Case& c : cases) {
    host::Settings& s = host::settings();
    s.nandHomeBlocks = c.homeBlocks;
    s.nandHomeInodes = c.homeInodes;
    s.nandSystemBlocks = c.systemBlocks;
    s.nandSystemInodes = c.systemInodes;
    u32 answer = u32(-1);
    EXPECT_EQ(NANDCheck(17, 2, &answer), NAND_RESULT_OK);
    EXPECT_EQ(answer, c.answer) << c.homeBlocks << " " << c.homeInodes << " " << c.systemBlocks << " "
                                << c.systemInodes;
  }
}

TEST_F(NandTest, QuotasStopCreateAndWrite) {
  host::settings().nandHomeBlocks = 1;
  host::settings().nandHomeInodes = 1;
  make("a.sav", NAND_FSBLOCK_SIZE);  // fills both quotas
  EXPECT_EQ(NANDCreate("b.sav", 0x30, 0), NAND_RESULT_MAXFILES);
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen("a.sav", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  EXPECT_EQ(NANDWrite(&f, out, 64), 64) << "rewriting within the file's blocks";
  NANDSeek(&f, 0, NAND_SEEK_END);
  EXPECT_EQ(NANDWrite(&f, out, 32), NAND_RESULT_MAXBLOCKS);
  u32 length = 0;
  NANDGetLength(&f, &length);
  EXPECT_EQ(length, NAND_FSBLOCK_SIZE);
  NANDClose(&f);
}

TEST_F(NandTest, BannerIsBigEndianAndCleared) {
  static NANDBanner banner;
  static u8 expected[sizeof banner];
  std::memset(&banner, 0xAB, sizeof banner);
  ASSERT_EQ(NANDInitBanner(&banner, 0x01020304, u"Brisko", u" "), NAND_RESULT_OK);
  const u8 head[] = {'W', 'I', 'B', 'N', 1, 2, 3, 4};
  std::memcpy(expected, head, sizeof head);
  for (int i = 0; i < 6; ++i) expected[0x21 + 2 * i] = u8("Brisko"[i]);
  expected[0x61] = ' ';
  EXPECT_EQ(std::memcmp(&banner, expected, sizeof banner), 0);
  EXPECT_EQ(offsetof(NANDBanner, bannerTexture), 0xA0u);
  EXPECT_EQ(offsetof(NANDBanner, iconTexture), 0x60A0u);
  const u8* b = reinterpret_cast<const u8*>(&banner);

  // A title of 32 units or more keeps its terminating zero.
  std::u16string longTitle(40, u'\u00e9');
  NANDInitBanner(&banner, 0, longTitle.c_str(), u"");
  EXPECT_EQ(b[0x20 + 60], 0x00);
  EXPECT_EQ(b[0x20 + 61], 0xE9);
  EXPECT_EQ(b[0x20 + 62], 0);
  EXPECT_EQ(b[0x20 + 63], 0);
}

using NandDeathTest = NandTest;

TEST_F(NandDeathTest, UnalignedTransfersStop) {
  make("a.sav", 64);
  NANDFileInfo f;
  ASSERT_EQ(NANDOpen("a.sav", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
  EXPECT_DEATH(NANDRead(&f, in + 4, 32), "aligned to 32");
  EXPECT_DEATH(NANDWrite(&f, out + 16, 32), "aligned to 32");
}

}  // namespace
