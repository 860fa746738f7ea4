// The mini-game screen's other pages: the controller check and pad warning,
// the question dialogue, and the result, next-player and statistics pages.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/drawHighScores.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/screen/screenDraw.h"
#include "script/runtime/Actor.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/eUIButton.h"
#include "ui/text/eFont.h"

namespace {
using miniScreen::kWhite;
using miniScreen::rect;
using miniScreen::somethingOver;

bool bothRemotes() { return eInputManager::isWiiConnectedByIndex(1) && eInputManager::isWiiConnectedByIndex(2); }

bool nunchukOn(int remote) { return eInputManager::isNunchuckConnectedByIndex(remote); }


void drawText(const eStringW& t, float x, float y, float scale, int align, const ePoint3& c, float alpha,
          bool shadow = false) {
  if (!theFont) return;
  eDrawContext::_Current->setMaterial(theFont, 0);
  theFont->drawString(t, x, y, scale, align, c.x, c.y, c.z, 0, alpha, false, shadow, true);
}

void centred(const eStringW& t, float y, float scale, float alpha) { drawText(t, 0, y, scale, 0, kWhite, alpha); }

// The text cut into lines of getTextLine(margin 40, indent 10, scale 0.8),
// line i centred at y0 + 30 i.
void centredLines(eStringW t, float y0, float scale, float alpha) {
  for (int i = 0; !t.isEmpty(); ++i) {
    const eStringW line = theFont->getTextLine(t, 40, 10, 0.8f, false, nullptr);
    if (line.isEmpty()) break;
    centred(line, y0 + 30.0f * float(i), scale, alpha);
  }
}

// Ramp of a 300-frame phase: 0 to 10 over its first 10 frames, 10, back to 0 over the last 10.
float ramp(float t) {
  float e = eMiniTutorial::kStatPhase - t;
  if (e >= eMiniTutorial::kStatPhase - 10.0f) return t;
  return std::min(e, 10.0f);
}

float sinDeg(float deg) { return std::sin(deg * float(M_PI) / 180.0f); }
}  // namespace

// ---- The controller check ----

void eMiniTutorial::checkWiimote() {
  padWarning = false;
  padWarningKind = 0;
  const int level = theGame._currentLevel;
  if (level >= 0) {
    hasNunchuk[0] = nunchukOn(1);
    bool n = hasNunchuk[0];
    warnedRemote = -1;
    if (mpList && theMetaGame.getNumPlayers() == 2) {
      hasNunchuk[1] = nunchukOn(2);
      n = n || hasNunchuk[1];
    }
    eInputManager::setActivePad(0);
    recheckCount[0] = recheckCount[1] = 0;
    if (theGame.getLevelBoolProp(level, "nunchuck", false)) {
      if (!n) padWarningKind = 1, padWarning = true;
    } else if (n && theGame.getLevelBoolProp(level, "wiimote", false)) {
      padWarningKind = 2, padWarning = true;
    }
    if (!padWarning && theMetaGame.isMultiplayerDuel() && !bothRemotes()) padWarning = true;
  }
  if (!padWarning)
    event("wiimoteOK");
  else if (cursor)
    cursor->passivate();
}

