#include "minigames/screen/eColoredText.h"

#include "engine/render/ngl.h"
#include "foundation/platform/gle.h"
#include "ui/text/eFont.h"

namespace {
constexpr float kShadowAlpha = 0.8f;
constexpr char16_t kIAcute = 0xED;  // its dot is drawn a second time, one unit up

float glyphWidth(const eFont* font, int id, float scale) {
  const eFontGlyph& g = font->glyph(id);
  return scale * g.du * float(g.texWidth);
}

// The colour the font holds for its overrides, switched on or not: after
// "NOFORMAT#" the letters keep the colour the last colour tag set.
ePoint3 overrideColour(const eFont* font) {
  return ePoint3(font->overrideColor[0], font->overrideColor[1], font->overrideColor[2]);
}
}  // namespace

void eColoredText::createText(const eStringW& t) {
  text = t;
  colors.empty();
  font->setOverrideColor(1, 1, 1);
  const char16_t* s = *text;
  for (int i = 0; s[i];) {
    int n = 0;
    if (s[i] == u'#' || s[i] == u'&') {
      int glyph;
      n = font->getSpecialCharacterId(s + i + 1, glyph);
    }
    const ePoint3 c = overrideColour(font);
    for (int k = 0; k <= n; ++k) colors.add(c);
    i += n + 1;
  }
  const ePoint3 last = colors.length() ? colors[colors.length() - 1] : ePoint3(1, 1, 1);
  for (int k = 0; k < kTail; ++k) colors.add(last);
}

ePoint3 eColoredText::colorAt(int i) const {
  if (colors.isEmpty()) return ePoint3(1, 1, 1);
  if (i < 0) i = 0;
  if (i >= colors.length()) i = colors.length() - 1;
  return colors[i];
}

float eColoredText::lineWidth(const eStringW& line, float scale) {
  float w = 0;
  font->forEachGlyph(*line, [&](int id, bool, int, int, char16_t) { w += glyphWidth(font, id, scale); });
  return w;
}

void eColoredText::drawText(const eStringW& line, int first, float x, float y, float scale, int placement, float,
                            float alpha, bool outline, bool shadow) {
  if (placement == 0) x = 0.5f * (ORTHO_W - lineWidth(line, scale));
  const ePoint2 o(0, 0);
  const float s = scale;
  font->forEachGlyph(*line, [&](int id, bool, int at, int, char16_t c) {
    const ePoint3 colour = colorAt(first + at);
    const float w = glyphWidth(font, id, s);
    glColor4f(colour.x, colour.y, colour.z, alpha);
    if (c == kIAcute) font->drawCharacter(id, x, y - 1.0f, s, w, 48, false, false, o, o, o, o);
    if (shadow) {
      glColor4f(0, 0, 0, kShadowAlpha * alpha);
      font->drawCharacter(id, x + 2 * s, y + 2 * s, s, w, 48, false, false, o, o, o, o);
    }
    if (outline) {
      glColor4f(0, 0, 0, kShadowAlpha * alpha);
      font->drawCharacter(id, x + s, y + 2 * s, s, w, 48, false, false, o, o, o, o);
      font->drawCharacter(id, x - s, y - 2 * s, s, w, 48, false, false, o, o, o, o);
    }
    glColor4f(colour.x, colour.y, colour.z, alpha);
    font->drawCharacter(id, x, y, s, w, 48, false, false, o, o, o, o);
    x += w;
  });
  font->noFormat();
}
