// The three symbol bars drawn by the scene against a stored picture: the
// queue bar on its shelf with symbols waiting and one still coming, the
// puzzle bar with its taken head grown in its frame above the pile, and the
// cooking bar with its accept region, an eaten symbol missing, a shaking
// strip between two symbols and the last one's strip reaching the right edge.
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "minigames/tests/symbolBarsKit.h"
#include "testsupport/referencePicture.h"

namespace {

using symbolBarsKit::BarsTest;

TEST_F(BarsTest, ThreeSymbolBars) {
  eUICookingBar* queue = queueBar([](eUICookingBar* b) {
    b->barTextureName = "shelf.tga";
    b->barOffsetY = 110;
    b->permanentlyVisible = true;
  });
  eUIPuzzleBar* puzzle = puzzleBar([](eUIPuzzleBar* b) {
    b->frameTextureName = "frame.tga";
    b->frameSize = ePoint2(50, 50);
    b->frameOffset = ePoint2(-4, -4);
    b->barOffsetY = 230;
    b->permanentlyVisible = true;
  });
  eCookingBar* cooking = cookingBar([](eCookingBar* b) {
    b->barYPosition = 390;
    b->permanentlyVisible = true;
  });
  for (int s = 0; s < 5; ++s) queue->addSymbol(s);
  queue->setSpeed(4);
  queue->start();
  run(queue, 80);
  for (int s = 0; s < 4; ++s) puzzle->addSymbol(s);
  puzzle->setSpeed(6);
  puzzle->start();
  run(puzzle, 120);
  puzzle->takeFirstSymbol();
  puzzle->moveFirstSymbol(400, 150);
  puzzle->frameOn();
  run(puzzle, 15);
  cooking->enableInterface(true);
  const struct {
    float x;
    int code;
  } symbols[] = {{120, 1}, {250, 2}, {330, 4}, {380, 3}, {450, 5}, {530, 6}, {590, 5}};
  for (const auto& s : symbols) cooking->addSymbol(s.x, s.code);
  EXPECT_TRUE(cooking->eatSymbolInAcceptBar(4));
  cooking->setMultiplierCounter(30);
  step();
  compileScene(scene);
  eRef<eObserver> obs = new eObserver;
  scene->draw(&dc, obs);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "minigames/tests/pictures/symbol_bars.png"));
}

}  // namespace
