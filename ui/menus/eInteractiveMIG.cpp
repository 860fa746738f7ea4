#include "ui/menus/eInteractiveMIG.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/eMPGame.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "game/base/eVibrate.h"
#include "game/progress/eLevelList.h"
#include "sound/eMusicManager.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/menu/eMenu.h"
#include "ui/text/eFont.h"

bool subtitlesEnabled = true;

float eInteractiveMIG::_SecondColumnY = 200.0f;
int eInteractiveMIG::_SelectSounds = 0;

namespace {

// The screen size of glyph `index` at scale 1; zero without such a glyph.
ePoint2 glyphSize(eFont* font, int index) {
  if (!font || !font->isGlyph(index)) return ePoint2(0, 0);
  const eFontGlyph& g = font->glyph(index);
  return ePoint2(g.du * float(g.texWidth), g.dv * float(g.texHeight));
}

void setOptionMaterial(eMenu::eMenuMaterials index) {
  if (theMenu && theMenu->hasMaterials() && eDrawContext::_Current)
    theMenu->setMenuMaterial(eDrawContext::_Current, index);
}

void stopFirstRemote() { eInputManager::setVibration(0, 0, 1, 0); }

}  // namespace

// ---- eInteractiveMIG ----

void eInteractiveMIG::playSelect() {
  ++_SelectSounds;
  if (!theMenu || !theMenu->emitter) return;
  if (eSample* s = createSmpl(kSelectSample, false, false)) theMenu->emitter->play(s, 1.0f, 1.0f, 0.0f, nullptr);
}

int eInteractiveMIG::enterItem(eMenuItemGroup**, eMenuListener*) { errorf("xx"); }

void eInteractiveMIG::outerUpdate() {
  const float x = eInputManager::getLX();
  lastStickX = x;
  if (std::fabs(x) < kStickThreshold) {
    latch = 0.0f;
  } else if (x > kStickThreshold) {
    if (latch != 1.0f) {
      latch = 1.0f;
      incrementValue();
    }
  } else if (x <= -kStickThreshold && latch != -1.0f) {  // exactly +0.85 does nothing
    decrementValue();
    latch = -1.0f;
  }
}

void eInteractiveMIG::incrementValue() { std::cout << " inc " << eendl; }
void eInteractiveMIG::decrementValue() { std::cout << " dec " << eendl; }

void eInteractiveMIG::drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g,
                                   float b, float alpha) {
  if (!font) return;
  const float cr = cursor ? 1.0f : r, cg = cursor ? 1.0f : g, cb = cursor ? 0.0f : b;
  font->drawString(caption, x, y, scale, item ? item->align : 1, cr, cg, cb, 0, alpha, false, false, false);
}

void eInteractiveMIG::drawValue(float x, float y, float scale, eFont* font, const eStringW& text, float r, float g,
                                float b) {
  if (!font) return;
  if (cursor) r = g = b = 1.0f;
  font->drawString(text, x + _SecondColumnY, y, scale, 2, r, g, b, 0, 1.0f, false, false, false);
}

// ---- switches ----

eStringW eMIGOnOff::getOnOffText(bool v) { return theLang.convert(v ? "vibrations_on" : "vibrations_off"); }

eStringW eMIGYesNo::getOnOffText(bool) { return theLang.convert(value ? "menu_yes" : "menu_no"); }

void eMIGOnOff::drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g, float b,
                             float alpha) {
  eInteractiveMIG::drawMenuItem(x, y, scale, font, item, r, g, b, alpha);
  drawValue(x, y, scale, font, getOnOffText(value), r, g, b);
}

void eMIGOnOff::outerUpdate() {
  eInteractiveMIG::outerUpdate();
  const bool a = acceptDown();
  if (a && !previousAccept) incrementValue();
  previousAccept = a;
}

void eMIGOnOff::incrementValue() {
  value = !value;
  playSelect();
}

// ---- counters ----

void eMIGCounter::outerUpdate() {
  if (latch != 0.0f && holdCounter > kRepeatStart && holdCounter % kRepeatEvery == 0) latch = 0.0f;
  eInteractiveMIG::outerUpdate();
  holdCounter = lastStickX == 0.0f ? 0 : holdCounter + 1;
}

void eMIGCounter::cursorOn() {
  cursor = true;
  holdCounter = 0;
}

void eMIGCounter::incrementValue() {
  if (++value > maximum) {
    value = maximum;
  } else {
    playSelect();
  }
}

void eMIGCounter::decrementValue() {
  if (--value < 0) {
    value = 0;
  } else {
    playSelect();
  }
}

void eMIGCounter::drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g,
                               float b, float alpha) {
  eInteractiveMIG::drawMenuItem(x, y, scale, font, item, r, g, b, alpha);
  const float v = float(value);
  const float c = x + _SecondColumnY;
  const float h = scale * glyphSize(font, 0).y;
  if (theMenu && theMenu->hasMaterials() && eDrawContext::_Current) {
    glColor4f(1, 1, 1, 1);
    setOptionMaterial(eMenu::MM_BAR_ORANGE);
    drawSprite2D(c - 32.0f, y + 5.0f, 10.0f * v, h - 8.0f, 0, 0, v / 10.0f, 1);
    setOptionMaterial(eMenu::MM_BAR_BLACK);
    drawSprite2D(c - 32.0f + 10.0f * v, y + 5.0f, 100.0f - 10.0f * v, h - 8.0f, 0, 0, v / 10.0f, 1);
    setOptionMaterial(eMenu::MM_OPTION_FRAME);
    drawSprite2D(c - 40.0f, y + 1.0f, 114.0f, h, 0, 0, 1, 1);
    setOptionMaterial(eMenu::MM_OPTION_GLASS);
    drawSprite2D(c - 36.0f, y + 1.0f, 114.0f, h, 0, 0, 1, 1);
    setOptionMaterial(eMenu::MM_FONT);
  }
  float f = 0.0f;
  if (acceptDown() && item && item->checkMouse(c - 40.0f, y + 5.0f, 100.0f, h - 7.0f, &f, true)) {
    if (f < 0.05f) f = 0.0f;
    const int n = int(std::ceil(10.0f * f));
    if (n != value) {
      value = n;
      playSelect();
      updateValue();
    }
  }
}

