#include "game/progress/eSaveGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tests/deathTest.h"

namespace {

using Bytes = std::vector<u8>;

// A record sealed from these payload bytes.
std::unique_ptr<eSaveGame> sealed(const Bytes& payload) {
  auto sg = std::make_unique<eSaveGame>();
  sg->beginSave();
  for (u8 b : payload) sg->swap(b);
  testing::internal::CaptureStdout();
  sg->endSave();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "size = 32768\n");
  return sg;
}

Bytes bytesAt(const eSaveGame& sg, int from, int n) { return Bytes(sg.data() + from, sg.data() + from + n); }

// beginLoad's answer and what it printed.
std::string load(eSaveGame& sg, int length, bool expected) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(sg.beginLoad(length), expected) << length;
  return testing::internal::GetCapturedStdout();
}

TEST(SaveGame, SealedRecordsPadToWholeWords) {
  struct Case {
    const char* name;
    Bytes payload;
    int size;
    u32 checksum;
  };
  const Case cases[] = {
      {"empty", {}, 36, 0},
      {"one byte", {7}, 40, 0x07000000},
      {"two words", {0, 0, 0, 1, 0, 0, 0, 2}, 44, 3},
      {"wraps", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}, 44, 1},
  };
  for (const Case& c : cases) {
    auto sg = sealed(c.payload);
    EXPECT_EQ(sg->getPos(), c.size) << c.name;
    EXPECT_EQ(bytesAt(*sg, 0, 8), Bytes({'e', 's', 'g', '.', 'v', '2', 0x0A, 0x0D})) << c.name;
    EXPECT_EQ(bytesAt(*sg, 24, 4), Bytes({0, 0, 0, static_cast<u8>(c.size)})) << c.name;
    EXPECT_EQ(sg->computeChksum(static_cast<unsigned>(c.size)), c.checksum) << c.name;
    for (int i = 36 + static_cast<int>(c.payload.size()); i < c.size; ++i) EXPECT_EQ(sg->data()[i], 0) << c.name;

    EXPECT_EQ(load(*sg, c.size, true), "") << c.name;
    EXPECT_TRUE(sg->isLoading());
    for (u8 want : c.payload) {
      u8 got = 0;
      sg->swap(got);
      EXPECT_EQ(got, want) << c.name;
    }
    EXPECT_TRUE(sg->endLoad()) << c.name;  // skips the padding
  }
}

TEST(SaveGame, TypedValuesAreBigEndianAndUnaligned) {
  auto sg = std::make_unique<eSaveGame>();
  sg->beginSave();
  bool flag = true;
  u16 half = 0x1234;
  u32 word = 0xA1B2C3D4;
  s32 negative = -2;
  float f = 1.5f;
  sg->swap(flag);
  sg->swap(half);
  sg->swap(word);
  sg->swap(negative);
  sg->swap(f);
  EXPECT_EQ(bytesAt(*sg, 36, 15), Bytes({1, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0xC0, 0, 0}));
  testing::internal::CaptureStdout();
  sg->endSave();
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(load(*sg, 52, true), "");
  bool flag2 = false;
  u16 half2 = 0;
  u32 word2 = 0;
  s32 negative2 = 0;
  float f2 = 0;
  sg->swap(flag2);
  sg->swap(half2);
  sg->swap(word2);
  sg->swap(negative2);
  sg->swap(f2);
  EXPECT_TRUE(flag2);
  EXPECT_EQ(half2, 0x1234);
  EXPECT_EQ(word2, 0xA1B2C3D4u);
  EXPECT_EQ(negative2, -2);
  EXPECT_EQ(f2, 1.5f);
  EXPECT_TRUE(sg->endLoad());
}

TEST(SaveGame, HeaderNameAndProgressSurviveTheSeal) {
  auto sg = std::make_unique<eSaveGame>();
  sg->beginSave();
  sg->setProfileName(u"Ann");
  sg->setProgress(42);
  testing::internal::CaptureStdout();
  sg->endSave();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(bytesAt(*sg, 8, 8), Bytes({0, 'A', 0, 'n', 0, 'n', 0, 0}));
  EXPECT_EQ(sg->getProgress(), 42u);
  EXPECT_EQ(sg->getProfileName(), (eSaveGame::ProfileName{u'A', u'n', u'n', 0, 0, 0, 0, 0}));

  sg->setProfileName(u"Maximilian");  // cut at 8, not terminated
  EXPECT_EQ(sg->getProfileName(), (eSaveGame::ProfileName{u'M', u'a', u'x', u'i', u'm', u'i', u'l', u'i'}));
  sg->beginSave();
  EXPECT_EQ(sg->getProgress(), 0u);
  EXPECT_EQ(sg->getProfileName(), eSaveGame::ProfileName{});
}

TEST(SaveGame, RefusedRecordsSayWhy) {
  struct Case {
    const char* name;
    void (*damage)(eSaveGame&);
    int length;
    const char* warning;
  };
  const Case cases[] = {
      {"bad magic", [](eSaveGame& sg) { sg.data()[6] = 0; }, 44,
       "WARNING: invalid savegame: bad magic <esg.v2\\x00\\x0D>.\n"},
      {"length not the header's", [](eSaveGame&) {}, 40, "WARNING: invalid savegame: wrong save size.\n"},
      {"length not whole words", [](eSaveGame&) {}, 43, "WARNING: invalid savegame: wrong save size.\n"},
      {"stored length 44, header 40, bad checksum too",
       [](eSaveGame& sg) {
         sg.data()[27] = 40;
         sg.data()[36] ^= 0xFF;
       },
       44, "WARNING: invalid savegame: wrong save size.\n"},
      {"length inside the header",
       [](eSaveGame& sg) { sg.data()[27] = 32; }, 32, "WARNING: invalid savegame: wrong save size.\n"},
      {"beyond the buffer", [](eSaveGame& sg) { std::memcpy(sg.data() + 24, "\0\1\0\0", 4); }, 0x10000,
       "WARNING: invalid savegame: wrong save size.\n"},
      {"changed word", [](eSaveGame& sg) { sg.data()[43] = 9; }, 44,
       "WARNING: invalid savegame: wrong checksum (head.chksum=0x00000003, chksum of data=0x0000000A).\n"},
  };
  for (const Case& c : cases) {
    auto sg = sealed({0, 0, 0, 1, 0, 0, 0, 2});
    c.damage(*sg);
    EXPECT_EQ(load(*sg, c.length, false), c.warning) << c.name;
    EXPECT_FALSE(sg->isLoading()) << c.name;
    EXPECT_EQ(sg->getPos(), 44) << c.name;  // as the seal left it
  }
}

TEST(SaveGame, ShortAndLongReads) {
  auto sg = sealed({0, 0, 0, 5, 0, 0, 0, 6});
  ASSERT_EQ(load(*sg, 44, true), "");
  u32 a = 0, b = 0, c = 77, d = 88;
  testing::internal::CaptureStdout();
  sg->swap(a);
  sg->swap(b);
  sg->swap(c);  // one field more than was written
  sg->swap(d);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "eSaveGame::swap: FAILED: end of stream reached. (_pos=44 + sz=4 > _size=44).\n");
  EXPECT_EQ(a, 5u);
  EXPECT_EQ(b, 6u);
  EXPECT_EQ(c, 77u);
  EXPECT_EQ(d, 88u);
  EXPECT_FALSE(sg->endLoad());

  ASSERT_EQ(load(*sg, 44, true), "");
  sg->swap(a);  // fewer fields than were written
  testing::internal::CaptureStdout();
  EXPECT_FALSE(sg->endLoad());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: eSaveGame::endLoad(): Extra data present (4 bytes), _pos=40, _size=44.\n");
}

TEST(SaveGameDeathTest, TheLargestRecordFitsAndOneByteMoreIsFatal) {
  auto sg = std::make_unique<eSaveGame>();
  sg->beginSave();
  std::vector<u8> payload(32732, 0x5A);
  sg->swap(payload.data(), static_cast<int>(payload.size()));
  testing::internal::CaptureStdout();
  sg->endSave();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(sg->getPos(), eSaveGame::kBufferSize);
  EXPECT_EQ(load(*sg, eSaveGame::kBufferSize, true), "");

  EXPECT_EXIT(
      {
        consoleToStderr();
        sg->beginSave();
        sg->swap(payload.data(), static_cast<int>(payload.size()));
        u8 one = 1;
        sg->swap(one);
      },
      testing::ExitedWithCode(1), "eSaveGame::swap: buffer overrun. \\(_pos=32768 \\+ sz=1 > _size=32768\\)");
}

}  // namespace
