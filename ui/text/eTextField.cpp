#include "ui/text/eTextField.h"

#include <algorithm>

#include "engine/render/eDrawContext.h"
#include "sdk/gx/gx.h"

E_REGISTER(eTextField, eGeometry, 0x22111131);

namespace {
// GX takes at most 65535 vertices in one primitive.
constexpr int kMaxLetters = 65535 / 4;
constexpr float kBoundRadius = 512.0f;

}  // namespace

eTextField::eTextField(int letters) : maxLetters(std::clamp(letters, 0, kMaxLetters)) {
  for (int b = 0; b < 2; ++b) {
    colors[b].resize(vertexCapacity());
    positions[b].resize(vertexCapacity());
    uvs[b].resize(vertexCapacity());
    for (int i = 0; i < vertexCapacity(); ++i) {
      colors[b].add(ePoint4(1, 1, 1, 1));
      positions[b].add(ePoint4(1, 1, 1, 1));
      uvs[b].add(ePoint2(1, 1));
    }
  }
  font = theFont;
  setText(u"", false);
  setMaterial(font);
  setFlags(kBoxBoundStatic, true);
  sphBound = {{0, 0, 0}, kBoundRadius};
  setFlags(kSphBoundDirty, false);
  setSphBoundStatic(true);
}

eTextField::~eTextField() { deleteDList(); }

void eTextField::setText(const char16_t* text, bool) {
  current = 1 - current;
  font = theFont;
  if (!font) {
    numLetters = 0;
    return;
  }
  int n = font->getTextLength(text);
  if (n > maxLetters) n = std::max(maxLetters - 1, 0);
  numLetters = n;
  if (n > 0) font->drawString(positions[current].table(), uvs[current].table(), text, posX, posY, scale, n);
}

void eTextField::setText(const char* text, bool flag) { setText(*eStringW(text), flag); }

void eTextField::setColor(ePoint4 color, int letters) {
  int n = vertexCapacity();
  if (letters >= 0) n = letters > 0x1FFFFFFF ? 0 : std::min(4 * letters, n);  // 0 when 4 × letters overflows
  for (eArray<ePoint4>& c : colors)
    for (int i = 0; i < n; ++i) c[i] = color;
}

void eTextField::setLetterColor(int index, ePoint4 color) {
  if (index < 0 || index >= numLetters) return;
  for (eArray<ePoint4>& c : colors)
    for (int i = 4 * index; i < 4 * index + 4 && i < vertexCapacity(); ++i) c[i] = color;
}

void eTextField::innerDraw(eDrawContext* dc) {
  eGeometry::innerDraw(dc);
  font = theFont;
  dc->setMaterial(font, 0);
  dc->syncTransform();
  if (numLetters == 0) return;
  ets_setVtxAlphaMode(true);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  const int n = 4 * numLetters;
  GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<u16>(n));
  for (int i = 0; i < n; ++i) {
    const ePoint4& p = positions[current][i];
    const ePoint4& c = colors[0][i];
    const ePoint2& t = uvs[current][i];
    GXPosition3f32(p.x, p.y, p.z);
    const GXColor b = toGXColor01(c);  // out-of-range components clamped
    GXColor4u8(b.r, b.g, b.b, b.a);
    GXTexCoord2f32(t.x, t.y);
  }
  GXEnd();
  ets_setVtxAlphaMode(false);
}
