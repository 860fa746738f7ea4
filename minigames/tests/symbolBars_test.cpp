// The queue bar, the puzzle bar and the cooking bar: where symbols enter,
// wait, pile up, grow and pulse; what the cooking bar's accept region lets the
// script eat; the events; the refused uses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/tests/deathTest.h"
#include "minigames/tests/symbolBarsKit.h"

namespace {

using symbolBarsKit::BarsTest;

// ---- Queue bar ----

TEST_F(BarsTest, QueueBarEntryPositions) {
  eUICookingBar* bar = queueBar();
  for (int s : {0, 1, 2}) bar->addSymbol(s);
  ASSERT_EQ(bar->queueLength(), 3);
  EXPECT_FLOAT_EQ(bar->queue[0].pos, 300);
  EXPECT_FLOAT_EQ(bar->queue[1].pos, 360);
  EXPECT_FLOAT_EQ(bar->queue[2].pos, 420);
  // Before start they stay where they entered.
  run(bar, 10);
  EXPECT_FLOAT_EQ(bar->queue[0].pos, 300);
  // The last queued one standing at 100: the next enters at 300 + 2 x 60.
  bar->emptyQueue();
  bar->addSymbol(0);
  bar->addSymbol(1);
  bar->queue[1].pos = 100;
  bar->addSymbol(2);
  EXPECT_FLOAT_EQ(bar->queue[2].pos, 420);
}

TEST_F(BarsTest, QueueBarSymbolsWaitAndReportOnce) {
  eUICookingBar* bar = queueBar();
  const float slot = 300.0f * 40.0f / ORTHO_W;
  EXPECT_NEAR(bar->slot(), 20.09f, 0.01f);
  bar->addSymbol(0);
  bar->addSymbol(1);
  bar->setSpeed(3.0f);
  bar->start();
  owner->take();
  run(bar, 200);
  EXPECT_EQ(owner->take(), "symbolReachedEnd") << "the second only";
  EXPECT_FLOAT_EQ(bar->queue[0].pos, 0);
  EXPECT_GT(bar->queue[1].pos, slot);
  EXPECT_LE(bar->queue[1].pos, slot + 3.0f);
  EXPECT_TRUE(bar->queue[1].reached);
  // Removing the first lets the second move up and report again at its new place.
  bar->addSymbol(2);
  run(bar, 200);
  EXPECT_EQ(owner->take(), "symbolReachedEnd");
  bar->removeFirst();
  EXPECT_EQ(bar->peekFirst(), 1);
  run(bar, 200);
  EXPECT_EQ(owner->take(), "symbolReachedEnd") << "the new second, once";
  EXPECT_FLOAT_EQ(bar->queue[0].pos, 0);
}

TEST_F(BarsTest, QueueBarFullEmptyAndRefusedSymbols) {
  eUICookingBar* bar = queueBar([](eUICookingBar* b) { b->numSymbolsOnScreen = 2; });
  EXPECT_EQ(bar->peekFirst(), -1);
  EXPECT_EQ(bar->getIthSymbol(0), -1);
  for (int s : {0, 1, 2}) bar->addSymbol(s);
  bar->setSpeed(5.0f);
  bar->start();
  run(bar, 100);
  EXPECT_EQ(bar->reachedCount, 2);
  EXPECT_TRUE(bar->queueFull()) << "two waiting behind the first";
  EXPECT_EQ(bar->getNumVisibleSymbols(), 3);
  EXPECT_EQ(bar->getIthSymbol(-1), -1);
  EXPECT_EQ(bar->getIthSymbol(3), -1);
  testing::internal::CaptureStdout();
  bar->addSymbol(5);
  bar->addSymbol(-1);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(bar->queueLength(), 3) << "pictures 0 to 4 only";
  EXPECT_NE(said.find("addSymbol(5)"), std::string::npos) << said;
  EXPECT_NE(said.find("addSymbol(-1)"), std::string::npos) << said;
  bar->restart();
  EXPECT_EQ(bar->queueLength(), 0);
  EXPECT_FALSE(bar->running);
  EXPECT_FLOAT_EQ(bar->speed, 1.0f);
}

// ---- Puzzle bar ----

TEST_F(BarsTest, PuzzleBarPilesFromTheLeftAndTakesTheHead) {
  eUIPuzzleBar* bar = puzzleBar();
  const float slot = bar->slot();
  bar->setSpeed(5.0f);
  bar->start();
  owner->take();
  for (int s : {0, 1, 2}) {
    bar->addSymbol(s);
    run(bar, 100);
  }
  EXPECT_EQ(owner->take(), "symbolReachedEnd") << "the first only";
  EXPECT_FLOAT_EQ(bar->queue[0].pos, 0);
  EXPECT_FLOAT_EQ(bar->queue[1].pos, slot);
  EXPECT_FLOAT_EQ(bar->queue[2].pos, 2 * slot);
  // Its screen position stays where the bar last moved it, a step short of 0.
  const ePoint2 head = bar->getFirstSymbolPos();
  EXPECT_NEAR(head.x, ORTHO_W * 5 / 300, 1e-3f);
  EXPECT_FLOAT_EQ(head.y, 400);
  // Taken: the others pile up anew from the left end; the head stays put.
  bar->takeFirstSymbol();
  EXPECT_FALSE(bar->queueFull());
  run(bar, 100);
  EXPECT_EQ(owner->take(), "symbolReachedEnd");
  EXPECT_FLOAT_EQ(bar->queue[1].pos, 0);
  EXPECT_FLOAT_EQ(bar->queue[2].pos, slot);
  EXPECT_FLOAT_EQ(bar->getFirstSymbolPos().x, head.x);
  bar->moveFirstSymbol(200, 100);
  EXPECT_FLOAT_EQ(bar->getFirstSymbolPos().x, 200);
  EXPECT_FLOAT_EQ(bar->getFirstSymbolPos().y, 100);
  // queueFull counts the waiting symbols, not the taken one.
  bar->numSymbolsOnScreen = 2;
  EXPECT_TRUE(bar->queueFull());
  bar->numSymbolsOnScreen = 3;
  EXPECT_FALSE(bar->queueFull());
  bar->removeFirst();
  EXPECT_EQ(bar->queueLength(), 2);
  EXPECT_EQ(bar->positions.length(), 2);
  EXPECT_EQ(bar->peekFirst(), 1);
}

TEST_F(BarsTest, PuzzleBarGrowsPulsesAndFrames) {
  eUIPuzzleBar* bar = puzzleBar([](eUIPuzzleBar* b) { b->frameTextureName = "frame.tga"; });
  bar->addSymbol(0);
  bar->addSymbol(1);
  bar->start();
  // The pulse of the first symbol not taken: 1, 0.3 half way, back near 1.
  const struct {
    float blendTime, alpha;
  } pulse[] = {{0, 1}, {15, 0.3f}, {29.9f, 0.995f}};
  for (const auto& p : pulse) {
    bar->blendTime = p.blendTime;
    EXPECT_NEAR(bar->symbolAlpha(0), p.alpha, 1e-3f) << p.blendTime;
    EXPECT_FLOAT_EQ(bar->symbolAlpha(1), 1.0f);
  }
  bar->takeFirstSymbol();
  bar->blendTime = 15;
  EXPECT_FLOAT_EQ(bar->symbolAlpha(0), 1.0f) << "taken";
  EXPECT_NEAR(bar->symbolAlpha(1), 0.3f, 1e-3f) << "the first still on the bar pulses";
  bar->blendTime = 0;
  // Growth 32 -> 40 over 30 frames, then it stays; the frame to 125 x 125.
  run(bar, 15);
  EXPECT_NEAR(bar->grownSize().x, 36, 0.01f);
  run(bar, 40);
  EXPECT_FLOAT_EQ(bar->grownSize().x, 40);
  EXPECT_FLOAT_EQ(bar->grownSize().y, 40);
  EXPECT_FLOAT_EQ(bar->frameDrawSize().x, 125);
  EXPECT_FLOAT_EQ(bar->frameDrawSize().y, 125);
}

TEST_F(BarsTest, PuzzleBarOnAnEmptyQueue) {
  eUIPuzzleBar* bar = puzzleBar();
  testing::internal::CaptureStdout();
  bar->takeFirstSymbol();
  bar->moveFirstSymbol(1, 2);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(countOf(said, "No symbols in queue!"), 2) << said;
  EXPECT_EQ(bar->queueLength(), 0);
}

using BarsDeathTest = BarsTest;

TEST_F(BarsDeathTest, RefusedUses) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        item<eUICookingBar>(owner);
      },
      "You must set bitmap prefix!");
  EXPECT_DEATH(
      {
        consoleToStderr();
        puzzleBar()->getFirstSymbolPos();
      },
      "No symbols in queue!");
  EXPECT_DEATH(
      {
        consoleToStderr();
        eUIPuzzleBar* bar = puzzleBar();
        bar->addSymbol(0);
        bar->positions.empty();
        bar->removeFirst();
      },
      "Wrong usage of removeFirst\\(\\) method");
}

