// The music box level end to end: the disc built by the project's tools as
// "make run" builds it (scoredisc's scores, pictures and samples included),
// the game booted headless on "musicbox". The level's drum game loads the
// score the level list chooses, fills its bar and plays the song unanswered.
#include <gtest/gtest.h>

#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

TEST(MusicBoxLevel, TheDrumGamePlaysItsScore) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc", "scoredisc"}));
  const ProgramRun game = boot.run("musicbox", 240);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find(" Loaded mid = music\\MusicGamesScore\\drum"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("PLAYER 1 NOTES = 66 PLAYER 2 NOTES = 0"), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace
