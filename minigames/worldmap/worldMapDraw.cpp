// The world map's picture: background, clouds, carriages, film strips, the
// flipping board with its content or the film, the camera, and the
// two-remote message. Drawing advances the flip, the scrolls, the hovers and
// the carriages by the last update's step.
#include <algorithm>
#include <cmath>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/worldmap/eWorldMap.h"
#include "shell/movie.h"
#include "ui/menu/eUIButton.h"
#include "ui/text/eFont.h"

namespace {

const ePoint3 kWhite(1, 1, 1);

void rect(eDrawContext* dc, eMaterial* m, float x, float y, float w, float h, const ePoint3& c = kWhite,
          float a = 1.0f) {
  if (!m) return;
  dc->setMaterial(m, 0);
  drawTexturedAlphaRect(x, y, w, h, c, a);
}

void sprite(eDrawContext* dc, eMaterial* m, float x, float y, float w, float h, float s0, float t0, float s1, float t1,
            float alpha = 1.0f) {
  if (!m) return;
  dc->setMaterial(m, 0);
  glColor4f(1, 1, 1, alpha);
  drawSprite2D(x, y, w, h, s0, t0, s1, t1);
}

eMaterial* frameOf(const eIfl* list, float t) {
  return list ? list->getMaterialByTime(t) : nullptr;
}

}  // namespace

void eWorldMap::draw(eDrawContext* dc) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  drawBackground(dc);
  drawCarriage(dc);
  if (padMessageShown) {
    drawMPPadMessage(dc);
  } else {
    if (state == 0) {
      drawWorlds(dc, worldScroll);
      if (selectedWorld > 0 && selectedWorld < worldCount) drawWorlds(dc, levelScroll[selectedWorld - 1]);
    } else {
      drawWorlds(dc, levelScroll[std::clamp(selectedWorld, 0, kLevelStrips - 1)]);
      if (!theMetaGame.isMultiplayer()) drawWorlds(dc, worldScroll);
    }
    drawBoard(dc);
  }
  if (countdownRunning || moviePlaying || movieEnded)
    rect(dc, cameraPlayingMat, 170, 385 - 120 * countdownTime / countdownLength, 100, 200);
  dc->endOrtho2D();
}

void eWorldMap::drawBackground(eDrawContext* dc) {
  rect(dc, backgroundMat, 0, 0, ORTHO_W, ORTHO_H);
  const float t = dc->time;
  for (int i = 0; i < 4; ++i) {
    const float k = 0.8f + 0.1f * float(i);
    const float y = float(i * (40 + 2 * i));
    const float u = std::fmod(t * (1.0f - 0.2f * float(i)) + 479.0f * float(i), ORTHO_W + 256.0f);
    const float x = i % 2 == 0 ? u - 256.0f : 608.0f - u;
    rect(dc, cloudMat, x, y, 256 * k, 128 * k);
  }
}

void eWorldMap::drawCarriage(eDrawContext* dc) {
  const ePoint3 tint(1, 1, 0.7f);
  const float x1 = ORTHO_W + 100 + (-256 - (ORTHO_W + 100)) * carriageTime1 / carriagePeriod1;
  const float x2 = ORTHO_W + 342 + (-192 - (ORTHO_W + 342)) * carriageTime2 / carriagePeriod2;
  rect(dc, frameOf(carriageIfl, carriageTime1), x1, ORTHO_H - 48, 128, 64, tint);
  rect(dc, frameOf(carriageIfl, carriageTime2), x2, ORTHO_H - 72, 192, 96, tint);
  carriageTime1 += step;
  if (carriageTime1 > carriagePeriod1) carriageTime1 = 0.0f;
  carriageTime2 += step;
  if (carriageTime2 > carriagePeriod2) carriageTime2 = carriage2Restart;
}

