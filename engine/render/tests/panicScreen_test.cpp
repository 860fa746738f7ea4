// The panic screen: its text layout and one frame of it through the rasteriser.
#include "engine/render/ePanicScreen.h"

#include <string>

#include "engine/render/tests/renderKit.h"

namespace {

using renderKit::efb;
using renderKit::RenderTest;
using renderKit::Rgba;

std::string cells(int column, int row, const char* text) {
  std::string s;
  layoutPanicText(column, row, text, [&](int c, int r, unsigned char ch) {
    s += std::to_string(c) + "," + std::to_string(r) + ":" + static_cast<char>(ch) + " ";
  });
  return s;
}

TEST(PanicScreen, TextWrapsAfter34CharactersAndAtNewlines) {
  const std::string forty(40, 'x');
  std::string expected;
  for (int i = 0; i < 34; ++i) expected += std::to_string(3 + i) + ",5:x ";
  for (int i = 0; i < 6; ++i) expected += std::to_string(3 + i) + ",6:x ";
  EXPECT_EQ(cells(3, 5, forty.c_str()), expected);
  EXPECT_EQ(cells(11, 2, "a\nb c"), "11,2:a 3,3:b 4,3:  5,3:c ");
}

TEST(PanicScreen, FontHasGlyphsForPrintableCodesOnly) {
  const auto ink = [](int c) {
    int n = 0;
    for (unsigned char row : font8x16x128.rows[c]) n += row != 0;
    return n;
  };
  EXPECT_EQ(ink(' '), 0);
  EXPECT_EQ(ink(7), 0);
  for (int c = 33; c < 127; ++c) EXPECT_GT(ink(c), 0) << c;
}

TEST_F(RenderTest, PanicFrameDrawsTheTextOnDarkBlue) {
  drawPanicFrame("A\x80 !");
  const Rgba blue{0, 0, 127, 127};
  EXPECT_EQ(efb(600, 400), blue);
  // 'A' in the cell at column 3, row 5: its two strokes, the glyph doubled.
  EXPECT_EQ(efb(16 * 3 + 3, 32 * 5 + 16).r, 255);
  EXPECT_EQ(efb(16 * 3 + 11, 32 * 5 + 16).r, 255);
  EXPECT_EQ(efb(16 * 3 + 8, 32 * 5 + 16), blue) << "inside the A";
  // Code 128 and the blank leave their cells empty; '!' is drawn in the next.
  for (int column : {4, 5})
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(efb(16 * column + x, 32 * 5 + y), blue) << column;
  bool ink = false;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) ink |= efb(16 * 6 + x, 32 * 5 + y).r > 200;
  EXPECT_TRUE(ink);
  // The header "panic..." from column 11 of row 2.
  ink = false;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) ink |= efb(16 * 11 + x, 32 * 2 + y).r > 200;
  EXPECT_TRUE(ink);
}

}  // namespace
