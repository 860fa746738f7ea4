// The font record, the built-in fonts and their code sets, glyph lookup,
// inline tags, creating the global fonts and refusing broken font archives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/eArchive.h"
#include "foundation/eLang.h"
#include "foundation/tests/deathTest.h"
#include "ui/text/tests/textKit.h"

namespace {

using textKit::TextTest;

std::u16string range(char16_t a, char16_t b) {
  std::u16string s;
  for (int c = a; c <= b; ++c) s += char16_t(c);
  return s;
}

// The printable ASCII of the text fonts: no "#", "&", ">", "\", "{", "|", "}".
std::u16string textAscii() {
  std::u16string s;
  for (char16_t c : range(0x20, 0x7E))
    if (std::u16string(u"#&>\\{|}").find(c) == std::u16string::npos) s += c;
  return s;
}
// Letters beyond Latin-1 that no font carries.
const std::u16string kBeyondLatin1 = u"ĄąĆćĘęŁłŃńŚśŹźŻż";
const std::u16string kLatin = u"ÀÁÂÄÇÈÉÊËÌÍÎÏÑÒÓÔÖÙÚÛÜßàáâäçèéêëìíîïñòóôöùúûü¡¿«»ºª\u0152\u0153\u2018\u2019\u201C\u201D";

TEST_F(TextTest, BuiltInFontsHoldTheirCodesAndAtlases) {
  const std::u16string symbols = u"\uFA00" + range(0xFB00, 0xFB04) + range(0xFC00, 0xFC03) + range(0xFC10, 0xFC19) +
                                 range(0xFC20, 0xFC24) + range(0xFC30, 0xFC34) + range(0xFC40, 0xFC4C) + u"\uFEFE";
  std::u16string textLatin = kLatin;
  textLatin.erase(textLatin.find(u'Ê'), 1);
  const struct Case {
    const char* name;
    eFont* font;
    std::u16string codes;
    int atlasHeight;
  } cases[] = {
      {"theFont", theFont, textAscii() + kLatin + symbols, 1024},
      {"theTextFont", theTextFont,
       textAscii() + textLatin + u"\uFA00" + range(0xFB00, 0xFB04) + range(0xFC00, 0xFC03) + u"\uFEFE", 512},
      {"theDigitsFont", theDigitsFont, u"'/0123456789x", 128},
      {"theExtraFont", theExtraFont, u" !\"-.:?" + range(u'A', u'Z') + u"¡ÀÉÑÜß\u0152\u201D\uFC46\uFEFE", 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.font);
    EXPECT_LE(c.font->numGlyphs, 256u);
    for (char16_t code : c.codes) EXPECT_GE(c.font->getCharIndex(code), 0) << "code 0x" << std::hex << int(code);
    for (u32 i = 0; i < c.font->numGlyphs; ++i) {
      EXPECT_EQ(c.font->glyph(i).texWidth, 256);
      EXPECT_EQ(c.font->glyph(i).texHeight, c.atlasHeight);
      EXPECT_GE(c.font->glyph(i).code, 0x20u) << "no control codes";
    }
    EXPECT_EQ(c.font->getTranspMode(), eMaterial::TM_BLEND);
    for (char16_t code : kBeyondLatin1) EXPECT_EQ(c.font->getCharIndex(code), -1) << "code 0x" << std::hex << int(code);
  }
  EXPECT_EQ(theDigitsFont->getCharIndex(eFont::kFallbackCode), -1);
  EXPECT_EQ(theTextFont->getCharIndex(u'Ê'), -1);
  // Where the nick keyboard, the text menus and the HUD read records by index.
  for (eFont* f : {theFont.get(), theTextFont.get()}) {
    EXPECT_EQ(f->glyph(65).code, u32(u'e'));
    EXPECT_EQ(f->glyph(87).code, u32(u'~'));
  }
  // The images as stored: version 148, five references, their real size.
  const eBuiltInFonts& b = builtInFonts();
  for (const eFontImage& image : {b.font, b.text, b.digits, b.extra}) {
    u32 header[3];
    std::memcpy(header, image.data, sizeof header);
    EXPECT_EQ(header[0], eArchive::kMagic);
    EXPECT_EQ(header[1], 148u);
    EXPECT_EQ(header[2], 5u);
  }
}

// Every character a text of the disc's language files shows (tags left out).
TEST_F(TextTest, DiscLanguageTextsUseOnlyCharactersTheTextFontsHave) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(BRISKO_SOURCE_DIR) / "disc/media/localization")) {
    if (!e.is_regular_file() || e.path().extension() != ".ini") continue;
    ++files;
    std::ifstream in(e.path(), std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), {});
    eLang lang("en");
    lang.parseBuffer(e.path().string().c_str(), bytes.data(), u32(bytes.size()));
    for (const eLang::Entry& entry : lang.getEntries()) {
      const char16_t* t = *entry.text;
      for (int i = 0; t[i]; ++i) {
        if (t[i] == u'#' || t[i] == u'&') {
          while (t[i + 1] && t[i + 1] != u'#') ++i;
          if (t[i + 1]) ++i;
          continue;
        }
        if (t[i] == u'|') continue;
        for (eFont* f : {theFont.get(), theTextFont.get()})
          EXPECT_GE(f->getCharIndex(t[i]), 0)
              << e.path().filename() << " <" << *entry.tag << ">: code 0x" << std::hex << int(t[i]);
      }
    }
  }
  EXPECT_GE(files, 6);
}

