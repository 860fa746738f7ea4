// The flock level end to end: the disc built by the project's tools as
// "make run" builds it, the pointer games' pictures included; the game booted
// headless on "flock" while a scripted remote holds A and draws one wide loop
// round the middle of the screen. The first stage shows two species of two
// animals on a half circle that the level stands upright before the camera,
// all four on screen (none is clamped to the frame's edge with "conversion
// error!"); the loop closes round all of them, so it holds animals of both
// species: the game's console lines say what it found.
// The level's symbol bars report that they start empty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

TEST(FlockLevel, AWideLoopClosesRoundAnAnimal) {
  LevelBoot boot;
  // The sketch's disc: the flock reads no network, but the disc is built once.
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "pointerdisc"}, true));

  // A loop round the screen's middle, the pointer from -1 to 1 across, y
  // down: 48 points on an ellipse, then on past the start to cross it.
  std::string route = "frame 0 connect\nframe 60 pointer 0.85 0.0\nframe 62 press a\n";
  int frame = 64;
  for (int i = 1; i <= 54; ++i, ++frame) {
    const double a = 2.0 * M_PI * i / 48.0;
    route += LevelBoot::pointerLine(frame, 0.85 * std::cos(a), 0.8 * std::sin(a));
  }
  route += "frame " + std::to_string(frame + 4) + " release a\n";
  boot.writeRoute(route);
  const ProgramRun game = boot.run("flock", 200, LevelBoot::kDrawCapturedOnly);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("spread, 4 boids"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("INTERSECTION: "), std::string::npos) << game.output;
  EXPECT_NE(game.output.find(" is inside the polygon!"), std::string::npos) << game.output;
  // The bars: both empty at the start.
  for (const char* line : {"Float::print: flockMerges: 0", "Float::print: flockPieces: 0"})
    EXPECT_NE(game.output.find(line), std::string::npos) << line << "\n" << game.output;
  EXPECT_NE(game.output.find("Boids of different species inside the polygon!"), std::string::npos) << game.output;
  EXPECT_EQ(game.output.find("conversion error!"), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace
