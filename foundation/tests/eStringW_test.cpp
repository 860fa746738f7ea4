#include "foundation/eStringW.h"

#include <gtest/gtest.h>

#include "foundation/tests/string_compare.h"

namespace {

TEST(eStringW, BytesAbove127WidenBySignExtension) {
  char16_t wide[8];
  wcscpystr(wide, "a\xE9\x80");
  EXPECT_EQ(wide[0], u'a');
  EXPECT_EQ(wide[1], 0xFFE9);
  EXPECT_EQ(wide[2], 0xFF80);
  EXPECT_EQ(wide[3], 0);
  EXPECT_EQ(wcsncmpstr(wide, "a\xE9\x80", 8), 0);
  char narrow[8];
  strcpywcs(narrow, wide);
  EXPECT_STREQ(narrow, "a\xE9\x80");
  EXPECT_EQ(eStringW("\xE9t\xE9").toString(), "\xE9t\xE9");
}

TEST(eStringW, Narrowing) {
  const struct {
    const char16_t* wide;
    const char* narrow;
  } cases[] = {
      {u"it\u2019s", "it's"},
      {u"\u0141odz", "Aodz"},  // the low byte
      {u"ab\u0100cd", "ab"},   // a low byte of 0 ends the text
  };
  for (const auto& c : cases) EXPECT_EQ(eStringW(c.wide).toString(), c.narrow) << c.narrow;
}

TEST(eStringW, BoundedCopyAndCompare) {
  char16_t dst[12];
  for (char16_t& c : dst) c = u'#';
  wcsncpystr(dst, "abcdef", 3);
  EXPECT_EQ(std::u16string_view(dst, 4), u"abc#");
  for (char16_t& c : dst) c = u'#';
  wcsncpystr(dst, "ab", 10);
  EXPECT_EQ(std::u16string_view(dst, 4), std::u16string_view(u"ab\0#", 4));
  EXPECT_EQ(wcsncmpstr(u"abc", "abd", 0), 0);
  EXPECT_EQ(wcsncmpstr(u"abc", "abd", 3), -1);
  EXPECT_EQ(wcsncmpstr(u"ab", "ab", 9), 0);
}

TEST(eStringW, ComparesTheTextEitherWayRound) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool equal;
  } cases[] = {
      {u"abc", u"abc", true}, {u"abc", u"abd", false}, {u"ab", u"abc", false}, {u"", u"", true},
      {u"", u"a", false},     {u"\u00E9", u"\u00C9", false},
  };
  for (const auto& c : cases) expectComparesText<eStringW>(c.a, c.b, c.equal, static_cast<int>(&c - cases));
  // 8-bit text compares widened, by sign extension.
  EXPECT_TRUE(eStringW(u"\uFFE9t") == "\xE9t");
  EXPECT_FALSE(eStringW(u"\u00E9t") == "\xE9t");
  EXPECT_TRUE(eStringW(u"\uFFE9t") == eString("\xE9t"));
  EXPECT_TRUE(eString("\xE9t") == eStringW(u"\uFFE9t"));
  EXPECT_TRUE(eStringW(u"ab") != "abc");
}

TEST(eStringW, SharesAndFormatsLikeEString) {
  const auto* empty = &eStringW::emptyStringBuffer.head;
  EXPECT_EQ(eStringW(eString()).buffer(), empty);
  EXPECT_EQ(eStringW::printf("%s", "").buffer(), empty);
  EXPECT_EQ(eStringW::printf("%d", 42), u"42");
  const eStringW longText = eStringW::printf("%3000d", 7);
  EXPECT_EQ(longText.length(), 3000);
  EXPECT_EQ(longText[2999], u'7');

  eStringW s(u"abc\u00E9z{");
  eStringW t = s;
  t.makeUpper();
  EXPECT_EQ(t, u"ABC\u00E9Z{");
  EXPECT_EQ(s, u"abc\u00E9z{");
  t += s.right(2);
  EXPECT_EQ(t.findSubString(eStringW(u"z{")), 6);
  EXPECT_EQ(wcslen16(*t), 8u);
  EXPECT_EQ(wcsstr16(*t, u"\u00E9Z"), *t + 3);
  EXPECT_LT(wcscmp16(u"abc", u"abd"), 0);

  struct Copy {
    const char16_t* src;
    std::u16string want;  // all 5 units
  };
  const Copy copies[] = {{u"ab", std::u16string(u"ab\0\0\0", 5)}, {u"abcdefg", u"abcde"}, {u"", std::u16string(5, u'\0')}};
  for (const Copy& c : copies) {
    char16_t out[6] = {u'x', u'x', u'x', u'x', u'x', u'y'};
    EXPECT_EQ(wcsncpy16(out, c.src, 5), out);
    EXPECT_EQ(std::u16string(out, 5), c.want);
    EXPECT_EQ(out[5], u'y');  // nothing past n
  }
}

}  // namespace
