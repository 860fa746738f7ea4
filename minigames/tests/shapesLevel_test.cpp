// The shapes level end to end: the disc built by the project's tools as
// "make run" builds it, with the trained network; the game booted headless
// on "shapes" while a scripted remote holds A and draws a circle with its
// pointer. The drawing board's script starts and ends the stroke on the
// button; the recogniser's console line names the shape. Three shapes
// recognised win the level: the game is saved and goes back to the hub. One
// boot of three circles serves both tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

// A at frame `from`, one turn of the pointer over the next 60 frames (a
// circle on the 4:3 screen: a quarter of its height round), release two
// frames later.
std::string circleFrom(int from) {
  std::string route = "frame " + std::to_string(from) + " press a pointer 0.375 0\n";
  for (int i = 1; i <= 60; ++i) {
    const double a = 2 * M_PI * i / 60.0;
    route += LevelBoot::pointerLine(from + i, 0.375 * std::cos(a), 0.5 * std::sin(a));
  }
  return route + "frame " + std::to_string(from + 62) + " release a\n";
}

// The one boot both tests read, made by the first that asks: three circles
// from frame 60 on, 420 frames, on the disc with the trained network,
// drawing nothing.
struct ThreeCircles {
  LevelBoot boot;
  ProgramRun game;
};
void threeCircles(const ThreeCircles*& out) {
  static std::unique_ptr<ThreeCircles> shared;
  if (!shared) {
    auto made = std::make_unique<ThreeCircles>();
    ASSERT_NO_FATAL_FAILURE(made->boot.useSharedDisc({"cameradisc"}, true));
    made->boot.writeRoute("frame 0 connect\n" + circleFrom(60) + circleFrom(130) + circleFrom(200));
    made->game = made->boot.run("shapes", 420, LevelBoot::kDrawCapturedOnly);
    shared = std::move(made);
  }
  out = shared.get();
}

// The first circle reads as a circle, and no stroke goes unrecognised.
TEST(ShapesLevel, AScriptedCircleReadsCircle) {
  const ThreeCircles* shapes = nullptr;
  ASSERT_NO_FATAL_FAILURE(threeCircles(shapes));
  const ProgramRun& game = shapes->game;
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("Recognized shape: CIRCLE"), std::string::npos) << game.output;
  EXPECT_EQ(game.output.find("Not recognized"), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

// Three circles: the third wins the level; the count is told before the
// next group (the music box, list position 5) opens and the game is saved.
TEST(ShapesLevel, TheThirdShapeWinsAndGoesBackToTheHubSaved) {
  const ThreeCircles* shapes = nullptr;
  ASSERT_NO_FATAL_FAILURE(threeCircles(shapes));
  const ProgramRun& game = shapes->game;
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  const size_t won = game.output.find("Float::print: shapesDrawn: 3");
  ASSERT_NE(won, std::string::npos) << game.output;
  EXPECT_LT(won, game.output.find("unlockLevelInSPandMP: unlocking level #5")) << game.output;
  expectSavedAndBackAtTheHub(shapes->boot, game, 5);
}

}  // namespace
