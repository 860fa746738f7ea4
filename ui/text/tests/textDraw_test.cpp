// Drawing and measuring text, and the text field node, through the GX
// rasteriser: glyph copies counted as triangles (two a copy), colours read
// from the frame, and a reference picture of lines in three languages with
// the tag symbols.
#include <gtest/gtest.h>

#include "ui/text/eTextField.h"
#include "ui/text/tests/textKit.h"
#include "testsupport/referencePicture.h"

namespace {

using textKit::TextTest;
using gxtest::Rgba;

bool isRed(Rgba p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool isWhite(Rgba p) { return p.r > 150 && p.g > 150 && p.b > 150; }

TEST_F(TextTest, GlyphCopiesOfEachDrawingOption) {
  frame2D(theFont);
  struct Case {
    const char* what;
    const char16_t* text;
    bool outline, shadow, styled;
    u64 copies;
  } cases[] = {
      {"one glyph", u"i", false, false, false, 1},
      {"\"í\" is drawn twice", u"\u00ED", false, false, false, 2},
      {"a shadow", u"i", false, true, false, 2},
      {"an outline, two copies", u"i", true, false, false, 3},
      {"both", u"i", true, true, false, 4},
      {"bold doubles every copy", u"#BOLD#i", false, true, true, 4},
      {"bold is ignored unstyled", u"#BOLD#i", false, false, false, 1},
      {"a style tag draws nothing", u"#RED#", false, false, true, 0},
      {"a tag's symbol is one glyph", u"#A#&B#", false, false, false, 2},
      {"an empty text", u"", true, true, true, 0},
  };
  for (const Case& c : cases) {
    theFont->noFormat();
    const u64 before = triangles();
    theFont->drawString(eStringW(c.text), 100, 100, 1.0f, 1, 1, 1, 1, 0, 1, c.outline, c.shadow, c.styled);
    EXPECT_EQ(triangles() - before, 2 * c.copies) << c.what;
  }
  theFont->noFormat();
  EXPECT_EQ(theFont->getTextScreenWidth(u"", 1.0f), 0.0f);
  EXPECT_EQ(theFont->getTextLength(u"#RED#ab#A#"), 3) << "a symbol counts one, a style tag none";
}

TEST_F(TextTest, AColourTagLastsUntilNoFormat) {
  frame2D(theFont);
  theFont->noFormat();
  const auto draw = [&](const char16_t* text, float y) {
    theFont->drawString(eStringW(text), 20, y, 1.0f, 1, 1, 1, 1, 0, 1, false, false, true);
  };
  draw(u"#RED#H", 20);
  draw(u"H", 100);  // another string, the same font
  draw(u"#NOFORMAT#H", 180);
  draw(u"H", 260);
  // Screen rows of the 2D frame's y (448 high on 480).
  const auto band = [](float y) { return int(y * 480 / 448); };
  EXPECT_GT(count(0, band(20), 80, band(60), isRed), 20);
  EXPECT_GT(count(0, band(100), 80, band(140), isRed), 20) << "the colour stays in the font";
  EXPECT_EQ(count(0, band(180), 80, band(220), isRed), 0);
  EXPECT_GT(count(0, band(260), 80, band(300), isWhite), 20);
  // Unstyled drawing ignores the font's colour; a shadow draws in the argument colour.
  draw(u"#RED#", 0);
  theFont->drawString(eStringW(u"H"), 200, 100, 1.0f, 1, 1, 1, 1, 0, 1, false, false, false);
  theFont->drawString(eStringW(u"H"), 300, 100, 1.0f, 1, 1, 1, 1, 0, 1, false, true, true);
  EXPECT_EQ(count(200, band(100), 400, band(140), isRed), 0);
  theFont->noFormat();
}

TEST_F(TextTest, CentringAndMeasuring) {
  eRef<eFont> f = textKit::fixedFont(textKit::asciiCodes());
  EXPECT_EQ(f->getTextScreenWidth(u"abcd", 0.5f), 20.0f);
  EXPECT_EQ(f->getTextScale(eStringW("abcd"), 20.0f, 1.0f), 0.5f);
  EXPECT_EQ(f->getTextScale(eStringW("abcd"), 80.0f, 1.0f), 1.0f) << "never above the scale given";
  float scale = 2.0f, x = 0, y = 0;
  getCenterAndScale(f, eStringW("abcd"), scale, x, y, 60.0f);
  EXPECT_EQ(scale, 1.5f);
  EXPECT_EQ(x, 0.5f * (90.0f + 60.0f - 60.0f));
  EXPECT_EQ(y, 240.0f + 24.0f * 1.5f);
  // The vertex output: a tag's symbol at 1.1 × the scale.
  ePoint4 pos[8];
  ePoint2 uv[8];
  ASSERT_EQ(f->drawString(pos, uv, u"a#A#", 10, 20, 2.0f, 8), 8);
  EXPECT_EQ(pos[1].x - pos[0].x, 20.0f);
  EXPECT_FLOAT_EQ(pos[5].x - pos[4].x, 22.0f);
  EXPECT_FLOAT_EQ(pos[6].y - pos[4].y, 44.0f);
  EXPECT_EQ(pos[4].x, 30.0f);
  EXPECT_EQ(f->drawString(pos, uv, u"abc", 0, 0, 1.0f, 1), 4) << "no more glyphs than asked";
}

TEST_F(TextTest, TextFieldLettersAndColours) {
  eRef<eTextField> field = new eTextField(4);
  EXPECT_TRUE(field->hasFlags(eNode::kBoxBoundStatic));
  EXPECT_EQ(field->getSphBound().radius, 512.0f);
  field->setText(u"abcdef", false);
  EXPECT_EQ(field->getNumLetters(), 3) << "one less than the capacity";
  field->setText("ab", false);
  EXPECT_EQ(field->getNumLetters(), 2);
  const ePoint4 red(1, 0, 0, 1), green(0, 1, 0, 1);
  field->setLetterColor(2, red);  // past the letters: nothing
  field->setLetterColor(-1, red);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(field->letterColors()[v].y, 1.0f) << v;
  field->setColor(green, -1);
  EXPECT_EQ(field->letterColors()[15].x, 0.0f) << "a negative count colours the whole capacity";
  field->setColor(red, 1);
  EXPECT_EQ(field->letterColors()[3].x, 1.0f);
  EXPECT_EQ(field->letterColors()[4].x, 0.0f);
  field->setColor(red, 0x40000000);  // 4 × count overflows: nothing
  EXPECT_EQ(field->letterColors()[4].x, 0.0f);
  // Symbols at 1.1 × the letters' size.
  field->scale = 1.0f;
  field->setText(u"A#A#", false);
  const ePoint4* p = field->currentPositions();
  const eFontGlyph& a = theFont->glyph(theFont->getCharIndex(u'A'));
  EXPECT_FLOAT_EQ(p[1].x - p[0].x, a.du * a.texWidth);
  EXPECT_FLOAT_EQ(p[3].y - p[0].y, a.dv * a.texHeight);
  const eFontGlyph& button = theFont->glyph(theFont->getCharIndex(0xFB01));
  EXPECT_FLOAT_EQ(p[7].y - p[4].y, 1.1f * button.dv * button.texHeight);
  eRef<eTextField> empty = new eTextField(0);
  empty->setText(u"abc", false);
  EXPECT_EQ(empty->getNumLetters(), 0);
}

TEST_F(TextTest, TextFieldDrawsItsLettersInTheirColours) {
  eRef<eTextField> field = new eTextField(8);
  field->posX = 40, field->posY = 40, field->scale = 2.0f;
  field->setText(u"HH", false);
  field->setLetterColor(0, ePoint4(1, 0, 0, 1));
  frame2D(theFont);
  const u64 before = triangles();
  field->innerDraw(&dc);
  EXPECT_EQ(triangles() - before, 4u);
  const int mid = int(40 * 480 / 448.0f) + 30;
  EXPECT_GT(count(40, mid - 20, 80, mid + 20, isRed), 30);
  EXPECT_GT(count(90, mid - 20, 140, mid + 20, isWhite), 30);
  field->setText(u"", false);
  const u64 empty = triangles();
  field->innerDraw(&dc);
  EXPECT_EQ(triangles(), empty);
}

TEST_F(TextTest, LinesOfThreeLanguagesAndTheTagSymbols) {
  clear({20, 30, 60, 255});
  frame2D(theFont);
  const char16_t* lines[] = {
      u"¿Dónde está el niño? ¡Mañana, señor! ÁÍÓÚ",
      u"Schließe die Abdeckung: Größe, Übung.",
      u"Élève, où êtes-vous ? À bientôt « Noël » !",
      u"#A# #B# #PLUS# #MINUS# #C# #Z# #TONE1# #_TONE7# #TONE8#",
      u"#SIGNUP##SIGNDOWN##SIGNLEFT##SIGNRIGHT# #AKEY# #WKEY# #SPACE# #LSHIFT# #LCTRL# #LARROW# #UARROW# #DPAD#",
  };
  float y = 20;
  for (const char16_t* line : lines) {
    theFont->drawString(eStringW(line), 0, y, 0.8f, 0, 1, 1, 1, 0, 1, false, true, true);
    y += 40;
  }
  theTextFont->upload();
  dc.setMaterial(theTextFont, 0);
  theTextFont->drawString(eStringW(u"#ITALIC#Kursiv #BOLD#und fett #NOFORMAT##YELLOW#gelb #A#"), 20, y, 1.0f, 1, 1, 1,
                          1, 0, 1, false, false, true);
  theTextFont->noFormat();
  y += 40;
  dc.setMaterial(theExtraFont, 0);
  theExtraFont->drawString(eStringW(u"ÉCRAN TITRE: BRISKO!"), 0, y, 0.8f, 0, 1, 0.8f, 0.2f, 0, 1, false, false, false);
  y += 50;
  dc.setMaterial(theDigitsFont, 0);
  theDigitsFont->drawString(eStringW(u"12'30 x4/9"), 0, y, 1.0f, 0, 1, 1, 1, 0, 1, false, false, false);
  dc.endOrtho2D();
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ui/text/tests/pictures/text_lines.png"));
}

}  // namespace
