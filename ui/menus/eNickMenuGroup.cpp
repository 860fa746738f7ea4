#include "ui/menus/eNickMenuGroup.h"

#include <algorithm>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eLang.h"
#include "foundation/eRnd.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/menu/eMenu.h"
#include "ui/menus/eSavePanel.h"
#include "ui/text/eFont.h"

const char16_t eNickMenuGroup::charTab[kKeys + 1] = {
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'A', u'B', u'C', u'D',
    u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O', u'P', u'Q', u'R',
    u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'!', u'-', u':', kDeleteKey, 0};

namespace {

const ePoint3 kYellow(0.988f, 0.902f, 0.227f);
constexpr float kTitleWidth = 405.0f;

float glyphW(const eFont* f, int record) { return f->glyph(record).du * f->glyph(record).texWidth; }
float glyphH(const eFont* f, int record) { return f->glyph(record).dv * f->glyph(record).texHeight; }
float rolledY(float y, float t) { return t * (y + ORTHO_H) - ORTHO_H; }

}  // namespace

eNickMenuGroup::eNickMenuGroup() {
  acceptItem.set(eStringW(), 0, nullptr);
  addItem(&acceptItem);
  messagePanel.setScale(1.0f);
  messagePanel.posX = 100.0f;
  messagePanel.posY = 140.0f;
  continueItem.setOpcode(MENU_OPCODE_RETURN);
  continueItem.spacing = 40.0f;
  messagePanel.addItem(&continueItem);
}

void eNickMenuGroup::setBackTo(eSavePanel* panel) {
  backToPanel = panel;
  backTo = panel;
}

