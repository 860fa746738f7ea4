#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/eIniTokenizer.h"
#include "foundation/eMiscINI.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs entriesOf(const eMiscINI& ini) {
  Pairs pairs;
  for (const eMiscINI::Entry& e : ini.getEntries()) pairs.emplace_back(*e.key, *e.value);
  return pairs;
}

// The script package installs the preprocessor that reads the file.
struct MiscINITest : ConfigDiscTest {
  Pairs parse(const std::string& text) {
    write("levels/t/misc.ini", text);
    eMiscINI ini;
    ini.load("t");
    return entriesOf(ini);
  }
};

TEST_F(MiscINITest, PairsKeepTheirValuesSourceText) {
  struct Case {
    const char* text;
    Pairs expected;
  };
  const Case cases[] = {
      {"gamma = 1.1\nheroScript = \"Orvendal\" // c\n", {{"gamma", "1.1"}, {"heroScript", "Orvendal"}}},
      {"a=007 b=2s c=1m d=3F e=1.5s f=.5 g=5.", {{"a", "007"}, {"b", "2s"}, {"c", "1m"}, {"d", "3F"}, {"e", "1.5s"},
                                                  {"f", ".5"}, {"g", "5."}}},
      {"x = 1 ; y = 2\n/* z = 3\n */ noTrackers = true", {{"x", "1"}, {"noTrackers", "true"}}},
      {"@k_1 = name $ ignored = 9", {{"@k_1", "name"}}},
      {"a = >= b = < c = int", {{"a", ">="}, {"b", "<"}, {"c", "int"}}},
      {"#define SPEED 2.5\n#define NEG -3 speed = SPEED n = NEG", {{"speed", "2.500000"}, {"n", "-3"}}},
      {"#macro pair(k, v) { k = v }\npair(nearPlane, 0.5) pair(farPlane, 900)", {{"nearPlane", "0.5"}, {"farPlane", "900"}}},
      {"", {}},
      {"// only a comment\n", {}},
      {"a = 1 b =", {{"a", "1"}, {"b", ""}}},  // the end is the last key's value
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

TEST_F(MiscINITest, GettersMarkKeysConvertAndDuplicatesStayUnread) {
  write("levels/t/misc.ini", "gamma = 1.1 flag = false on = 1 gamma = 2 spare = x");
  eMiscINI ini;
  ini.load("t");
  EXPECT_STREQ(ini.getProp("gamma", "0"), "1.1");
  EXPECT_STREQ(ini.getProp("Gamma", "dflt"), "dflt");
  EXPECT_EQ(ini.getProp("none", nullptr), nullptr);
  EXPECT_FALSE(ini.getBoolProp("flag", true));
  EXPECT_TRUE(ini.getBoolProp("on", false));
  EXPECT_TRUE(ini.getBoolProp("absent", true));

  testing::internal::CaptureStdout();
  ini.check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING: unreferenced key <gamma> = <2> in misc.ini.\n"
            "WARNING: unreferenced key <spare> = <x> in misc.ini.\n");

  ini.free();
  EXPECT_TRUE(ini.getEntries().isEmpty());
  EXPECT_STREQ(ini.getProp("gamma", "1.1"), "1.1");
}

TEST_F(MiscINITest, LoadReadsTheLevelsFileWithItsIncludes) {
  write("levels/town/misc.ini", "#include \"shared.ini\"\nnearPlane = 0.5\n#include \"common/far.ini\"");
  write("levels/town/shared.ini", "gamma = 1.2");
  write("common/far.ini", "farPlane = 900");
  theMiscINI.load("Town");
  EXPECT_EQ(entriesOf(theMiscINI), (Pairs{{"gamma", "1.2"}, {"nearPlane", "0.5"}, {"farPlane", "900"}}));

  write("levels/cave/misc.ini", "gamma = 1");
  theMiscINI.load("cave");  // the previous level's settings are gone
  EXPECT_EQ(entriesOf(theMiscINI), (Pairs{{"gamma", "1"}}));
  write("levels/empty/misc.ini", "");
  theMiscINI.load("empty");
  EXPECT_TRUE(theMiscINI.getEntries().isEmpty());
}

using MiscINIDeathTest = MiscINITest;

TEST_F(MiscINIDeathTest, BrokenFilesStopWithTheReason) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"a = 1\n2 = 3",
       "Preprocessor error:\nlevels/t/misc.ini\\(2\\): identifier expected\\.\ntoken:\nlevels/t/misc.ini\\(2,0\\)\\."},
      {"a 1", "levels/t/misc.ini\\(1\\): = expected\\.\ntoken:\nlevels/t/misc.ini\\(1,2\\)\\."},
      {"a = 1e5s", "levels/t/misc.ini\\(1\\): = expected\\."},  // the exponent takes no suffix: "s" is a name
      {"a = -1", "levels/t/misc.ini\\(1\\): identifier expected\\."},  // "-" is the value
      {"state = 1", "levels/t/misc.ini\\(1\\): identifier expected\\."},  // a keyword is no key
      {"a = 2x", "media/levels/t/misc.ini\\(1,5\\):  bad suffix 'x'\\.\n\nmisc.ini - 1 error\\(s\\)\n\nwhile compiling "
                 "'levels/t/misc.ini'"},
      {"a = \"open", "end-of-file while parsing string literal\\."},
      {"a = \"open\nb = 1", "end-of-line while parsing string literal\\."},
      {"#macro m() {", "unexpected <end of file> in definition of macro 'm'\\."},
      {"#define A 1\n#define A 2", "duplicated <define> 'A'\\."},
      {"#define A - b", "float or int literal expected after '-'\\."},
      {"#include name", "string expected after <include>\\."},
      {"#pragma once", "invalid preprocessor directive"},
      {"useWaterModifier = yes", "Bad <bool> value 'yes' in misc.ini for key 'useWaterModifier'\\."},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          parse(c.text);
          theMiscINI.load("t");
          theMiscINI.getBoolProp("useWaterModifier", true);
        },
        testing::ExitedWithCode(1), c.message)
        << c.text;
  }
  EXPECT_EXIT(
      {
        consoleToStderr();
        setIniTokenizerLink({});
        theMiscINI.load("t");
      },
      testing::ExitedWithCode(1), "'levels/t/misc.ini': no reader for settings files is installed\\.");
}

}  // namespace