// ---- Cooking bar ----

TEST_F(BarsTest, CookingBarAcceptRegionIsStrict) {
  eCookingBar* bar = cookingBar();
  const float a = ORTHO_W / 3.0f, b = 2.0f * ORTHO_W / 3.0f;
  EXPECT_FLOAT_EQ(bar->acceptX, a);
  EXPECT_FLOAT_EQ(bar->acceptEnd, b);
  bar->setTempo(1.0f);
  const struct {
    float x, moved;
    bool eaten;
  } cases[] = {{a, 1.35f, false}, {b, 1.35f, false}, {a + 1, 0.65f, true}, {b - 1, 0.65f, true}, {50, 1.35f, false}};
  for (const auto& c : cases) {
    bar->restart();
    bar->setTempo(1.0f);
    bar->addSymbol(c.x, 1);
    EXPECT_EQ(bar->eatSymbolInAcceptBar(1), c.eaten) << c.x;
    bar->reset();
    updateGadget(bar);
    EXPECT_NEAR(bar->symbols[0].time, c.x - c.moved, 1e-4f) << c.x;
  }
}

TEST_F(BarsTest, CookingBarEatsTheEarlierAndKeepsItHiddenUntilReset) {
  eCookingBar* bar = cookingBar();
  bar->addSymbol(300, 2);
  bar->addSymbol(280, 2);
  bar->addSymbol(320, 1);
  EXPECT_FALSE(bar->eatSymbolInAcceptBar(3));
  EXPECT_TRUE(bar->eatSymbolInAcceptBar(2));
  EXPECT_FALSE(bar->symbols[0].visible) << "the earlier in the list";
  EXPECT_TRUE(bar->symbols[1].visible);
  EXPECT_TRUE(bar->eatSymbolInAcceptBar(2));
  EXPECT_FALSE(bar->eatSymbolInAcceptBar(2));
  run(bar, 5);
  EXPECT_FLOAT_EQ(bar->symbols[0].time, 300) << "an eaten symbol stays where it was eaten";
  bar->reset();
  EXPECT_TRUE(bar->symbols[0].visible && bar->symbols[1].visible);
  EXPECT_FLOAT_EQ(bar->symbols[0].time, 300);
}

