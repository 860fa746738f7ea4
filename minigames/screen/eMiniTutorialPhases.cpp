// The mini-game screen's time behaviour: the show and hide slides, the box's
// swap between text and hall-of-fame table, the buttons and keys turned into
// events, the message block, the fanfare's life and the blend-out. All of it
// runs once per drawn frame from draw, in extraUpdate.
#include <algorithm>
#include <cmath>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/screen/screenDraw.h"
#include "script/runtime/Actor.h"
#include "sound/eMusicManager.h"
#include "sound/eVirtualSound.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/eUIButton.h"

namespace {
using miniScreen::kWhite;
using miniScreen::rect;
using miniScreen::somethingOver;
bool tutorialsOff() { return theUIManager.doNotShowTutorial(); }
}  // namespace

void eMiniTutorial::showTutorial(float startTime) {
  if (isInactiveHero()) return;
  if (tutorialsOff()) {
    showPhase = kHidden;
    event("finishedHiding");
    event("btnPlayPressed");
    for (eUIButton* b : eUIButton::_btns) b->hide();
    return;
  }
  showPhase = kSlidingIn;
  showTimer = kForEver;
  animTime = startTime;
  const int level = theGame._currentLevel;
  if (level > 0 && hero) hero->getPlayer().play(theGame.getLevelIntProp(level, "dorvoAnimIdx", 0), 0.0f, 0.0f, 0.0f);
  const bool nunchuk = theGame.getLevelBoolProp(level, "nunchuck", false);
  for (eNode* n : {nunchukNode, cableNode})
    if (n) n->setFlags(eNode::kEnabled, nunchuk);
}

void eMiniTutorial::show() {
  nextPlayerMode = successMode = statisticsMode = false;
  if (isInactiveHero()) return;
  if (!tutorialsOff() && cursor) cursor->activate();
  showTutorial(0.0f);
}

void eMiniTutorial::forceShow() {
  nextPlayerMode = successMode = statisticsMode = false;
  if (isInactiveHero()) return;
  if (!tutorialsOff() && cursor) cursor->activate();
  showTutorial(15.0f);
}

void eMiniTutorial::hide() {
  if (isInactiveHero()) return;
  if (tutorialsOff()) {
    showPhase = kHidden;
  } else {
    if (cursor) cursor->passivate();
    showPhase = kSlidingOut;
    showTimer = kForEver;
    animTime = 0.0f;
  }
  for (eUIButton* b : eUIButton::_btns) b->disable();
}

void eMiniTutorial::showAgain() {
  if (isInactiveHero()) return;
  nextPlayerMode = successMode = false;
  if (tutorialsOff()) {
    showPhase = kHidden;
    return;
  }
  showTimer = kForEver;
  showPhase = kSlidingIn;
  animTime = 0.0f;
  scrollPos = 0.0f;
  fade = 0.0f;
  heroOffsetX = -quibPosX - quibSizeX;
  boxOffsetX = ORTHO_W - boxPosX;
  titleOffsetY = ORTHO_H - titlePosY;
  zoom = 1.0f;
  tableShowing = tableHiding = boxShowing = boxHiding = tableShown = false;
  for (eUIButton* b : eUIButton::_btns) {
    b->enable();
    b->show();
  }
  fadeWithSlide = false;
}

void eMiniTutorial::showHighscoreTable() {
  if (isInactiveHero()) return;
  boxHiding = true;
  animTime = 0.0f;
}

void eMiniTutorial::hideHighscoreTable() {
  if (isInactiveHero()) return;
  tableShown = false;
  tableHiding = true;
  animTime = 0.0f;
}

void eMiniTutorial::forceBlendOut() {
  blendingOut = true;
  blendOutTime = kBlendOutFrames;
}

void eMiniTutorial::showButtons(bool on) {
  for (eUIButton* b : {btnBack.get(), btnScores.get(), btnDn.get(), btnUp.get(), btnPlay.get()})
    if (b) on ? b->show() : b->hide();
}

void eMiniTutorial::extraUpdate(float step) {
  if (isInactiveHero()) return;
  if (updateCount == 0) {
    padWarning = false;
    composeText();
  }
  ++updateCount;
  if (tutorialsOff()) {
    showPhase = kHidden;
    fade = 1.0f;
    boxOffsetX = ORTHO_W - boxPosX;
    heroOffsetX = -9999.0f;
    zoom = 2.0f;
    titleOffsetY = ORTHO_H - titlePosY;
  } else {
    if (!padWarning) {
      if (showPhase == kSlidingIn || tableShowing || boxShowing)
        showBoxOrWholeTutorial();
      else if (showPhase == kSlidingOut || tableHiding || boxHiding)
        hideBoxOrWholeTutorial();
    }
    if (veilOn || lightOn) {
      veilTime += step;
      if (veilTime >= lightAppearStartTime) lightOn = true;
    }
  }
  if (showPhase != kHidden) updateButtonPositions();
  if (padWarning || somethingOver()) return;

  if (resultSoundR) {
    for (eSoundHandle* h : {resultSoundL.get(), resultSoundR.get()})
      if (h && h->get()) eVirtualSound::resumeSound(h->get());
    resultSoundTime -= step;
    if (resultSoundTime <= 0.0f) stopResultSounds();
  }

  if (showPhase != kShown) return;
  blockTime -= step;
  if (blockTime > 0.0f) return;
  blockTime = 0.0f;
  if (asking) return;
  if (!(tableShowing || tableHiding || boxShowing || boxHiding || nextPlayerMode || successMode)) checkButtons(step);
  checkKeys();
}

