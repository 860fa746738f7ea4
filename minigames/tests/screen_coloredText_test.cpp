// Coloured text: the colour table that the font's tags make (one entry per
// character, tags included, then 16 copies of the last), look-ups past the
// table, and drawing a line cut out of the text in the colours of its place.
#include "minigames/screen/eColoredText.h"

#include <gtest/gtest.h>

#include "foundation/platform/gle.h"
#include "ui/text/eFont.h"
#include "ui/text/tests/textKit.h"

namespace {

struct ColoredTextTest : textKit::TextTest {
  // The colour a style tag sets.
  static ePoint3 tagColour(const char16_t* tag) {
    theFont->noFormat();
    int glyph;
    theFont->getSpecialCharacterId(tag, glyph);
    const ePoint3 c(theFont->overrideColor[0], theFont->overrideColor[1], theFont->overrideColor[2]);
    theFont->noFormat();
    return c;
  }
};

TEST_F(ColoredTextTest, EveryCharacterTakesTheColourInForceAfterItsTag) {
  const ePoint3 W(1, 1, 1), R = tagColour(u"RED#"), Y = tagColour(u"YELLOW#");
  ASSERT_FALSE(R == W);
  const struct {
    const char16_t* text;
    std::vector<ePoint3> head;  // the entries before the 16 copies
  } cases[] = {
      {u"ab", {W, W}},
      {u"#RED#ab", {R, R, R, R, R, R, R}},
      {u"a#RED#b", {W, R, R, R, R, R, R}},
      {u"#RED#a#YELLOW#b", {R, R, R, R, R, R, Y, Y, Y, Y, Y, Y, Y, Y, Y}},
      // The overrides switched off keep the colour the font holds.
      {u"#RED#a#NOFORMAT#b", std::vector<ePoint3>(17, R)},
  };
  for (const auto& c : cases) {
    eColoredText t;
    t.setFont(theFont);
    t.createText(c.text);
    ASSERT_EQ(t.colors.length(), int(c.head.size()) + eColoredText::kTail) << eStringW(c.text).toString();
    for (int i = 0; i < t.colors.length(); ++i) {
      const ePoint3 want = i < int(c.head.size()) ? c.head[i] : c.head.back();
      EXPECT_TRUE(t.colors[i] == want) << eStringW(c.text).toString() << " entry " << i;
    }
    EXPECT_TRUE(t.colorAt(10000) == c.head.back()) << "past the table: its last entry";
    EXPECT_TRUE(t.colorAt(-3) == c.head.front());
  }
}

TEST_F(ColoredTextTest, ALineTakesItsColoursFromWhereItStartsInTheText) {
  eColoredText t;
  t.setFont(theFont);
  t.createText(u"WWW #RED#WWW");
  auto redPixels = [](int y0, int y1) {
    return count(0, y0, 640, y1, [](const gxtest::Rgba& p) { return p.r > 120 && p.g < 80; });
  };
  auto whitePixels = [](int y0, int y1) {
    return count(0, y0, 640, y1, [](const gxtest::Rgba& p) { return p.r > 120 && p.g > 120; });
  };
  frame2D(theFont);
  // "WWW" on its own, starting at index 9: red, as inside the whole text.
  t.drawText(u"WWW", 9, 100, 40, 1.0f, 3, 0, 1.0f, false, false);
  // The same letters said to start at index 0: the first three, white.
  t.drawText(u"WWW", 0, 100, 240, 1.0f, 3, 0, 1.0f, false, false);
  dc.endOrtho2D();
  EXPECT_GT(redPixels(0, 200), 50);
  EXPECT_EQ(whitePixels(0, 200), 0);
  EXPECT_GT(whitePixels(260, 480), 50);
  EXPECT_EQ(redPixels(260, 480), 0);
  EXPECT_FALSE(theFont->overrideColorOn) << "drawing ends with the overrides cleared";
}

TEST_F(ColoredTextTest, PlacementZeroCentresTheLineWhateverX) {
  eColoredText t;
  t.setFont(theFont);
  t.createText(u"MMMM");
  frame2D(theFont);
  t.drawText(u"MMMM", 0, 9999, 200, 1.0f, 0, 0, 1.0f, false, false);
  dc.endOrtho2D();
  auto lit = [](const gxtest::Rgba& p) { return p.r > 120; };
  const int left = count(0, 0, 320, 480, lit), right = count(320, 0, 640, 480, lit);
  EXPECT_GT(left, 50);
  EXPECT_NEAR(left, right, (left + right) / 8) << "as much of the line on each side of the middle";
}

}  // namespace
