// The shapes level end to end: the disc built by the project's tools as
// "make run" builds it, with the trained network; the game booted headless
// on "shapes" while a scripted remote holds A and draws a circle with its
// pointer. The drawing board's script starts and ends the stroke on the
// button; the recogniser's console line names the shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

TEST(ShapesLevel, AScriptedCircleReadsCircle) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc"}));
  boot.addShapeNet();

  // A at frame 60, one turn of the pointer over the next 60 frames (a circle
  // on the 4:3 screen: a quarter of its height round), release at frame 122.
  std::string route = "frame 0 connect\nframe 60 press a pointer 0.375 0\n";
  for (int i = 1; i <= 60; ++i) {
    const double a = 2 * M_PI * i / 60.0;
    route += LevelBoot::pointerLine(60 + i, 0.375 * std::cos(a), 0.5 * std::sin(a));
  }
  route += "frame 122 release a\n";
  boot.writeRoute(route);
  const ProgramRun game = boot.run("shapes", 180);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("Recognized shape: CIRCLE"), std::string::npos) << game.output;
  EXPECT_EQ(game.output.find("Not recognized"), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace
