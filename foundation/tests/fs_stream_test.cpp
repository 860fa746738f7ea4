#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/eFS.h"
#include "foundation/ePakWriter.h"
#include "foundation/tests/deathTest.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

std::string pattern(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char(seed + i % 31);
  return s;
}

int count(const std::string& text, const std::string& sub) {
  int n = 0;
  for (std::size_t at = text.find(sub); at != std::string::npos; at = text.find(sub, at + 1)) ++n;
  return n;
}

struct FsStreamTest : ::testing::Test {
  TempDir tmp;

  void SetUp() override {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    eFS::enableStreamMode();
  }
  void TearDown() override {
    if (eFS::isInStreamMode()) eFS::endGroup();
    eFS::setStreamProgressCallback(nullptr);
    host::reset();
  }

  void write(const char* group, const std::vector<u8>& bytes) {
    tmp.write(std::string("disc/media/") + group + ".PAK", std::string(bytes.begin(), bytes.end()));
    host::dvd::refresh();
  }
  // A, B, C in the common part; "en" and "fr" parts.
  static ePakWriter town() {
    ePakWriter pak("town");
    pak.add("A.ar", pattern(10, 'a'));
    pak.add("B.ar", pattern(200, 'b'));
    pak.add("C.ar", pattern(5, 'c'));
    pak.beginLang("en");
    pak.add("text.ini", "english");
    pak.beginLang("fr");
    pak.add("text.ini", "francais");
    return pak;
  }

  static std::string read(const char* name) {
    const int h = eFS::openFile(name);
    std::string data(eFS::fileSize(h), '\0');
    EXPECT_EQ(eFS::readFile(h, data.data(), u32(data.size())), data.size());
    eFS::closeFile(h);
    return data;
  }
  static std::string load(const char* name) {
    u32 size = 0;
    char* data = static_cast<char*>(eFS::loadFile(name, size, 1));
    std::string text(data, size);
    EXPECT_EQ(data[size], 0);
    eFS::freeBuffer(data);
    return text;
  }
};

TEST_F(FsStreamTest, CommonPartThenTheChosenLanguage) {
  write("town", town().build());
  struct Case {
    const char* language;
    bool startLang;  // leave the common part early
    const char* text;
    bool fallback;
  } cases[] = {
      {"fr", false, "francais", false},
      {"en", true, "english", false},
      {"de", false, "english", true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    eFS::beginGroup("town", c.language, 0);
    EXPECT_TRUE(eFS::isInStreamMode());
    EXPECT_EQ(load("a.AR"), pattern(10, 'a')) << "names compare without regard to case";
    if (c.startLang) eFS::startLang();
    else {
      EXPECT_EQ(read("B.ar"), pattern(200, 'b'));
      EXPECT_EQ(read("C.ar"), pattern(5, 'c'));
    }
    EXPECT_EQ(read("text.ini"), c.text) << c.language;
    eFS::endGroup();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("order of files"), std::string::npos) << c.language;
    EXPECT_EQ(count(out, "Lang not found: using 1st one..."), c.fallback ? 1 : 0) << c.language;
  }
  EXPECT_FALSE(eFS::isInStreamMode());
  eFS::closeFile(eFS::openFile("town.pak"));  // outside a group the disc serves again
}

TEST_F(FsStreamTest, EntriesAskedOutOfOrderAreSkippedAndLost) {
  write("town", town().build());
  eFS::beginGroup("town", "en", 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read("B.ar"), pattern(200, 'b'));
  EXPECT_EQ(read("C.ar"), pattern(5, 'c'));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "order of files has changed. please rebuild...\nexpected file:\n   <B.ar>\n - vs -  \n  stream file:\n"
            "   <A.ar>.\n");
  eFS::endGroup();

  eFS::beginGroup("town", "en", 0);
  read("B.ar");
  EXPECT_EXIT(
      {
        consoleToStderr();
        read("A.ar");
      },
      testing::ExitedWithCode(1),
      "<C.ar>.*<text.ini>.*File 'A.ar' not found in stream - end of stream.\n2 file\\(s\\) skipped.\n'C.ar' skipped "
      "first.");
}

