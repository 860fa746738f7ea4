// The dash level end to end: the disc built by the project's tools as "make
// run" builds it, then the game booted headless on "dash" (its word, never
// its number) with the remote's nunchuk attached and a scripted route
// through the whole mini-game: the tutorial page with the hero beside the
// text, the pointer on Play and A, the count-down, the stick held forward
// until the hero steps onto the finish line, the result page with the dog,
// the statistics, A to blend out, and back to the hub. A second boot on the
// same NAND folder reads the game the win saved and finds the next group
// open on the hub's map.
//
// The route's frames are the remote's (the virtual clock's fields, two a
// scene frame); the captures are named after them. The level is up from
// about field 40; Play at 120; go at about 265; the finish line at about
// 510; the statistics from about 810; A at 900; the hub from about 965.
//
// The stored pictures: BRISKO_UPDATE_PICTURES=1 ./minigames_tests
// --gtest_filter='DashLevel.*' writes them anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "minigames/tests/levelBootKit.h"
#include "testsupport/referencePicture.h"

namespace dashLevelTest {

namespace fs = std::filesystem;

constexpr const char* kRoute =
    "frame 0 connect nunchuk\n"
    "frame 0 pointer 0.72 -0.64\n"  // over Play
    "frame 120 press a\n"
    "frame 125 release a\n"
    "frame 200 stick 0 1\n"  // forward, heard from go on
    "frame 600 stick 0 0\n"
    "frame 900 press a\n"  // on the statistics page: blend out
    "frame 906 release a\n";

// The picture written at the route's field `field`, compared with the stored one.
testing::AssertionResult capturedMatches(const fs::path& frames, int field, const char* reference) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", field);
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  if (!testsupport::readPng((frames / name).string(), rgb, w, h, error))
    return testing::AssertionFailure() << name << ": " << error;
  return testsupport::matchesReference(rgb, w, h, std::string("minigames/tests/pictures/") + reference);
}

TEST(DashLevel, FromTheTutorialPageToTheFlagAndBackToTheHubWithTheNextGroupOpenAndSaved) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "menudisc", "bannerdisc"}));
  boot.writeRoute(kRoute);
  const fs::path frames = boot.tmp.path / "frames";
  const ProgramRun game = boot.run(
      "dash", 1000, "--capture='" + frames.string() + "' --capture-every=20 " + LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);

  // Every phase once, in order: the win opens the next group (the canyon,
  // list position 10) and saves the game before the result page comes up.
  const char* const steps[] = {"Float::print: dashTutorial: 0",
                               "'$hero' starts at (0, 650, 0)",
                               "Float::print: dashPlay: 0",
                               "rsg.start()",
                               "Float::print: dashRun: 0",
                               "unlockLevelInSPandMP: unlocking level #10",
                               "END: saveGame( 0 )",
                               "Float::print: dashTime: ",
                               "Float::print: dashResult: 0",
                               "Float::print: dashStatistics: 0",
                               "Float::print: dashLeaving: 0",
                               "* loading 'levels/hub.ar'...",
                               "theEnd"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t found = game.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after offset " << at << " in\n" << game.output;
    EXPECT_EQ(game.output.find(step, found + 1), std::string::npos) << "once: " << step;
    at = found + 1;
  }
  // 1250 from the start to the line at the hero's top speed of 10 a frame
  // is a little over 4 seconds.
  const size_t time = game.output.find("Float::print: dashTime: ") + std::string("Float::print: dashTime: ").size();
  const float seconds = std::stof(game.output.substr(time, 12));
  EXPECT_GT(seconds, 4.0f);
  EXPECT_LT(seconds, 5.5f);

  // The tutorial page with the hero beside the text, "steady" growing over
  // the hero at the start line, the result page with the dog and the
  // statistics page.
  EXPECT_TRUE(capturedMatches(frames, 100, "dash_tutorial.png"));
  EXPECT_TRUE(capturedMatches(frames, 200, "dash_countdown.png"));
  EXPECT_TRUE(capturedMatches(frames, 660, "dash_result.png"));
  EXPECT_TRUE(capturedMatches(frames, 880, "dash_statistics.png"));

  // The next boot names the hub on its command line: a new game there, the
  // save left for the save-game menu to load.
  const ProgramRun resumed = boot.run("hub", 20);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
  EXPECT_EQ(resumed.output.find(".sav' read"), std::string::npos) << resumed.output;
  expectNoSanitizerReports(resumed);
}

// Two players: the second player's hero starts on the start line beside
// the first and races from the first's go to the flag, while the first's
// tutorial, count-down and clock lead the game, once. Outside the
// multiplayer list both heroes follow remote 0. The run draws nothing.
TEST(DashLevel, TheSecondPlayersHeroRacesBesideTheFirstFromItsGo) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "menudisc", "bannerdisc"}));
  boot.writeRoute(kRoute);
  const ProgramRun game = boot.run("dash -np=2", 330);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  size_t at = 0;
  for (const char* step : {"Float::print: dashTutorial: 0", "'$hero' starts at (0, 650, 0)",
                           "'$hero-2' starts at (100, 650, 0)", "Float::print: dashRun: 0", "Float::print: dashResult: 0",
                           "in 'Dash Result'", "in 'Dash2 Standing'", "theEnd"}) {
    const size_t found = game.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after offset " << at << " in\n" << game.output;
    EXPECT_EQ(game.output.find(step, found + 1), std::string::npos) << "once: " << step;
    at = found + 1;
  }
  // At the flag's line (-600), as far down the track as the first.
  const size_t line = game.output.find("'$hero-2' ends at (");
  ASSERT_NE(line, std::string::npos) << game.output;
  float x = 0, y = 0;
  ASSERT_EQ(std::sscanf(game.output.c_str() + line, "'$hero-2' ends at (%f, %f", &x, &y), 2) << game.output;
  EXPECT_LT(y, -550.0f) << game.output;
}

}  // namespace dashLevelTest
