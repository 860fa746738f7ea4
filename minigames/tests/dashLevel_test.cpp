// The dash level end to end: the disc built by the project's tools as "make
// run" builds it, then the game booted headless on "dash" (its word, never
// its number) with the remote's nunchuk attached. The level's hero comes
// with the mini-game screen, which builds its 3D view from the disc's two
// tutorial models and shows the tutorial page as the level starts.
//
// Disabled for now: under the sanitizers the boot takes minutes, and how
// many of the remote's frames the level's load eats varies with the
// machine's load, so 820 frames sometimes end before the level's first
// update. It waits for a way to count frames from the level's start.
// Run it by hand with --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace dashLevelTest {

namespace fs = std::filesystem;

TEST(DashLevel, DISABLED_TheLevelStartsOnTheTutorialPageWithTheTutorialModels) {
  TempDir tmp;
  const fs::path disc = tmp.path / "disc";
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
  const ProgramRun tools = runDiscTools(disc);
  ASSERT_EQ(tools.exitCode, 0) << tools.output;
  for (const char* tool : {"cameradisc", "menudisc"}) {
    const ProgramRun run = runProgram(tool, "'" + disc.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  tmp.write("route.txt", "frame 0 connect nunchuk\n");
  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" +
                                                   (tmp.path / "nand").string() + "' --input='" +
                                                   (tmp.path / "route.txt").string() + "' --frames=820 dash");
  ASSERT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("Float::print: dashTutorial: 0"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("'$hero' starts at (0, 650, 0)"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("theEnd"), std::string::npos) << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << game.output;
}

}  // namespace dashLevelTest
