// Measuring a menu panel: its width and height from the title and the
// visible items, at the panel's text scale.
#include <algorithm>

#include "ui/menu/eMenuItemGroup.h"
#include "ui/menu/menuLines.h"
#include "ui/text/eFont.h"

void eMenuItemGroup::calculateWH(eFont* font) {
  const float s = getScale();
  float w = getMinW(), h = 0;
  if (!title.isEmpty()) {
    h = 35 * s;
    w = std::max(w, 30 + font->getTextScreenWidth(*title, s));
    h += 5 * s;
  }
  for (eMenuItem* item : items) {
    if (!item->visible) continue;
    const float si = item->scale * s;
    if (item->spacing > 0) h += item->spacing;
    if (item->attached) {
      w = std::max(w, 40 + item->attached->getMinW());
    } else if (item->multiLine) {
      menuLines::forEach(font, item->text, 40, 10, si, false, [&](const eStringW& line) {
        w = std::max(w, 40 + font->getTextScreenWidth(*line, si));
        h += 30 * si;
      });
    } else {
      w = std::max(w, 40 + font->getTextScreenWidth(*item->text, si));
    }
    if (item->spacing < 0) h += si * -item->spacing;
    h += 30 * si;
  }
  int lines = 0;
  float widest = 0;
  menuLines::forEach(font, title, 10, 10, s, false, [&](const eStringW& line) {
    ++lines;
    widest = std::max(widest, font->getTextScreenWidth(*line, s));
  });
  if (lines > 1) {
    w = 20 + widest;
    h += 30 * (lines - 1) * s;
  }
  h += 30 * s;
  width = w;
  height = std::max(h, getMinH());
}
