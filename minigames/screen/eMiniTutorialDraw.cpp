// The mini-game screen's drawing: the 3D view with the hero and the dog, the
// page text composed once, the background, the tutorial page and the
// low-battery icons.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/eApplication.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelDesc.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/drawHighScores.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/screen/screenDraw.h"
#include "script/runtime/Actor.h"
#include "ui/text/eFont.h"

namespace {
using miniScreen::kWhite;
using miniScreen::rect;
using miniScreen::somethingOver;
eRef<eRefCounter> loadActor(const char* name) { return eRef<eRefCounter>(Actor::load(name).get()); }

// The stage and the view's camera hang in no scene: their parent's place is
// the origin.
const eSRP kStageParent(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1.0f);

// The first node under root (root included) whose name passes the test.
template <class F>
eNode* findFirst(eNode* root, F&& test) {
  if (!root) return nullptr;
  if (test(root->getName())) return root;
  if (!root->instanceOf(&eGroup::_TypeInfo)) return nullptr;
  auto* g = static_cast<eGroup*>(root);
  for (int i = 0; i < g->numChildren(); ++i)
    if (eNode* n = findFirst(g->getIthChild(i), test)) return n;
  return nullptr;
}

bool startsWith(const eString& name, const char* prefix, bool anyCase) {
  const size_t n = std::strlen(prefix);
  if (size_t(name.length()) < n) return false;
  return anyCase ? strnicmp(*name, prefix, n) == 0 : std::strncmp(*name, prefix, n) == 0;
}

}  // namespace

void eMiniTutorial::loadDorvoQuib() {
  stage = new ePivot;
  stage->getPlayer().quartz(0, 0.0f);
  environment = new eEnvironment(eString("UntitledEnvironment"));
  stage->attachChild(environment, -1);
  const eSRP place(eQuat(0, 0, 0, 1), ePoint3(50, 50, 0), 1.0f);
  hero = static_cast<Actor*>(theFactory.clone(kHeroDef, loadActor).get());
  if (!hero) error("Tutorial model '%s' could not be built", kHeroDef);
  hero->setName("DorvoQuib tutorial");
  hero->setInitialSRP(place);
  hero->setLocalSRP(place);
  environment->attachChild(hero.get(), -1);
  beginScene(hero.get());
  nunchukNode = findFirst(hero.get(), [](const eString& n) { return n == "+nunchuck"; });
  if (!nunchukNode) error("Node +nunchuck in Dorvo Quib from tutorial not found!");
  cableNode = findFirst(hero.get(), [](const eString& n) { return startsWith(n, "+cable", true); });
  if (!cableNode) error("Node +cable in Dorvo Quib from tutorial not found!");
  remoteNode = findFirst(hero.get(), [](const eString& n) { return startsWith(n, "wiimote", false); });
  if (!remoteNode) error("Node wiimote in Dorvo Quib from tutorial not found!");
  dog = static_cast<Actor*>(theFactory.clone(kDogDef, loadActor).get());
  if (!dog) error("Tutorial model '%s' could not be built", kDogDef);
  dog->setName("SturvVaskel tutorial");
  disableVisMask(dog.get());
  dog->setInitialSRP(place);
  dog->setLocalSRP(place);
  environment->attachChild(dog.get(), -1);
  beginScene(dog.get());
}

void eMiniTutorial::setTextVariable(eStringW& t, const eStringW& variable, const eStringW& value, bool addSpace) {
  const int at = t.findSubString(variable);
  if (at < 0) return;
  eStringW v = value;
  if (addSpace) v += u" ";
  t = t.left(at) + v + t.mid(at + variable.length(), t.length());
}

