#include "minigames/worldmap/eWorldMapMP.h"

#include <cstdio>
#include <iostream>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/eMetaGame.h"
#include "ui/menu/eUIButton.h"

E_REGISTER(eWorldMapMP, eWorldMap, 0x4062007);

void eWorldMapMP::begin(Actor* a, State* s) {
  eWorldMap::begin(a, s);
  remoteIconMat = createMaterial("menu\\UserInterface\\Common\\wii_control.tga", eMaterial::TM_BLEND,
                                 eTexture::WRAP_CLAMP, false);
}

void eWorldMapMP::initializeWorldList() {
  const int n = theGame.getActiveList().length() - 1;
  std::cout << "initializeWorldList" << ": count=" << n << eendl;
  mpLevels.empty();
  for (int k = 0; k < n; ++k)
    if (theGame.getLevelBoolProp(k + 1, "mp", false) || theGame.getLevelBoolProp(k + 1, "duel", false))
      mpLevels.add(k);
  worldStart[0] = 1;
  worldStart[1] = mpLevels.length();
  worldCount = 2;
}

int eWorldMapMP::remapLevelIndex(int i) { return levelOfItem(i - 1); }

int eWorldMapMP::getGameLevelIndex() { return levelOfItem(selectedLevel); }

void eWorldMapMP::calcLastSelectedLevel(int level) {
  for (int k = 0; k < mpLevels.length(); ++k)
    if (mpLevels[k] == level - 1) {
      pendingItem = k;
      selectedWorld = 0;
      return;
    }
}

bool eWorldMapMP::duelPossible() {
  return theMetaGame.getNumPlayers() == 2 && theGame.getLevelBoolProp(getGameLevelIndex(), "duel", false);
}

bool eWorldMapMP::isMPLevelRequested() {
  return !sequenceRequested && theMetaGame.getNumPlayers() == 2 &&
         theGame.getLevelBoolProp(requestedLevelIndex, "duel", false);
}

void eWorldMapMP::setState(int) {
  selectedWorld = 0;
  state = 1;
  selectionTimer = 15.0f;
  selectedLevel = 0;
  showButtons(1.0f);
  worldScroll.setReqOffset(kStripOut);
  levelScroll[0].setReqOffset(0.0f);
}

void eWorldMapMP::initLevels() {
  char name[64];
  for (int w = 0; w < worldCount; ++w) {
    std::snprintf(name, sizeof name, "world%d.tga", w + 1);
    worldScroll.items.add(loadMat(name));
  }
  for (int k = 0; k < mpLevels.length(); ++k) {
    const int level = mpLevels[k] + 1;
    std::snprintf(name, sizeof name, "level%.2d.tga", level);
    levelScroll[0].items.add(loadMat(name));
    if (level <= kLevels) iflSpeed[level] = theGame.getLevelFloatProp(level, "iflSpeed", 1.0f);
    std::snprintf(name, sizeof name, "%slev_%03d\\level.ifl", kFolder, level);
    eRef<eIfl> list = new eIfl;
    list->upload(name, eMaterial::TM_BLEND, false);
    std::cout << " IFL Loaded " << levelIfls.length() << "  idx " << eendl;
    levelIfls.add(list);
  }
  levelScroll[0].items.add(loadMat("world7.tga"));
}

void eWorldMapMP::createButtons() {
  const eStringW none(u"");
  const eStringW variable(u"#WIIREMOTE#");
  playButton = new eUIButton(nullptr, ePoint2(266, 285), 128, 64, eString(kFolder), eString("playBtn"), 1, 1, true,
                             nullptr);
  secondPlayButton = new eUIButton(nullptr, ePoint2(90, 285), 128, 64, eString(kFolder), eString("playBtn"), 1, 1,
                                   true, nullptr);
  labelButton(playButton, eLang::convertWithVariable(eString("playMP"), variable, none), -10.0f);
  labelButton(secondPlayButton, eLang::convertWithVariable(eString("play"), variable, none), -10.0f);
  playButton->setToolTip(eString("tooltip_play_duel"), 0.75f, 30.0f);
  secondPlayButton->setToolTip(eString("tooltip_play_sequence"), 0.75f, 30.0f);
  cameraButton = nullptr;
  backButton = nullptr;
}

void eWorldMapMP::showButtons(float alpha) {
  if (490.0f * (0.9f * boardOpen + 0.1f) < 430.0f || !proxyEnabled() || !isLevelAccessible(getGameLevelIndex())) {
    if (playButton) playButton->disable();
    if (secondPlayButton) secondPlayButton->disable();
    return;
  }
  if (secondPlayButton) secondPlayButton->enable(), secondPlayButton->setTransparency(alpha);
  if (playButton && duelPossible()) playButton->enable(), playButton->setTransparency(alpha);
}

void eWorldMapMP::restart() {
  eWorldMap::restart();
  worldScroll.x = ORTHO_W;
  levelScroll[0].curOffset = levelScroll[0].reqOffset = 0.0f;
  levelScroll[0].itemCount = mpLevels.length() + 1;
}

void eWorldMapMP::draw(eDrawContext* dc) {
  eWorldMap::draw(dc);
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  dc->setMaterial(remoteIconMat, 0);
  const auto icon = [](ePoint2 p, float dx) {
    drawTexturedAlphaRect(p.x + dx, p.y + 15.0f, 22.4f, 44.8f, ePoint3(1, 1, 1), 1.0f);
  };
  if (secondPlayButton && secondPlayButton->isVisible() && secondPlayButton->isEnabled())
    icon(secondPlayButton->getPos(), -30.0f);
  if (playButton && playButton->isVisible() && playButton->isEnabled() && duelPossible()) {
    icon(playButton->getPos(), -51.0f);
    icon(playButton->getPos(), -31.0f);
  }
  dc->endOrtho2D();
}