void eWorldMap::drawWorlds(eDrawContext* dc, eScrollInfo& s) {
  if (s.offsetTimer == 0.0f) s.curOffset = s.reqOffset;
  const float c = std::cos(90.0f * kRadiansPerDegree * s.offsetTimer / 20.0f);
  const float X = s.x + s.curOffset * (1 - c) + s.reqOffset * c;
  float Y = 128.0f * float(s.first);
  if (s.scrollSteps > 0) {
    const float c2 = std::cos(90.0f * kRadiansPerDegree * float(s.scrollSteps) / 10.0f);
    Y = s.y * (1 - c2) + Y * c2;
    s.scrollSteps = std::max(int(float(s.scrollSteps) - step), 0);
  } else {
    s.y = Y;
  }
  const bool worldBoard = state == 0;
  if (worldBoard && (!moviePlaying || _IntroTime == 0.0f))
    _IntroTime = eScene::current() ? eScene::current()->getPlayer().outerTime : 0.0f;
  for (int i = 0; i < s.itemCount; ++i) {
    eMaterial* item = i < s.items.length() ? s.items[i].get() : nullptr;
    const bool last = i == s.itemCount - 1;
    if (item && !last) item->setTranspMode(eMaterial::TM_OPAQUE);
    bool shown;
    if (worldBoard)
      shown = i <= worldCount && (i == 0 || i == worldCount || isWorldAccessible(i));
    else
      shown = !last && isLevelAccessible(remapLevelIndex(i + worldStart[std::clamp(selectedWorld, 0, kLevelStrips)]));
    // The introduction's frame takes the strip's item 0 over: the next draw
    // sets it opaque with the other items.
    if (worldBoard && i == 0 && !s.items.isEmpty()) item = s.items[0] = frameOf(countdownIfl, 0.25f * _IntroTime);
    if (!shown && !last) {
      item = lockedMat;
      if (item) item->setTranspMode(eMaterial::TM_OPAQUE);
    }
    const float y = 128.0f * float(i) - Y;
    rect(dc, item, X, y, 128, 128);
    rect(dc, frameMat, X, y, 128, 128);
  }
  const float vTop = std::fmod(Y / 128.0f, 4.0f), vBottom = vTop + ORTHO_H / 128.0f;
  sprite(dc, perforationMat, X - 32, 0, 32, ORTHO_H, 0, vTop, 1, vBottom);
  sprite(dc, perforationMat, X + 128, 0, 32, ORTHO_H, 1, vTop, 0, vBottom);
  if (moviePlaying) return;
  const float h = 0.25f * step;
  s.upHover = std::clamp(s.upHover + (s.first != 0 && checkMouse(X, 0, X + 128, 64) ? h : -h), 0.0f, 1.0f);
  sprite(dc, cursorMat, X, 0, 128, 64, 0, 0, 1, 1, s.upHover);
  const bool down = s.itemCount - s.first > 4 && checkMouse(X, ORTHO_H - 64, X + 128, ORTHO_H);
  s.downHover = std::clamp(s.downHover + (down ? h : -h), 0.0f, 1.0f);
  sprite(dc, cursorMat, X, ORTHO_H - 64, 128, 64, 0, 1, 1, 0, s.downHover);
  const int i = getSelectedItemIndex(s);
  if (i >= 0 && s.scrollSteps == 0) rect(dc, selectionMat, X, 128.0f * float(i) - Y - 2, 128, 130);
}

void eWorldMap::drawBoardTexture(eDrawContext* dc, eMaterial* m, float x, float y, float scale, float height,
                                 float vMax) {
  if (!m) return;
  m->setTranspMode(eMaterial::TM_BLEND);
  sprite(dc, m, x + 64 * scale, y + 20 * scale, 384 * scale, 0.8f * height, 0, 0, 1, vMax);
}

