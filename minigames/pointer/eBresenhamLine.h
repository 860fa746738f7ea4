// The pens of the pointer games: segments rasterised into an 8-bit drawing
// bitmap (one byte per pixel, rows of `width` bytes, top row first).
//
// eBresenhamLine plots one-pixel lines: putPixel writes the low byte of the
// pen colour, removePixel writes 0; pixels outside width x height are skipped,
// so a segment may run off the bitmap. The rasteriser is integer only: the
// major axis is x only when |dx| > |dy| (a diagonal steps along y), and an
// error of exactly 0 steps the minor axis.
//
// eBresenhamLineSmoothed is the soft pen: each plotted pixel adds a 6 x 6
// stamp (rows y-4 to y+1, columns x-3 to x+2: deliberately not centred)
// saturating at 255, and erasing subtracts it saturating at 0. A stamp is
// drawn whole or not at all: only for 4 <= x <= width-5 and 4 <= y <= height-5.
//
//   eBresenhamLineSmoothed pen;
//   pen.setBitmap(bitmap, 256, 256);
//   pen.line(10, 10, 60, 20, false);   // a soft segment
//   pen.line(10, 10, 60, 20, true);    // ... erased again
//
// Neither pen is in the type registry; owners hold them by value or by eRef.
#pragma once
#include "foundation/eRefCounter.h"

class eBitmap;

class eBresenhamLine : public eRefCounter {
 public:
  virtual void line(int x0, int y0, int x1, int y1, bool remove);
  // prevColor becomes the colour before c.
  virtual void setColor(int c) {
    prevColor = color;
    color = c;
  }
  virtual int getColor() { return color; }
  virtual int getPrevColor() { return prevColor; }
  virtual void setBitmap(eBitmap* b, int w, int h) {
    bitmap = b;
    width = w;
    height = h;
  }
  // Every one of width x height bytes to 0.
  virtual void clear();
  virtual void putPixel(int x, int y);
  virtual void removePixel(int x, int y);

  eBitmap* bitmap = nullptr;  // not owned
  int width = 0, height = 0;
  int color = 0;
  int prevColor = 0;

  // The rasteriser alone: plot(x, y) for every pixel of the segment, from
  // (x0, y0) to (x1, y1), in line's order.
  template <class Plot>
  static void trace(int x0, int y0, int x1, int y1, Plot&& plot) {
    // 64-bit steps: ends anywhere in the int range neither overflow nor wrap.
    long long x = x0, y = y0;
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const long long ax = 2 * (dx < 0 ? -dx : dx), ay = 2 * (dy < 0 ? -dy : dy);
    plot(static_cast<int>(x), static_cast<int>(y));
    if (ax > ay) {
      long long err = ay - ax / 2;
      while (x != x1) {
        if (err >= 0) y += sy, err -= ax;
        x += sx, err += ay;
        plot(static_cast<int>(x), static_cast<int>(y));
      }
    } else {
      long long err = ax - ay / 2;
      while (y != y1) {
        if (err >= 0) x += sx, err -= ay;
        y += sy, err += ax;
        plot(static_cast<int>(x), static_cast<int>(y));
      }
    }
  }

 protected:
  // The byte of (x, y), or null outside the bitmap.
  unsigned char* at(int x, int y) const;
};

class eBresenhamLineSmoothed : public eBresenhamLine {
 public:
  static constexpr int kStampSize = 6;
  static const unsigned char kStamp[kStampSize][kStampSize];  // [row y-4 .. y+1][column x-3 .. x+2]

  void putPixel(int x, int y) override { stamp(x, y, +1); }
  void removePixel(int x, int y) override { stamp(x, y, -1); }

 private:
  void stamp(int x, int y, int sign);
};
