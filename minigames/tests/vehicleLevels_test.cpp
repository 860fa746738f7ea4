// The canyon and dog-run levels end to end: the disc built by the project's
// tools, the game booted headless on each level's word with no remote
// input.
//
// Canyon: the balloon glider (its model with the rigging, the balloon and
// the hanging vehicle) starts 2000 into the tube and, left alone, sinks
// toward the tube's floor as thrust carries it along: it brushes over the
// cushion and the barrel, which tell it so by their class names, crosses
// the tube's end ("raceFinished" once), falls and lands on the canyon floor.
// The finish is a win: the game is saved and goes back to the hub.
//
// Dog run: the dogs start at the race spline's knot "start" with the cart
// launched 1100 behind them, its leash the effect object's eleven bones;
// they pull it round the bend, past "koniec" to the end marker, where the
// leash comes off and the race is accomplished once, and 50 frames later
// finished, with no respawn on the way; the finish saves the game and goes
// back to the hub. It rains there: raindrops splash
// round the player from the first second on, from pools made once.
#include <string>
#include <vector>

#include "minigames/tests/levelBootKit.h"

namespace vehicleLevelsTest {

// The console of the game booted on the level for so many frames, won and
// left for the hub with the game saved and the group from list position
// `unlocked` open.
std::string boot(const char* level, int frames, int unlocked) {
  LevelBoot boot;
  boot.buildDisc({"cameradisc"});
  const ProgramRun game = boot.run(level, frames);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("theEnd"), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
  expectSavedAndBackAtTheHub(boot, game, unlocked);
  return game.output;
}

TEST(VehicleLevels, TheGliderBrushesTheCushionAndTheBarrelAndLandsPastTheTube) {
  const std::string out = boot("canyon", 480, 11);
  for (const char* line : {"Float::print: cushions: 1", "Float::print: barrels: 1", "Float::print: finish: 1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("Float::print: finish: 2"), std::string::npos) << out;
  EXPECT_LT(out.find("Float::print: barrels: 1"), out.find("Float::print: finish: 1")) << out;
}

TEST(VehicleLevels, TheDogsPullTheCartToTheEndMarker) {
  const std::string out = boot("dogrun", 620, 12);
  for (const char* line : {"Float::print: leashBreaks: 1", "Float::print: accomplished: 1", "Float::print: finish: 1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  for (const char* line : {"Float::print: leashBreaks: 2", "Float::print: accomplished: 2", "Float::print: respawns"})
    EXPECT_EQ(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_LT(out.find("Float::print: accomplished: 1"), out.find("Float::print: finish: 1")) << out;

  // Each second the rings and bursts in the rain's group: some from the
  // first second on, never more than the pools hold (40 rings and 30
  // bursts, each with its template).
  const std::string tag = "Float::print: rainSplashes: ";
  std::vector<float> splashes;
  for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1))
    splashes.push_back(std::stof(out.substr(at + tag.size())));
  ASSERT_GE(splashes.size(), 15u) << out;
  EXPECT_GT(splashes.front(), 0.0f);
  for (float n : splashes) EXPECT_LE(n, 72.0f);
}

}  // namespace vehicleLevelsTest