TEST(FontLookup, SubstitutionsAndTheFallback) {
  eRef<eFont> f = textKit::fixedFont(textKit::asciiCodes());
  EXPECT_EQ(f->getFontId(146), f->getCharIndex(u'\'')) << "the code page's right quote draws \"'\"";
  EXPECT_EQ(f->getFontId(0x4E00), f->getCharIndex(0xFEFE));
  EXPECT_EQ(f->getCharIndex(0x4E00), -1);
  EXPECT_EQ(f->getCharIndex(0xFFFE), -1);
  // Without a fallback: a glyph id that every walk skips.
  eRef<eFont> digits = textKit::fixedFont(u"0123456789");
  EXPECT_EQ(digits->getFontId(u'a'), eFont::kNoGlyph);
  EXPECT_FALSE(digits->isGlyph(eFont::kNoGlyph));
  EXPECT_FALSE(digits->isGlyph(eFont::kStyleGlyph));
  EXPECT_EQ(digits->getTextLength(u"1a2"), 2);
  EXPECT_EQ(digits->getTextScreenWidth(u"1a2", 1.0f), 20.0f);
}

TEST(FontTags, EachTagConsumesItsNameAndStandsForOneGlyph) {
  eRef<eFont> f = textKit::fixedFont(textKit::asciiCodes());
  const int x = f->getCharIndex(u'X'), a = f->getCharIndex(0xFB01), box = f->getCharIndex(0xFEFE);
  struct Case {
    const char16_t* tag;  // after the opening character
    int consumed;
    int glyph;
  } cases[] = {
      {u"A#", 2, a},
      {u"JUMP# go", 5, a},
      {u"AKEY#", 5, box},  // a symbol the font lacks: the fallback
      {u"RED#", 4, eFont::kStyleGlyph},
      {u"NOFORMAT#x", 9, eFont::kStyleGlyph},
      {u"red#", 3, x},  // names are case-sensitive
      {u"foo# bar", 3, x},
      {u" bar", 4, x},
      {u"", 0, x},
      {u"A", 1, x},
  };
  for (const Case& c : cases) {
    int glyph = -1;
    EXPECT_EQ(f->getSpecialCharacterId(c.tag, glyph), c.consumed) << std::u16string(c.tag).size();
    EXPECT_EQ(glyph, c.glyph);
  }
  f->noFormat();
  // "#" and "&" open tags alike; an unknown name and the rest after its "#" are two X.
  for (const char16_t* text : {u"#A#", u"&A#"}) {
    std::vector<int> ids;
    f->forEachGlyph(text, [&](int id, bool fromTag, int, int, char16_t) {
      ids.push_back(id);
      EXPECT_TRUE(fromTag);
    });
    EXPECT_EQ(ids, std::vector<int>{a});
  }
  ePoint4 pos[16];
  ePoint2 uv[16];
  ASSERT_EQ(f->drawString(pos, uv, u"#foo# bar", 0, 0, 1.0f, 4), 8);
  EXPECT_EQ(uv[0].x, f->glyph(x).u);
  EXPECT_EQ(uv[4].x, f->glyph(x).u);
  int length = 0;
  EXPECT_EQ(eFont::tagCompare(eStringW("BOLD#x"), eString("BOLD#"), length), 0);
  EXPECT_EQ(length, 5);
  EXPECT_NE(eFont::tagCompare(eStringW("BOL"), eString("BOLD#"), length), 0);
}