void eMiniTutorial::composeText() {
  const int level = theGame._currentLevel;
  if (level < 0) {
    text = u"User Level - no tutorial.";
    title = u"User Level";
  } else {
    if (hero) hero->getPlayer().play(theGame.getLevelIntProp(level, "dorvoAnimIdx", 0), 0.0f, 0.0f, 0.0f);
    text = theLang.convert(eString::printf("description_level_%02i", level));
    text += u"| |";
    eStringW controls = theLang.convert(eString::printf("control_scheme_level_%02i_wii", level));
    if (controls.length() && controls[0] == u'|') controls = controls.mid(1, controls.length());
    text += controls;
    if (theMetaGame.getNumPlayers() == 2 && theGame.getLevelBoolProp(level, "duel", false) &&
        !theMetaGame.isMultiplayerSequence()) {
      setTextVariable(text, u"%NICKNAME1%", eStringW(u"#RED#") + theMetaGame.getPlayerNick(0) + u" #WHITE#", true);
      setTextVariable(text, u"%NICKNAME2%", eStringW(u"#RED#") + theMetaGame.getPlayerNick(1) + u" #WHITE#", true);
    }
    const eArray<eLevelDesc*>& list = theGame.getActiveList();
    title = level < list.length() ? list[level]->_displayName : eStringW();
  }
  lineCount = 0;
  if (theFont) {
    eStringW copy = text;
    eStringW line;
    do {
      ++lineCount;
      line = copy.isEmpty() ? eStringW() : theFont->getTextLine(copy, textMarginLeft, textMarginRight, textScale, true,
                                                                nullptr);
    } while (!line.isEmpty());
    tutorialText.setFont(theFont);
    if (!text.isEmpty()) tutorialText.createText(text);
  }
}

void eMiniTutorial::drawPage(eDrawContext* dc) {
  if (stage) {
    eApplication* app = eApplication::_Current;
    const bool frozen = app && (app->freezeMask & ~eApplication::kUserFreeze) != 0;
    eAnimate& p = stage->getPlayer();
    p.delta = frozen ? 0.0f : frameStep;
    stage->update(&p, p.delta, p.outerTime, &kStageParent, false);
  }
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (backMtl) backMtl->setTranspMode(eMaterial::TM_BLEND);
  clock += frameStep;
  rect(backMtl.get(), ORTHO_W - ORTHO_W * zoom, ORTHO_H - ORTHO_H * zoom, ORTHO_W * zoom, ORTHO_H * zoom, 1.0f - fade);
  auto visible = [](Actor* a, bool on) {
    if (a) a->setFlags(eNode::kVisible, on);
  };
  if (asking) {
    drawAsk(dc);
  } else if (padWarning) {
    visible(hero.get(), false);
    drawPadWarningMessage(dc);
  } else if (successMode) {
    visible(hero.get(), false);
    visible(dog.get(), dogShown);
    drawSuccessInfo(dc);
  } else {
    visible(hero.get(), true);
    visible(dog.get(), false);
    if (statisticsMode) {
      visible(hero.get(), false);
      drawStatistics(dc);
    } else if (nextPlayerMode) {
      drawPlayerInfo(dc);
    } else {
      drawTutorialPage(dc);
    }
  }
  dc->endOrtho2D();
  drawModel(dc);
  blendOut();
}

void eMiniTutorial::drawTutorialPage(eDrawContext* dc) {
  rect(barMtl.get(), 0, barPosY + titleOffsetY, ORTHO_W, barHeight, 1.0f);
  if (hero) hero->setPos(ePoint3(-400.0f + heroOffsetX + quibPosX, 130.0f + quibPosY, -250.0f));
  rect(boxMtl.get(), boxPosX + boxOffsetX, boxPosY, boxSizeX, boxSizeY, 1.0f);
  if (!(tableShowing || tableShown || tableHiding))
    drawTutorialText(dc);
  else
    drawHighscoreTable(dc);
  rect(boxMaskMtl.get(), boxPosX + boxOffsetX, boxPosY, boxSizeX, boxSizeY, 1.0f);
  if (!theFont) return;
  dc->setMaterial(theFont, 0);
  theFont->drawString(title, titlePosX, titlePosY + titleOffsetY, 0.8f, 0, 1, 1, 1, 0, 1, false, true, true);
}

void eMiniTutorial::drawTutorialText(eDrawContext* dc) {
  eFont* font = tutorialText.getFont();
  if (!font || text.isEmpty()) return;
  if (!font->isGlyph(65)) return;
  const eFontGlyph& g = font->glyph(65);
  const float h = textScale * g.dv * float(g.texHeight);
  if (h <= 0.0f) return;
  const int v = int((textSizeY + 20.0f) / h);
  const float pos = float(lineCount) * scrollPos;
  const int first = int(pos);
  const float frac = pos - float(first);
  dc->setMaterial(font, 0);
  eStringW copy = text;
  int start = 0;
  for (int i = 0; i < first + v && !copy.isEmpty(); ++i) {
    bool bar = false;
    const eStringW line = font->getTextLine(copy, textMarginLeft, textMarginRight, textScale, true, &bar);
    if (line.isEmpty()) break;
    if (i >= first) {
      const int k = i - first + 1;
      float alpha = 1.0f;
      if (k == 1) alpha = 1.0f - frac;
      else if (k == v) alpha = frac;
      tutorialText.drawText(line, start, textPosX + boxOffsetX, textPosY + float(k - 1) * h - frac * h - 20.0f,
                            textScale, 3, 0, alpha, false, false);
    }
    start += line.length() + (bar ? 1 : 0);
  }
}