eIntCounter::eIntCounter() {
  value = 10;
  maximum = 10;
  note = "L1-dec R1-inc &triangle-back";
}

void eIntCounter::incrementValue() {
  value += step;
  if (value > maximum) {
    value = maximum;
  } else {
    playSelect();
  }
}

void eIntCounter::decrementValue() {
  value -= step;
  if (value < minimum) {
    value = minimum;
  } else {
    playSelect();
  }
}

eStringW eIntCounter::valueText() const {
  if (value == 0 && infinityAtZero) return eStringW(u"\u221E");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%i", value);
  return eStringW(digits);
}

void eIntCounter::drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g,
                               float b, float alpha) {
  if (!font) return;
  const float d = 30.0f + _SecondColumnY;
  const float xi = std::trunc(x), yi = std::trunc(y);
  const bool infinity = value == 0 && infinityAtZero;
  const int align = item ? item->align : 1;
  font->drawString(caption, xi, yi, 1.1f * scale, align, r, g, b, 0, alpha, false, false, false);
  font->drawString(valueText(), xi + d, infinity ? yi - 8.0f : yi, infinity ? 2.0f * scale : scale, 2, r, g, b, 0,
                   alpha, false, false, false);
  const ePoint2 arrow = glyphSize(font, font->getCharIndex(char16_t(0xFC21)));
  const float w = scale * arrow.x, h = scale * arrow.y;
  const float leftX = x + d - w - 10.0f, rightX = x + d + w;
  float f = 0.0f;
  const bool overLeft = item && item->checkMouse(leftX, y, w, h, &f, false);
  const bool overRight = item && item->checkMouse(rightX, y, w, h, &f, false);
  font->drawString(u"#SIGNLEFT#", leftX, y, scale, align, overLeft ? 1.0f : r, overLeft ? 1.0f : g,
                   overLeft ? 1.0f : b, 0, alpha, false, false, true);
  font->drawString(u"#SIGNRIGHT#", rightX, y, scale, align, overRight ? 1.0f : r, overRight ? 1.0f : g,
                   overRight ? 1.0f : b, 0, alpha, false, false, true);
  const bool a = acceptDown();
  if (a && !previousAccept) {
    if (overRight) incrementValue();
    if (overLeft) decrementValue();
  }
  previousAccept = a;
}

// ---- camera ----

void eCameraControlState::apply() { eInputManager::padConfig.cameraControl = value ? 1 : 0; }

void eCameraControlState::setDefaultValue(bool v) {
  value = v;
  apply();
}

void eCameraControlState::incrementValue() {
  value = !value;
  playSelect();
  apply();
}

void eCameraControlState::drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r,
                                       float g, float b, float alpha) {
  eInteractiveMIG::drawMenuItem(x, y, scale, font, item, r, g, b, alpha);
  drawValue(x, y, scale, font, theLang.convert(value ? "analog" : "digital"), r, g, b);
}

// ---- the concrete switches ----

eStringW eSoundModeMenuItem::getOnOffText(bool v) { return theLang.convert(v ? "mono" : "stereo"); }

float eSoundModeMenuItem::getMinW() {
  if (!theFont) return eInteractiveMIG::getMinW();
  const float s = scale;
  return _SecondColumnY * s + 20.0f * s +
         std::max(theFont->getTextScreenWidth(*theLang.convert("stereo"), s),
                  theFont->getTextScreenWidth(*theLang.convert("mono"), s));
}

void eSoundModeMenuItem::apply() { forceMonoOutput = value; }
void eInvXAxis::apply() { eInputManager::padConfig.invertX = value; }
void eInvYAxis::apply() { eInputManager::padConfig.invertY = value; }
void eAutoSwitchWeapon::apply() { theMPGame.autoSwitchWeapon = value; }

void eVibrationOnOff::commit() {
  eVibrate::_isVibrationEnabled = value;
  if (value) rumbleFrames = 0;
  stopFirstRemote();
}

void eVibrationOnOff::incrementValue() {
  eMIGOnOff::incrementValue();
  commit();
}

void eVibrationOnOff::restoreBackupValue() {
  value = backup;
  commit();
}

void eVibrationOnOff::outerUpdate() {
  eMIGOnOff::outerUpdate();
  if (!value) return;
  if (rumbleFrames < kRumbleFrames) {
    ++rumbleFrames;
  } else {
    stopFirstRemote();
  }
}

void eVibrationOnOff::cursorOff() {
  cursor = false;
  stopFirstRemote();
}

void eCheatCodeEnabled::updateCheatState() {
  if (cheatId < 0 || cheatId >= eCheatCode::kCheats) return;
  if (value) {
    theGame._cheatCode.enableCheat(cheatId);
  } else {
    theGame._cheatCode._enabled[cheatId] = false;
  }
}

void eCheatCodeEnabled::incrementValue() {
  eMIGOnOff::incrementValue();
  updateCheatState();
}

void eCheatCodeEnabled::restoreBackupValue() {
  value = backup;
  updateCheatState();
}

// ---- volumes ----

void eSoundVolumeCounter::updateValue() { theMusicManager.setMasterSFXVolume(volume()); }
void eMusicVolumeCounter::updateValue() { theMusicManager.setMasterMusicVolume(volume()); }
