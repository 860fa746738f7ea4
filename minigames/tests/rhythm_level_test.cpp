// The music box level end to end: the disc built by the project's tools as
// "make run" builds it (scoredisc's scores, pictures and samples included),
// the game booted headless on "musicbox". The level's drum game loads the
// score the level list chooses, fills its bar and plays the song unanswered;
// at the song's end the game is saved and goes back to the hub.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A short song in place of the disc's three (four notes at 120 beats a
// minute, then the closing notes: 1008 ticks, about 5 seconds at 6.4 ticks a
// frame): unanswered, its notes are missed, the song ends, the points are
// told, the next group opens (the sketch level, list position 6) and the game
// is saved before the hub loads.
TEST(MusicBoxLevel, TheSongEndsAndTheGameGoesBackToTheHubSaved) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc"}));
  for (int n = 1; n <= 3; ++n) {
    std::ofstream score(boot.disc / "sources/scores" / ("drum" + std::to_string(n) + ".txt"));
    score << "division 96\ntempo 0 500000\nnote 192 9 36\nnote 48 9 38\nnote 48 9 49\nnote 48 9 47\n"
             "note 384 9 36 1\nnote 288 9 36 1\n";
  }
  const ProgramRun scores = runProgram("scoredisc", "'" + boot.disc.string() + "'");
  ASSERT_EQ(scores.exitCode, 0) << scores.output;
  // The level's script ends the game where its scores end: here at 1008.
  const std::filesystem::path script = boot.disc / "media/scripts/musicbox.def";
  std::ifstream in(script);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t end = text.find("game.setEndTime(3648.0)");
  ASSERT_NE(end, std::string::npos) << text;
  text.replace(end, std::string("game.setEndTime(3648.0)").size(), "game.setEndTime(1008.0)");
  std::ofstream(script) << text;

  const ProgramRun game = boot.run("musicbox", 600);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  EXPECT_NE(game.output.find("PLAYER 1 NOTES = 6 PLAYER 2 NOTES = 0"), std::string::npos) << game.output;
  const size_t finished = game.output.find("Float::print: musicScore: 0");
  ASSERT_NE(finished, std::string::npos) << game.output;
  EXPECT_LT(finished, game.output.find("unlockLevelInSPandMP: unlocking level #6")) << game.output;
  expectSavedAndBackAtTheHub(boot, game, 6);
}

}  // namespace
