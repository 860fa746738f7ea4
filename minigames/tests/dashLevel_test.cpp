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

#include <string>

#include "minigames/tests/levelBootKit.h"

namespace dashLevelTest {

TEST(DashLevel, DISABLED_TheLevelStartsOnTheTutorialPageWithTheTutorialModels) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc", "menudisc"}));
  boot.writeRoute("frame 0 connect nunchuk\n");
  const ProgramRun game = boot.run("dash", 820);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("Float::print: dashTutorial: 0"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("'$hero' starts at (0, 650, 0)"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("theEnd"), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace dashLevelTest
