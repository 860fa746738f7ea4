#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"
#include "foundation/tests/refusal.h"

namespace {

// The UTF-16LE bytes of the text, with a byte-order mark in front when asked.
std::string utf16(std::u16string_view text, bool bom = false) {
  std::string bytes;
  if (bom) bytes += "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

using Entries = std::vector<std::tuple<std::string, std::u16string, int>>;

Entries parse(const std::string& bytes) {
  eLang lang;
  lang.parseBuffer("lang_en.ini", reinterpret_cast<const u8*>(bytes.data()), static_cast<u32>(bytes.size()));
  lang.sortAndCheck();
  Entries entries;
  for (const eLang::Entry& e : lang.getEntries()) entries.emplace_back(*e.tag, std::u16string(*e.text), e.audioFlag);
  return entries;
}

TEST(Lang, LinesGiveTagFlagAndText) {
  struct Case {
    std::u16string_view text;
    Entries expected;
  };
  const Case cases[] = {
      {u"HELLO ,1,\"Hi, you\"\r\n", {{"HELLO", u"Hi, you", 1}}},
      {u"  B\t,\t007 ,\"say \"no\", twice\"\r\n// A,0,\"skipped\"\r\n\r\n  \r\nA,0,\"\"\r\n",
       {{"A", u"", 0}, {"B", u"say \"no\", twice", 7}}},
      {u"LF,2,\"only\"\nCR,0,\"x\"\r\n", {{"CR", u"x", 0}, {"LF", u"only", 2}}},
      {u"Żółw,0,\"\u0416 stays\"\r\n", {{"\xAF\xF3\xB3w", u"\u0416 stays", 0}}},
      {u"\r\n", {}},
  };
  for (const Case& c : cases) {
    const std::string plain = utf16(c.text);
    EXPECT_EQ(parse(plain), c.expected) << plain;
    EXPECT_EQ(parse(utf16(c.text, true)), c.expected) << "with a byte-order mark: " << plain;
  }
}

TEST(Lang, BadFilesStopWithTheLineAndTheReason) {
  struct Case {
    std::string bytes;
    const char* message;
  };
  const std::u16string longTag(256, u'T');
  const Case cases[] = {
      {"\r\n", "lang_en.ini: invalid unicode file \\(size = 2\\)\\."},
      {utf16(u"A,1,\"x\"\r\n") + "!", "lang_en.ini: invalid unicode file \\(size = 19\\)\\."},
      {utf16(u"A,1,\"x\""), "lang_en.ini: must end with w-cr-lf\\."},
      {utf16(u"A,1,\"x\"\n\r"), "lang_en.ini: must end with w-cr-lf\\."},
      {utf16(u"// c\r\n\r\n ,1,\"x\"\r\n"), "lang_en.ini\\(3\\): empty token while scanning 'tag'\\."},
      {utf16(u"A, ,\"x\"\r\n"), "lang_en.ini\\(1\\): empty token while scanning 'audioFlag'\\."},
      {utf16(u"A,\t\r\n"), "lang_en.ini\\(1\\): broken line while scanning 'audioFlag' \\(ltrim\\)\\."},
      {utf16(u"A\r\n"), "lang_en.ini\\(1\\): broken line while scanning 'tag' \\(process\\)\\."},
      {utf16(u"A,1\r\n"), "lang_en.ini\\(1\\): broken line while scanning 'audioFlag' \\(process\\)\\."},
      {utf16(longTag + u",1,\"x\"\r\n"), "buffer overrun while scanning 'tag' \\(buffer capacity = 256\\)\\."},
      {utf16(u"A," + std::u16string(64, u'1') + u",\"x\"\r\n"),
       "buffer overrun while scanning 'audioFlag' \\(buffer capacity = 64\\)\\."},
      {utf16(u"A,1x,\"x\"\r\n"), "lang_en.ini\\(1\\): number expected while scanning 'audioFlag'\\."},
      {utf16(u"A,-1,\"x\"\r\n"), "number expected while scanning 'audioFlag'\\."},
      {utf16(u"\u0416,1,\"x\"\r\n"), "lang_en.ini\\(1\\): 0x0416 is invalid ansi character name\\."},
      {utf16(u"A,1, \"x\"\r\n"), "lang_en.ini\\(1\\): bad format for value - \\(\"text\" expected\\)\\. Tag name A"},
      {utf16(u"A,1,\"\r\n"), "bad format for value"},
      {utf16(u"A,1,\"x\" \r\n"), "bad format for value"},
      {utf16(u"A,1,x\r\n"), "bad format for value"},
      {utf16(u"DUP,1,\"a\"\r\nB,0,\"b\"\r\nDUP,0,\"c\"\r\n"), "theLang: Duplicate tag 'DUP' in language 'en'\\."},
  };
  // parse fills a local eLang: each refusal is caught here, with no child.
  for (const Case& c : cases)
    EXPECT_THAT(refusalOf([&] { parse(c.bytes); }), testing::ContainsRegex(c.message)) << c.message;
}

TEST(Lang, LanguageIdsAndTheLangOption) {
  eLang lang;
  EXPECT_EQ(lang.getLangID(), "en");
  lang.setLangID("nl");
  EXPECT_EQ(lang.getLangID(), "nl");
  EXPECT_EQ(lang.getStreamLangID(), "en");
  lang.setLangID("de");
  EXPECT_EQ(lang.getStreamLangID(), "de");

  const eString before = theLang.getLangID();
  auto offer = [](const char* option) {
    eRefMsg msg("parseOption", new eString2(option));
    return eLang::handler(nullptr, &msg);
  };
  EXPECT_EQ(offer("-lang=fr"), 1);
  EXPECT_EQ(theLang.getLangID(), "fr");
  EXPECT_EQ(offer("-language"), -1);
  EXPECT_EQ(offer("-l=fr"), -1);
  eMsg other("-lang=es");
  EXPECT_EQ(eLang::handler(nullptr, &other), -1);
  EXPECT_EQ(theLang.getLangID(), "fr");
  theLang.setLangID(before);
}

using LangFiles = ConfigDiscTest;

TEST_F(LangFiles, LoadBothFilesAndLookUpByTag) {
  write("localization/de/lang_de.ini", utf16(u"GREET,1,\"Hallo $name$!\"\r\nQUIT,0,\"Ende\"\r\n", true));
  write("localization/lang_extra.ini", utf16(u"EXTRA,0,\"Mehr\"\r\n"));
  eLang lang("de");
  lang.load();
  ASSERT_EQ(lang.getEntries().length(), 3);

  bool audio = true;
  EXPECT_EQ(std::u16string(*lang.convert(audio, "QUIT")), u"Ende");
  EXPECT_FALSE(audio);
  EXPECT_EQ(std::u16string(*lang.convert(audio, "GREET")), u"Hallo $name$!");
  EXPECT_TRUE(audio);
  EXPECT_EQ(std::u16string(*lang.convert("EXTRA")), u"Mehr");
  EXPECT_TRUE(lang.convert(audio, "").isEmpty());
  EXPECT_FALSE(audio);
  EXPECT_TRUE(lang.hasTag(audio, "GREET"));
  EXPECT_TRUE(audio);
  EXPECT_FALSE(lang.hasTag(audio, "greet"));
  EXPECT_FALSE(audio);
  EXPECT_FALSE(lang.hasTag("GREE"));

  EXPECT_EXIT(
      {
        consoleToStderr();
        lang.convert("MISSING");
      },
      testing::ExitedWithCode(1), "eLang::convert\\(\\): tag <MISSING> not found\\.");

  // The extra file may not repeat a tag of the language's file.
  write("localization/lang_extra.ini", utf16(u"QUIT,0,\"again\"\r\n"));
  EXPECT_EXIT(
      {
        consoleToStderr();
        lang.load();
      },
      testing::ExitedWithCode(1), "theLang: Duplicate tag 'QUIT' in language 'de'\\.");
}

TEST_F(LangFiles, ConvertWithVariableReplacesTheFirstOccurrence) {
  write("localization/en/lang_en.ini", utf16(u"SCORE,0,\"#n# of #n#\"\r\nPLAIN,0,\"none\"\r\n"));
  write("localization/lang_extra.ini", utf16(u"// nothing\r\n"));
  const eString before = theLang.getLangID();
  theLang.setLangID("en");
  theLang.load();
  EXPECT_EQ(std::u16string(*eLang::convertWithVariable("SCORE", "#n#", "12")), u"12 of #n#");
  EXPECT_EQ(std::u16string(*eLang::convertWithVariable("PLAIN", "#n#", "12")), u"none");
  EXPECT_TRUE(eLang::convertWithVariable("", "#n#", "12").isEmpty());
  theLang.free();
  theLang.setLangID(before);
}

}  // namespace
