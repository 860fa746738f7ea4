// Archives read from disc files and from level streams.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eMsg.h"
#include "foundation/ePakWriter.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"

namespace {

std::string pattern(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(seed + i % 29);
  return s;
}

// An eStringMsg of about 300 KB whose sender tag (bytes 262142 to 262145)
// straddles the end of the first 262144-byte read.
const std::string kName = pattern(262114, 'a');
const std::string kValue = pattern(40000, 'A');

std::vector<u8> bigArchive() {
  eRef<eStringMsg> msg = new eStringMsg(eString(kName.c_str()), eString(kValue.c_str()));
  std::vector<u8> bytes = saveToMemory(msg);
  EXPECT_EQ(std::vector<u8>(bytes.begin() + 262142, bytes.begin() + 262146), ArBytes().u32(1).v);
  return bytes;
}

void expectBig(eObject* root) {
  eRef<eStringMsg> msg = static_cast<eStringMsg*>(root);
  ASSERT_EQ(msg->getType(), &eStringMsg::_TypeInfo);
  EXPECT_TRUE(msg->name == kName.c_str());
  EXPECT_EQ(msg->sender, nullptr);
  EXPECT_TRUE(msg->value == kValue.c_str());
}

// Host file calls (removing the disc folder too) leave errno set, which a
// later errorf would report: cleared once the folder is gone.
struct ClearErrno {
  ~ClearErrno() { errno = 0; }
};

struct ArchiveFileTest : ClearErrno, ConfigDiscTest {
  void TearDown() override {
    if (eFS::isInStreamMode()) eFS::endGroup();
    ConfigDiscTest::TearDown();
  }
  void write(const std::string& name, const std::vector<u8>& bytes) {
    ConfigDiscTest::write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

TEST_F(ArchiveFileTest, ValuesStraddlingARefillReadWhole) {
  write("levels/big.ar", bigArchive());
  expectBig(eArchive().load("Levels\\Big.ar", 139, 149, false));
}

TEST_F(ArchiveFileTest, AGroupOfValuesStraddlingARefillReadsWhole) {
  ePoint3 p(1, -2, 3);
  u32 word = 0xDEADBEEF;
  eArchive out;
  out.saveBegin(149, false);
  std::vector<u8> padding(eArchive::kReadBufferSize - 12 - 6, 0xCC);  // the group begins 6 bytes before the end
  out.swap(padding.data(), static_cast<u32>(padding.size()));
  out.fields(p, word);
  out.saveClose();
  write("levels/group.ar", archiveBytes(out));

  eArchive in;
  in.load("levels/group.ar");
  in.loadBegin(149, 149, false);
  in.swap(padding.data(), static_cast<u32>(padding.size()));
  ePoint3 p2(0, 0, 0);
  u32 word2 = 0;
  in.fields(p2, word2);
  in.loadClose();
  EXPECT_TRUE(p2 == p);
  EXPECT_EQ(word2, word);
}

TEST_F(ArchiveFileTest, ReadsFromTheLevelStreamWindow) {
  // The first archive carries more bytes than a stream buffer holds that its
  // reader never asks for: closing it still moves the stream on to the next
  // entry.
  std::vector<u8> big = bigArchive();
  big.resize(big.size() + 140000, 0xEE);
  eRef<eInt> small = new eInt(42);
  ePakWriter pak("town");
  pak.add("levels/big.ar", big.data(), u32(big.size()));
  const std::vector<u8> smallBytes = saveToMemory(small);
  pak.add("levels/small.ar", smallBytes.data(), u32(smallBytes.size()));
  write("town.PAK", pak.build());

  eFS::enableStreamMode();
  eFS::beginGroup("town", "en");
  expectBig(eArchive().load("levels/big.ar", 139, 149, false));
  eRef<eInt> back = static_cast<eInt*>(eArchive().load("levels/small.ar", 139, 149, false));
  EXPECT_EQ(back->value, 42);
}

TEST_F(ArchiveFileTest, BrokenDiscArchivesNameTheFile) {
  std::vector<u8> cut = bigArchive();
  cut.resize(262150);  // inside the value string's length word
  write("levels/cut.ar", cut);
  write("levels/bad.ar", ArBytes().header(149, 1).u32(2).v);
  write("levels/short.ar", ArBytes().u32(eArchive::kMagic).v);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"levels/cut.ar", "archive levels/cut.ar failed to read\\."},
      {"levels/bad.ar", "archive levels/bad.ar is broken at offset 16: reference to entry 0, but 0 read so far\\."},
      {"levels/short.ar", "archive levels/short.ar failed to read\\."},
      {"levels/none.ar", "'levels/none.ar': File not found\\."},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          delete eArchive().load(c.name, 139, 149, false);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
  }
}

}  // namespace
