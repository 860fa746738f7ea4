#include "minigames/worldmap/eWorldMap.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/render/eMaterialState.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/worldmap/eWorldMapMP.h"
#include "shell/movie.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/eUIButton.h"
#include "ui/text/eFont.h"

E_REGISTER(eWorldMap, Gadget, 0x11211121);

float eWorldMap::_IntroTime = 0.0f;

bool are2WiimotesConnected() { return eInputManager::isWiiConnectedByIndex(1) && eInputManager::isWiiConnectedByIndex(2); }

eWorldMap::~eWorldMap() { dropProxy(); }

void eWorldMap::dropProxy() {
  if (!proxyRef) return;
  proxyRef->target = nullptr;
  proxyRef->detach();
  proxy = nullptr;
  proxyRef = nullptr;
}

bool eWorldMap::proxyEnabled() const { return proxy && proxy->hasFlags(eNode::kEnabled); }

void eWorldMap::raise(const char* name) {
  eMsg msg{eString(name)};
  if (actor) send(actor, &msg);
}

eRef<eMaterial> eWorldMap::loadMat(const char* name, eMaterial::TranspMode mode, bool vRepeat) {
  const eString path = eString(kFolder) + name;
  eRef<eMaterial> m = createMaterial(*path, mode, eTexture::WRAP_CLAMP, vRepeat);
  if (vRepeat && m && m->getNumMaps() > 0 && m->getMap(0))
    m->getMap(0)->flags = (m->getMap(0)->flags | eTexture::kClampU) & ~eTexture::kClampV;
  return m;
}

namespace {

eRef<eIfl> loadIfl(const eString& path) {
  eRef<eIfl> l = new eIfl;
  l->upload(*path, eMaterial::TM_BLEND, false);
  return l;
}

// An untextured, two-sided, blended material.
eRef<eMaterial> plainMaterial() {
  eRef<eMaterial> m = new eMaterial;
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  return m;
}

}  // namespace

void eWorldMap::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  theLang.convert(eString("press_minus_to_back_to_level_selection"));
  carriagePeriod1 = 180.0f, carriagePeriod2 = 150.0f, countdownLength = 7.0f, carriage2Restart = 0.3f;
  initializeWorldList();
  dropProxy();
  proxyRef = new eDrawProxy(this);
  if (eGroup* g = theUIManager.getUIGroup(nullptr, true)) g->attachChild(proxyRef, -1);
  backgroundMat = loadMat("background.tga", eMaterial::TM_OPAQUE);
  perforationMat = loadMat("perforacja.tga", eMaterial::TM_BLEND, true);
  cursorMat = loadMat("cursor.tga");
  cloudMat = loadMat("cloud.tga");
  selectionMat = loadMat("selection.tga");
  mapMat = loadMat("map.tga");
  boardTopMat = loadMat("boardTop.tga");
  boardStandMat = loadMat("boardStand.tga");
  boardBottomMat = loadMat("boardBottom.tga");
  boardBackgroundMat = loadMat("boardBackground.tga");
  cameraPlayingMat = loadMat("cameraPlaying.tga");
  frameMat = loadMat("frame.tga");
  lockedMat = loadMat("locked-texture.tga");
  countdownIfl = loadIfl(eString(kFolder) + "movieCountdown.ifl");
  shadeMat = plainMaterial();
  carriageIfl = loadIfl(eString(kFolder) + "carriage\\carriage.ifl");
  for (const eRef<eMaterial>& f : carriageIfl->frames)
    if (f->getNumMaps() > 0 && f->getMap(0)) f->getMap(0)->setWrap(eTexture::WRAP_CLAMP);
  initLevels();
  createButtons();
  noOwnMovieLevels.empty();
  for (int l : kNoOwnMovie) noOwnMovieLevels.add(l);
  moviePlaying = false;
  mpegNotifyFileOpen(eString("movies\\new\\intro.avi"));
  mpegNotifyFileOpen(eString("movies\\new\\outro.avi"));
  for (int i = 1; i <= kLevels; ++i)
    if (levelHasFilm(i)) {
      char name[32];
      std::snprintf(name, sizeof name, "movies\\new\\%02i.avi", i);
      mpegNotifyFileOpen(eString(name));
    }
  panelMat = plainMaterial();
  eRef<eMaterialState> white = new eMaterialState;
  white->diffuse = ePoint4(1, 1, 1, 1);
  panelMat->setMaterialState(white);
}

