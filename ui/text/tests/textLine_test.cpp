// Line breaking on a font whose glyphs are all 10 units wide: the margin is
// chosen so that a line holds 105 units, ten glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eLang.h"
#include "foundation/platform/gle.h"
#include "ui/text/tests/textKit.h"

namespace {

std::string narrow(const eStringW& s) { return *s.toString(); }

struct Lines {
  std::vector<std::string> lines;
  std::vector<bool> bars;
};

// Takes lines until the text is empty (at most 20: every call must take something).
Lines cut(eFont* f, const char16_t* text, bool noGroups, float width = 105.0f) {
  const float margin = ORTHO_W - 48.0f - width;
  eStringW t(text);
  Lines out;
  for (int i = 0; i < 20 && !t.isEmpty(); ++i) {
    bool bar = false;
    const int before = t.length();
    out.lines.push_back(narrow(f->getTextLine(t, margin, 0.0f, 1.0f, noGroups, &bar)));
    out.bars.push_back(bar);
    EXPECT_LT(t.length(), before) << "each call takes at least one character";
  }
  EXPECT_TRUE(t.isEmpty());
  return out;
}

struct TextLine : ::testing::Test {
  void TearDown() override { theLang.setLangID("en"); }
};

TEST_F(TextLine, WordsLinesAndTheirRules) {
  eRef<eFont> f = textKit::fixedFont(textKit::asciiCodes(), u"W");
  struct Case {
    const char* what;
    const char* lang;
    const char16_t* text;
    bool noGroups;
    std::vector<std::string> lines;
    std::vector<bool> bars = {};
  } cases[] = {
      {"words fill a line, the space kept", "en", u"aaa bbb ccc", false, {"aaa bbb ", "ccc"}},
      {"fits while below the width", "en", u"aaaa bbbbb c", false, {"aaaa ", "bbbbb c"}},
      {"another language breaks before \"!\"", "en", u"aaaaa bbb !", false, {"aaaaa bbb ", "!"}},
      {"French keeps \"!\" with its word", "fr", u"aaaaa bbb !", false, {"aaaaa ", "bbb !"}},
      {"French keeps \"?\" and \":\" too", "fr", u"aaaaa bbb ?", false, {"aaaaa ", "bbb ?"}},
      {"a one-letter word is carried", "en", u"aaaaa a bbbb", false, {"aaaaa ", "a bbbb"}},
      {"a number is carried", "en", u"aaaa 12 bbbb", false, {"aaaa ", "12 bbbb"}},
      {"a word led by a tag is carried", "en", u"aaaa #A#b bbbb", false, {"aaaa ", "#A#b bbbb"}},
      {"an empty word is carried", "en", u"aaaaaaa  bbbb", false, {"aaaaaaa ", " bbbb"}},
      {"a carried word alone stays", "en", u"a bbbbbbbbbbbb", false, {"a ", "bbbbbbbbbb", "bb"}},
      {"\"|\" ends the line and is dropped", "en", u"aa|bb cc", false, {"aa", "bb cc"}, {true, false}},
      {"a group that fits moves whole", "en", u"aa (bb cc) dd", false, {"aa ", "(bb cc) dd"}},
      {"without groups it splits", "en", u"aa (bb cc) dd", true, {"aa (bb ", "cc) dd"}},
      {"a group wider than the line breaks at its last space", "en", u"(aaa bbb ccc ddd)", false,
       {"(aaa bbb ", "ccc ddd)"}},
      {"a word wider than the line is cut", "en", u"abcdefghijklmn xy", false, {"abcdefghij", "klmn xy"}},
      {"a character wider than the line goes alone", "en", u"Wa", false, {"W", "a"}},
      {"an over-wide group with no space is cut", "en", u"(abcdefghijklm)", false, {"(abcdefghi", "jklm)"}},
      {"an empty text gives no line", "en", u"", false, {}},
  };
  for (const Case& c : cases) {
    theLang.setLangID(c.lang);
    const Lines got = cut(f, c.text, c.noGroups);
    EXPECT_EQ(got.lines, c.lines) << c.what;
    if (!c.bars.empty()) EXPECT_EQ(got.bars, c.bars) << c.what;
  }
}

TEST_F(TextLine, TextsOf2048CharactersAreRefusedUnchanged) {
  eRef<eFont> f = textKit::fixedFont(textKit::asciiCodes());
  eStringW text(u'a', 2048);
  bool bar = true;
  EXPECT_EQ(narrow(f->getTextLine(text, 40, 40, 1.0f, false, &bar)), "Text size too big to get line");
  EXPECT_EQ(text.length(), 2048);
  EXPECT_FALSE(bar);
  eStringW shorter(u'a', 2047);
  EXPECT_EQ(f->getTextLine(shorter, 40, 40, 1.0f, false, nullptr).length(), 46) << "cut where it fits";
  // However narrow, a line holds at most 1023 characters.
  std::u16string words;
  for (int i = 0; i < 500; ++i) words += u"ab ";
  eStringW many(words.c_str());
  EXPECT_EQ(f->getTextLine(many, 40, 40, 0.001f, false, nullptr).length(), 1023);
  EXPECT_EQ(many.length(), 1500 - 1023);
  eStringW word(u'a', 1500);
  EXPECT_EQ(f->getTextLine(word, 40, 40, 0.001f, false, nullptr).length(), 1023) << "one long word, cut";
}

}  // namespace
