// The music box level end to end: the disc built by the project's tools as
// "make run" builds it (scoredisc's scores, pictures and samples included),
// the game booted headless on "musicbox". The level's drum game loads the
// score the level list chooses, fills its bar and plays the song unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

namespace fs = std::filesystem;

TEST(MusicBoxLevel, TheDrumGamePlaysItsScore) {
  TempDir tmp;
  const fs::path disc = tmp.path / "disc";
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
  const ProgramRun tools = runDiscTools(disc);
  ASSERT_EQ(tools.exitCode, 0) << tools.output;
  const ProgramRun camera = runProgram("cameradisc", "'" + disc.string() + "'");
  ASSERT_EQ(camera.exitCode, 0) << camera.output;
  const ProgramRun scores = runProgram("scoredisc", "'" + disc.string() + "'");
  ASSERT_EQ(scores.exitCode, 0) << scores.output;
  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" +
                                                   (tmp.path / "nand").string() + "' --frames=240 musicbox");
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find(" Loaded mid = music\\MusicGamesScore\\drum"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("PLAYER 1 NOTES = 66 PLAYER 2 NOTES = 0"), std::string::npos) << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << game.output;
}

}  // namespace
