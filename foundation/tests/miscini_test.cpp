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

Pairs parse(const std::string& text) {
  eMiscINI ini;
  eIniTokenizer tokens("misc.ini", text.data(), static_cast<u32>(text.size()));
  ini.read(tokens);
  return entriesOf(ini);
}

TEST(MiscINI, PairsAndValuesAsTheScriptScannerDeliversThem) {
  struct Case {
    const char* text;
    Pairs expected;
  };
  const Case cases[] = {
      {"gamma = 1.1\nheroScript = \"Orvendal\" // c\n", {{"gamma", "1.100000"}, {"heroScript", "Orvendal"}}},
      {"a=007 b=2s c=1m d=3F e=1.5s f=.5 g=5.", {{"a", "7"}, {"b", "60"}, {"c", "1800"}, {"d", "3"}, {"e", "45.000000"},
                                                  {"f", "0.500000"}, {"g", "5.000000"}}},
      {"x = 1 ; y = 2\n/* z = 3\n */ noTrackers = true", {{"x", "1"}, {"noTrackers", "true"}}},
      {"@k_1 = name $ ignored = 9", {{"@k_1", "name"}}},
      {"a = >= b = <", {{"a", ">="}, {"b", "<"}}},
      {"#define SPEED 2.5\n#define NEG -3 speed = SPEED n = NEG", {{"speed", "2.500000"}, {"n", "-3"}}},
      {"", {}},
      {"// only a comment\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text), c.expected) << c.text;
  }
}

TEST(MiscINI, BrokenLinesStopWithThePreprocessorsReport) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"a = 1\n2 = 3", "Preprocessor error:\nmisc.ini\\(2\\): identifier expected\\.\ntoken:\nmisc.ini\\(2,0\\)\\."},
      {"a 1", "misc.ini\\(1\\): = expected\\.\ntoken:\nmisc.ini\\(1,2\\)\\."},
      {"a = 1e5s", "misc.ini\\(1\\): = expected\\."},  // the exponent takes no suffix: "s" is a name
      {"a = -1", "misc.ini\\(1\\): identifier expected\\."},  // "-" is the value
      {"a = \n", "misc.ini\\(2\\): value expected\\."},
      {"a = 2x", "bad suffix 'x'\\."},
      {"a = \"open", "end-of-file while parsing string literal\\."},
      {"a = \"open\nb = 1", "end-of-line while parsing string literal\\."},
      {"#macro m() {}", "invalid preprocessor directive"},
      {"#define A 1\n#define A 2", "duplicated <define> 'A'\\."},
      {"#define A - b", "float or int literal expected after '-'\\."},
      {"#include name", "string expected after <include>\\."},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          parse(c.text);
        },
        testing::ExitedWithCode(1), c.message)
        << c.text;
  }
}

TEST(MiscINI, GettersMarkKeysAndDuplicatesStayUnread) {
  eMiscINI ini;
  const std::string text = "gamma = 1.1 flag = false on = 1 gamma = 2 spare = x";
  eIniTokenizer tokens("misc.ini", text.data(), static_cast<u32>(text.size()));
  ini.read(tokens);
  EXPECT_STREQ(ini.getProp("gamma", "0"), "1.100000");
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

TEST(MiscINI, BadBoolIsFatalWhenRead) {
  eMiscINI ini;
  const std::string text = "useWaterModifier = yes";
  eIniTokenizer tokens("misc.ini", text.data(), static_cast<u32>(text.size()));
  ini.read(tokens);
  EXPECT_EXIT(
      {
        consoleToStderr();
        ini.getBoolProp("useWaterModifier", true);
      },
      testing::ExitedWithCode(1), "Bad <bool> value 'yes' in misc.ini for key 'useWaterModifier'\\.");
}

using MiscINIFile = ConfigDiscTest;

TEST_F(MiscINIFile, LoadReadsTheLevelsFileWithItsIncludes) {
  write("levels/town/misc.ini", "#include \"shared.ini\"\nnearPlane = 0.5\n#include \"common/far.ini\"");
  write("levels/town/shared.ini", "gamma = 1.2");
  write("common/far.ini", "farPlane = 900");
  theMiscINI.load("Town");
  EXPECT_EQ(entriesOf(theMiscINI), (Pairs{{"gamma", "1.200000"}, {"nearPlane", "0.500000"}, {"farPlane", "900"}}));

  write("levels/cave/misc.ini", "gamma = 1");
  theMiscINI.load("cave");  // the previous level's settings are gone
  EXPECT_EQ(entriesOf(theMiscINI), (Pairs{{"gamma", "1"}}));
  theMiscINI.free();

  write("levels/bad/misc.ini", "a = 1\n\n b c");
  EXPECT_EXIT(
      {
        consoleToStderr();
        theMiscINI.load("bad");
      },
      testing::ExitedWithCode(1), "levels/bad/misc.ini\\(3\\): = expected\\.\ntoken:\nlevels/bad/misc.ini\\(3,3\\)\\.");
}

}  // namespace
