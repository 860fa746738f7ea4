// The flock level end to end: the disc built by the project's tools as
// "make run" builds it, the pointer games' pictures included; the game booted
// headless on "flock" while a scripted remote holds A and draws one wide loop
// round the middle of the screen. The first stage shows two species of two
// animals on a half circle, the ends of which lie off screen; the loop closes
// and holds the one in the middle: the game's console lines say what it found.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

namespace fs = std::filesystem;

TEST(FlockLevel, AWideLoopClosesRoundAnAnimal) {
  TempDir tmp;
  const fs::path disc = tmp.path / "disc";
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
  const ProgramRun tools = runDiscTools(disc);
  ASSERT_EQ(tools.exitCode, 0) << tools.output;
  for (const char* tool : {"cameradisc", "pointerdisc"}) {
    const ProgramRun run = runProgram(tool, "'" + disc.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  // A loop round the screen's middle, the pointer from -1 to 1 across, y
  // down: 48 points on an ellipse, then on past the start to cross it.
  std::string route = "frame 0 connect\nframe 60 pointer 0.85 0.0\nframe 62 press a\n";
  int frame = 64;
  for (int i = 1; i <= 54; ++i, ++frame) {
    const double a = 2.0 * M_PI * i / 48.0;
    route += "frame " + std::to_string(frame) + " pointer " + std::to_string(0.85 * std::cos(a)) + " " +
             std::to_string(0.8 * std::sin(a)) + "\n";
  }
  route += "frame " + std::to_string(frame + 4) + " release a\n";
  tmp.write("route.txt", route);
  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" +
                                                   (tmp.path / "nand").string() + "' --input='" +
                                                   (tmp.path / "route.txt").string() + "' --frames=200 flock");
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("spread, 4 boids"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("INTERSECTION: "), std::string::npos) << game.output;
  EXPECT_NE(game.output.find(" is inside the polygon!"), std::string::npos) << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << game.output;
}

}  // namespace
