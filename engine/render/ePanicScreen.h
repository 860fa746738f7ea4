// The panic screen: a fatal error's text on a dark blue screen for 1,000
// frames, in the built-in 8 × 16 font doubled to 16 × 32-pixel cells of a
// 640 × 480 frame. The renderer's set-up installs it as the errors' panic screen.
#pragma once

// The built-in font: 128 glyphs of 16 rows, one byte a row, the most
// significant bit leftmost.
struct ePanicFont {
  unsigned char rows[128][16];
};
extern const ePanicFont font8x16x128;

// Makes panic() draw the screen.
void installPanicScreen();
// Shows the text for 1,000 frames.
void panicScreen(const char* text);
// One frame of the screen, not yet swapped.
void drawPanicFrame(const char* text);

// The cells of a text laid out from (column, row): a newline goes to column 3
// of the next row, and so does a row after 34 characters. f(column, row, c)
// is called for every character but a newline.
template <class F>
void layoutPanicText(int column, int row, const char* text, F f) {
  int onRow = 0;
  for (; *text; ++text) {
    if (*text == '\n' || onRow == 34) {
      column = 3, ++row, onRow = 0;
      if (*text == '\n') continue;
    }
    f(column++, row, static_cast<unsigned char>(*text));
    ++onRow;
  }
}
