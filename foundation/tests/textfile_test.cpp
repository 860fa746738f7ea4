#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eTextFileReader.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"

namespace {

using Lines = std::vector<std::string>;

Lines readAll(const std::string& text, bool keepEmpty) {
  eTextFileReader reader("list.txt", text.data(), static_cast<u32>(text.size()), keepEmpty);
  Lines lines;
  char line[64];
  while (reader.getLine(line, sizeof line)) lines.push_back(line);
  EXPECT_FALSE(reader.getLine(line, sizeof line)) << "read on after the end";
  return lines;
}

TEST(TextFileReader, LinesWithoutCommentsAndBlanks) {
  struct Case {
    const char* text;
    Lines skipped;  // keepEmpty false
    Lines kept;     // keepEmpty true
  };
  const Case cases[] = {
      {"a.tga ; comment\n\n// line comment\n  b.tga  \n$\nc.tga\n", {"a.tga", "b.tga"}, {"a.tga", "", "", "b.tga"}},
      {"x.tga\r\ny.tga\r\n", {"x.tga", "y.tga"}, {"x.tga", "y.tga"}},
      {"no newline", {"no newline"}, {"no newline"}},
      {"a;b//c\nd//e;f\n\t$ \ng", {"a", "d"}, {"a", "d"}},  // "$" trimmed still ends the file
      {"$$\n\n", {"$$"}, {"$$", ""}},
      {"\n", {}, {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(c.text, false), c.skipped) << c.text;
    EXPECT_EQ(readAll(c.text, true), c.kept) << c.text;
  }
}

TEST(TextFileReader, LineBufferLimit) {
  const std::string fits(1023, 'x');
  eTextFileReader reader("list.txt", fits.data(), 1023, false);
  char line[1024];
  ASSERT_TRUE(reader.getLine(line, sizeof line));
  EXPECT_EQ(std::string(line), fits);

  const std::string text = "ok\n" + std::string(1024, 'x') + "\n";
  EXPECT_EXIT(
      {
        consoleToStderr();
        eTextFileReader tooLong("list.txt", text.data(), static_cast<u32>(text.size()), false);
        while (tooLong.getLine(line, sizeof line)) {
        }
      },
      testing::ExitedWithCode(1), "list.txt\\(2\\): buffer overflow \\(maxSize = 1024\\)");
}

TEST(TextFileReader, ErrorNamesTheFileAndLine) {
  const std::string text = "a\n\nb\n";
  EXPECT_EXIT(
      {
        consoleToStderr();
        eTextFileReader reader("movies/movieList.txt", text.data(), static_cast<u32>(text.size()), false);
        char line[16];
        reader.getLine(line, sizeof line);
        reader.getLine(line, sizeof line);
        reader.error("bad entry '%s'", line);
      },
      testing::ExitedWithCode(1), "movies/movieList.txt\\(3\\): bad entry 'b'");
}

using ListFiles = ConfigDiscTest;

TEST_F(ListFiles, AppendKeepsWhatTheListHeld) {
  write("textures/anim.ifl", "a.tga ; first\r\n\r\n// none\r\n  b.tga  \r\n$\r\nc.tga\r\n");
  eArray<eString> list;
  list.add("old.tga");
  appendListFromFile(list, "Textures\\Anim.ifl");
  ASSERT_EQ(list.length(), 3);
  EXPECT_EQ(list[0], "old.tga");
  EXPECT_EQ(list[1], "a.tga");
  EXPECT_EQ(list[2], "b.tga");

  EXPECT_EXIT(
      {
        consoleToStderr();
        appendListFromFile(list, "textures/missing.ifl");
      },
      testing::ExitedWithCode(1), "File not found");
}

}  // namespace
