// The shapes level end to end: the disc built by the project's tools as
// "make run" builds it, with the trained network; the game booted headless
// on "shapes" while a scripted remote holds A and draws a circle with its
// pointer. The drawing board's script starts and ends the stroke on the
// button; the recogniser's console line names the shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

namespace fs = std::filesystem;

TEST(ShapesLevel, AScriptedCircleReadsCircle) {
  TempDir tmp;
  const fs::path disc = tmp.path / "disc";
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
  const ProgramRun tools = runDiscTools(disc);
  ASSERT_EQ(tools.exitCode, 0) << tools.output;
  const ProgramRun camera = runProgram("cameradisc", "'" + disc.string() + "'");
  ASSERT_EQ(camera.exitCode, 0) << camera.output;
  fs::copy_file(BRISKO_SHAPENET, disc / "media/misc/nn.bin");

  // A at frame 60, one turn of the pointer over the next 60 frames (a circle
  // on the 4:3 screen: a quarter of its height round), release at frame 122.
  std::string route = "frame 0 connect\nframe 60 press a pointer 0.375 0\n";
  for (int i = 1; i <= 60; ++i) {
    const double a = 2 * M_PI * i / 60.0;
    route += "frame " + std::to_string(60 + i) + " pointer " + std::to_string(0.375 * std::cos(a)) + " " +
             std::to_string(0.5 * std::sin(a)) + "\n";
  }
  route += "frame 122 release a\n";
  tmp.write("route.txt", route);
  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" +
                                                   (tmp.path / "nand").string() + "' --input='" +
                                                   (tmp.path / "route.txt").string() + "' --frames=180 shapes");
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("Recognized shape: CIRCLE"), std::string::npos) << game.output;
  EXPECT_EQ(game.output.find("Not recognized"), std::string::npos) << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << game.output;
}

}  // namespace