TEST_F(FsStreamTest, ClosingAnEntrySkipsItsPadding) {
  ePakWriter pak("pad");
  pak.add("200.bin", pattern(200, 'x'));  // followed by 56 bytes of padding
  pak.add("next.bin", "next");
  write("pad", pak.build());
  eFS::beginGroup("pad", "en", 0);
  const int h = eFS::openFile("200.bin");
  EXPECT_EQ(eFS::fileSize(h), 200u);
  std::string got;
  while (got.size() < 200) {  // straight from the stream's buffer
    u8* data = nullptr;
    u32 n = u32(std::min<std::size_t>(64, 200 - got.size()));
    eFS::grabData(h, data, n);
    got.append(reinterpret_cast<char*>(data), n);
  }
  EXPECT_EQ(got, pattern(200, 'x'));
  eFS::closeFile(h);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read("next.bin"), "next");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the stream was not at the next header";
}

TEST_F(FsStreamTest, LargeStreamsAreReadThroughBothBuffers) {
  // Entries of 100 KB in every part, so the buffers refill across entries
  // and the language part begins in the middle of a block.
  ePakWriter pak("big");
  for (char c : {'a', 'b', 'c'}) pak.add(std::string(1, c).c_str(), pattern(100000, c));
  pak.beginLang("en");
  pak.add("lang", pattern(100000, 'e'));
  pak.beginLang("it");
  pak.add("lang", pattern(150000, 'i'));
  const std::vector<u8> bytes = pak.build();
  write("big", bytes);

  struct Progress : eFS::StreamProgressCallback {
    std::vector<std::pair<int, int>> reports;
    void notifyStreamProgress(int done, int total) override { reports.push_back({done, total}); }
  } progress;
  eFS::setStreamProgressCallback(&progress);
  eFS::beginGroup("big", "it", 0);
  for (char c : {'a', 'b', 'c'}) EXPECT_EQ(load(std::string(1, c).c_str()), pattern(100000, c));
  EXPECT_EQ(load("lang"), pattern(150000, 'i'));
  eFS::endGroup();

  ASSERT_FALSE(progress.reports.empty());
  const int total = progress.reports.front().second;
  EXPECT_EQ(progress.reports.front().first, 131072);
  const int enPart = bytes[68] | bytes[69] << 8 | bytes[70] << 16;
  EXPECT_EQ(total, int(bytes.size()) - enPart) << "the stream's size counts only the chosen language";
  for (std::size_t i = 1; i < progress.reports.size(); ++i)
    EXPECT_GT(progress.reports[i].first, progress.reports[i - 1].first);
  EXPECT_EQ(progress.reports.back(), std::make_pair(total, total));
}