void eMiniTutorial::drawPadWarningMessage(eDrawContext*) {
  const float p = sinDeg(10.0f * clock);
  const float z = 2.0f * warningTime + 1.0f;
  const float a = 1.0f - warningTime / 10.0f;
  const float b = 0.5f + 0.25f * (1.0f + p);
  const bool minus = eInputManager::isDown(kButtonMinus) && !somethingOver();
  warningTime = std::max(warningTime - frameStep, 0.0f);
  const int remotes = mpList && theMetaGame.getNumPlayers() == 2 ? 2 : 1;
  showButtons(false);
  auto cancelLine = [&] {
    const eStringW& c = theLang.convert("minus_to_cancel_challenge");
    centred(c, 350, theFont->getTextScale(c, 520, 0.85f) * z, a);
  };
  bool wrong = false;
  if (theMetaGame.isMultiplayerDuel() && !bothRemotes()) {
    centredLines(theLang.convert("two_wiimote_required_messge"), 60, 0.85f, 1.0f);
    cancelLine();
    wrong = true;
  } else if (padWarningKind != 0) {
    for (int k = 0; k < remotes && !wrong; ++k) {
      if (recheckCount[k] > kRecheckFrames) {
        hasNunchuk[k] = nunchukOn(k + 1);
        recheckCount[k] = 0;
      }
      ++recheckCount[k];
      const bool right = padWarningKind == 1 ? hasNunchuk[k] : !hasNunchuk[k];
      if (right) continue;
      const eStringW nick = theMetaGame.isMultiplayerSequence() ? theMetaGame.getPlayerNick(theMetaGame.currentPlayer)
                                                                : theMetaGame.getPlayerNick(k);
      centred(theLang.convert("player") + u" " + nick, 80, 0.8f * z, a);
      eStringW m = theLang.convert(padWarningKind == 1 ? "disconect_nunchucl" : "connect_nunchucl");
      setTextVariable(m, u"%NICKNAME%", nick, false);
      centredLines(m, 150, 0.85f * z, b * a);
      cancelLine();
      if (warnedRemote != k) warningTime = 10.0f;
      warnedRemote = k;
      wrong = true;
    }
    eInputManager::setActivePad(0);
  }
  if (!wrong) {
    centredLines(eLang::convertWithVariable("press_plus_to_continue", u"#PLUS#", u"#A#"), 350, 0.85f, 1.0f);
    if (!somethingOver() && eInputManager::isDown(kButtonA)) {
      padWarning = false;
      event("wiimoteOK");
    }
    return;
  }
  if (!minus) return;
  if (nextPlayerMode) {
    padWarning = false;
    theMetaGame.cancelMinigame();
    event("cancelChallenge");
  } else {
    if (cursor) cursor->activate();
    showButtons(true);
    if (tableShown && btnScores) btnScores->hide();
    padWarning = false;
  }
}

// ---- The question ----

void eMiniTutorial::drawAsk(eDrawContext*) {
  eStringW q = question;
  int n = 0;
  for (;; ++n) {
    const eStringW line = q.isEmpty() ? eStringW() : theFont->getTextLine(q, 10, 10, 0.8f, false, nullptr);
    if (line.isEmpty()) break;
    drawText(line, 80, 25.0f * float(n) + 70.0f, 0.8f, 3, kWhite, 1.0f);
  }
  const float top = 25.0f * float(n) + 120.0f;
  int m = 0;
  for (; m < 3 && !answers[m].isEmpty(); ++m) {
    const bool on = m == selectedAnswer;
    centred(answers[m], top + 40.0f * float(m), on ? 1.0f : 0.8f, on ? 1.0f : 0.5f);
  }
  const float py = eInputManager::getCursorPos().y * ORTHO_H;
  if (py < top || py > top + 40.0f * float(m)) {
    selectedAnswer = -1;
  } else {
    for (int j = 0; j < m; ++j)
      if (py < top + 40.0f * float(j + 1)) {
        selectedAnswer = j;
        break;
      }
  }
  const bool pressed = eInputManager::isDown(kButtonAnswer) && !somethingOver();
  if (selectedAnswer >= 0 && pressed) {
    answered = true;
    if (asking && cursor) cursor->passivate();
    asking = false;
  }
}

// ---- The result page ----

void eMiniTutorial::showSucces(bool win) {
  eVirtualSound::pauseAll();
  for (eUIButton* b : eUIButton::_btns) b->hide();
  dogShown = false;
  success = win;
  successMode = true;
  veilTime = 0.0f;
  veilOn = lightOn = false;
  fadeWithSlide = true;
  showPhase = kSlidingIn;
  showTimer = kForEver;
  animTime = 0.0f;
}

void eMiniTutorial::showDog(bool win) {
  dropResultSounds();
  const char* first = win ? kResultSamples[0] : kResultSamples[2];
  const char* second = win ? kResultSamples[1] : kResultSamples[3];
  if (ambientEmitter) {
    resultSoundR = new eSoundHandle;
    resultSoundL = new eSoundHandle;
    ambientEmitter->play(createSmpl(first, false, false), 0.5f, 1.0f, 0.0f, nullptr, resultSoundR.get());
    ambientEmitter->play(createSmpl(second, false, false), 0.5f, 1.0f, 0.0f, nullptr, resultSoundL.get());
  }
  resultSoundTime = win ? kWinFanfare : kLoseFanfare;
  dogShown = true;
  dogPos = ePoint3(-300, 0, 0);
  if (dog) {
    dog->setScl(2.0f);
    dog->setRot(eQuat(eAxisAngle(ePoint3(0, 0, 1), -16384)));
    sendv(dog.get(), win ? "succes" : "lose");
  }
}