void eNickMenuGroup::loadMedia() {
  continueItem.set(theLang.convert("continue"), 0, this);
  selectionMaterial = createMaterial(kSelectionPicture, eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
}

float eNickMenuGroup::randomInitialPosY() {
  eRnd::randomSeed = eRnd::randomSeed * 214013u + 2531011u;
  return 800.0f * float(double(eRnd::randomSeed) / 4294967296.0) - 1100.0f;
}

void eNickMenuGroup::enter() {
  keys.empty();
  if (!keepNick) nick = eStringW();
  keepNick = false;
  hovered = previousHovered = -1;
  evenRowColumns = oddRowColumns = 10;
  cursorOn = true;
  blinkTimer = 0.0f;
  highlightX = highlightY = -1.0f;
  if (!theFont) return;
  const float w = glyphW(theFont.get(), 87), h = glyphH(theFont.get(), 65);
  float x = 0.0f;
  int row = 0, column = 0;
  for (int k = 0; k < kKeys; ++k) {
    const int columns = row % 2 == 0 ? evenRowColumns : oddRowColumns;
    if (column == columns) {
      ++row;
      column = 0;
    }
    if (column == 0) x = row % 2 == 0 ? 0.0f : oddRowShift;
    const float y = float(row) * (h + rowGap);
    keys.add({ePoint2(x, y), ePoint2(x, randomInitialPosY()), ePoint2(w + keyGap, h), eStringW(charTab[k], 1)});
    x += w + keyGap;
    ++column;
  }
  const eStringW accept = theLang.convert("accept");
  const float aw = theFont->getTextScreenWidth(*accept, keyScale);
  const float ax = 10.0f * (w + keyGap) - keyGap - aw;
  keys.add({ePoint2(ax, 200), ePoint2(ax, randomInitialPosY()), ePoint2(aw + keyGap, h), accept});
  acceptButton = keys.length() - 1;
  const eStringW back = theLang.convert("back");
  keys.add({ePoint2(0, 200), ePoint2(0, randomInitialPosY()),
            ePoint2(theFont->getTextScreenWidth(*back, keyScale) + keyGap, h), back});
  backButton = keys.length() - 1;
  acceptItem.text = eStringW();
}

void eNickMenuGroup::leave() { keys.empty(); }

void eNickMenuGroup::playSample(const char* name) {
  if (!theMenu || !theMenu->emitter) return;
  if (eSample* s = createSmpl(name, false, false))
    theMenu->emitter->play(s, 1.0f, 1.0f, 1.2f * eInputManager::getCursorPos().x - 0.6f, nullptr);
}

eMenuResult eNickMenuGroup::update(float dt) {
  if (keys.isEmpty()) return {};
  blinkTimer += dt;
  if (blinkTimer >= 20.0f) {
    blinkTimer = 0.0f;
    cursorOn = !cursorOn;
  }
  hovered = -1;
  highlightX = highlightY = -1.0f;
  const ePoint2 c = eInputManager::getCursorPos();
  const float px = c.x * ORTHO_W, py = c.y * ORTHO_H;
  if (px < keyboardX || py < keyboardY) return {};
  const float rx = px - keyboardX, ry = py - keyboardY;
  for (int k = 0; k < keys.length(); ++k) {
    if (k == acceptButton && !acceptBtnAvailable()) continue;
    const eLetterButton& b = keys[k];
    if (rx < b.target.x || rx > b.target.x + b.size.x || ry < b.target.y || ry > b.target.y + b.size.y) continue;
    highlightX = keyboardX + b.target.x;
    highlightY = keyboardY + b.target.y;
    highlightW = b.size.x;
    highlightH = b.size.y;
    hovered = k;
    if (k != previousHovered) playSample(kHoverSample);
    previousHovered = k;
    break;
  }
  return {};
}

int eNickMenuGroup::enterItem(eMenuItemGroup** current, eMenuListener* listener) {
  if (hovered < 0 || hovered >= keys.length()) return MENU_IN_PROGRESS_NO_COMMAND;
  if (hovered == acceptButton) {
    const eStringW err = validator ? validator->validateNick(this, nick) : eStringW();
    if (!err.isEmpty()) {
      messagePanel.setTitle(err);
      *current = &messagePanel;
      keepNick = true;
      return MENU_CALL;
    }
    return eMenuItemGroup::enterItem(current, listener);
  }
  if (hovered == backButton) return MENU_RETURN_NO_COMMAND;
  playSample(kPressSample);
  const char16_t c = keys[hovered].text[0];
  if (c == kDeleteKey) {
    if (!nick.isEmpty()) nick = nick.left(nick.length() - 1);
  } else if (nick.length() < kMaxNick) {
    nick += c;
  }
  cursorOn = true;
  blinkTimer = 0.0f;
  return MENU_IN_PROGRESS_NO_COMMAND;
}

void eNickMenuGroup::draw(eDrawContext* dc, eFont* font, float t) {
  eMenuItemGroup::draw(dc, font, t);
  const eStringW title = theLang.convert("enter_profile_name");
  const float titleY = rolledY(35.0f, t);
  if (font->getTextScreenWidth(*title, 1.0f) <= kTitleWidth) {
    font->drawString(title, 0, titleY, 1.0f, 0, kYellow.x, kYellow.y, kYellow.z, 0, 1.0f, false, false, true);
  } else {
    const float margin = 0.5f * (ORTHO_W - kTitleWidth), lineH = glyphH(font, 87);
    float y = titleY - 10.0f;
    eStringW rest = title;
    while (!rest.isEmpty()) {
      const eStringW line = font->getTextLine(rest, margin, margin, 1.0f, true, nullptr);
      if (line.isEmpty()) break;
      font->drawString(line, 0, y, 1.0f, 0, kYellow.x, kYellow.y, kYellow.z, 0, 1.0f, false, false, true);
      y += lineH;
    }
  }
  if (highlightX >= 0.0f && highlightY >= 0.0f && selectionMaterial) {
    const float d = 0.25f * std::min(highlightW, glyphW(font, 87));
    dc->setMaterial(selectionMaterial.get(), 0);
    drawTexturedAlphaRect(highlightX - d, rolledY(highlightY, t), highlightW, highlightH, ePoint3(1, 1, 1), 0.5f);
    dc->setMaterial(font, 0);
  }
  for (int k = 0; k < keys.length(); ++k) {
    if (k == acceptButton && !acceptBtnAvailable()) continue;
    const eLetterButton& b = keys[k];
    const float flying = b.start.y + t * (b.target.y - b.start.y);
    font->drawString(b.text, keyboardX + b.target.x, keyboardY + flying, keyScale, 1, 1, 1, 1, 0, 1.0f, false, false,
                     true);
  }
  font->drawString(cursorOn ? nick + u"_" : nick, keyboardX, rolledY(96.0f, t), nickScale, 1, kYellow.x, kYellow.y,
                   kYellow.z, 0, 1.0f, false, false, false);
}