void eMiniTutorial::drawHighscoreTable(eDrawContext* dc) {
  if (const eHOFLevel* block = theHOF.getHOFLevel())
    ::drawHighscoreTable(dc, block, textPosX + boxOffsetX - 50.0f, 130.0f + boxPosY, 250.0f + boxPosY, 50.0f, 0.75f,
                         hallOfFameMtl.get());
}

void eMiniTutorial::drawModel(eDrawContext* dc) {
  if (!stage || !hero) return;
  if (!viewCamera) {
    viewCamera = new eObserver;
    viewCamera->setPersp(54.0f);
    viewCamera->setRange(16.0f, 10000.0f);
  }
  // The view draws over the page with a projection and a camera of its own;
  // whatever it changes of the frame's state goes back before the next item
  // of the HUD draws.
  const u32 depthFn = gleGetSetDepthFunc(GX_LEQUAL);
  const eMatrix4 view = dc->matrixStack.getView();
  const eMatrix4 projection = _ProjectionMatrix;
  // Its own 4:3 picture, whatever the viewport grid does to the players' views.
  _ProjectionMatrix = gleSetupPerspProjection(54.0f, 1.3333334f, 16.0f, 10000.0f);
  gleClearDepthBuffer();
  const bool heroVisible = hero->hasFlags(eNode::kVisible);
  const ePoint3 eye = heroVisible ? ePoint3(0, -800, 250) : ePoint3(-30, -800, 171);
  const ePoint3 target = heroVisible ? ePoint3(0, -198, 120) : ePoint3(-31, -198, 283);
  viewCamera->setPos(eye);
  viewCamera->update(&stage->getPlayer(), 0.0f, 0.0f, &kStageParent, false);
  viewCamera->setDir((target - eye).normalize());
  viewCamera->setupFrustumClipPlanes();
  dc->matrixStack.push();
  dc->matrixStack.loadIdentity();
  dc->matrixStack.lookAt(eye, target, ePoint3(0, 0, 1));
  dc->matrixStack.setView(dc->matrixStack.getTop());
  dc->dirtyTransform();
  eObserver* observer = dc->observer;
  dc->observer = viewCamera.get();
  dc->setGlobalAmbient(ePoint4(0, 0, 0, 0));
  const u32 passMask = dc->drawPassMask, cullState = dc->cullState;
  const int cullMode = dc->cullMode;
  dc->setCullFace(GX_CULL_BACK);
  for (u32 pass : {0x10000009u, 0x20000009u}) {
    dc->drawPassMask = pass;
    stage->outerDraw(dc);
  }
  dc->drawPassMask = passMask;
  dc->cullState = cullState;
  dc->setCullFace(cullMode);
  dc->observer = observer;
  dc->matrixStack.pop();
  dc->matrixStack.setView(view);
  dc->dirtyTransform();
  _ProjectionMatrix = projection;
  dc->endOrtho2D();
  gleGetSetDepthFunc(depthFn);
}

void eMiniTutorial::drawBatteryIcons() {
  const bool low1 = eInputManager::isBatteryLowByIndex(1);
  const bool low2 = mpList && theMetaGame.getNumPlayers() == 2 && eInputManager::isBatteryLowByIndex(2);
  eDrawContext* dc = eDrawContext::_Current;
  if (!dc || !(low1 || low2)) return;
  auto blink = [this] {
    batteryBlinkTime += frameStep;
    return 0.3f + 0.7f * (0.5f + 0.5f * std::sin(batteryBlinkTime * float(M_PI) / 36.0f));
  };
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (low1) rect(lowBattery1Mtl.get(), 30, 200, 60, 60, blink());
  if (low2) rect(lowBattery2Mtl.get(), ORTHO_W - 90, 200, 60, 60, blink());
  dc->endOrtho2D();
}
