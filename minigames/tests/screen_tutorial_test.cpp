// The mini-game screen's phases and events on the virtual clock: the show
// and hide slides, forceShow, "-noTutorial", the box's swap, the message
// block, the result page's timeline and fanfare, the blend-out, the inert
// first-player screen, and what the screen registers while it lives.
#include <gtest/gtest.h>

#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "foundation/platform/gle.h"
#include "minigames/tests/screenKit.h"
#include "script/runtime/Script.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menu/ePopupMgr.h"

namespace {


struct ScreenPhasesTest : screenKit::ScreenTest {
  void SetUp() override {
    ScreenTest::SetUp();
    levels("dash\nsecond\n");
    hero = player();
    s = screen(hero);
  }
  screenKit::ScreenListener* hero = nullptr;
  eMiniTutorial* s = nullptr;
};

TEST_F(ScreenPhasesTest, AfterRestartOnlyTheBackgroundShowsAndTheButtonsAreLive) {
  EXPECT_EQ(s->showState(), 1);
  EXPECT_EQ(s->fade, 0.0f);
  EXPECT_EQ(s->boxOffsetX, ORTHO_W - s->boxPosX) << "box out to the right";
  EXPECT_EQ(s->titleOffsetY, ORTHO_H - s->titlePosY) << "title below";
  EXPECT_EQ(s->heroOffsetX, -s->quibPosX - s->quibSizeX) << "hero out to the left";
  ASSERT_EQ(eUIButton::_btns.length(), 5);
  for (eUIButton* b : eUIButton::_btns) EXPECT_TRUE(b->isEnabled() && b->shown);
  frames(s);
  EXPECT_TRUE(s->text.findSubString(u"Run to the flag.| |Hold") == 0) << "composed at the first frame, the controls' '|' dropped";
  EXPECT_EQ(hero->take(), "");
}

TEST_F(ScreenPhasesTest, ShowSlidesInOverThirteenFramesAndHideOutOverSevenThenFinishedHidingOnce) {
  s->show();
  ticks(s, 12);
  EXPECT_EQ(s->showState(), 2);
  EXPECT_GT(s->boxOffsetX, 0.0f);
  ticks(s);
  EXPECT_EQ(s->showState(), 1);
  EXPECT_EQ(s->boxOffsetX, 0.0f);
  EXPECT_EQ(s->heroOffsetX, 0.0f);
  EXPECT_EQ(s->titleOffsetY, 0.0f);
  s->hide();
  ticks(s, 6);
  EXPECT_EQ(s->showState(), 3);
  EXPECT_EQ(hero->take(), "");
  EXPECT_GT(s->fade, 0.8f);
  ticks(s);
  EXPECT_EQ(hero->take(), "finishedHiding");
  EXPECT_EQ(s->showState(), 0);
  EXPECT_EQ(s->fade, 1.0f);
  EXPECT_EQ(s->zoom, 2.0f);
  ticks(s, 10);
  EXPECT_EQ(hero->take(), "") << "once";
}

TEST_F(ScreenPhasesTest, ForceShowIsInPlaceAtTheNextFrame) {
  s->forceShow();
  ticks(s);
  EXPECT_EQ(s->showState(), 1);
  EXPECT_EQ(s->boxOffsetX, 0.0f);
  EXPECT_EQ(s->heroOffsetX, 0.0f);
  EXPECT_EQ(s->titleOffsetY, 0.0f);
}

// The 3D view beside the page draws with its own camera, projection and
// frustum over a cleared depth buffer; the HUD items drawn after the screen
// find the frame's state as it was.
TEST_F(ScreenPhasesTest, TheHeroViewGivesTheFramesStateBack) {
  eRef<eObserver> camera = new eObserver;
  camera->setPersp(70.0f);
  camera->applyProjection();
  const eMatrix4 projection = _ProjectionMatrix;
  eMatrix4 view(eCtorIDENTITY);
  view[12] = 5.0f;
  dc.matrixStack.setView(view);
  dc.observer = camera.get();
  dc.drawPassMask = 0x20000009;
  dc.cullState = 0x40;
  const u32 depthFn = gleGetSetDepthFunc(GX_LESS);
  s->forceShow();
  frames(s, 2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(_ProjectionMatrix[i], projection[i]) << "projection " << i;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dc.matrixStack.getView()[i], view[i]) << "view " << i;
  EXPECT_EQ(dc.matrixStack.depth(), 1);
  EXPECT_EQ(dc.observer, camera.get());
  EXPECT_EQ(dc.drawPassMask, 0x20000009u);
  EXPECT_EQ(dc.cullState, 0x40u);
  EXPECT_EQ(dc.cullMode, GX_CULL_FRONT);
  EXPECT_EQ(gleGetSetDepthFunc(depthFn), static_cast<u32>(GX_LESS));
  dc.observer = nullptr;
}

// The hero view keeps its 4:3 projection (field of view 54, 16 to 10000)
// when two players' grid gives the players' cameras an aspect factor.
TEST_F(ScreenPhasesTest, TheHeroViewIsFourThirdsOnASplitScreenToo) {
  const int viewports = theMPGame.viewportCount, active = theMPGame.activeViewport;
  theMPGame.viewportCount = 2;
  theMPGame.activeViewport = eMPGame::kGrid;
  ASSERT_NE(theMPGame.getAspect(), 1.0f);
  s->forceShow();
  frames(s);
  ASSERT_TRUE(s->stage);
  std::vector<eMatrix4> seen;
  auto* probe = new sceneDrawKit::Probe("probe", s->stage.get(), eNode::kDrawPass1, nullptr);
  probe->onDraw = [&](eDrawContext*) { seen.push_back(_ProjectionMatrix); };
  frames(s);
  theMPGame.viewportCount = viewports;
  theMPGame.activeViewport = active;
  ASSERT_FALSE(seen.empty());
  const eMatrix4 want = gleSetupPerspProjection(54.0f, 1.3333334f, 16.0f, 10000.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(seen[0][i], want[i]) << i;
}

TEST_F(ScreenPhasesTest, WithTutorialsOffAShowPlaysAtOnceAndNothingIsDrawn) {
  theUIManager.noTutorial = true;
  s->show();
  EXPECT_EQ(hero->take(), "finishedHiding btnPlayPressed");
  frames(s, 3);
  EXPECT_EQ(s->showState(), 0);
  EXPECT_EQ(s->fade, 1.0f);
  EXPECT_EQ(s->clock, 0.0f) << "the page is never drawn";
  s->showSucces(true);
  frames(s, 3);
  EXPECT_EQ(s->clock, 0.0f) << "nor the result page";
}

TEST_F(ScreenPhasesTest, TheBoxSwapsToTheTableInSevenPlusThirteenFramesAndBack) {
  s->forceShow();
  ticks(s);
  s->showHighscoreTable();
  ticks(s, 6);
  EXPECT_TRUE(s->boxHiding);
  ticks(s);
  EXPECT_TRUE(s->tableShowing);
  EXPECT_FALSE(s->btnScores->shown || s->btnUp->shown || s->btnDn->shown);
  ticks(s, 12);
  EXPECT_FALSE(s->tableShown);
  ticks(s);
  EXPECT_TRUE(s->tableShown);
  EXPECT_EQ(s->showState(), 1);
  s->hideHighscoreTable();
  ticks(s, 7);
  EXPECT_TRUE(s->boxShowing);
  EXPECT_TRUE(s->btnScores->shown && s->btnUp->shown && s->btnDn->shown);
  ticks(s, 13);
  EXPECT_FALSE(s->boxShowing || s->tableShown || s->tableShowing || s->tableHiding || s->boxHiding);
  EXPECT_EQ(hero->take(), "") << "a swap sends nothing";
}

TEST_F(ScreenPhasesTest, BlockMessagesKeepsAOnTheNextPlayerPageDeadThenItRepeats) {
  s->showNextPlayer();
  s->blockMessages(45);
  hold(eMiniTutorial::kButtonA, true);
  ticks(s, 12);
  EXPECT_EQ(s->showState(), 2);
  ticks(s, 1 + 43);  // the slide's last frame and 43 more: 44 frames of state 1
  EXPECT_EQ(hero->take(), "");
  ticks(s);
  EXPECT_EQ(hero->take(), "btnPlayPressed");
  ticks(s, 2);
  EXPECT_EQ(hero->take(), "btnPlayPressed btnPlayPressed") << "every frame while A is held";
  hold(eMiniTutorial::kButtonA, false);
  ticks(s);
  EXPECT_EQ(hero->take(), "");
}

// A popup over everything for the test's scope (slot 0, shown).
struct PopupUp {
  eMenuItemGroup group;
  PopupUp() {
    thePopupMgr.popups[0].group = &group;
    thePopupMgr.popups[0].state = 1;
  }
  ~PopupUp() {
    thePopupMgr.popups[0].state = 0;
    thePopupMgr.popups[0].group = nullptr;
  }
};

TEST_F(ScreenPhasesTest, APopupHoldsTheKeysAndTheFanfareUntilItGoes) {
  s->forceShow();
  ticks(s);
  s->showSucces(true);
  s->showDog(true);
  s->showNextPlayer();
  ticks(s, 13);
  hold(eMiniTutorial::kButtonA, true);
  const float fanfare = s->resultSoundTime;
  {
    PopupUp popup;
    ticks(s, 20);
    EXPECT_EQ(hero->take(), "") << "A is the popup's";
    EXPECT_EQ(s->resultSoundTime, fanfare) << "the fanfare waits";
    EXPECT_TRUE(s->resultSoundR);
  }
  ticks(s);
  EXPECT_EQ(hero->take(), "btnPlayPressed");
  EXPECT_EQ(s->resultSoundTime, fanfare - 1.0f);
}

// The scroll buttons move the text by scrollSpeed x textMapH a frame while
// the pointer holds them, never above the top or past the last page.
TEST_F(ScreenPhasesTest, TheScrollButtonsStopAtTheTopAndAtTheLastPage) {
  s->forceShow();
  ticks(s);
  const float d = s->scrollSpeed * s->textMapH, last = 1.0f - s->textMapH;
  auto holdOn = [](eUIButton* b) {
    const ePoint2 centre((b->area[0] + b->area[2]) / 2.0f / ORTHO_W, (b->area[1] + b->area[3]) / 2.0f / ORTHO_H);
    b->updateCursorPos(centre, true);
    b->time += b->reportInterval + 1.0f;
  };
  struct Case {
    const char* name;
    bool down;
    float from, to;
  } cases[] = {
      {"down from the top", true, 0.0f, d},
      {"down to the last page exactly", true, last - d, last},
      {"down short of a step before the last page", true, last - d / 2.0f, last - d / 2.0f},
      {"up from one step", false, d, 0.0f},
      {"up short of a step below the top", false, d / 2.0f, d / 2.0f},
      {"up at the top", false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    s->scrollPos = c.from;
    holdOn(c.down ? s->btnDn.get() : s->btnUp.get());
    ticks(s);
    EXPECT_NEAR(s->scrollPos, c.to, 1e-6f) << c.name;
    for (eUIButton* b : {s->btnDn.get(), s->btnUp.get()}) b->updateCursorPos(ePoint2(0, 0), false);
  }
  EXPECT_EQ(hero->take(), "") << "scrolling sends nothing";
}

TEST_F(ScreenPhasesTest, ResultPageVeilLightAndText) {
  s->showSucces(true);
  ticks(s, 12);
  EXPECT_FALSE(s->veilOn);
  ticks(s);
  EXPECT_TRUE(s->veilOn) << "the veil starts when the slide ends";
  EXPECT_EQ(s->veilTime, 1.0f);
  ticks(s, 28);
  EXPECT_EQ(s->veilTime, 29.0f);
  EXPECT_FALSE(s->lightOn);
  ticks(s);
  EXPECT_TRUE(s->lightOn) << "at lightAppearStartTime";
  EXPECT_EQ(hero->take(), "") << "the result page has no key of its own";
}

TEST_F(ScreenPhasesTest, TheLossFanfareRunsTwoHundredEightyEightFramesThenGoes) {
  s->forceShow();
  ticks(s);
  s->showSucces(false);
  s->showDog(false);
  ASSERT_TRUE(s->resultSoundR);
  EXPECT_EQ(s->resultSoundTime, 288.0f);
  ticks(s, 287);
  EXPECT_TRUE(s->resultSoundR);
  ticks(s);
  EXPECT_FALSE(s->resultSoundR);
  EXPECT_FALSE(s->resultSoundL);
  EXPECT_EQ(s->resultSoundTime, 0.0f);
}

// A restart or a further dog forgets the fanfare's sounds and lets them play
// on to their end.
TEST_F(ScreenPhasesTest, RestartAndANewDogForgetTheFanfareWithoutStoppingIt) {
  for (const bool again : {false, true}) {
    s->forceShow();
    ticks(s);
    s->showSucces(true);
    s->showDog(true);
    const eRef<eSoundHandle> r = s->resultSoundR, l = s->resultSoundL;
    ASSERT_TRUE(r && l) << again;
    // Without a sound device (a test before this one may have left the
    // program silent) nothing plays that could be stopped.
    if (!r->get() || !l->get()) GTEST_SKIP() << "no sound device";
    if (again)
      s->showDog(false);
    else
      s->restart();
    EXPECT_TRUE(r->get() && l->get()) << again << ": still playing";
    EXPECT_NE(s->resultSoundR.get(), r.get()) << again;
    EXPECT_EQ(s->resultSoundTime, again ? 288.0f : 0.0f) << again;
  }
}

// The screen's end leaves the fanfare playing.
TEST_F(ScreenPhasesTest, EndLetsTheFanfarePlayOn) {
  s->forceShow();
  ticks(s);
  s->showSucces(true);
  s->showDog(true);
  const eRef<eSoundHandle> r = s->resultSoundR, l = s->resultSoundL;
  ASSERT_TRUE(r && l);
  if (!r->get() || !l->get()) GTEST_SKIP() << "no sound device";
  s->end(hero, nullptr);
  EXPECT_TRUE(r->get() && l->get());
}

TEST_F(ScreenPhasesTest, NextPlayerOverTheResultPageKeepsItAndASendsPlay) {
  s->showSucces(true);
  ticks(s, 13);
  s->showNextPlayer();
  ticks(s, 13);
  EXPECT_TRUE(s->successMode) << "the result page stays drawn";
  hold(eMiniTutorial::kButtonA, true);
  ticks(s);
  EXPECT_EQ(hero->take(), "btnPlayPressed");
}

TEST_F(ScreenPhasesTest, BlendOutFadesForThirtyFramesThenLoadSPEveryFrame) {
  s->forceShow();
  frames(s);
  s->forceBlendOut();
  frames(s, 15);
  EXPECT_NEAR(eCursor::_GlobalAlpha, 0.0f, 1e-6f) << "1 - 4 (1 - 0.5)";
  frames(s, 14);
  EXPECT_EQ(hero->take(), "");
  frames(s);
  EXPECT_EQ(hero->take(), "loadSP");
  frames(s, 2);
  EXPECT_EQ(hero->take(), "loadSP loadSP");
}

TEST_F(ScreenPhasesTest, WhileThePageCoversTheScreenNoControllerIsRequired) {
  levels("dash [nunchuck=1]\n");
  EXPECT_EQ(eNoPadMenu::_WiiPadRequirements, s);
  s->forceShow();
  ticks(s);
  EXPECT_FALSE(s->isNunchucksRequired());
  s->hide();
  ticks(s, 7);
  EXPECT_TRUE(s->isNunchucksRequired());
  EXPECT_FALSE(s->isSecondWiimoteRequired());
  EXPECT_EQ(s->getPadOwnerName(7), eStringW()) << "past the four slots: no nick";
}

// The draw proxies in the extra 2D group that draw this screen.
int proxiesDrawing(const eMiniTutorial* s) {
  int n = 0;
  eGroup* group = theUIManager.extraOrthoGroup.get();
  for (int i = 0; i < group->numChildren(); ++i)
    if (auto* root = dynamic_cast<eGroup*>(group->getIthChild(i)))
      for (int k = 0; k < root->numChildren(); ++k)
        if (auto* p = dynamic_cast<eDrawProxy*>(root->getIthChild(k))) n += p->target == s;
  return n;
}

// The page leaves the screen when its gadget ends; begun again (the level's
// items freed in between, with or without an end) it is drawn once a frame.
TEST_F(ScreenPhasesTest, EndTakesThePageOffAndABeginAgainDrawsItOnce) {
  for (const bool ended : {true, false}) {
    s->forceShow();
    frames(s);
    EXPECT_EQ(proxiesDrawing(s), 1) << ended;
    if (ended) {
      s->end(hero, nullptr);
      EXPECT_EQ(proxiesDrawing(s), 0);
    }
    theUIManager.unregisterAllItems();
    s->begin(hero, nullptr);
    s->restart();
    EXPECT_EQ(proxiesDrawing(s), 1) << ended;
  }
}

TEST_F(ScreenPhasesTest, AScreenOnAnotherActorWithdrawsItsRegistrationsWhenItEnds) {
  eRef<screenKit::ScreenListener> other = new screenKit::ScreenListener;
  scene->attachChild(other.get(), -1);
  eMiniTutorial* second = screen(other.get());
  EXPECT_EQ(theAutosaver._askCallback, second);
  EXPECT_EQ(eNoPadMenu::_WiiPadRequirements, second);
  second->end(other.get(), nullptr);
  EXPECT_EQ(theAutosaver._askCallback, nullptr);
  EXPECT_EQ(eNoPadMenu::_WiiPadRequirements, nullptr);
}

struct InactiveScreenTest : screenKit::ScreenTest {};

TEST_F(InactiveScreenTest, TheFirstPlayersScreenInAMultiplayerLevelIsInert) {
  levels("sp\nmp:duel\n");
  theGame.setMPMode(true);
  theGame.setActiveLevel(0);
  screenKit::ScreenListener* first = player();
  eMiniTutorial* s = screen(first);
  EXPECT_TRUE(s->isInactiveHero());
  EXPECT_FALSE(s->boxMtl);
  EXPECT_FALSE(s->btnPlay);
  EXPECT_NE(theAutosaver._askCallback, s);
  s->show();
  frames(s, 20);
  EXPECT_EQ(s->clock, 0.0f);
  EXPECT_EQ(first->take(), "");
}

}  // namespace
