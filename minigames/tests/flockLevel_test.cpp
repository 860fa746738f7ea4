// The flock level end to end: the disc built by the project's tools as
// "make run" builds it, the pointer games' pictures included; the game booted
// headless on "flock" while a scripted remote holds A and draws one wide loop
// round the middle of the screen. The first stage shows two species of two
// animals on a half circle, the ends of which lie off screen; the loop closes
// and holds the one in the middle: the game's console lines say what it found.
// A second loop merges two animals, and the level's symbol bars report it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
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
  // Then a horseshoe round the two animals near the screen's left and right
  // edges, its arms past them, the middle one left out: they are of one
  // species and merge. Straight strokes from corner to corner, a tenth of
  // the screen a frame, ending across the first stroke.
  const double shoe[][2] = {{-0.93, -0.3}, {-1.0, -0.3}, {-1.0, 0.5}, {1.0, 0.5},  {1.0, -0.3},
                            {0.93, -0.3},  {0.93, 0.3},  {-0.93, 0.3}, {-0.96, -0.4}};
  frame = 160;
  route += "frame " + std::to_string(frame) + " pointer -0.93 -0.3\nframe " + std::to_string(frame + 2) + " press a\n";
  frame += 4;
  for (std::size_t k = 1; k < std::size(shoe); ++k) {
    const double dx = shoe[k][0] - shoe[k - 1][0], dy = shoe[k][1] - shoe[k - 1][1];
    const int n = static_cast<int>(std::ceil(std::max(std::abs(dx), std::abs(dy)) / 0.1 - 1e-9));
    for (int i = 1; i <= n; ++i, ++frame)
      route += "frame " + std::to_string(frame) + " pointer " + std::to_string(shoe[k - 1][0] + dx * i / n) + " " +
               std::to_string(shoe[k - 1][1] + dy * i / n) + "\n";
  }
  route += "frame " + std::to_string(frame + 4) + " release a\n";
  tmp.write("route.txt", route);
  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" +
                                                   (tmp.path / "nand").string() + "' --input='" +
                                                   (tmp.path / "route.txt").string() + "' --frames=320 flock");
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("spread, 4 boids"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("INTERSECTION: "), std::string::npos) << game.output;
  EXPECT_NE(game.output.find(" is inside the polygon!"), std::string::npos) << game.output;
  // The bars: both empty at the start, then the horseshoe's merge puts one
  // symbol on the cooking bar; no stage is won, so no puzzle piece.
  for (const char* line :
       {"Float::print: flockMerges: 0", "Float::print: flockPieces: 0", "Float::print: flockMerges: 1"})
    EXPECT_NE(game.output.find(line), std::string::npos) << line << "\n" << game.output;
  EXPECT_EQ(game.output.find("Float::print: flockPieces: 1"), std::string::npos) << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << game.output;
}

}  // namespace