void eWorldMap::end(Actor* a, State* s) {
  Gadget::end(a, s);
  if (moviePlaying) mpegPlaybackEnd();
  moviePlaying = false;
}

void eWorldMap::initializeWorldList() {
  worldCount = 6;
  const int starts[] = {1, 10, 19, 26, 33, 41};
  std::copy(std::begin(starts), std::end(starts), worldStart);
}

int eWorldMap::getGameLevelIndex() { return remapLevelIndex(worldStart[selectedWorld] + selectedLevel); }

void eWorldMap::calcLastSelectedLevel(int level) {
  for (int w = 0; w <= worldCount - 2; ++w)
    if (worldStart[w] <= level && level < worldStart[w + 1]) {
      selectedWorld = w;
      pendingItem = level - worldStart[w];
      return;
    }
}

bool eWorldMap::isLevelAccessible(int i) {
  const eArray<eLevelDesc*>& list = theGame.getActiveList();
  return i >= 0 && i < list.length() && list[i]->_accessible;
}

bool eWorldMap::isWorldAccessible(int item) {
  if (item < 1 || item >= worldCount) return false;
  for (int i = worldStart[item - 1]; i < worldStart[item]; ++i)
    if (isLevelAccessible(i)) return true;
  return false;
}

bool eWorldMap::hasLevelItsOwnMovie(int i) const {
  for (int l : noOwnMovieLevels)
    if (l == i) return false;
  return true;
}

int eWorldMap::getMovieNumber(int i) const {
  for (int j = i; j >= 0; --j)
    if (hasLevelItsOwnMovie(j)) return j;
  return 0;
}

void eWorldMap::setState(int s) {
  state = s;
  showButtons(1.0f);
}

void eWorldMap::enableDrawProxy(bool on) {
  if (proxy) proxy->setFlags(eNode::kEnabled, on);
  showButtons(1.0f);
}

void eWorldMap::showMPPadWarnigMessage() {
  if (are2WiimotesConnected()) {
    deactivateButtons();
    raise("changeLevel");
    return;
  }
  padMessageShown = true;
  if (playButton) playButton->disable();
  if (secondPlayButton) secondPlayButton->disable();
}

void eWorldMap::initLevels() {
  worldScroll.items.add(loadMat("movie_countdown_jasne.bmp"));
  char name[64];
  for (int w = 1; w <= worldCount - 1; ++w) {
    std::snprintf(name, sizeof name, "world%d.tga", w);
    worldScroll.items.add(loadMat(name));
  }
  outroPictures.empty();
  for (const char* l : kLanguages) {
    std::snprintf(name, sizeof name, "world_o_%s.tga", l);
    outroPictures.add(loadMat(name));
  }
  languageIndex = 1;
  for (int k = 0; k < 6; ++k)
    if (theLang.getLangID() == kLanguages[k]) languageIndex = k;
  worldScroll.items.add(outroPictures[languageIndex]);
  worldScroll.items.add(loadMat("world7.tga"));
  for (int w = 0; w <= worldCount - 2; ++w) {
    for (int i = worldStart[w]; i < worldStart[w + 1]; ++i) {
      std::snprintf(name, sizeof name, "level%.2d.tga", i);
      levelScroll[w].items.add(loadMat(name));
      iflSpeed[i] = theGame.getLevelFloatProp(i, "iflSpeed", 1.0f);
      std::snprintf(name, sizeof name, "lev_%03d\\level.ifl", i);
      levelIfls.add(loadIfl(eString(kFolder) + name));
    }
    levelScroll[w].items.add(loadMat("world7.tga"));
  }
}

