#include <gtest/gtest.h>

#include <string>

#include "foundation/eLang.h"
#include "game/progress/tests/progressKit.h"

namespace {

using progressKit::printed;

// The levels of one list: "name(alias,alias)[key=value]", space-separated.
std::string describe(const eArray<eLevelDesc*>& list) {
  std::string text;
  for (const eLevelDesc* d : list) {
    if (!text.empty()) text += " ";
    text += *d->_name;
    if (!d->_aliases.isEmpty()) {
      text += "(";
      for (int i = 0; i < d->_aliases.length(); ++i) text += std::string(i ? "," : "") + *d->_aliases[i];
      text += ")";
    }
    for (const eLevelProp& p : d->_props) text += "[" + std::string(*p.key) + "=" + *eString::printf("%g", p.value) + "]";
    bool counted = false;
    for (int k = 0; k < E_MAX_ITEMS_TO_COLLECT; ++k) counted |= d->_maxItems[k] != 0;
    if (counted)
      text += *eString::printf("{%i,%i,%i,%i,%i}", d->_maxItems[0], d->_maxItems[1], d->_maxItems[2], d->_maxItems[3],
                               d->_maxItems[4]);
  }
  return text;
}

// Both lists and the chapters that have levels: "sp | mp | ch1: start (ids)".
std::string describeGame() {
  std::string text = describe(theGame._levelsSP) + " | " + describe(theGame._levelsMP);
  for (int c = 0; c < eLevelList::kChapters; ++c) {
    const eChapterDesc& ch = theGame._chapters[c];
    if (ch._levelIds.isEmpty() && ch._startLevelId == 0) continue;
    text += *eString::printf(" | ch%i: %i (", c + 1, ch._startLevelId);
    for (int i = 0; i < ch._levelIds.length(); ++i) text += *eString::printf(i ? " %i" : "%i", ch._levelIds[i]);
    text += ")";
  }
  return text;
}

const char kNine[] = "l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\n";

struct LevelFiles : progressKit::ProgressTest {};

TEST_F(LevelFiles, LinesAndTheirResults) {
  struct Case {
    const char* name;
    std::string levels;
    std::string items;
    bool sameNamesForMP;
    const char* result;  // describeGame(); null when fatal
    const char* said;    // what went to the error stream, or the fatal message (a pattern)
  };
  const Case cases[] = {
      {"name, alias, property", "front\nmp:arena [time=90] arena2\n", "", false, "front | arena(arena2)[time=90]", ""},
      {"mp_race without prefix", "front\nmp_race_ring\n", "", false, "front | mp_race_ring", ""},
      {"mp after the last slash or backslash", "front\nx/mp_y\ny\\mpz\nz/mp\\q\n", "", false,
       "front z/mp\\q | x/mp_y y\\mpz", ""},
      {"a bare property is 1", "front\nhard [hard] [easy=0]\n", "", false, "front hard[hard=1][easy=0] | ", ""},
      {"no spaces in properties", "front\nlvl [a = 1]\n", "", false, "front lvl([a,=,1]) | ", ""},
      {"tabs, runs of blanks, comments", "front\t; level 0\nlvl\t  one  \ttwo // c\n$\nlost\n", "", false,
       "front lvl(one,two) | ", ""},
      {"same names for MP", "a\nmp:m\nb\n", "", true, "a b | a m b", ""},
      {"chapters", std::string(kNine) + "chapter1 7 (0 1 2 3 4 5 6)\nchapter2 6( 7 )x\nchapter2 5 (0)\n", "", false,
       "l0 l1 l2 l3 l4 l5 l6 l7 l8 |  | ch1: 7 (0 1 2 3 4 5 6) | ch2: 5 (7 0)", ""},
      {"items", "a\nb\nc\nd\ne\n", "a: 5\nb: 1,2,3,4,5,6\nc : ,2, \ntotal: 9\nd:\nE: 1\nf: 1\n", false,
       "a{5,0,0,0,0} b{1,2,3,4,5} c{0,2,0,0,0} d e | ",
       "WARNING: junk at end of content: <6>.\nWARNING: level <E> not found.\nWARNING: level <f> not found.\n"},
      {"items name aliases and cases", "lvl other\n", "other: 1\nLVL: 2\n", false, "lvl(other) | ",
       "WARNING: level <other> not found.\nWARNING: level <LVL> not found.\n"},
      {"preview paces from still to the fastest", "front\nlvl [iflSpeed=0.05] [iflSpeed=0] [iflSpeed=100] [iflSpeed]\n",
       "", false, "front lvl[iflSpeed=0.05][iflSpeed=0][iflSpeed=100][iflSpeed=1] | ", ""},
      {"other keys keep what atof reads", "front\nlvl [time=-5] [iflspeed=-1]\n", "", false,
       "front lvl[time=-5][iflspeed=-1] | ", ""},
      // Fatal.
      {"preview pace not a number", "front\nlvl [iflSpeed=nan]\n", "", false, nullptr,
       "'lvl \\[iflSpeed=nan\\]': iflSpeed nan out of range \\[0\\.\\.100\\]\\."},
      {"preview pace infinite", "front\nmp:arena [duel] [iflSpeed=inf]\n", "", false, nullptr,
       "'arena \\[duel\\] \\[iflSpeed=inf\\]': iflSpeed inf out of range"},
      {"preview pace beyond a float", "front\nlvl [iflSpeed=1e400]\n", "", false, nullptr, "iflSpeed 1e400 out of range"},
      {"preview pace too fast", "front\nlvl [iflSpeed=1e30]\n", "", false, nullptr, "iflSpeed 1e30 out of range"},
      {"preview pace just too fast", "front\nlvl [iflSpeed=100.01]\n", "", false, nullptr,
       "iflSpeed 100\\.01 out of range"},
      {"preview pace negative", "front\nlvl [iflSpeed=-0.1]\n", "", false, nullptr, "iflSpeed -0\\.1 out of range"},
      {"preview pace minus infinity", "front\nlvl [iflSpeed=-inf]\n", "", false, nullptr, "iflSpeed -inf out of range"},
      {"no levels", "$\nfront\n", "", false, nullptr, "levels.ini: No levels\\."},
      {"only multiplayer levels", "mp:arena\n", "", false, nullptr, "levels.ini: No levels\\."},
      {"long line", std::string(1024, 'x') + "\n", "", false, nullptr,
       "levels.ini\\(1\\): buffer overflow \\(maxSize = 1024\\)"},
      {"chapter header", "a\nb\nchapter x\n", "", false, nullptr,
       "'chapter x'/header: parse error; use: chapter1 7"},
      {"chapter 10", "a\nb\nchapter10 0 ()\n", "", false, nullptr, "'chapter10 0 \\(\\)': id=10 out of range\\."},
      {"chapter 0", "a\nb\nchapter0 0 ()\n", "", false, nullptr, "'chapter0 0 \\(\\)': id=0 out of range\\."},
      {"start before its level", "a\nb\nc\nd\nchapter1 7 (0)\n", "", false, nullptr,
       "'chapter1 7 \\(0\\)': levelId 7 out of range \\[0\\.\\.2\\]\\."},
      {"negative start", "a\nb\nchapter1 -1 (0)\n", "", false, nullptr, "levelId -1 out of range \\[0\\.\\.0\\]\\."},
      {"identifier out of range", "a\nb\nc\nchapter1 0 (0 12345678901234567890)\n", "", false, nullptr,
       "'chapter1 0 \\(0 12345678901234567890\\)': levelId [0-9]+ out of range \\[0\\.\\.1\\]\\."},
      {"no open bracket", "a\nb\nchapter1 0 0 1\n", "", false, nullptr,
       "'chapter1 0 0 1'/open bracket: parse error; use: chapter1 7 \\(0 1 2 3 4 5 6\\)"},
      {"no close bracket", "a\nb\nchapter1 0 (0\n", "", false, nullptr,
       "'chapter1 0 \\(0'/close bracket: parse error at character '\\\\0'; use: \"chapter1 7 \\(0 1 2 3 4 5 6\\)\""},
      {"not a digit", "a\nb\nchapter1 0 (0, 1)\n", "", false, nullptr,
       "close bracket: parse error at character ','"},
      {"items without colon", "a\n", "a 5\n", false, nullptr, "parse error <a 5>\\."},
      {"items count not a number", "a\n", "a: 1, x2\n", false, nullptr, "items.ini: parse error <x2> <x>\\."},
  };
  for (const Case& c : cases) {
    progressKit::freshGame();
    if (c.sameNamesForMP) theGame.enableTheSameLevelNamesForMP();
    if (!c.result) {
      EXPECT_EXIT(
          {
            consoleToStderr();
            files(c.levels, c.items, true);
          },
          testing::ExitedWithCode(1), c.said)
          << c.name;
      continue;
    }
    testing::internal::CaptureStderr();
    files(c.levels, c.items);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.name;
    EXPECT_EQ(describeGame(), c.result) << c.name;
  }
}

TEST_F(LevelFiles, OneRecordInBothListsWithSameNamesForMP) {
  theGame.enableTheSameLevelNamesForMP();
  files("a\nmp:m\nb\n");
  ASSERT_EQ(theGame._levelsMP.length(), 3);
  EXPECT_EQ(theGame._levelsMP[0], theGame._levelsSP[0]);
  EXPECT_EQ(theGame._levelsMP[2], theGame._levelsSP[1]);
  EXPECT_EQ(theGame._levelsSP[0]->getRefCount(), 2);
}

TEST_F(LevelFiles, PropertiesOfTheActiveList) {
  files("front\nhard [hard] [easy=0] [time=90.7] [neg=-2.9]\nmp:arena [time=60]\n");
  struct Case {
    int level;
    const char* key;
    float asFloat;
    int asInt;
    bool asBool;
  };
  const Case cases[] = {
      {1, "hard", 1.0f, 1, true},     {1, "easy", 0.0f, 0, false},  {1, "time", 90.7f, 90, true},
      {1, "neg", -2.9f, -2, true},    {1, "Hard", -1.0f, -1, true},  // keys are case-sensitive: the defaults
      {0, "time", -1.0f, -1, true},   {2, "time", -1.0f, -1, true},  {-1, "time", -1.0f, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theGame.getLevelFloatProp(c.level, c.key, -1.0f), c.asFloat) << c.level << c.key;
    EXPECT_EQ(theGame.getLevelIntProp(c.level, c.key, -1), c.asInt) << c.level << c.key;
    EXPECT_EQ(theGame.getLevelBoolProp(c.level, c.key, true), c.asBool) << c.level << c.key;
  }
  theGame.setMPMode(true);
  EXPECT_EQ(theGame.getLevelIntProp(0, "time", -1), 60);
  EXPECT_TRUE(eLevelList::isMPRaceLevel("mp_race_ring"));
  EXPECT_FALSE(eLevelList::isMPRaceLevel("levels/mp_race_ring"));
}

TEST(LevelFileHelpers, FindWhiteChar) {
  struct Case {
    const char* text;
    int from;
    int at;
  };
  const Case cases[] = {{"a b\tc", 0, 1}, {"a\tb c", 0, 1}, {"a b\tc", 2, 3}, {"abc", 0, -1}, {"ab ", 3, -1}};
  for (const Case& c : cases) EXPECT_EQ(findWhiteChar(eString(c.text), c.from), c.at) << c.text << " " << c.from;
}

// The project's own disc: its level files read, and every name they need is
// in every language.
TEST_F(LevelFiles, TheTestDiscReadsAndLocalizes) {
  host::settings().discDir = std::string(BRISKO_SOURCE_DIR) + "/disc";
  host::dvd::refresh();
  for (const char* lang : {"en", "de", "fr", "es", "it", "nl"}) {
    progressKit::freshGame();
    theLang.setLangID(eString(lang));
    printed([] {
      theLang.free();
      theLang.load();
      theGame.initialize();
      theGame.localize();
      theGame.newGame();
    });
    EXPECT_GE(theGame._levelsSP.length(), 2) << lang;
    EXPECT_FALSE(theGame._levelsMP.isEmpty()) << lang;
    int start = 0;
    printed([&] { start = theGame.enterChapter(0); });
    EXPECT_EQ(start, theGame.find(eString("hub"))) << lang;
    for (const eArray<eLevelDesc*>* list : {&theGame._levelsSP, &theGame._levelsMP})
      for (const eLevelDesc* d : *list) EXPECT_FALSE(d->_displayName.isEmpty()) << lang << " " << d->_name;
    EXPECT_NE(theGame._profileName[0], 0) << lang;
  }
  theLang.free();
  theLang.setLangID(eString("en"));
}

}  // namespace
