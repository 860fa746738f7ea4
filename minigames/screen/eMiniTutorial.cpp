// The mini-game screen's class, script interface and lifecycle; the phases
// are in eMiniTutorialPhases.cpp, the drawing in eMiniTutorialDraw.cpp and
// the other pages in eMiniTutorialPages.cpp.
#include "minigames/screen/eMiniTutorial.h"

#include <cmath>
#include <iostream>

#include "app/eMPGame.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/ePivot.h"
#include "app/eApplication.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/eMetaGame.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Script.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eUIButton.h"
#include "ui/text/eFont.h"

E_REGISTER(eMiniTutorial, eUIItemBase, 0xDEADF00D);

namespace {
constexpr const char* kCommon = "menu\\UserInterface\\tutorials\\common\\";
constexpr const char* kTutorials = "menu\\UserInterface\\tutorials\\";
constexpr u32 kProxyFlags = 0x20800040;  // draw pass 2, in pass 1 or 2, never culled
}  // namespace

E_FEATURES(kMiniTutorialFeatures)
  E_BPROP("useFonts", eMiniTutorial, useFonts, false),
  E_SPROP("gameName", eMiniTutorial, gameName, ""),
  E_SPROP("boxBmpName", eMiniTutorial, boxBmpName, "box.tga"),
  E_SPROP("boxMaskBmpName", eMiniTutorial, boxMaskBmpName, "boxMask.tga"),
  E_SPROP("barBmpName", eMiniTutorial, barBmpName, "bar.tga"),
  E_SPROP("backBmpName", eMiniTutorial, backBmpName, "backgr.tga"),
  E_SPROP("hofTableBmpName", eMiniTutorial, hofTableBmpName, ""),
  E_FPROP("quibPos.x", eMiniTutorial, quibPosX, 0.0f),
  E_FPROP("quibPos.y", eMiniTutorial, quibPosY, -30.0f),
  E_FPROP("quibSize.x", eMiniTutorial, quibSizeX, 550.0f),
  E_FPROP("quibSize.y", eMiniTutorial, quibSizeY, 512.0f),
  E_FPROP("barPosY", eMiniTutorial, barPosY, 374.0f),
  E_FPROP("barHeight", eMiniTutorial, barHeight, 48.0f),
  E_FPROP("titlePos.x", eMiniTutorial, titlePosX, 260.0f),
  E_FPROP("titlePos.y", eMiniTutorial, titlePosY, 380.0f),
  E_FPROP("titleSize.x", eMiniTutorial, titleSizeX, 220.0f),
  E_FPROP("titleSize.y", eMiniTutorial, titleSizeY, 30.0f),
  E_FPROP("boxPos.x", eMiniTutorial, boxPosX, 155.0f),
  E_FPROP("boxPos.y", eMiniTutorial, boxPosY, -30.0f),
  E_FPROP("boxSize.x", eMiniTutorial, boxSizeX, 440.0f),
  E_FPROP("boxSize.y", eMiniTutorial, boxSizeY, 440.0f),
  E_FPROP("textPos.x", eMiniTutorial, textPosX, 205.0f),
  E_FPROP("textPos.y", eMiniTutorial, textPosY, 130.0f),
  E_FPROP("textSize.x", eMiniTutorial, textSizeX, 900.0f),
  E_FPROP("textSize.y", eMiniTutorial, textSizeY, 202.0f),
  E_FPROP("textMapH", eMiniTutorial, textMapH, 0.285f),
  E_FPROP("textMarginLeft", eMiniTutorial, textMarginLeft, 190.0f),
  E_FPROP("textMarginRight", eMiniTutorial, textMarginRight, 10.0f),
  E_FPROP("fadeToBlackTime", eMiniTutorial, fadeToBlackTime, 30.0f),
  E_FPROP("lightAppearStartTime", eMiniTutorial, lightAppearStartTime, 30.0f),
  E_FPROP("lightAppearFinishTime", eMiniTutorial, lightAppearFinishTime, 33.0f),
  E_FPROP("scrollSpeed", eMiniTutorial, scrollSpeed, 0.02f),
  E_FPROP("btnScoresPos.x", eMiniTutorial, btnScoresPosX, 340.0f),
  E_FPROP("btnScoresPos.y", eMiniTutorial, btnScoresPosY, 64.0f),
  E_FPROP("btnBackPos.x", eMiniTutorial, btnBackPosX, 235.0f),
  E_FPROP("btnBackPos.y", eMiniTutorial, btnBackPosY, 58.0f),
  E_FPROP("btnPlayPos.x", eMiniTutorial, btnPlayPosX, 490.0f),
  E_FPROP("btnPlayPos.y", eMiniTutorial, btnPlayPosY, 70.0f),
  E_FPROP("btnUpPos.x", eMiniTutorial, btnUpPosX, 540.0f),
  E_FPROP("btnUpPos.y", eMiniTutorial, btnUpPosY, 294.0f),
  E_FPROP("btnDnPos.x", eMiniTutorial, btnDnPosX, 540.0f),
  E_FPROP("btnDnPos.y", eMiniTutorial, btnDnPosY, 320.0f),
  E_FPROP("btnSize", eMiniTutorial, btnSize, 32.0f),
  E_FPROP("btnSensivity", eMiniTutorial, btnSensivity, 36.0f),
  E_FPROP("scrollBtnSize", eMiniTutorial, scrollBtnSize, 24.0f),
  E_SIMPLE_PROC("showAgain", eMiniTutorial, showAgain),
  E_SIMPLE_PROC("forceShow", eMiniTutorial, forceShow),
  E_SIMPLE_PROC("showNextPlayer", eMiniTutorial, showNextPlayer),
  E_SIMPLE_PROC("showSucces", eMiniTutorial, showSucces),
  E_SIMPLE_PROC("showDog", eMiniTutorial, showDog),
  E_SIMPLE_PROC("showStatistics", eMiniTutorial, showStatistics),
  E_SIMPLE_PROC("hideHighscoreTable", eMiniTutorial, hideHighscoreTable),
  E_SIMPLE_PROC("showHighscoreTable", eMiniTutorial, showHighscoreTable),
  E_SIMPLE_PROC("blockMessages", eMiniTutorial, blockMessages),
  E_SIMPLE_PROC("isInactiveHero", eMiniTutorial, isInactiveHero),
  E_SIMPLE_PROC("checkWiimote", eMiniTutorial, checkWiimote),
  E_SIMPLE_PROC("forceBlendOut", eMiniTutorial, forceBlendOut),
  E_SIMPLE_PROC("pauseAllSounds", eMiniTutorial, pauseAllSounds),
  E_EVENT("btnBackPressed"),
  E_EVENT("btnPlayPressed"),
  E_EVENT("btnScoresPressed"),
  E_EVENT("finishedHiding"),
  E_EVENT("playAgain"),
  E_EVENT("loadSP"),
  E_EVENT("wiimoteOK"),
  E_EVENT("cancelChallenge"),
E_FEATURES_END

int eMiniTutorial::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMiniTutorialFeatures, self, eUIItemBase::handler);
  if (self && msg->instanceOf(&eTraverseMsg::_TypeInfo) && msg->equals("traverse")) {
    auto* t = static_cast<eMiniTutorial*>(static_cast<Gadget*>(self));
    eTraverseAction* action = static_cast<eTraverseMsg*>(msg)->action;
    if (t->stage && action) t->stage->traverse(*action);
    return 1;
  }
  return eUIItemBase::handler(self, msg);
}

eMiniTutorial::eMiniTutorial() {}

eMiniTutorial::~eMiniTutorial() {
  if (theAutosaver._askCallback == this) theAutosaver._askCallback = nullptr;
  if (eNoPadMenu::_WiiPadRequirements == this) eNoPadMenu::setWiiPadRequirements(nullptr);
}

void eMiniTutorial::detachRoot() {
  if (node && node->getParent()) node->getParent()->detachChild(node.get());
  node = nullptr;
}

void eMiniTutorial::event(const char* name) {
  if (actor) sendv(actor, name);
}

float eMiniTutorial::pulse() const { return 0.5f * (1.0f + std::sin(clock * float(M_PI) / 18.0f)); }

bool eMiniTutorial::isInactiveHero() {
  return !mpType3 && mpList && actor && theMPGame.getPlayer(0) == actor;
}