namespace {

eRef<eUIButton> makeButton(const char* name, float x, float y, float w, float h) {
  return new eUIButton(nullptr, ePoint2(x, y), w, h, eString(eWorldMap::kFolder), eString(name), 1, 1, true, nullptr);
}

}  // namespace

void eWorldMap::labelButton(eUIButton* b, const eStringW& text, float shift) {
  b->setText(text);
  const float w = b->getFont() ? b->getFont()->getTextScreenWidth(static_cast<const char16_t*>(*b->getText()),
                                                                    b->getTextScale())
                               : 0.0f;
  b->setTextOffset(ePoint2((128.0f - w) * 0.5f + shift, 20.0f));
  b->setTextShadowColor(0, 0, 0, 1);
}

void eWorldMap::createButtons() {
  const eStringW play = eLang::convertWithVariable(eString("play"), eStringW(u"#WIIREMOTE#"), eStringW(u""));
  playButton = makeButton("playBtn", 266, 285, 128, 64);
  playChapterButton = makeButton("playChapterBtn", 290, 285, 128, 64);
  backButton = makeButton("backBtn", 10, 285, 128, 64);
  cameraButton = makeButton("camera", 310, 370, 80, 80);
  secondPlayButton = nullptr;
  labelButton(playButton, play, -10.0f);
  labelButton(playChapterButton, play, -10.0f);
  labelButton(backButton, theLang.convert(eString("back")), 10.0f);
}

void eWorldMap::showButtons(float alpha) {
  if (buttonsDeactivated) return;
  eUIButton* const all[] = {playButton, backButton, cameraButton, playChapterButton};
  const auto each = [&](auto fn) {
    for (eUIButton* b : all)
      if (b) fn(b);
  };
  const bool menuActive = theMenu && theMenu->isActive();
  if (moviePlaying || selectionTimer > 0.0f || !proxyEnabled() || menuActive || thePopupMgr.hasAnyActivePopup()) {
    each([](eUIButton* b) { b->disable(); });
    return;
  }
  bool gameFinished = false;
  if (!theMetaGame.isMultiplayer()) {
    const eArray<eLevelDesc*>& list = theGame.getActiveList();
    gameFinished = list.length() > 0 && list[list.length() - 1]->_finished;
  }
  each([](eUIButton* b) { b->enable(); });
  const auto off = [](eUIButton* b) {
    if (b) b->disable();
  };
  if (state == 1) {
    off(playChapterButton);
    const int level = getGameLevelIndex();
    if (!isLevelAccessible(level)) off(playButton), off(cameraButton);
    if (!hasLevelItsOwnMovie(level)) off(cameraButton);
  } else {
    off(backButton), off(playButton);
    if (selectedWorld == -1 || selectedWorld == 0 || selectedWorld == worldCount)
      off(playChapterButton);
    else
      off(cameraButton);
    if (selectedWorld == worldCount && !gameFinished) off(cameraButton);
  }
  each([&](eUIButton* b) { b->setTransparency(alpha); });
}

void eWorldMap::deactivateButtons() {
  std::cout << "deactivateButtons " << eendl;
  for (eUIButton* b : {playButton.get(), secondPlayButton.get(), backButton.get(), cameraButton.get(),
                       playChapterButton.get()})
    if (b) b->deactivate();
  buttonsDeactivated = true;
}

namespace {

ePoint2 pointer() {
  const ePoint2 p = eInputManager::getCursorPos();
  return {p.x * ORTHO_W, p.y * ORTHO_H};
}

bool clicked(eUIButton* b) { return b && b->requestBtnStateReport(); }

}  // namespace

bool eWorldMap::checkMouse(float x0, float y0, float x1, float y1) {
  const ePoint2 p = pointer();
  return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1;
}

