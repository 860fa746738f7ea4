#include "foundation/eString.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/string_compare.h"

namespace {

const eString::Buffer* emptyBuffer() { return &eString::emptyStringBuffer.head; }

TEST(eString, EmptyStringsShareTheStaticBuffer) {
  const int before = emptyBuffer()->count;
  eString a(""), b, c("abc");
  eString d = c.left(0);
  b = "";
  EXPECT_EQ(a.buffer(), emptyBuffer());
  EXPECT_EQ(b.buffer(), emptyBuffer());
  EXPECT_EQ(d.buffer(), emptyBuffer());
  EXPECT_EQ(eString('x', 0).buffer(), emptyBuffer());
  EXPECT_EQ(eString::printf("%s", "").buffer(), emptyBuffer());
  EXPECT_EQ(emptyBuffer()->count, before + 3);
}

TEST(eString, CopiesShareUntilOneChanges) {
  eString a("name");
  eString b = a;
  EXPECT_EQ(a.buffer(), b.buffer());
  EXPECT_EQ(a.buffer()->count, 2);
  b += 'x';
  EXPECT_EQ(a, "name");
  EXPECT_EQ(b, "namex");
  EXPECT_EQ(b.buffer()->capacity, 6);  // length + 2
  EXPECT_EQ(a.buffer()->count, 1);

  eString c = a;
  EXPECT_EQ(c.replace('a', 'a'), 0);
  EXPECT_EQ(c.buffer(), a.buffer());
  EXPECT_EQ(c.replace('a', 'b'), 1);
  EXPECT_EQ(a, "name");
  EXPECT_EQ(c, "nbme");
}

TEST(eString, AppendingGrowsExactly) {
  eString s("ab");
  s += "cd";
  EXPECT_EQ(s.buffer()->capacity, 5);
  s += s;
  EXPECT_EQ(s, "abcdabcd");
  s += *s + 4;  // its own text, from a buffer that is replaced
  EXPECT_EQ(s, "abcdabcdabcd");
  EXPECT_EQ(eString("x") + eString("y") + "z", "xyz");
  EXPECT_EQ("w" + eString("v"), "wv");
}

TEST(eString, AssigningItsOwnTextKeepsIt) {
  eString s("keep me");
  s = *s;
  EXPECT_EQ(s, "keep me");
  s = *s + 5;
  EXPECT_EQ(s, "me");
}

TEST(eString, ConstructorsAndFormatting) {
  const int emptyCount = emptyBuffer()->count;
  EXPECT_EQ(eString(-17), "-17");
  EXPECT_EQ(eString::printf("%d", 5), "5");
  EXPECT_EQ(emptyBuffer()->count, emptyCount);  // no empty buffer taken on the way
  EXPECT_EQ(eString('x', 3), "xxx");
  EXPECT_EQ(eString::printf("%s_%02d", "lvl", 7), "lvl_07");
  const std::string longText(5000, 'q');
  const eString s = eString::printf("<%s>", longText.c_str());
  EXPECT_EQ(s.length(), 5002);
  EXPECT_EQ(s.buffer()->capacity, 5003);
  EXPECT_EQ(std::string(*s), "<" + longText + ">");
}

TEST(eString, CaseAndSearch) {
  eString s("AbC-Z\xC9\xFF");
  s.makeLower();
  EXPECT_EQ(s, "abc-z\xC9\xFF");

  const eString t("hello");
  EXPECT_EQ(t.findChar('\0', 0), 5);
  EXPECT_EQ(t.findChar('l', 3), 3);
  EXPECT_EQ(t.findChar('z', 0), -1);
  EXPECT_EQ(t.findSubString(eString()), 0);
  EXPECT_EQ(t.findSubString(eString("llo")), 2);
  EXPECT_EQ(t.findSubString(eString("lol")), -1);

  const eString u("abcdef");
  EXPECT_TRUE(u.startsWith(""));
  EXPECT_TRUE(u.istartsWith(""));
  EXPECT_TRUE(u.istartsWith("ABC"));
  EXPECT_TRUE(u.istartsWith(eString("ABC")));
  EXPECT_FALSE(u.startsWith("ABC"));
  EXPECT_TRUE(u.startsWith(eString("abc")));
  EXPECT_FALSE(eString("ab").startsWith("abc"));
}

TEST(eString, ComparesTheTextEitherWayRound) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"abc", "abc", true},  {"abc", "abd", false}, {"ab", "abc", false},   {"abc", "ab", false},
      {"", "", true},        {"", "a", false},      {"ABC", "abc", false}, {"\xE9t\xE9", "\xE9t\xE9", true},
  };
  for (const auto& c : cases) expectComparesText<eString>(c.a, c.b, c.equal, static_cast<int>(&c - cases));
  EXPECT_TRUE(eString() == "");
  EXPECT_TRUE("" == eString());
}

TEST(eString, Parts) {
  const eString s("abcde");
  EXPECT_EQ(s.right(0).buffer(), emptyBuffer());
  EXPECT_EQ(s.right(6).buffer(), emptyBuffer());
  EXPECT_EQ(s.right(-1).buffer(), emptyBuffer());
  EXPECT_EQ(s.right(5), "abcde");
  EXPECT_EQ(s.right(2), "de");
  EXPECT_EQ(s.mid(5, 1).buffer(), emptyBuffer());
  EXPECT_EQ(s.mid(1, 3), "bcd");
  EXPECT_EQ(s.mid(3, 9), "de");  // counts are clamped
  EXPECT_EQ(s.left(2), "ab");
  EXPECT_EQ(s.left(9), "abcde");
}

TEST(eString, Wildcards) {
  const struct {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"abc", "a*", true},   {"abc", "*c", true},   {"abc", "a?c", true}, {"", "*", true},
      {"abc", "a?", false},  {"ab", "ab?", false},  {"", "**", false},    {"ABC", "abc", false},
      {"abc", "abc", true},  {"abc", "*b*", true},  {"abc", "*d", false}, {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(strmatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
  EXPECT_TRUE(strimatch("Textures/Hero.TGA", "*hero.tga"));
  EXPECT_FALSE(strimatch("Textures/Hero.TGA", "*hera.tga"));
}

TEST(eString, CaseBlindHelpers) {
  const char* hello = "Hello";
  EXPECT_EQ(stristr("", ""), nullptr);
  EXPECT_EQ(stristr(hello, ""), hello);
  const char* text = "xHeLLo";
  EXPECT_EQ(stristr(text, "hello"), text + 1);
  EXPECT_EQ(stristr(text, "help"), nullptr);
  EXPECT_TRUE(striends("file.AR", ".ar"));
  EXPECT_FALSE(striends("ar", ".ar"));
  EXPECT_TRUE(stristarts("MEDIA/x", "media"));
}

TEST(eString, Trimming) {
  const struct {
    const char* text;
    int n;
    const char* expected;
  } cases[] = {
      {"  ab c  ", -1, "ab c"}, {"  ab", 3, "a"}, {"   ", -1, ""}, {"abc", 0, ""}, {"\t\r\n\v\fx \xA0", -1, "x \xA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimString(eString(c.text), c.n), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(trimString(eString("   "), -1).buffer(), emptyBuffer());

  char buf[] = "  both  ";
  EXPECT_STREQ(strtrim(buf), "both");
  EXPECT_STREQ(strltrim(" \t"), "");
}

}  // namespace