void eMiniTutorial::drawSuccessInfo(eDrawContext*) {
  if (veilOn || lightOn)
    rect(blackMtl.get(), 0, 0, ORTHO_W, ORTHO_H, std::min(std::min(veilTime, fadeToBlackTime) / fadeToBlackTime, kVeilMax));
  if (lightOn)
    rect(lightMtl.get(), 0, 0, ORTHO_W, ORTHO_H,
         std::min((veilTime - lightAppearStartTime) / (lightAppearFinishTime - lightAppearStartTime), 1.0f));
  if (veilTime > lightAppearFinishTime && theFont) {
    const float z = 10.0f * fade + 1.0f;
    centred(theLang.convert(success ? "you_win" : "you_lose"), success ? 60.0f : 50.0f, 1.4f * z + 0.1f * pulse(),
            1.0f);
  }
  dogPos.x = -500.0f * sinDeg(9.0f * fade);
  if (dog) dog->setPos(dogPos);
}

// ---- The next-player page ----

void eMiniTutorial::showNextPlayer() {
  for (eUIButton* b : eUIButton::_btns) b->hide();
  nextPlayerMode = true;
  fadeWithSlide = true;
  showPhase = kSlidingIn;
  showTimer = kForEver;
  animTime = 0.0f;
  if (!isInactiveHero()) showTutorial(0.0f);
}

void eMiniTutorial::drawPlayerInfo(eDrawContext*) {
  std::cout << " _currentShowState " << showPhase << " CT " << animTime << " TIME " << showTimer << eendl;
  float s = 1.0f, a = 1.0f;
  if (showPhase == kSlidingIn) {
    const float f = std::min(animTime / 10.0f, 1.0f);
    a = f;
    s = 20.0f * (1.0f - f) + 1.0f;
  } else if (showPhase == kSlidingOut) {
    a = 1.0f - animTime / 7.0f;
  }
  if (!theFont) return;
  centred(theLang.convert("next_player"), 130, s, 1.0f);
  centred(theMetaGame.getPlayerNick(theMetaGame.getCurrentPlayer()), 170, s, a);
  centred(theLang.convert("press_A_button_to_play"), 380, s, pulse() * a);
}

// ---- The statistics page ----

void eMiniTutorial::showStatistics() {
  for (eUIButton* b : eUIButton::_btns) b->hide();
  fadeWithSlide = false;
  statisticsMode = true;
  successMode = false;
  dogShown = false;
  statTitleTime = 10.0f;
  hofTableTime = 0.0f;
  statTableTime = kStatPhase;
  showTutorial(0.0f);
}

float eMiniTutorial::getScoreForPlayer(int player, bool& isTime) {
  isTime = theGame.getLevelBoolProp(theGame._currentLevel, "time", false);
  const char* tag = isTime ? "statistic_total_time" : "statistic_points";
  ePlayerStatistic* sheet = theMetaGame.getPlayerStatistic(player);
  for (const eRef<eOneStatItem>& item : sheet->items)
    if (item->tagName == tag) {
      if (item->value == -1.0f) break;
      return item->value;
    }
  errorf("No stats defined !");
}

int eMiniTutorial::getMedal(int player) {
  bool isTime = false;
  const float v = getScoreForPlayer(player, isTime);
  if (isTime && v == eOneStatItem::kDidNotFinish) return -1;
  int rank = 0;
  for (int k = 0; k < theMetaGame.getNumPlayers(); ++k) {
    bool kt = false;
    const float o = k == player ? v : getScoreForPlayer(k, kt);
    if (isTime ? o < v : o > v) ++rank;
  }
  return rank;
}

eStringW eMiniTutorial::cellText(int player, int row) {
  const ePlayerStatistic* first = theMetaGame.getPlayerStatistic(0);
  const ePlayerStatistic* sheet = theMetaGame.getPlayerStatistic(player);
  if (row >= sheet->items.length()) return eStringW();  // a shorter sheet: an empty cell
  const int type = first->items[row]->tagType;
  if (type < TAG_TYPE_TIME || type > TAG_TYPE_PERCENT) return u"UNKNWN TYPE";
  eOneStatItem cell(first->items[row]->tagName, type);
  cell.value = sheet->items[row]->value;
  return statText(cell);
}