void eWorldMap::drawBoard(eDrawContext* dc) {
  const float s = selectionTimer;
  boardOpen = 1.0f - std::sin(180.0f * kRadiansPerDegree * s / 15.0f);
  if (s > -15.0f) {
    if (s <= 0.0f)
      boardOpen = 1.0f - std::fabs(0.5f * (1.0f - std::sin(90.0f * kRadiansPerDegree * std::fabs(s) / 15.0f)) *
                                   std::sin(90.0f * kRadiansPerDegree * s / 15.0f));
    selectionTimer = std::max(s - step, -15.0f);
  }
  boardOpen = 0.4f * boardOpen + 0.6f * boardOpenPrev;
  boardOpenPrev = boardOpen;
  if (selectionTimer <= 7.5f && pendingItem > -1) {
    if (state == 1) {
      selectedLevel = pendingItem;
    } else {
      selectedWorld = pendingItem;
      selectedLevel = 0;
    }
    pendingItem = -1;
  }
  rect(dc, boardStandMat, 196, -18, 48, 600);
  const float o = boardOpen;
  const float a = std::min(0.9f * o + 0.1f, 1.0f), b = std::min(0.99f * o + 0.01f, 1.0f);
  const float H = 337.5f * (0.99f * o + 0.01f);
  sprite(dc, boardBackgroundMat, 28, 40, 360, 337.5f * (0.9f * o + 0.1f), 0, 0, 1, a);
  const float t = selectionTimer;
  const float p = t <= -5.0f ? 1.0f : t < 0.5f ? -t / 5.0f : 0.0f;
  if (!moviePlaying) {
    const auto board = [&](eMaterial* m) { drawBoardTexture(dc, m, 16, 64, 0.75f, H, b); };
    if (state == 1) {
      if (selectedLevel >= 0) {
        const int L = getGameLevelIndex();
        if (isLevelAccessible(L)) {
          const int k = worldCount == 2 ? selectedLevel : L - 1;
          const float speed = L >= 0 && L <= kLevels ? iflSpeed[L] : 1.0f;
          if (k >= 0 && k < levelIfls.length()) board(frameOf(levelIfls[k], animTime * speed));
        } else {
          board(lockedMat);
        }
        showButtons(p);
      }
    } else {
      if (selectedWorld == 0)
        board(frameOf(countdownIfl, 0));
      else if (selectedWorld == worldCount)
        board(worldCount < worldScroll.items.length() ? worldScroll.items[worldCount].get() : nullptr);
      else if (selectedWorld > 0 && isWorldAccessible(selectedWorld))
        board(selectedWorld < worldScroll.items.length() ? worldScroll.items[selectedWorld].get() : nullptr);
      else if (selectedWorld > 0)
        board(lockedMat);
      else
        board(mapMat);
      showButtons(p);
    }
  }
  rect(dc, boardTopMat, 16, -26, 384, 96);
  rect(dc, boardBottomMat, 16, 64 + 300 * o, 384, 24);
  if (moviePlaying) {
    if (mpegPlaybackUpdate(0)) {
      rect(dc, shadeMat, 0, 0, ORTHO_W, ORTHO_H, ePoint3(0, 0, 0), 0.65f);
      mpegCurrentMaterialBegin(dc);
      glColor4f(1, 1, 1, 0.5f);
      drawSprite2D(64, 79, 298, 0.8f * H - 10, 0, 0, 1, b);
      mpegCurrentMaterialEnd(dc);
    } else {
      movieEnded = true;
    }
  }
}

void eWorldMap::drawMPPadMessage(eDrawContext* dc) {
  eStringW text1 = theLang.convert(eString("two_wiimote_required_messge"));
  rect(dc, panelMat, 32, 32, ORTHO_W - 64, 290, ePoint3(0.5f, 0.5f, 0.5f), 0.75f);
  // Lines that fit from x = 10 to ORTHO_W - 40 at scale 0.8, each drawn from
  // x = 10 at scale 0.85.
  const auto lines = [&](eStringW text, float y0, float alpha) {
    if (!theFont) return;
    dc->setMaterial(theFont, 0);
    for (int n = 0;; ++n) {
      const eStringW line = theFont->getTextLine(text, 40, 10, 0.8f, false, nullptr);
      if (line.isEmpty()) break;
      theFont->drawString(line, 10, y0 + 30.0f * float(n), 0.85f, 1, 1, 1, 1, 0, alpha, false, false, true);
    }
  };
  lines(text1, 60, 1.0f);
  eStringW text2;
  if (are2WiimotesConnected()) {
    text2 = theLang.convert(eString("press_A_button_to_play"));
    if (eInputManager::isDown(PAD_CROSS)) {
      deactivateButtons();
      raise("changeLevel");
    }
  } else {
    text2 = theLang.convert(eString("press_minus_to_back_to_level_selection"));
    if (eInputManager::isDown(PAD_MINUS)) {
      raise("MPPadWarnigMessageCanceled");
      padMessageShown = false;
      if (playButton) playButton->enable();
      if (secondPlayButton) secondPlayButton->enable();
    }
  }
  const float q = std::min(0.5f * (1.0f + std::sin(7.0f * kRadiansPerDegree * dc->time)) + 0.2f, 1.0f);
  lines(text2, 238, q);
}