TEST_F(FsStreamTest, BadStreamsStopWithAClearMessage) {
  ePakWriter plain("town");
  plain.add("a", "1");
  plain.add("empty", "");
  plain.add("b", "2");
  std::vector<u8> ok = plain.build();
  auto patched = [&](std::function<void(std::vector<u8>&)> patch) {
    std::vector<u8> bytes = ok;
    patch(bytes);
    return bytes;
  };
  plain.setEndMarker(false);

  struct Case {
    const char* what;
    std::vector<u8> pak;
    std::function<void()> run;
    const char* message;
  };
  auto begin = [] { eFS::beginGroup("town", "en", 0); };
  auto beginAndRead = [&](const char* name) {
    return [=] {
      begin();
      read(name);
    };
  };
  const Case cases[] = {
      {"small", std::vector<u8>(383, 0), begin, "eFS::beginGroup\\(\\): town.PAK: stream broken \\(has 383 bytes\\)\\."},
      {"magic", patched([](auto& b) { std::memcpy(b.data(), "XXXX", 4); }), begin,
       "town: stream magic \\(0x58585858\\) invalid\\."},
      {"langs", patched([](auto& b) { b[12] = 9; }), begin, "town: too many langs \\(9\\)\\."},
      {"name", patched([](auto& b) { std::memset(b.data() + 16, 't', 48); }), begin, "town: stream name is invalid\\."},
      {"truncated", std::vector<u8>(ok.begin(), ok.end() - 256), begin,
       "town: stream truncated: its parts need 896 bytes, the file has 640\\."},
      {"unaligned", patched([](auto& b) { b[4] += 1; }), begin, "town: stream broken: part sizes must be multiples"},
      {"twice", ok, [&] { begin(), begin(); }, "eFS::beginGroup\\(\\): town: stream already opened\\."},
      {"two files", ok, [&] { begin(), eFS::openFile("a"), eFS::openFile("b"); }, "2 files at some time: a and b"},
      {"null entry", ok, [&] { begin(), read("a"), load("empty"); }, "file 'empty' was null - not reading"},
      {"entry larger than the stream", patched([](auto& b) { std::memcpy(b.data() + 132, "\0\0\0\xF0", 4); }),
       [&] {
         begin();
         u32 size;
         eFS::loadFile("a", size, 0);
       },
       "file 'a' claims 4026531840 bytes, but the stream holds 640 more\\."},
      {"entry larger than the stream, opened", patched([](auto& b) { std::memcpy(b.data() + 132, "\0\0\0\xF0", 4); }),
       beginAndRead("a"), "file 'a' claims 4026531840 bytes, but the stream holds 640 more\\."},
      {"entry of 4 GB less one, terminated", patched([](auto& b) { std::memset(b.data() + 132, 0xFF, 4); }),
       [&] { begin(), load("a"); }, "file 'a' claims 4294967295 bytes, but the stream holds 640 more\\."},
      {"entry magic", patched([](auto& b) { std::memcpy(b.data() + 128, "iTem", 4); }), beginAndRead("b"),
       "b: invalid file magic \\(0x6D655469\\) \\(or end of stream\\)\\."},
      {"end marker", ok, [&] { begin(), read("a"), read("empty"), read("b"), read("c"); },
       "c: file not found in stream - end of stream\\."},
      {"no data left", plain.build(), [&] { begin(), read("a"), read("empty"), read("b"), read("c"); },
       "stream broken: no pending bytes\\."},
      {"no group", ok, [] { eFS::endGroup(); }, "eFS::endGroup\\(\\): no stream to close\\."},
  };
  for (const Case& c : cases) {
    write("town", c.pak);
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.run();
        },
        testing::ExitedWithCode(1), c.message)
        << c.what;
  }
}

TEST_F(FsStreamTest, NameFieldsAreReadOnlyToTheirEnd) {
  ePakWriter pak("names");
  pak.add("x", "1");
  pak.add("y", "2");
  std::vector<u8> bytes = pak.build();
  std::memset(bytes.data() + 128 + 16, 'n', 112);  // the first entry's name fills its field, no NUL
  write("names", bytes);
  eFS::beginGroup("names", "en", 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read("y"), "2");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("<" + std::string(112, 'n') + ">."), std::string::npos);
}

TEST(PakWriter, RefusesNamesItsFieldsCannotHold) {
  struct Case {
    std::function<void(ePakWriter&)> run;
    const char* message;
  } cases[] = {
      {[](ePakWriter&) { ePakWriter(std::string(48, 'n').c_str()); }, "stream name too long"},
      {[](ePakWriter& pak) { pak.add(std::string(112, 'n').c_str(), ""); }, "file name too long for a stream"},
      {[](ePakWriter& pak) { pak.beginLang("engl1"); }, "language code too long"},
      {[](ePakWriter& pak) {
         for (const char* code : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) pak.beginLang(code);
       },
       "i: too many languages"},
  };
  for (const Case& c : cases) {
    ePakWriter pak("town");
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.run(pak);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
