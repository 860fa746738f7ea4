// The game's multiplayer sequence end to end: the disc built by the project's
// tools as "make run" builds it, with the recogniser's network, then the
// game started headless with no level word on an empty NAND folder, driven
// by two scripted remotes from the boot screens through the front end's
// multiplayer entry (the players panel, two players) to the multiplayer
// hub, whose map chooses the shapes in turns (the shapes level's board as a
// sequence, scripts/shapesTurns.def) with its sequence button: the tutorial page, the first player's three circles and
// the result page, the next-player page with the second player's nick, the
// second player's two circles and a scribble, the statistics page with both
// players' points and medals, and the way back to the multiplayer map. Two
// boots of the same route give the same captures and the same NAND.
//
// To fit the CI budget the runs draw only the frames they capture (the
// host's "--draw-captured-only", as the playthrough test does); the two
// pages the route is about are compared with stored pictures. After an
// intended change to what they show, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/test/tools_tests --gtest_filter='BootMPTurns*'
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;
using bootKit::at;

// A held and the pointer once round from `from` on over 60 frames, let go
// two frames later: a circle on the 4:3 screen, a quarter of its height
// round; or, as a scribble, a zigzag no recogniser takes for a shape.
std::string strokeFrom(int from, bool scribble = false) {
  std::string route = at(from, "press a pointer 0.375 0");
  for (int i = 1; i <= 60; ++i) {
    const double a = 2 * M_PI * i / 60.0;
    const double x = scribble ? 0.375 * std::cos(a) * (i % 2 ? 1.0 : 0.3) : 0.375 * std::cos(a);
    const double y = scribble ? 0.3 * (i % 7) / 7.0 : 0.5 * std::sin(a);
    route += at(from + i, "pointer " + std::to_string(x) + " " + std::to_string(y));
  }
  return route + at(from + 62, "release a");
}

// The route, in the frames of the remote's clock (60 a second). Both
// remotes are there from the start, the first one drives the menus and
// draws for both players, as the players hand it on.
//
// The main menu's "Multiplayer" opens the players panel; its "Accept"
// starts the multiplayer game of its two players, and the front end loads
// the multiplayer hub, whose map is up from about frame 740 with the arena
// chosen. The second frame of its strip chooses the shapes, whose sequence
// button loads them in turns, up from about frame 1040 with the tutorial
// page, whose Play starts the first turn. Three circles end it (about frame
// 1360); the result page stays 150 of the level's frames, then the
// next-player page names the second player (from about frame 1670), whose A
// starts the second turn: two circles and a scribble. Then the result page
// again and the statistics page (from about frame 2320), whose A leads back
// to the multiplayer map, up again from about frame 2650.
std::string turnsRoute() {
  std::string r = bootKit::bootScreensSkipped("connect chan 1 connect") +
                  at(350, "pointer 0 -0.0625") + at(360, "press a") + at(362, "release a") +  // "Multiplayer"
                  at(600, "pointer -0.5 0.5625") + at(610, "press a") + at(612, "release a") +  // "Accept"
                  at(840, "pointer 0.6786 -0.1429") + at(850, "press a") + at(853, "release a") +  // the shapes
                  at(960, "pointer -0.445 0.4152") + at(970, "press a") + at(973, "release a") +  // in turns
                  at(1080, "pointer 0.72 -0.64") + at(1100, "press a") + at(1104, "release a") +  // Play
                  at(1110, "pointer off");
  r += strokeFrom(1160) + strokeFrom(1230) + strokeFrom(1300);
  r += at(1740, "press a") + at(1744, "release a");  // the next player's A
  r += strokeFrom(1800) + strokeFrom(1870) + strokeFrom(1940, true);
  return r + at(2500, "press a") + at(2504, "release a");  // on the statistics page
}

// The game's own frames: the boot screens and loads left aside, the route's
// end on the multiplayer map again.
constexpr int kTurnsFrames = 2600;

// The console's own multiplayer, without the network multiplayer menu (as
// the duel's route has it), and only the captured frames drawn.
constexpr const char* kArgs = "-nonetmultiplayermenu --draw-captured-only";

constexpr int kCaptureEvery = 20;
const std::map<int, const char*> kTurnsPictures = {
    {1720, "bootMPTurns_nextPlayer.png"},
    {2400, "bootMPTurns_statistics.png"},
};

class BootMPTurns : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    disc = std::make_unique<bootKit::Disc>(std::initializer_list<const char*>{
        "sounddisc", "assetdisc", "particledisc", "navidisc", "flowdisc", "cameradisc", "bannerdisc", "menudisc",
        "moviedisc", "arenadisc", "pointerdisc"});
    fs::copy_file(BRISKO_SHAPENET, disc->path / "media/misc/nn.bin", fs::copy_options::overwrite_existing);
  }
  static void TearDownTestSuite() { disc.reset(); }

  static inline std::unique_ptr<bootKit::Disc> disc;
};

TEST_F(BootMPTurns, TwoPlayersTakeTurnsAtTheShapesFromTheMultiplayerMapAndBackTheSameWayTwice) {
  ASSERT_EQ(disc->built.exitCode, 0) << disc->built.output;
  const bootKit::Twice boots = bootKit::bootTwice(*disc, turnsRoute(), kTurnsFrames, kArgs, kCaptureEvery);
  ASSERT_TRUE(bootKit::ranCleanly(boots.first));
  ASSERT_TRUE(bootKit::ranCleanly(boots.second));
  const bootKit::Run& first = boots.first;
  const std::string& out = first.run.output;
  // The map's sequence button loaded the shapes from the multiplayer list
  // in turns, on one hero; each turn's recognised shapes were its player's
  // points; the last turn's result led to the statistics, whose A led back
  // to the multiplayer map.
  ASSERT_TRUE(bootKit::inOrder(
      out, {"startMultiplayer", "addPlayer: 'Player 1'", "addPlayer: 'Player 2'", "* loading 'levels/mphub.ar'...",
            "initializeWorldList: count=", "playMultiplayerSequence", "* loading 'levels/shapesturns.ar'...",
            "Float::print: shapesRules: 0", "Float::print: shapesTurn: 1", "Float::print: shapesPoints: 3",
            "Float::print: shapesNextPlayer: 0", "Float::print: shapesTurn: 2", "Float::print: shapesPoints: 2",
            "Recognized shape: OTHER", "Float::print: shapesStatistics: 0", "Float::print: shapesLeaving: 0",
            "loadLevelWithMode( levelIdx=0, useMPMode=1)", "* loading 'levels/mphub.ar'...",
            "initializeWorldList: count="}));
  // One hero took the turns: the duel's second avatar never came.
  const size_t shapes = out.find("* loading 'levels/shapesturns.ar'...");
  const size_t back = out.find("* loading 'levels/mphub.ar'...", shapes);
  EXPECT_EQ(out.substr(shapes, back - shapes).find("'$hero-2' starts at"), std::string::npos) << out;
  ASSERT_FALSE(bootKit::files(first.captures).empty());
  for (const auto& [frame, reference] : kTurnsPictures)
    bootKit::expectPicture(first.captures / bootKit::captureName(frame), reference);
  bootKit::expectAlike(boots);
}

}  // namespace