TEST_F(TextTest, CreatingTheGlobalFonts) {
  eFont* first = theFont;
  createTheFont(false);
  EXPECT_EQ(theFont.get(), first) << "made once from the built-in images";
  // "-f": all four read again from the disc.
  useDisc();
  const eBuiltInFonts& b = builtInFonts();
  const eFontImage images[4] = {b.font, b.text, b.digits, b.extra};
  for (int i = 0; i < 4; ++i) writeMedia(kFontArchiveNames[i], textKit::bytesOf(images[i]));
  const eFont* before[4] = {theFont, theTextFont, theDigitsFont, theExtraFont};
  eRef<eFont> kept = theDigitsFont;
  createTheFont(true);
  const eFont* after[4] = {theFont, theTextFont, theDigitsFont, theExtraFont};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(after[i], nullptr);
    EXPECT_NE(after[i], before[i]) << kFontArchiveNames[i];
  }
  EXPECT_EQ(kept->getRefCount(), 1) << "the old font is released";
  EXPECT_EQ(theDigitsFont->numGlyphs, kept->numGlyphs);
}

using FontDeathTest = TextTest;

TEST_F(FontDeathTest, BrokenFontArchivesAreRefusedNamingTheFile) {
  useDisc();
  const std::vector<u8> good = textKit::bytesOf(builtInFonts().digits);
  const size_t count = good.size() - 4;
  std::vector<u8> many = good;
  many[count] = 44, many[count + 1] = 1;  // 300 glyphs
  eArchive ar;
  ar.saveBegin(148, false);
  eObject* material = new eMaterial;
  ar.serializeObject(material);
  ar.saveClose();
  const std::vector<u8> notAFont(ar.data(), ar.data() + ar.size());
  eRef<eMaterial> release(static_cast<eMaterial*>(material));
  const struct Case {
    const char* file;
    const std::vector<u8>& bytes;
    const char* message;
  } cases[] = {
      {"menu/fonts/many.ar", many, "many.ar is broken .*a font of 300 glyphs"},
      {"menu/fonts/material.ar", notAFont, "material.ar is broken .*eMaterial where eFont was expected"},
  };
  for (const Case& c : cases) {
    writeMedia(c.file, c.bytes);
    EXPECT_DEATH((consoleToStderr(), createSingleFontFromFile(c.file)), c.message) << c.file;
  }
  // An image in memory is read no further than its real size.
  EXPECT_DEATH((consoleToStderr(), createSingleFont(good.data(), u32(good.size() - 8))), "memory block. failed to read");
  EXPECT_TRUE(createSingleFont(good.data(), u32(good.size())));
}

// A font whose codes do not ascend loads as stored; its lookup still ends,
// and may miss a code out of order.
TEST_F(TextTest, AFontWithCodesOutOfOrderLoadsAsStored) {
  std::vector<u8> unsorted = textKit::bytesOf(builtInFonts().digits);
  const size_t table = unsorted.size() - 4 - eFont::kTableBytes;
  std::swap_ranges(unsorted.begin() + long(table), unsorted.begin() + long(table) + 4,
                   unsorted.begin() + long(table) + 24);  // the codes "'" and "/" of records 0 and 1
  eRef<eFont> font = createSingleFont(unsorted.data(), u32(unsorted.size()));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->numGlyphs, 13u);
  EXPECT_EQ(font->getCharIndex(u'/'), 0);
  EXPECT_EQ(font->getCharIndex(u'5'), 7);
  EXPECT_EQ(font->getCharIndex(u'\''), -1) << "missed, out of order";
}

}  // namespace