void eMiniTutorial::drawStatistics(eDrawContext* dc) {
  const int n = theMetaGame.getPlayerStatistic(0)->items.length();
  const int players = theMetaGame.getNumPlayers();
  const float W = ORTHO_W, H = ORTHO_H;
  statTitleTime = std::max(statTitleTime - frameStep, 0.0f);
  const float t = statTitleTime;
  const float A = 1.0f - t / 10.0f;
  const float Z = 1.0f + t;
  const float p = pulse();
  rect(blackMtl.get(), 0, 0, W, H, kStatVeil);
  // Without a font the texts are left out; the phases run on all the same.
  const auto textScale = [](const eStringW& t, float width, float most) {
    return theFont ? theFont->getTextScale(t, width, most) : 0.0f;
  };
  centred(theLang.convert("level_statistic"), 40, Z, A);
  // Each phase hands over when its clock reaches 0 or below (a clock that
  // lands exactly on 0 would otherwise end the next phase in its first frame).
  bool statsRan = false, hofRan = false;
  if (hofTableTime == 0.0f) {
    statsRan = true;
    const float e = ramp(statTableTime);
    const float X = t != 0.0f ? 0.0f : W * sinDeg(9.0f * e) - W;
    const float R = H / 2.0f - 10.0f * float(n);
    const float h0 = theFont ? theFont->glyph(0).dv * float(theFont->glyph(0).texHeight) : 0.0f;
    for (int j = 0; j < players; ++j) {
      const float cj = 230.0f + 90.0f * float(j) + X;
      const eStringW nick = theMetaGame.getPlayerNick(j);
      const float w = theFont ? theFont->getTextScreenWidth(*nick, 1.0f) : 0.0f;
      const float s = w > 85.0f ? 85.0f / w : 0.6f;
      const float Y = R - 10.0f - s * h0 / 2.0f;
      if (players > 1) {
        const int rank = getMedal(j);
        if (rank >= 0) rect(medalMtl[std::min(rank, 3)].get(), cj - 8, Y - 40, 40, 40, A);
      }
      drawText(nick, cj, Y - 3.0f, s * Z, 1, ePoint3(1, 0.8f, 0.8f), A);
    }
    const float Y0 = R - 10.0f - 0.3f * h0;
    for (int j = 0; j < players; ++j)
      rect(verticalBorderMtl.get(), 230.0f + 90.0f * float(j) + X - 4.0f, Y0 - 10.0f, 4, 40.0f + 20.0f * float(n), A);
    rect(horizontalBorderMtl.get(), 30.0f + X, Y0 + 20.0f, 540, 4, A);
    const ePlayerStatistic* first = theMetaGame.getPlayerStatistic(0);
    for (int i = 0; i < n; ++i) {
      const float y = R + 20.0f * float(i);
      const eStringW& label = theLang.convert(first->items[i]->tagName);
      drawText(label, 30.0f + X, y, textScale(label, 195, 0.6f) * Z, 1, kWhite, A);
      for (int j = 0; j < players; ++j) {
        const eStringW cell = cellText(j, i);
        float scale = 0.6f * Z;
        if (first->items[i]->tagType == TAG_TYPE_TIME && j < players &&
            theMetaGame.getPlayerStatistic(j)->items.length() > i &&
            theMetaGame.getPlayerStatistic(j)->items[i]->value == eOneStatItem::kDidNotFinish)
          scale *= textScale(cell, 141.66666f, 1.0f);
        drawText(cell, 230.0f + 90.0f * float(j) + X, y, scale, 1, kWhite, A);
      }
    }
    statTableTime -= frameStep;
  }
  if (statTableTime == 0.0f && !statsRan) {
    hofRan = true;
    const float e = ramp(hofTableTime);
    const float x = 520.0f - 400.0f * sinDeg(9.0f * e);
    if (const eHOFLevel* block = theHOF.getHOFLevel())
      ::drawHighscoreTable(dc, block, x, 120, 245, 50, 0.7f, hallOfFameMtl.get());
    hofTableTime -= frameStep;
  }
  if (hofRan && hofTableTime <= 0.0f) {
    hofTableTime = 0.0f;
    statTableTime = kStatPhase;
  }
  if (statsRan && statTableTime <= 0.0f) {
    statTableTime = 0.0f;
    hofTableTime = kStatPhase;
  }
  eStringW again = theLang.convert("press_plus_to_play_again");
  setTextVariable(again, u"#PLUS#", u"#A#", false);
  centred(again, 380, textScale(again, 520, 0.8f) * Z + 0.01f * p, (0.5f * p + 0.5f) * A);
}