void eMiniTutorial::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  for (const char* sample : kResultSamples) createSmpl(sample, false, false);
  for (const char* tag : {"player", "connect_nunchucl", "disconect_nunchucl", "minus_to_cancel_challenge",
                          "level_statistic", "press_space_to_play_again", "press_plus_to_play_again", "you_lose",
                          "you_win", "two_wiimote_required_messge"})
    theLang.convert(tag);
  frameStep = 1.0f;
  asking = answered = false;
  blockTime = 0.0f;
  hero = nullptr;
  dog = nullptr;
  mpType3 = a && a->script && a->script->getMiscIntProp("multiplayerType", 0) == 3;
  mpList = theGame.isMPMode();
  if (isInactiveHero()) return;

  eNoPadMenu::setWiiPadRequirements(this);
  padRegistered = true;
  ambientEmitter = eScene::current() ? getSceneGlobalAmbSoundEmiter(eScene::current()) : nullptr;
  theAutosaver._askCallback = this;
  askRegistered = true;
  loadDorvoQuib();

  useCommonGroup = true;
  // A screen begun again without an end in between takes its earlier root,
  // and the draw proxy on it, off the screen first: one page, drawn once.
  detachRoot();
  eUIItemBase::begin(a, s);
  detachRoot();
  node = new eTransform;
  if (theUIManager.extraOrthoGroup) theUIManager.extraOrthoGroup->attachChild(node.get(), -1);
  if (a) a->setPos(ePoint3(0, 0, 0));
  if (gameName.isEmpty()) error("gameName not set!");
  auto* p = new eDrawProxy(this);
  p->setFlags(kProxyFlags, true);
  node->attachChild(p, -1);
  node->setName("miniTutorial");
  timeOnScreen = -1.0f;
  showOnDemand = false;
  showPhase = kHidden;
  updateCount = 0;

  auto material = [](const eString& path, eMaterial::TranspMode mode, eTexture::WrapMode wrap) {
    return eRef<eMaterial>(createMaterial(*path, mode, wrap, false));
  };
  const eString common(kCommon);
  boxMtl = material(common + boxBmpName, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  boxMaskMtl = material(common + boxMaskBmpName, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  barMtl = material(common + barBmpName, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  backMtl = material(eString(kTutorials) + gameName + "\\" + backBmpName, eMaterial::TM_BLEND, eTexture::WRAP_REPEAT);
  blackMtl = material("menu\\UserInterface\\tutorials\\end_of_level\\black.tga", eMaterial::TM_BLEND,
                      eTexture::WRAP_CLAMP);
  lightMtl = material("menu\\UserInterface\\tutorials\\end_of_level\\light.tga", eMaterial::TM_ADDITIVE,
                      eTexture::WRAP_CLAMP);
  lowBattery1Mtl = material("menu\\UserInterface\\lowBattery1.tga", eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  lowBattery2Mtl = material("menu\\UserInterface\\lowBattery2.tga", eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  for (int i = 0; i < 4; ++i)
    medalMtl[i] = material(eString::printf("menu\\UserInterface\\medale\\medal%d.tga", i + 1), eMaterial::TM_BLEND,
                           eTexture::WRAP_CLAMP);
  verticalBorderMtl =
      material("menu\\UserInterface\\medale\\verticalBorder.tga", eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  horizontalBorderMtl =
      material("menu\\UserInterface\\medale\\horizontalBorder.tga", eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  hallOfFameMtl = material("menu\\UserInterface\\worldMap\\hallOfFame.tga", eMaterial::TM_BLEND, eTexture::WRAP_CLAMP);
  for (eMaterial* m : {barMtl.get(), backMtl.get(), boxMtl.get(), boxMaskMtl.get()})
    if (m) m->setTranspMode(eMaterial::TM_BLEND);

  const eString folder(kCommon);
  btnDn = new eUIButton(this, ePoint2(btnDnPosX, btnDnPosY), scrollBtnSize, folder, "btnDown", btnSensivity, 1.0f,
                        false, nullptr);
  btnUp = new eUIButton(this, ePoint2(btnUpPosX, btnUpPosY), scrollBtnSize, folder, "btnUp", btnSensivity, 1.0f,
                        false, nullptr);
  btnBack = new eUIButton(this, ePoint2(btnBackPosX, btnBackPosY), 0.0f, folder, "", 1.0f, 1.0f, true, nullptr);
  btnScores = new eUIButton(this, ePoint2(btnScoresPosX, btnScoresPosY), 0.0f, folder, "", 1.0f, 1.0f, true, nullptr);
  btnPlay = new eUIButton(this, ePoint2(btnPlayPosX, btnPlayPosY), 0.0f, folder, "", 1.0f, 1.0f, true, nullptr);
  btnPlay->setText(eLang::convertWithVariable("play", u"#WIIREMOTE#", u""));
  btnBack->setText(theLang.convert("back"));
  btnScores->setText(theLang.convert("highscore"));
  for (eUIButton* b : {btnPlay.get(), btnBack.get(), btnScores.get()}) {
    b->setTextColor(0, 0, 0, 1);
    b->setScaleOnHighlight(true);
  }
  if (theFont) {
    btnScores->setTextScale(theFont->getTextScale(theLang.convert("highscore"), 130.0f, 0.4f));
    auto offset = [](eUIButton* b, float dx) {
      const float w = theFont->getTextScreenWidth(*b->getText(), b->getTextScale());
      b->setTextOffset(ePoint2((148.0f - w) / 2.0f - dx, 0.0f));
    };
    offset(btnPlay.get(), 40.0f);
    offset(btnBack.get(), 40.0f);
    offset(btnScores.get(), 20.0f);
  }
  cursor = new eCursor("comics.tga", 64.0f);
  cursor->setName("tutorialCursor");
  cursor->offset = ePoint2(0, 0);
}

void eMiniTutorial::end(Actor* a, State* s) {
  // Whatever actor owns it, a screen that registered itself withdraws: the
  // autosaver and the no-controller menu must not reach a screen gone.
  if (askRegistered && theAutosaver._askCallback == this) theAutosaver._askCallback = nullptr;
  if (padRegistered && eNoPadMenu::_WiiPadRequirements == this) eNoPadMenu::setWiiPadRequirements(nullptr);
  askRegistered = padRegistered = false;
  // The page leaves the screen with its gadget; the fanfare plays on.
  detachRoot();
  if (!a || theMPGame.getPlayer(0) != a) {
    Gadget::end(a, s);
    return;
  }
  dog = nullptr;
  hero = nullptr;
  stage = nullptr;
  environment = nullptr;
  nunchukNode = cableNode = remoteNode = nullptr;
  eUIItemBase::end(a, s);
}

void eMiniTutorial::restart() {
  if (isInactiveHero()) return;
  dropResultSounds();
  blendingOut = false;
  textScale = 0.6f;
  eUIItemBase::restart();
  if (cursor) cursor->restart();
  clock = 0.0f;
  showPhase = kShown;
  showTimer = kForEver;
  animTime = 15.0f;
  if (node) {
    node->setFlags(eNode::kEnabled, true);
    node->setPos(screenPos);
  }
  scrollPos = 0.0f;
  fade = 0.0f;
  heroOffsetX = -quibPosX - quibSizeX;
  boxOffsetX = ORTHO_W - boxPosX;
  titleOffsetY = ORTHO_H - titlePosY;
  zoom = 1.0f;
  fadeWithSlide = tableShowing = tableHiding = boxShowing = boxHiding = tableShown = false;
  veilTime = 0.0f;
  veilOn = lightOn = false;
  eUIButton::resetAll();
  for (eUIButton* b : eUIButton::_btns) {
    b->enable();
    b->show();
  }
  if (hero) {
    hero->restart(&hero->getPlayer());
    hero->setPos(ePoint3(-1350, 100, 0));
    hero->setScl(1.1f);
    hero->setRot(eQuat(eAxisAngle(ePoint3(0, 0, 1), -8192)));
  }
  if (dog) {
    dog->restart(&dog->getPlayer());
    const eSRP& w = hero ? hero->getWorldSRP() : dog->getWorldSRP();
    dog->setLocalSRP(w);
    dog->setFlags(eNode::kVisible, false);
  }
}

void eMiniTutorial::launch() {
  if (hero) launchScene(hero.get());
  if (dog) launchScene(dog.get());
}

void eMiniTutorial::update(eAnimate* player) {
  if (!isInactiveHero()) eUIItemBase::update(player);
}

void eMiniTutorial::draw(eDrawContext* dc) {
  if (isInactiveHero()) return;
  frameStep = 30.0f * eApplication_tick_delta;
  extraUpdate(frameStep);
  padChecksOff = fade < 0.05f;
  if (fade < 1.0f) drawPage(dc);
  drawBatteryIcons();
}

void eMiniTutorial::pauseAllSounds() { eVirtualSound::pauseAll(); }

void eMiniTutorial::stopResultSounds() {
  for (eRef<eSoundHandle>* h : {&resultSoundL, &resultSoundR}) {
    if (*h && (*h)->get()) {
      (*h)->get()->stop();
      (*h)->get()->remove();
    }
    *h = nullptr;
  }
  resultSoundTime = 0.0f;
}

void eMiniTutorial::dropResultSounds() {
  resultSoundL = resultSoundR = nullptr;
  resultSoundTime = 0.0f;
}

// ---- The controller requirements ----

bool eMiniTutorial::isSecondWiimoteRequired() {
  return theGame.isMPMode() && theMPGame.getPlayerCount() == 2 && !padChecksOff;
}

bool eMiniTutorial::isNunchucksRequired() {
  if (padChecksOff) return false;
  return theGame.getLevelBoolProp(theGame._currentLevel, "nunchuck", false);
}

eStringW eMiniTutorial::getPadOwnerName(int pad) {
  Actor* owner = pad >= 0 && pad < eMPGame::kMaxViewports ? theMPGame.getPlayer(pad) : nullptr;
  ePlayerProfile* ps = owner ? theMetaGame.getPlayerProfile(owner) : nullptr;
  if (ps) return ps->getNick();
  std::cout << eString::printf("eMiniTutorial::getPadOwnerName(): (ps == null): padZeroBased = %i.\n", pad);
  // The meta-game has four slots: past them there is no nick to give.
  if (pad < 0 || pad >= eMetaGame::kSlots) return eStringW();
  return theMetaGame.getPlayerNick(pad);
}

// ---- The question ----

void eMiniTutorial::ask(eString q, eString a1, eString a2, eString a3, eAskAnswer preselected) {
  std::cout << " eMiniTutorial::ask " << q << eendl;
  if (!asking && cursor) cursor->activate();
  asking = true;
  answered = false;
  question = theLang.convert(q);
  answers[0] = theLang.convert(a1);
  answers[1] = theLang.convert(a2);
  answers[2] = theLang.convert(a3);
  selectedAnswer = std::max(int(preselected) - 1, 0);
}

eAskAnswer eMiniTutorial::getAnswer() { return answered ? eAskAnswer(selectedAnswer + 1) : kAskUnanswered; }
