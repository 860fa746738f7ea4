// What the menu files share: walking the lines the font's line breaker makes
// of a text (layout, drawing and the question titles all break alike).
#pragma once
#include "foundation/eStringW.h"
#include "ui/text/eFont.h"

namespace menuLines {

// Breaks a copy of `text` into lines and calls f(line) for each, up to the
// first empty one.
template <class F>
void forEach(eFont* font, eStringW text, float margin, float indent, float scale, bool noGroups, F&& f) {
  while (!text.isEmpty()) {
    const eStringW line = font->getTextLine(text, margin, indent, scale, noGroups, nullptr);
    if (line.isEmpty()) break;
    f(line);
  }
}

}  // namespace menuLines