int eWorldMap::getSelectedItemIndex(const eScrollInfo& s) const {
  const ePoint2 p = pointer();
  if (p.x < s.x || p.x > s.x + 128.0f) return -1;
  if (p.y < 64.0f && s.first > 0) return -1;
  if (p.y > ORTHO_H - 64.0f) return -1;
  return s.first + static_cast<int>(p.y / 128.0f);
}

void eWorldMap::scroll(eScrollInfo& s) {
  if (s.scrollSteps != 0) return;
  if (s.downHover > 0.5f && s.first < s.itemCount - 4) ++s.first, s.scrollSteps = 10;
  if (s.upHover > 0.5f && s.first > 0) --s.first, s.scrollSteps = 10;
}

void eWorldMap::startFilm() {
  countdownTime = countdownLength;
  countdownRunning = false;
  moviePlaying = true;
  maskFade = 0.0f;
  showButtons(1.0f);
  char name[64];
  if (state == 0)
    std::snprintf(name, sizeof name, "%s", selectedWorld == 0 ? "movies\\new\\intro" : "movies\\new\\outro");
  else
    std::snprintf(name, sizeof name, "movies\\new\\%02i", getMovieNumber(getGameLevelIndex()));
  mpegPlaybackBegin(name, false, 512, 512, false);
  raise("movieStarted");
}

void eWorldMap::stopFilm() {
  mpegPlaybackEnd();
  raise("movieStopped");
  moviePlaying = false;
}

void eWorldMap::update(eAnimate* anim) {
  const float s = anim ? anim->delta : 1.0f;
  step = s;
  if (anim) animTime = anim->outerTime;
  if (!proxyEnabled()) return;
  const bool down = eInputManager::isDown(PAD_A3);
  const bool pressed = down != aWasDown && down;
  aWasDown = down;
  worldScroll.offsetTimer = std::max(worldScroll.offsetTimer - s, 0.0f);
  for (int w = 0; w <= worldCount - 2 && w < kLevelStrips; ++w)
    levelScroll[w].offsetTimer = std::max(levelScroll[w].offsetTimer - s, 0.0f);

  if (state == 0) {
    if (playChapterButton && clicked(playChapterButton) && selectedWorld > 0 && selectedWorld < 6) {
      selectionTimer = 15.0f;
      const int w = --selectedWorld;
      for (int i = worldStart[w]; i < worldStart[w + 1]; ++i)
        if (isLevelAccessible(remapLevelIndex(i))) {
          pendingItem = i - worldStart[w];
          selectedLevel = -1;
          break;
        }
      setState(1);
      worldScroll.setReqOffset(kStripOut);
      levelScroll[w].setReqOffset(0.0f);
    }
  } else {
    if (clicked(backButton)) {
      worldScroll.setReqOffset(0.0f);
      levelScroll[selectedWorld].setReqOffset(kStripOut);
      selectionTimer = 15.0f;
      ++selectedWorld;
      setState(0);
      selectedLevel = 0;
    }
    if (clicked(playButton)) {
      requestedLevelIndex = getGameLevelIndex();
      mpLevelRequested = false;
      sequenceRequested = false;
      if (instanceOf(&eWorldMapMP::_TypeInfo)) {
        raise("showMPPadWarnigMessage");
      } else {
        deactivateButtons();
        raise("changeLevel");
      }
    }
    if (clicked(secondPlayButton)) {
      requestedLevelIndex = getGameLevelIndex();
      mpLevelRequested = false;
      sequenceRequested = true;
      deactivateButtons();
      raise("changeLevel");
    }
  }

  if (countdownRunning) {
    countdownTime += s;
    if (countdownTime >= countdownLength) startFilm();
  } else if (movieEnded) {
    countdownTime -= s;
    if (countdownTime <= 0.0f) {
      countdownTime = 0.0f;
      movieEnded = false;
      raise("movieStopped");
      moviePlaying = false;
      showButtons(1.0f);
      mpegPlaybackEnd();
    }
  }
  if (!moviePlaying && clicked(cameraButton)) countdownRunning = true, countdownTime = 0.0f;

  if (!pressed || moviePlaying) return;
  if (state == 0) {
    const int i = getSelectedItemIndex(worldScroll);
    if (i < 0 || i > worldCount) {
      scroll(worldScroll);
    } else if (i == 0 || i == worldCount || isWorldAccessible(i)) {
      pendingItem = i;
      selectionTimer = 15.0f;
    }
    return;
  }
  const int w = selectedWorld;
  eScrollInfo& strip = levelScroll[w];
  scroll(strip);
  const int i = getSelectedItemIndex(strip);
  // Only the world's own levels: the closing frame (and anything past it)
  // would name the next world's first level.
  if (i >= 0 && selectionTimer < -10.0f && pendingItem == -1) {
    const bool own = i < strip.itemCount - 1;
    if (own && isLevelAccessible(remapLevelIndex(i + worldStart[w]))) {
      pendingItem = i;
      selectionTimer = 15.0f;
    } else {
      pendingItem = -1;
    }
  }
}

