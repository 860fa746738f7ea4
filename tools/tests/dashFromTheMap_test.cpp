// The dash as a player reaches it: the disc built by the project's tools as
// "make run" builds it, then the game started headless with no level word
// on an empty NAND folder, the remote's nunchuk attached, driven by a
// scripted remote from the boot screens through the front end's new game
// (the nick "KAI") to the hub's world map, where the dash is chosen and
// played: the tutorial page, the count-down, the run to the flag, the result
// page, the statistics and back to the hub. Two boots of the same route must
// give the same captures and the same NAND.
//
// A new game opens only the first group of levels and the dash lies in a
// later one: the route types the cheat that opens every level in the front
// end's pause menu (B held, then 2 + + + 1 - + 2), as a tester would.
// Whatever can be skipped is, with the buttons a player would press; no
// picture is stored (the dash's own test keeps the screen's pages).
#include <gtest/gtest.h>

#include <string>

#include "tools/tests/bootKit.h"

namespace dashFromTheMapTest {

using bootKit::at;

// The map (the strips' frames 128 high from the top of the 448-high board):
// the first world on the world strip, its board entered (which chooses the
// hub, the world's first level), its strip scrolled down six frames (A on
// its down arrow once the arrow is lit, a flip of the board between) and
// the dash, the world's ninth level, chosen in the third row and played.
std::string theDashFromTheMap(int frame) {
  std::string r = at(frame, "pointer 0.6786 -0.1429") + at(frame + 5, "press a") + at(frame + 7, "release a") +
                  at(frame + 90, "pointer 0.1853 0.4152") + at(frame + 100, "press a") + at(frame + 103, "release a") +
                  at(frame + 200, "pointer 0.6786 0.857");
  constexpr int kScrolls = 6;
  for (int k = 0; k < kScrolls; ++k) r += at(frame + 210 + 30 * k, "press a") + at(frame + 213 + 30 * k, "release a");
  const int choose = frame + 220 + 30 * kScrolls;
  const int play = choose + 115;
  return r + at(choose, "pointer 0.6786 0.4286") + at(choose + 5, "press a") + at(choose + 7, "release a") +
         at(play, "pointer 0.1049 0.4152") + at(play + 5, "press a") + at(play + 8, "release a");
}

// The dash, up from about frame 1880: the pointer on the tutorial page's
// Play and A; the stick held forward, heard from the count-down's go on,
// until the hero is past the flag (about frame 2350); the result page for
// 150 of the level's frames, then the statistics from about 2690, where A
// blends out and the hub loads.
constexpr const char* kTheDash =
    "frame 1870 pointer 0.72 -0.64\n"
    "frame 1960 press a\n"
    "frame 1965 release a\n"
    "frame 2040 stick 0 1\n"
    "frame 2440 stick 0 0\n"
    "frame 2700 press a\n"
    "frame 2706 release a\n";

// The route: the boot screens, a new game, the cheat and the hub's first
// visit (tools/tests/bootKit.h), then the map and the dash.
std::string route() {
  return bootKit::bootScreensSkipped("connect nunchuk") + bootKit::kNewGameAsKai + bootKit::cheatOpeningEveryLevel(836) +
         bootKit::kCheatedToTheMap +
         theDashFromTheMap(1340) + kTheDash;
}

// The game's own frames: the boot screens and loads left aside, the route's
// end a few frames after the hub is back.
constexpr int kFrames = 2480;

TEST(DashFromTheMap, ANewGameChoosesTheDashOnTheMapPlaysItAndGoesBackToTheHubTheSameWayTwice) {
  // The playthrough's disc, which holds every level the route meets.
  const bootKit::Disc& disc = bootKit::newGameDisc();
  ASSERT_EQ(disc.built.exitCode, 0) << disc.built.output;

  // Two boots side by side, drawing only the frames they capture.
  const bootKit::Twice boots = bootKit::bootTwice(disc, route(), kFrames, "--draw-captured-only");
  const bootKit::Run& first = boots.first;
  ASSERT_TRUE(bootKit::ranCleanly(first));
  ASSERT_TRUE(bootKit::ranCleanly(boots.second));

  // The new game, the cheat, the hub's question; the map's play asks for
  // the dash (index 9); its pages in order, the win saved, and the level
  // changer back to the hub.
  const std::string& out = first.run.output;
  size_t from = 0;
  for (const char* line :
       {"eSavePanel::validateNick: 'KAI'", "-------------------- MC_PROFILE_SAVED ------------------",
        "OPEN_ALL_LEVELS", "* loading 'levels/hub.ar'...", "Float::print: hubAnswer: 2",
        "loadLevelWithMode( levelIdx=9, useMPMode=0)",
        "* loading 'levels/dash.ar'...", "Float::print: dashTutorial: 0", "Float::print: dashPlay: 0", "rsg.start()",
        "Float::print: dashRun: 0", "unlockLevelInSPandMP: unlocking level #10", "END: saveGame( 0 )",
        "Float::print: dashTime: ", "Float::print: dashResult: 0", "Float::print: dashStatistics: 0",
        "Float::print: dashLeaving: 0", "* loading 'levels/hub.ar'...", "theEnd"}) {
    const size_t found = out.find(line, from);
    ASSERT_NE(found, std::string::npos) << "'" << line << "' in order in\n" << out;
    from = found + 1;
  }

  // The second boot gives the same captures, frame for frame, and the same NAND.
  EXPECT_GT(bootKit::files(first.captures).size(), 250u);
  bootKit::expectAlike(boots);
}

}  // namespace dashFromTheMapTest
