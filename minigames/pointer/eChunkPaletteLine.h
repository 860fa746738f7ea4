// eChunkPaletteLine: the pen of the connect-the-dots game's visible stroke,
// for a chunk-palette texture (see eChunkPaletteTexEvaluator). Every plotted
// pixel stamps a 6 x 6 coverage pen (rows y-4 to y+1, columns x-3 to x+2,
// corners 0): each cell adds its weight to the byte's coverage nibble, up to
// 15, and the byte's class nibble becomes that of the pen colour. Near the
// borders the stamp is pushed inside (x to [4, width-4], y to [4, height-4]),
// so it is always drawn whole; erasing clears the whole 6 x 6 block, and
// only where the block lies wholly inside.
//
// A segment shades the class from prevColor's at its first pixel toward
// color's at its end, by the distance along it; color is unchanged after.
//
//   eChunkPaletteLine pen; pen.setBitmap(b, 256, 256);
//   pen.setColor(0x0F); pen.setColor(0xFF);   // white to red
//   pen.line(10, 10, 60, 10, false);
#pragma once
#include "minigames/pointer/eBresenhamLine.h"

class eChunkPaletteLine : public eBresenhamLine {
 public:
  static constexpr int kPenSize = 6;
  static const unsigned char kPen[kPenSize][kPenSize];  // [row y-4 .. y+1][column x-3 .. x+2]

  void line(int x0, int y0, int x1, int y1, bool remove) override;
  void putPixel(int x, int y) override;
  void removePixel(int x, int y) override;
};