void eWorldMap::resetStrip(eScrollInfo& s, int count, float offset) {
  s.first = 0;
  s.scrollSteps = 0;
  s.y = 0.0f;
  s.upHover = s.downHover = 0.0f;
  s.curOffset = s.reqOffset = offset;
  s.itemCount = count;
  s.x = ORTHO_W - 128.0f - 32.0f;
}

void eWorldMap::restart() {
  buttonsDeactivated = false;
  padMessageShown = false;
  pendingItem = -1;
  setState(0);
  boardOpenPrev = 0.0f;
  selectionTimer = 7.5f;
  aWasDown = false;
  resetStrip(worldScroll, worldCount + 2, 0.0f);
  selectedWorld = 0;
  for (int w = 0; w <= worldCount - 2 && w < kLevelStrips; ++w)
    resetStrip(levelScroll[w], worldStart[w + 1] - worldStart[w] + 1, kStripOut);
  const int last = theGame._lastVisitedLevel;
  if (last > 0) {
    calcLastSelectedLevel(last);
    selectionTimer = 7.5f;
    selectedLevel = pendingItem;
    setState(1);
    worldScroll.reqOffset = worldScroll.curOffset = kStripOut;
    worldScroll.offsetTimer = 0.0f;
    eScrollInfo& strip = levelScroll[std::clamp(selectedWorld, 0, kLevelStrips - 1)];
    strip.curOffset = strip.reqOffset = 0.0f;
    strip.offsetTimer = 0.0f;
    strip.first = std::max(pendingItem - 2, 0);
    boardOpenPrev = 1.0f;
  }
  if (moviePlaying) stopFilm();
  maskFade = 0.0f;
  carriageTime1 = 0.0f;
  carriageTime2 = carriage2Restart;
  countdownTime = 0.0f;
  countdownRunning = movieEnded = false;
  if (cameraButton) cameraButton->setOffset(ePoint2(0, 0));
}

E_FEATURES(kWorldMapFeatures)
  E_EVENT("changeLevel"),
  E_EVENT("movieStarted"),
  E_EVENT("movieStopped"),
  E_EVENT("showMPPadWarnigMessage"),
  E_EVENT("MPPadWarnigMessageCanceled"),
  E_SIMPLE_PROC("getRequestedLevelIndex", eWorldMap, getRequestedLevelIndex),
  E_SIMPLE_PROC("isMPLevelRequested", eWorldMap, isMPLevelRequestedProc),
  E_SIMPLE_PROC("enableDrawProxy", eWorldMap, enableDrawProxy),
  E_SIMPLE_PROC("showMPPadWarnigMessage", eWorldMap, showMPPadWarnigMessage),
E_FEATURES_END

E_TABLE_HANDLER(eWorldMap, eObject, kWorldMapFeatures)
