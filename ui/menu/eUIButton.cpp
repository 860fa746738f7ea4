#include "ui/menu/eUIButton.h"

#include <algorithm>

#include "app/eApplication.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eMaterialState.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/eUIItemBase.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eMenu.h"
#include "ui/text/eFont.h"

eArray<eUIButton*> eUIButton::_btns;

namespace {

// The height of font's 'A' at scale (0 without the glyph).
float letterHeight(eFont* font, float scale) {
  if (!font) return 0.0f;
  const int g = font->getFontId(u'A');
  return font->isGlyph(g) ? scale * font->glyph(g).dv * font->glyph(g).texHeight : 0.0f;
}

eMaterial* blendedPicture(const eString& path) {
  eMaterial* m = createMaterial(*path, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false);
  m->setTranspMode(eMaterial::TM_BLEND);
  return m;
}

}  // namespace

eUIButton::eUIButton(eUIItemBase* owner, ePoint2 p, float s, const eString& folder, const eString& name, float rate,
                     float t, bool onRelease, const char* sound) {
  createButton(owner, p, s, s, folder, name, rate, t, onRelease, sound);
}

eUIButton::eUIButton(eUIItemBase* owner, ePoint2 p, float w, float h, const eString& folder, const eString& name,
                     float rate, float t, bool onRelease, const char* sound) {
  createButton(owner, p, w, h, folder, name, rate, t, onRelease, sound);
}

eUIButton::~eUIButton() {
  for (int i = 0; i < _btns.length(); ++i)
    if (_btns[i] == this) {
      _btns[i] = _btns[_btns.length() - 1];
      _btns.pop();
      break;
    }
  if (proxyRef) {
    proxyRef->target = nullptr;
    proxyRef->detach();
  }
  proxy = nullptr;
}

void eUIButton::createButton(eUIItemBase* owner, ePoint2 p, float w, float h, const eString& folder,
                             const eString& name, float rate, float t, bool onRelease, const char* sound) {
  eGroup* group = owner ? owner->getItemRoot() : theUIManager.getUIGroup(nullptr, true);
  proxyRef = new eDrawProxy(this);
  if (group) group->attachChild(proxyRef, -1);
  emitter = theMenu ? theMenu->emitter.get() : nullptr;
  noSound = false;
  sample = createSmpl(eString(sound ? sound : kDefaultSound), false, false);
  if (!name.isEmpty()) {
    normalMaterial = blendedPicture(folder + name + ".tga");
    hoveredMaterial = blendedPicture(folder + name + "Hovered" + ".tga");
    pressedMaterial = blendedPicture(folder + name + "Pressed" + ".tga");
  }
  transparency = t;
  pos = p;
  size = ePoint2(w, h);
  reportInterval = 30.0f / rate;
  reportOnRelease = onRelease;
  pointer = ePoint2(0.0f, 0.0f);
  reset();
  font = theExtraFont.get();
  text = eStringW();
  textScale = 0.4f;
  textOffset = ePoint2(0.0f, 0.0f);
  keepTextColour = true;
  scaleOnHighlight = false;
  textOutsideArea = false;
  recalcBtnArea();
  _btns.add(this);
}

void eUIButton::reset() {
  enabled = true;
  shown = true;
  deactivated = false;
  offset = ePoint2(0.0f, 0.0f);
  lastReportTime = 0.0f;
  time = 0.0f;
  hoverTime = 0.0f;
  tooltipShown = false;
  pressed = false;
  clicked = false;
}

void eUIButton::resetAll() {
  for (eUIButton* b : _btns) b->reset();
}

void eUIButton::enable() {
  enabled = true;
  deactivated = false;
  if (proxy) proxy->setFlags(eNode::kEnabled, true);
}

void eUIButton::disable() {
  enabled = false;
  if (proxy) proxy->setFlags(eNode::kEnabled, false);
}

void eUIButton::show() {
  shown = true;
  if (proxy) proxy->setFlags(eNode::kEnabled, true);
}

void eUIButton::hide() {
  shown = false;
  if (proxy) proxy->setFlags(eNode::kEnabled, false);
}

bool eUIButton::isEnabled() const { return enabled && proxy && proxy->hasFlags(eNode::kEnabled); }

void eUIButton::setText(const eStringW& t) {
  text = font == theExtraFont.get() ? getUpperCaseText(t) : eStringW(static_cast<const char16_t*>(*t));
  recalcBtnArea();
}

void eUIButton::setTextScale(float s) {
  textScale = s;
  recalcBtnArea();
}

void eUIButton::setTextOffset(const ePoint2& o) {
  textOffset = o;
  recalcBtnArea();
}

eStringW eUIButton::getUpperCaseText(const eStringW& s) {
  eStringW out(static_cast<const char16_t*>(*s));  // a buffer of its own
  char16_t* c = *out;
  for (int i = 0; i < out.length(); ++i) {
    if (c[i] >= u'a' && c[i] <= u'z') c[i] = static_cast<char16_t>(c[i] - 0x20);
    // Latin-1 small letters; 0xF7 is the division sign, no letter.
    if (c[i] >= 0xE0 && c[i] <= 0xFD && c[i] != 0xF7) c[i] = static_cast<char16_t>(c[i] - 0x20);
  }
  return out;
}

void eUIButton::captionSize(float& w, float& h) const {
  w = h = 0.0f;
  if (text.isEmpty() || !font) return;
  w = font->getTextScreenWidth(*text, textScale);
  h = letterHeight(font, textScale);
}