TEST_F(BarsTest, CookingBarShakesOnlyInsideAndHidesPastTheLeftEdge) {
  eCookingBar* bar = cookingBar();
  bar->setTempo(1.0f);
  bar->addSymbol(100, 5);      // a strip starting left of the region ...
  bar->addSymbol(600, 6);      // ... and ending right of it: not shaking
  updateGadget(bar);
  EXPECT_FALSE(bar->isShaking());
  bar->symbols[1].time = 300;  // its end marker inside: shaking
  updateGadget(bar);
  EXPECT_TRUE(bar->isShaking());
  // Past -64 a symbol is hidden and drawing starts from it.
  bar->symbols[0].time = -64.5f;
  updateGadget(bar);
  EXPECT_FALSE(bar->symbols[0].visible);
  EXPECT_EQ(bar->firstSymbol, 0);
  bar->symbols[1].time = -65;
  owner->take();
  run(bar, 3);
  EXPECT_EQ(bar->firstSymbol, 1);
  EXPECT_EQ(owner->take(), "noMoreSymbols noMoreSymbols noMoreSymbols") << "every update";
  bar->reset();
  run(bar, 1);
  EXPECT_EQ(owner->take(), "noMoreSymbols") << "still past the edge: hidden again at once";
  bar->restart();
  run(bar, 3);
  EXPECT_EQ(owner->take(), "") << "an empty list sends nothing";
}

}  // namespace