void eMiniTutorial::showBoxOrWholeTutorial() {
  if (tableShowing || boxShowing) {
    fade = 0.0f;
    zoom = 1.0f;
  }
  animTime += frameStep;
  const float f = std::min(animTime / kShowFrames, 1.0f);
  const float s = std::sin(f * float(M_PI) / 2.0f);
  boxOffsetX = (ORTHO_W - boxPosX) * (1.0f - s);
  if (showPhase == kSlidingIn) {
    heroOffsetX = (-quibPosX - quibSizeX) * (1.0f - s);
    titleOffsetY = (ORTHO_H - titlePosY) * (1.0f - s);
    if (fadeWithSlide) {
      fade = 1.0f - f;
      zoom = 2.0f - f;
    }
  }
  if (animTime >= kShowFrames) {
    animTime = kShowFrames;
    showPhase = kShown;
    if (tableShowing) {
      tableShown = true;
      tableShowing = false;
    } else if (boxShowing) {
      boxShowing = tableShown = false;
    } else {
      fade = 0.0f;
      zoom = 1.0f;
    }
    if (successMode) veilOn = true;
  }
}

void eMiniTutorial::hideBoxOrWholeTutorial() {
  const float t = animTime + frameStep;
  if (t >= kHideFrames) {
    animTime = kHideFrames;
    boxOffsetX = ORTHO_W - boxPosX;
    // The next slide starts from its beginning: the box (or table) comes in
    // over its whole 13 frames rather than jumping in halfway.
    if (boxHiding) {
      boxHiding = false;
      tableShowing = true;
      animTime = 0.0f;
      for (eUIButton* b : {btnScores.get(), btnDn.get(), btnUp.get()})
        if (b) b->hide();
    } else if (tableHiding) {
      tableHiding = false;
      boxShowing = true;
      animTime = 0.0f;
      for (eUIButton* b : {btnScores.get(), btnDn.get(), btnUp.get()})
        if (b) b->show();
    } else {
      event("finishedHiding");
      showPhase = kHidden;
      fade = 1.0f;
      zoom = 2.0f;
      titleOffsetY = ORTHO_H - titlePosY;
    }
  } else {
    animTime = t;
  }
  if (tableShowing || boxShowing) return;  // out; the show slide brings it in
  const float f = animTime / kHideFrames;
  const float s = std::sin(f * float(M_PI) / 2.0f);
  boxOffsetX = (ORTHO_W - boxPosX) * s;
  if (showPhase == kSlidingOut) {
    heroOffsetX = (-quibPosX - quibSizeX) * s;
    fade = f;
    zoom = 1.0f + f;
    titleOffsetY = (ORTHO_H - titlePosY) * s;
  }
}

void eMiniTutorial::updateButtonPositions() {
  for (eUIButton* b : eUIButton::_btns) b->setOffset(ePoint2(boxOffsetX, 0.0f));
}

void eMiniTutorial::checkButtons(float step) {
  if (padWarning) return;
  const bool down = btnDn && btnDn->requestBtnStateReport();
  const bool up = btnUp && btnUp->requestBtnStateReport();
  const float d = step * scrollSpeed * textMapH;
  if (down && scrollPos + d <= 1.0f - textMapH) scrollPos += d;
  if (up && scrollPos >= d) scrollPos -= d;
  const bool back = btnBack && btnBack->requestBtnStateReport();
  const bool play = btnPlay && btnPlay->requestBtnStateReport();
  const bool scores = btnScores && btnScores->requestBtnStateReport();
  if (back) event("btnBackPressed");
  if (play) event("btnPlayPressed");
  if (scores) event("btnScoresPressed");
}

void eMiniTutorial::checkKeys() {
  const bool a = eInputManager::isDown(kButtonA);
  if (nextPlayerMode && a) event("btnPlayPressed");
  if (statisticsMode && a) event("playAgain");
}

void eMiniTutorial::blendOut() {
  if (!blendingOut) return;
  eDrawContext* dc = eDrawContext::_Current;
  if (dc) {
    dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    if (backMtl) dc->setMaterial(backMtl.get(), 0);
  }
  eUIButton* five[] = {btnBack.get(), btnScores.get(), btnDn.get(), btnUp.get(), btnPlay.get()};
  if (blendOutTime == kBlendOutFrames)
    for (eUIButton* b : five)
      if (b) b->deactivate();
  blendOutTime -= frameStep;
  if (blendOutTime <= 0.0f) {
    blendOutTime = 0.0f;
    event("loadSP");
  }
  const float a = std::max(blendOutTime / kBlendOutFrames, 0.0f);
  sendf(&theMusicManager, "setVolume", a);
  eCursor::setGlobalAlpha(a);
  if (a < 0.2f) eVirtualSound::pauseAll();
  for (eUIButton* b : five)
    if (b) b->setTransparency(a);
  if (dc) {
    drawTexturedAlphaRect(0, 0, ORTHO_W, ORTHO_H, ePoint3(0, 0, 0), 1.0f - blendOutTime / kBlendOutFrames);
    dc->endOrtho2D();
  }
}