void eUIButton::recalcBtnArea() {
  float tw = 0.0f, th = 0.0f;
  if (!textOutsideArea) captionSize(tw, th);
  area[0] = std::min(pos.x, pos.x + textOffset.x);
  area[1] = std::min(pos.y, pos.y + textOffset.y);
  area[2] = std::max(pos.x + size.x, pos.x + textOffset.x + tw);
  area[3] = std::max(pos.y + size.y, pos.y + textOffset.y + th);
}

bool eUIButton::inside(ePoint2 p) const {
  const float x = ORTHO_W * p.x - offset.x, y = ORTHO_H * p.y - offset.y;
  return area[0] <= x && x <= area[2] && area[1] <= y && y <= area[3];
}

void eUIButton::updateCursorPos(ePoint2 p, bool down) {
  const bool wasInside = inside(pointer);
  const float step = 30.0f * eApplication_tick_delta;
  time += step;
  pointer = p;
  const bool in = inside(p);
  if (!tooltipShown) {
    hoverTime += step;
    if (hoverTime >= tooltipDelay) tooltipShown = true;
  }
  if (!in) {
    tooltipShown = false;
    hoverTime = 0.0f;
    return;
  }
  if (!wasInside && !deactivated && emitter && sample) emitter->play(sample, 1.0f, 1.0f, 0.6f - 1.2f * p.x, nullptr);
  if (reportOnRelease && pressed && !down) clicked = true;
  pressed = down;
}

bool eUIButton::requestBtnStateReport() {
  if (!enabled || deactivated || !shown || transparency < kMinTransparency) return false;
  const bool click = reportOnRelease ? clicked : pressed;
  if (click && time > lastReportTime + reportInterval && inside(pointer)) {
    clicked = false;
    lastReportTime = time;
    return true;
  }
  return false;
}

void eUIButton::draw(eDrawContext* dc) {
  if (!shown) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (transparency >= kMinTransparency)
    updateCursorPos(eInputManager::getCursorPos(), eInputManager::isDown(PAD_A3));
  const bool in = inside(pointer);
  if (!in) pressed = clicked = false;
  const bool hover = in && !pressed;
  if (normalMaterial && hoveredMaterial && pressedMaterial) {
    dc->setMaterial(hover ? hoveredMaterial : in && pressed ? pressedMaterial : normalMaterial, 0);
    drawTexturedAlphaRect(pos.x + offset.x, pos.y + offset.y, size.x, size.y, ePoint3(1, 1, 1), transparency);
  }
  if (!text.isEmpty() && font) {
    dc->setMaterial(font, 0);
    drawCaption(hover);
  }
  if (!tooltipLines.isEmpty() && tooltipShown) drawTooltip();
  dc->endOrtho2D();
}

void eUIButton::drawCaption(bool hover) {
  const ePoint4 c = hover && !keepTextColour ? hoverTextColour : textColour;
  const float bx = pos.x + offset.x + textOffset.x, by = pos.y + offset.y + textOffset.y;
  auto put = [&](float x, float y, float scale, const ePoint4& colour) {
    font->drawString(text, x, y, scale, 3, colour.x, colour.y, colour.z, 0, colour.w * transparency, false, false,
                     false);
  };
  if (!hover && !pressed) {
    put(bx + 4 * textScale, by + 4 * textScale, textScale, shadowColour);
    put(bx, by, textScale, c);
    return;
  }
  float tw = 0.0f, th = 0.0f;
  captionSize(tw, th);
  const float k = hover ? 1.15f : 0.75f;
  const float dx = 0.5f * (1 - k) * tw, dy = 0.5f * (1 - k) * th;
  if (hover) put(bx + 2 * k + dx, by + 2 * k + dy, textScale * k, shadowColour);
  put(bx + dx, by + dy, textScale * k, c);
}

void eUIButton::drawTooltip() {
  eDrawContext* dc = eDrawContext::_Current;
  const ePoint2 q(ORTHO_W * pointer.x, ORTHO_H * pointer.y);
  float widest = 0.0f;
  for (const eStringW& l : tooltipLines) widest = std::max(widest, theFont->getTextScreenWidth(*l, tooltipScale));
  const float lineH = letterHeight(theFont.get(), tooltipScale);
  float x = 50 + q.x - 0.5f * widest;
  if (x < 0) x = 0;
  if (x + widest > ORTHO_W) x = ORTHO_W - widest;
  const float y = 30 + q.y - 0.5f * lineH;
  if (dc) dc->setMaterial(tooltipMaterial, 0);
  drawTexturedAlphaRect(x - 15, y - 7, widest + 30, tooltipLines.length() * lineH + 14, ePoint3(1, 1, 0.5f),
                        0.75f * transparency);
  if (dc) dc->setMaterial(theFont, 0);
  for (int i = 0; i < tooltipLines.length(); ++i)
    theFont->drawString(tooltipLines[i], x, y + i * lineH, tooltipScale, 3, 0, 0, 0, 0, transparency, false, false,
                        false);
}

void eUIButton::setToolTip(const eString& key, float scale, float delay) {
  eStringW t = theLang.convert(key);
  tooltipDelay = delay;
  hoverTime = 0.0f;
  tooltipScale = scale;
  tooltipMaterial = new eMaterial(static_cast<eTexture*>(nullptr));
  tooltipMaterial->setMaterialState(new eMaterialState);
  tooltipMaterial->setTwoSided(true);
  tooltipMaterial->setTranspMode(eMaterial::TM_BLEND);
  if (theFont->getTextScreenWidth(*t, scale) <= ORTHO_W) {
    tooltipLines.add(t);
    return;
  }
  while (!t.isEmpty()) {
    eStringW line = theFont->getTextLine(t, 0, 0, scale, true, nullptr);
    if (!line.isEmpty()) tooltipLines.add(line);
  }
}
