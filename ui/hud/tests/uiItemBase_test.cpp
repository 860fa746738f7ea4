// The HUD item base: the edge it hides through, the slide in and out with
// its turn-rounds, the pulse after a power-up and the zero events.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/tests/deathTest.h"
#include "game/powerups/ePowerUp.h"
#include "ui/hud/tests/hudKit.h"

namespace {

using hudKit::HudTest;
using hudKit::Listener;

constexpr float kQuarter = 1.5707963f;

TEST_F(HudTest, AnItemHidesThroughItsNearestEdge) {
  Listener* hero = player();
  beginManager();
  struct Case {
    float x, y;
    int edge;
    float hiddenX, hiddenY;
  } cases[] = {
      {100, 100, eUIItemBase::HIDE_TOP, 100, -200},    // left and top tie: the later choice
      {500, 300, eUIItemBase::HIDE_RIGHT, 900, 300},  // 97.33 from the right
      {20, 200, eUIItemBase::HIDE_LEFT, -200, 200},
      {300, 430, eUIItemBase::HIDE_BOTTOM, 300, 600},
  };
  for (const Case& c : cases) {
    eUIItemBase* i = item<eUIItemBase>(hero, [&](eUIItemBase* b) { b->screenPos = ePoint3(c.x, c.y, 0); });
    EXPECT_EQ(i->hideDirection, c.edge) << c.x << ", " << c.y;
    const ePoint3 h = i->getHiddenPos(i->screenPos);
    EXPECT_EQ(h.x, c.hiddenX);
    EXPECT_EQ(h.y, c.hiddenY);
  }
  eUIItemBase* forced = item<eUIItemBase>(hero, [](eUIItemBase* b) { b->hideDirectionProp = eUIItemBase::HIDE_LEFT; });
  EXPECT_EQ(forced->hideDirection, eUIItemBase::HIDE_LEFT);
}

TEST_F(HudTest, AnItemSlidesInStaysAndTurnsRoundKeepingTheFramesLeft) {
  Listener* hero = player();
  beginManager();
  step();  // the first leader: every item slides out and back in
  eUIItemBase* i = item<eUIItemBase>(hero, [](eUIItemBase* b) { b->timeOnScreen = -1; });
  const auto y = [&] { return i->node->getLocalSRP().position.y; };
  i->updateItemPos(1);
  EXPECT_EQ(i->showPhase, eUIItemBase::kSlidingIn);
  EXPECT_NEAR(y(), 100 - 300 * (1 - std::cos(kQuarter * 19 / 20)), 1e-3f);
  for (int k = 0; k < 19; ++k) i->updateItemPos(1);
  EXPECT_EQ(i->showPhase, eUIItemBase::kShown);
  EXPECT_EQ(y(), 100.0f);
  for (int k = 0; k < 500; ++k) i->updateItemPos(1);
  EXPECT_EQ(i->showPhase, eUIItemBase::kShown) << "timeOnScreen -1 stays until hidden";
  i->hide();
  for (int k = 0; k < 20; ++k) i->updateItemPos(1);
  EXPECT_EQ(i->showPhase, eUIItemBase::kHidden);
  EXPECT_EQ(y(), -200.0f);
  i->updateItemPos(1);
  EXPECT_FALSE(i->node->hasFlags(eNode::kEnabled));
  // Hidden while sliding in with 5 of 20 frames left: out with the same 5.
  i->show();
  for (int k = 0; k < 15; ++k) i->updateItemPos(1);
  EXPECT_NEAR(y(), 100 - 300 * (1 - std::cos(kQuarter * 0.25f)), 1e-3f) << "7.6% of the way";
  i->hide();
  EXPECT_EQ(i->showPhase, eUIItemBase::kSlidingOut);
  EXPECT_EQ(i->showTimer, 5.0f);
  i->updateItemPos(1);
  EXPECT_NEAR(y(), 100 - 300 * (1 - std::cos(kQuarter * (1 - 0.2f))), 1e-3f) << "jumps out past 61.7%";
  for (int k = 0; k < 4; ++k) i->updateItemPos(1);
  EXPECT_EQ(i->showPhase, eUIItemBase::kHidden);
  // Permanently visible items jump.
  i->permanentlyVisible = true;
  i->show();
  EXPECT_EQ(i->showPhase, eUIItemBase::kShown);
  EXPECT_EQ(y(), 100.0f);
}

TEST_F(HudTest, AnEatenPowerUpPulsesADummyItem) {
  Listener* hero = player();
  beginManager();
  eUIItemBase* i = item<eUIItemBase>(hero, [](eUIItemBase* b) {
    b->dummyPowerUp = true;
    b->maxNumOnScreenPowerups = 1;
    b->powerupType0 = 5;
  });
  ePowerUp gem;
  gem.type = 5;
  gem.incrementCount = 1;
  step();
  theUIManager.powerupEaten(hero, &gem);
  step();  // the manager's slide runs the arrival
  ASSERT_TRUE(i->growing);
  std::vector<float> scales;
  for (int k = 0; k < 14; ++k) {
    updateGadget(i);
    step();
    scales.push_back(i->node->getWorldSRP().scale);
  }
  EXPECT_NEAR(scales[2], 2.0f, 1e-5f) << "maxGrowScl after 3 frames";
  EXPECT_NEAR(scales[12], 1.0f, 1e-5f) << "back after 10 more";
  EXPECT_NEAR(scales[13], 1.0f, 1e-5f);
  EXPECT_FALSE(i->growing || i->shrinking);
  // A second power-up while the only copy flies shows nothing more, but counts.
  theUIManager.powerupEaten(hero, &gem);
  EXPECT_EQ(theUIManager.getCount(5, nullptr), 2.0f);
}

TEST_F(HudTest, TheZeroEventComesOncePerReturnToZero) {
  Listener* hero = player();
  beginManager();
  eUIItemBase* i = item<eUIItemBase>(hero, [](eUIItemBase* b) { b->powerupType1 = 7; });
  updateGadget(i);
  EXPECT_EQ(hero->take(), "powerupType1Finished") << "already zero at the first update";
  updateGadget(i);
  EXPECT_EQ(hero->take(), "");
  theUIManager.setCount(7, 2, nullptr);
  updateGadget(i);
  theUIManager.setCount(7, 0, nullptr);
  updateGadget(i);
  updateGadget(i);
  EXPECT_EQ(hero->take(), "powerupType1Finished");
}

TEST_F(HudTest, ACopyWithoutItsActorFileIsFatal) {
  Listener* hero = player();
  beginManager();
  EXPECT_EXIT(
      {
        consoleToStderr();
        item<eUIItemBase>(hero, [](eUIItemBase* b) { b->maxNumOnScreenPowerups = 1; });
      },
      testing::ExitedWithCode(1), "onScreenPowerUpName0 property not set.");
}

}  // namespace
