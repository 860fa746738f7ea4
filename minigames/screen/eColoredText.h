// eColoredText: a localised text whose inline font tags ("#RED#", "#A#" ...)
// colour the letters after them, kept with one colour per character so that
// any line cut out of it can be drawn on its own in the right colours.
//
// colors holds one entry per character of the text (every character of a
// tag gets the colour in force after the tag) and 16 more copies of the last
// entry, so a reader may run a little past the end; a look-up past even that
// takes the last entry. The tags are the font's: createText applies them to
// the font's style state as it walks, and leaves it as the last tag set it;
// drawText ends with the font's inline overrides cleared.
//
//   eColoredText t;
//   t.setFont(theFont);
//   t.createText(u"Press #RED#A# now");         // once, when the text changes
//   t.drawText(line, first, 205, 130, 0.6f, 3, 0, 1, false, false);  // per line
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eStringW.h"

class eFont;

class eColoredText {
 public:
  static constexpr int kTail = 16;

  eColoredText() = default;

  void setFont(eFont* f) { font = f; }
  eFont* getFont() const { return font; }
  // Stores the text and its colours; the font is set and the text not empty.
  void createText(const eStringW& text);
  // The colour of character i of the text (the last entry past the end).
  ePoint3 colorAt(int i) const;
  // Draws line, the piece of the text that starts at character `first`:
  // placement 0 centres it on the 2D frame (x unused), any other draws from
  // x; y is the top of the glyphs. The float after placement is not used.
  void drawText(const eStringW& line, int first, float x, float y, float scale, int placement, float, float alpha,
                bool outline, bool shadow);
  // The line's width at scale (tags that draw nothing add nothing).
  float lineWidth(const eStringW& line, float scale);

  eStringW text;
  eArray<ePoint3> colors;
  eFont* font = nullptr;  // not owned
};
