#include "shell/eLoadingScreen.h"

#include "app/net/eNetMgr.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/imageLoad.h"
#include "engine/render/ngl.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "game/progress/eLevelList.h"
#include "ui/text/eFont.h"

E_REGISTER(eLoadingScreen, eRefCounter, 0x7060220);

namespace {

// A material over the bitmap, clamped both ways, two-sided, uploaded; no
// texture without a bitmap.
eRef<eMaterial> clampedMaterial(eBitmap* b) {
  eTexture* t = nullptr;
  if (b) {
    t = new eTexture(b);
    t->setWrap(eTexture::WRAP_CLAMP);
  }
  eRef<eMaterial> m = new eMaterial(t);
  m->setTwoSided(true);
  m->upload();
  return m;
}

}  // namespace

eLoadingScreen::~eLoadingScreen() {
  if (_active) {
    eFS::setFileOpenCallback(nullptr);
    eFS::setStreamProgressCallback(nullptr);
  }
}

eRef<eBitmap> eLoadingScreen::loadImage(eString path) { return eRef<eBitmap>(bmpLoad(*path)); }

eRef<eBitmap> eLoadingScreen::loadLoadingImage(const eString& levelName, int levelIndex) {
  return loadImage(levelIndex < 0 ? eString("levels/loading.bmp") : "levels/" + levelName + "/loading.bmp");
}

void eLoadingScreen::loadLoadingBar() {
  eRef<eBitmap> bar = eBitmap::load("misc/powerBars/loading_bar.tga");
  _barMaterial = clampedMaterial(bar.get());
}

void eLoadingScreen::freeLoadingBar() { _barMaterial = nullptr; }

void eLoadingScreen::beginLoadingScreen2(const eString& levelName, int levelIndex) {
  _levelIndex = levelIndex;
  // "-nols" takes no picture and no bar either.
  if (_disabled) return;
  eRef<eBitmap> picture = loadLoadingImage(levelName, levelIndex);
  loadLoadingBar();
  beginLoadingScreen(picture.get());
}

void eLoadingScreen::beginLoadingScreen(eBitmap* picture) {
  if (_disabled) return;
  if (_mayBegin) {
    _mayBegin = false;
    _active = true;
    _pictureMaterial = clampedMaterial(picture);
    eRef<eBitmap> checker = new eCheckerboard(32, 32, 4, 4, eBitmap::PAL8_RGBX8, 0xFFFFFFFF, 0xFF000000);
    _plainMaterial = new eMaterial(checker.get());
    _plainMaterial->upload();
    if (eFS::isStreamModeEnabled())
      eFS::setStreamProgressCallback(this);
    else
      eFS::setFileOpenCallback(this);
    _filesOpened = 0;
  }
  disableHomeMenu();
}

void eLoadingScreen::endLoadingScreen2() {
  // A disabled screen took no Home-menu lock to give back.
  if (_disabled) return;
  enableHomeMenu();
  if (!_active) return;
  eFS::setFileOpenCallback(nullptr);
  eFS::setStreamProgressCallback(nullptr);
  freeLoadingBar();
  _barMaterial = nullptr;
  _pictureMaterial = nullptr;
  _plainMaterial = nullptr;
  _active = false;
  if (eDrawContext::_Current) eDrawContext::_Current->disableTexture();
}

void eLoadingScreen::notifyFileOpen() {
  if (!_active) return;
  ++_filesOpened;
  if (_filesOpened % 10 != 1) return;
  int p = (_filesOpened / 10) % 80;
  if (p > 40) p = 80 - p;
  tickLoadingScreen(float(p) / 40.0f, false, 1.0f, true, false);
}

void eLoadingScreen::notifyStreamProgress(int done, int total) {
  if (!_active || total <= 0) return;
  tickLoadingScreen(float(done) / float(total), false, 1.0f, true, false);
}

void eLoadingScreen::tickLoadingScreen(float progress, bool runPostEffect, float brightness, bool, bool fullTexture) {
  const bool fade = progress < 0;
  // "-nols": the load shows nothing at all.
  if (_disabled && !fade) return;
  theNetMgr.handleConnections();
  if (fade)
    gleClear3f(brightness, brightness, brightness);
  else
    gleClear3f(0, 0, 0);
  glColor3f(1, 1, 1);
  eDrawContext* dc = eDrawContext::_Current;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  dc->setMaterial(_plainMaterial, 0);
  drawSprite2D(0, 0, 0.5f, 0.5f);
  if (fade) {
    if (_fadeShowsPicture) {
      if (brightness != 1.0f) glColor3f(brightness, brightness, brightness);
      drawScreen(dc, true, fullTexture);
      if (brightness != 1.0f) glColor3f(1, 1, 1);
    }
  } else {
    drawLoadingScreen(dc, progress, 1.0f);
  }
  eInputManager::update();
  showHomeBtnIcon(30, 30);
  dc->endOrtho2D();
  if (runPostEffect) processFSSprite();
  gleFlip();
}

void eLoadingScreen::drawLoadingScreen(eDrawContext* dc, float progress, float brightness) {
  drawLevelName(dc, progress, brightness);
  drawLoadingImage(dc, progress);
  drawLoadingBar(dc, progress);
}

void eLoadingScreen::drawLoadingImage(eDrawContext* dc, float) { drawScreen(dc, false, false); }

void eLoadingScreen::drawScreen(eDrawContext* dc, bool centred, bool fullTexture) {
  // A begin without a picture made a material without maps.
  eTexture* t = _pictureMaterial && _pictureMaterial->getNumMaps() > 0 ? _pictureMaterial->getMap(0) : nullptr;
  eBitmap* b = t ? t->getTexImage() : nullptr;
  if (!b) return;
  dc->setMaterial(_pictureMaterial, 0);
  if (b->width == 512 && b->height == 256) {
    const float h = ORTHO_W / 512 * 256;
    const float y = centred ? (ORTHO_H - h) / 2 : ((ORTHO_H - ORTHO_H / 9) - h) / 2;
    drawSprite2D(0, y, ORTHO_W, h, 0, 0, 1, 1);
  } else {
    drawSprite2D(0, 0, ORTHO_W, ORTHO_H, 0, 0, 1, fullTexture ? 1.0f : 0.75f);
  }
}

eStringW eLoadingScreen::getCurrentLevelName() {
  const eArray<eLevelDesc*>& list = theGame.getActiveList();
  if (_levelIndex >= 0 && _levelIndex < list.length()) return list[_levelIndex]->_displayName;
  return theLang.convert("loading_in_progress");
}

void eLoadingScreen::drawLevelName(eDrawContext* dc, float, float brightness) {
  if (!theTextFont) return;
  dc->setMaterial(theTextFont, 0);
  theTextFont->drawString(getCurrentLevelName(), 25, ORTHO_H - 45, 0.75f, 1, brightness, brightness, brightness, 0,
                          1.0f, false, false, false);
}

void eLoadingScreen::drawLoadingBar(eDrawContext* dc, float progress) {
  const float x = 29, y = ORTHO_H - 16, h = -3;
  const float w = ORTHO_W - 58;
  dc->setMaterial(_barMaterial, 0);
  glColor3f(1, 1, 1);
  drawSprite2D(x, y, w, h);
  const int k = int(w * (1 - progress));
  glColor3f(0, 0, 0);
  drawSprite2D(x + w - float(k), y, float(k), h);
  glColor3f(1, 1, 1);
}
