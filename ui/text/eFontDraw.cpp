// Drawing and measuring text with a font: immediate glyph quads (one strip of
// four vertices per copy), the vertex output of text fields, widths and
// fitting scales. Every walk over a text goes through forEachGlyph, so drawing
// and measuring apply the same style tags and skip the same markers.
#include <cmath>

#include "engine/render/ngl.h"
#include "foundation/platform/gle.h"
#include "ui/text/eFont.h"

namespace {
constexpr float kTagGlyphScale = 1.1f;  // symbols in text fields
constexpr float kShadowAlpha = 0.8f;
}  // namespace

void eFont::drawCharacter(int glyph, float x, float y, float scale, float, float, bool italic, bool bold,
                          ePoint2 tl, ePoint2 tr, ePoint2 bl, ePoint2 br) {
  if (!isGlyph(glyph)) return;
  const eFontGlyph& g = glyphs[glyph];
  const float w = scale * g.du * g.texWidth, h = scale * g.dv * g.texHeight;
  const float slant = italic ? 0.75f * w : 0.0f;
  auto copy = [&](float dx) {
    glBegin(GX_TRIANGLESTRIP);
    glTexCoord2f(g.u, g.v);
    glVertex3f(x + tl.x + slant + dx, y + tl.y, 0.0f);
    glTexCoord2f(g.u + g.du, g.v);
    glVertex3f(x + w + tr.x + slant + dx, y + tr.y, 0.0f);
    glTexCoord2f(g.u, g.v + g.dv);
    glVertex3f(x + bl.x + dx, y + h + bl.y, 0.0f);
    glTexCoord2f(g.u + g.du, g.v + g.dv);
    glVertex3f(x + w + br.x + dx, y + h + br.y, 0.0f);
    glEnd();
  };
  if (bold) copy(-0.1f * w);
  copy(0.0f);
}

void eFont::drawString(const eStringW& text, float x, float y, float scale, int align, float r, float g, float b,
                       float, float alpha, bool outline, bool shadow, bool styled) {
  if (align == 0) x = 0.5f * (ORTHO_W - getTextScreenWidth(*text, scale));
  const ePoint2 o(0, 0);
  forEachGlyph(*text, [&](int id, bool, int, int, char16_t c) {
    if (styled && overrideColorOn)
      glColor4f(overrideColor[0], overrideColor[1], overrideColor[2], alpha);
    else
      glColor4f(r, g, b, alpha);
    const bool italic = styled && overrideItalic, bold = styled && overrideBold;
    const float w = widthOf(id, scale);
    if (c == 0xED) drawCharacter(id, x, y - 1.0f, scale, w, 48, italic, bold, o, o, o, o);
    if (shadow) {
      glColor4f(0, 0, 0, kShadowAlpha * alpha);
      drawCharacter(id, x + 2 * scale, y + 2 * scale, scale, w, 48, italic, bold, o, o, o, o);
      glColor4f(r, g, b, alpha);
    }
    if (outline) {
      glColor4f(0, 0, 0, kShadowAlpha * alpha);
      drawCharacter(id, x + scale, y + 2 * scale, scale, w, 48, italic, bold, o, o, o, o);
      drawCharacter(id, x - scale, y - 2 * scale, scale, w, 48, italic, bold, o, o, o, o);
      glColor4f(r, g, b, alpha);
    }
    drawCharacter(id, x, y, scale, w, 48, italic, bold, o, o, o, o);
    x += w;
  });
}

void eFont::drawOutlinedText(const eStringW& text, float x, float y, float scale, int align, const ePoint4& color,
                             const ePoint4& outlineColor) {
  const ePoint4& oc = outlineColor;
  const float offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& d : offsets)
    drawString(text, x + d[0], y + d[1], scale, align, oc.x, oc.y, oc.z, 0, oc.w, false, false, false);
  drawString(text, x, y, scale, align, color.x, color.y, color.z, 0, color.w, false, false, false);
}

int eFont::drawString(ePoint4* positions, ePoint2* uvs, const char16_t* text, float x, float y, float scale,
                      int maxGlyphs, bool) {
  int n = 0;
  forEachGlyph(text, [&](int id, bool fromTag, int, int, char16_t) {
    if (n >= maxGlyphs) return;
    const eFontGlyph& g = glyphs[id];
    const float s = fromTag ? kTagGlyphScale * scale : scale;
    const float w = s * g.du * g.texWidth, h = s * g.dv * g.texHeight;
    ePoint4* p = positions + 4 * n;
    ePoint2* t = uvs + 4 * n;
    p[0] = {x, y, 0, 1}, p[1] = {x + w, y, 0, 1}, p[2] = {x + w, y + h, 0, 1}, p[3] = {x, y + h, 0, 1};
    t[0] = {g.u, g.v}, t[1] = {g.u + g.du, g.v}, t[2] = {g.u + g.du, g.v + g.dv}, t[3] = {g.u, g.v + g.dv};
    x += w;
    ++n;
  });
  return 4 * n;
}

int eFont::getTextLength(const char16_t* text, bool) {
  int n = 0;
  forEachGlyph(text, [&](int, bool, int, int, char16_t) { ++n; });
  return n;
}

float eFont::getTextScreenWidth(const char16_t* text, float scale) {
  float w = 0.0f;
  forEachGlyph(text, [&](int id, bool, int, int, char16_t) { w += widthOf(id, scale); });
  return w;
}

float eFont::getTextScale(const eStringW& text, float maxWidth, float scale) {
  const float w = getTextScreenWidth(*text, scale);
  return w > maxWidth ? scale * maxWidth / w : scale;
}

float getTextScale(const eStringW& text, float maxWidth, float maxScale) {
  const float w = theFont->getTextScreenWidth(*text, 1.0f);
  const float s = w > maxWidth ? maxWidth / w : 1.0f;
  return std::fmin(s, maxScale);
}

void getCenterAndScale(eFont* font, const eStringW& text, float& scale, float& x, float& y, float maxWidth) {
  const float w = font->getTextScreenWidth(*text, 1.0f);
  if (scale * w > maxWidth) scale = maxWidth / w;
  x = 0.5f * (90.0f + maxWidth - w * scale);
  y = 240.0f + 0.5f * 48.0f * scale;
}
