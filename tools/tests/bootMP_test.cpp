// The game's multiplayer route end to end: the disc built by the project's
// tools as "make run" builds it (the arena with it), then the game started
// headless with no level word on an empty NAND folder, driven by two scripted
// remotes from the boot screens through the front end's multiplayer entry
// (the players panel, two players) to the multiplayer hub, whose map chooses
// the arena and starts a duel: its tutorial page, then the match's clock
// while the two remotes throw at each other, the end of the match with the
// result and statistics pages, and the way back to the multiplayer map.
// There the same route goes on to the shapes in turns (the shapes level's
// board as a sequence, scripts/shapesTurns.def) with the map's sequence
// button: the tutorial page, the first player's three circles and the
// result page, the next-player page with the second player's nick, the
// second player's two circles and a scribble, the statistics page with both
// players' points and medals, and the way back to the multiplayer map. Its
// pictures captured; two boots of the same route give the same captures and
// the same NAND; the hall of fame on the NAND holds both duelists' points,
// the winner first. The two boots are made once and read by both suites
// here, the duel's and the turns'.
//
// The boots draw only the frames they capture (the host's
// "--draw-captured-only"), which saves most of their time: every capture is
// the same, byte for byte, as with every frame drawn. Should a change show a
// frame over several retraces that the capture then finds undrawn, the
// stored pictures tell; draw every frame where that cannot be helped.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the route shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='BootMP*'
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

// The route, in the frames of the remote's clock (60 a second; the boot
// screens and the level loads count their frames too). Both remotes are
// there from the start, the first one drives the menus.
// The boot screens are skipped as bootKit::bootScreensSkipped says.

// The main menu's "Multiplayer" opens the players panel (two players
// counted); its "Accept" starts the multiplayer game of the two and closes
// the menu, and the front end loads the multiplayer hub, the multiplayer
// list's second level, whose map is up from about frame 740 with no level
// chosen (the hub is the last level visited, and no frame of the strip
// holds it): the strip's first frame chooses the arena. Its duel button (two
// players, a duel level, both remotes there) loads the arena in the
// multiplayer mode, up from about frame 1080 with its tutorial page, whose
// Play starts the match's 30 seconds (about frames 1140 to 2940). Each
// remote's B held and let go throws a glove at the other's avatar: a
// knock-out each, 1:1; the first remote throws again once the second avatar
// has stood up, 2:1. When the time is up the result page stays 300 frames,
// then the statistics page (from about frame 3240) shows the two players'
// points with their medals; its A leads back to the multiplayer map, up
// again from about frame 3620.
constexpr const char* kMPRoute =
    "frame 350 pointer 0 -0.0625\n"  // on "Multiplayer"
    "frame 360 press a\n"
    "frame 362 release a\n"
    "frame 600 pointer -0.5 0.5625\n"  // the panel's "Accept"
    "frame 610 press a\n"
    "frame 612 release a\n"
    "frame 780 pointer 0.6786 -0.7143\n"  // the arena, the strip's first frame
    "frame 790 press a\n"
    "frame 793 release a\n"
    "frame 960 pointer 0.1049 0.4152\n"  // the map's duel button
    "frame 970 press a\n"
    "frame 973 release a\n"
    "frame 1100 pointer 0.72 -0.64\n"  // the tutorial page's Play
    "frame 1120 press a\n"
    "frame 1124 release a\n"
    "frame 1130 pointer off\n"
    "frame 1180 press b chan 1 press b\n"
    "frame 1186 release b chan 1 release b\n"
    "frame 1420 press b\n"
    "frame 1426 release b\n"
    "frame 3420 press a\n"  // on the statistics page
    "frame 3424 release a\n";

// How many lines of the output begin with the text.
size_t timesTold(const std::string& output, const std::string& text) {
  size_t n = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
    if (at == 0 || output[at - 1] == '\n') ++n;
  return n;
}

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

// Back on the multiplayer map, from `from`, the shapes in turns; the first
// remote draws for both players, as the players hand it on. The strip's
// scroll arrow (lit on the drawn frame 120 frames before, the pointer resting
// on it) scrolls it down one frame, whose third frame then chooses the
// shapes, whose sequence button loads
// them in turns, up some 200 frames on with the tutorial page, whose Play
// starts the first turn. Three circles end it (some 520 frames on); the
// result page stays 150 of the level's frames, then the next-player page
// names the second player (from some 830 frames on), whose A starts the
// second turn: two circles and a scribble. Then the result page again and
// the statistics page (from some 1480 frames on), whose A leads back to the
// multiplayer map, up again some 1810 frames on.
std::string turnsFrom(int from) {
  std::string r = at(from - 130, "pointer 0.6786 0.875") + at(from - 110, "press a") +  // the scroll arrow
                  at(from - 107, "release a") +
                  at(from, "pointer 0.6786 0.429") + at(from + 10, "press a") +  // the shapes
                  at(from + 13, "release a") +
                  at(from + 120, "pointer -0.445 0.4152") + at(from + 130, "press a") +  // in turns
                  at(from + 133, "release a") +
                  at(from + 240, "pointer 0.72 -0.64") + at(from + 260, "press a") +  // Play
                  at(from + 264, "release a") + at(from + 270, "pointer off");
  r += strokeFrom(from + 320) + strokeFrom(from + 390) + strokeFrom(from + 460);
  r += at(from + 900, "press a") + at(from + 904, "release a");  // the next player's A
  r += strokeFrom(from + 960) + strokeFrom(from + 1030) + strokeFrom(from + 1100, true);
  return r + at(from + 1660, "press a") + at(from + 1664, "release a");  // on the statistics page
}

// The turns start a while after the multiplayer map is back from the duel
// (about frame 3620) and its strip has scrolled, on a captured frame, so
// that their pictures are captured too.
constexpr int kTurnsFrom = 3840;

std::string mpRoute() {
  return bootKit::bootScreensSkipped("connect chan 1 connect") + kMPRoute + turnsFrom(kTurnsFrom);
}

// The game's own frames: the boot screens and loads left aside, the route's
// end on the multiplayer map again after the turns.
constexpr int kMPFrames = 5460;

// The console's own multiplayer, without the network multiplayer menu: with
// that menu the shell plays a multiplayer level as no level of the list, and
// the hall of fame would have no block to enter the duel's points in.
constexpr const char* kLocalMultiplayer = "-nonetmultiplayermenu";

// Only the captured frames are drawn.
constexpr const char* kDrawCapturedOnly = "--draw-captured-only";

// Every fortieth frame is captured (a match's worth of frames at every tenth
// would double the boot's time); these are compared with stored pictures.
constexpr int kMPCaptureEvery = 40;
const std::map<int, const char*> kMPPictures = {
    {560, "bootMP_players.png"},
    {920, "bootMP_map.png"},
    {3320, "bootMP_statistics.png"},
};
const std::map<int, const char*> kTurnsPictures = {
    {kTurnsFrom + 880, "bootMPTurns_nextPlayer.png"},
    {kTurnsFrom + 1560, "bootMPTurns_statistics.png"},
};
static_assert(kTurnsFrom % kMPCaptureEvery == 0 && 880 % kMPCaptureEvery == 0 && 1560 % kMPCaptureEvery == 0,
              "the turns' pictures fall on captured frames");

class BootMP : public testing::Test {
 protected:
  // The disc as "make run" builds it for the front end, the arena and the
  // shapes.
  static void SetUpTestSuite() { disc = &bootKit::arenaDisc(); }

  // The route's two boots side by side, made on the first call (the disc
  // built): read by both suites.
  static const bootKit::Twice& boots() {
    static const bootKit::Twice twice = bootKit::bootTwice(
        *disc, mpRoute(), kMPFrames, std::string(kLocalMultiplayer) + " " + kDrawCapturedOnly, kMPCaptureEvery, "mp");
    return twice;
  }

  // The disc built and both boots clean.
  static testing::AssertionResult ranCleanly() {
    if (disc->built.exitCode != 0) return testing::AssertionFailure() << disc->built.output;
    return bootKit::ranCleanly(boots());
  }

  static inline const bootKit::Disc* disc = nullptr;
};

TEST_F(BootMP, TwoPlayersGoFromTheFrontEndThroughTheMultiplayerMapToAnArenaDuelTheSameWayTwice) {
  ASSERT_TRUE(ranCleanly());
  const bootKit::Run& first = boots().first;

  const std::string& out = first.run.output;
  // The players panel's accept started the multiplayer game of its two
  // default players; the front end loaded the multiplayer hub, the map's
  // duel the arena in the multiplayer mode. The tutorial page's Play started
  // the clock; each avatar's glove felled the other, a frag and a point
  // each, then the first's felled the second again. The time up, the hall
  // of fame was saved, the statistics page came up and its A led back to
  // the multiplayer map.
  ASSERT_TRUE(bootKit::inOrder(
      out, {"* loading 'levels/frontend.ar'...", "startMultiplayer", "addPlayer: 'Player 1'", "addPlayer: 'Player 2'",
            "loadLevelWithMode( levelIdx=1, useMPMode=1)", "* loading 'levels/mphub.ar'...",
            "initializeWorldList: count=", "playMultiplayerDuel", "loadLevelWithMode( levelIdx=2, useMPMode=1)",
            "* loading 'levels/arena.ar'...", "Float::print: arenaTutorial: 0", "'$hero' starts at",
            "'$hero-2' starts at", "Float::print: arenaMatchStart: 0", "fragCount: 1 1",
            "Float::print: arenaFirstPoints: 2", "fragCount: 2 1", "beginAutosave: canSaveProfile=0",
            "Float::print: arenaMatchOver: 0", "Float::print: arenaStatistics: 0", "Float::print: arenaLeaving: 0",
            "loadLevelWithMode( levelIdx=1, useMPMode=1)", "* loading 'levels/mphub.ar'...",
            "initializeWorldList: count="}));
  EXPECT_EQ(timesTold(out, "Float::print: arenaFirstPoints:"), 2u) << out;
  EXPECT_EQ(timesTold(out, "Float::print: arenaSecondPoints:"), 1u) << out;

  // The hall of fame, in the save container on the NAND: the arena's block
  // holds the winner's 2 points, then the other's 1 (each record a type, 1
  // for points, the score as a float and the nick in UTF-16, big-endian).
  const auto nand = bootKit::files(first.nand);
  std::string container;
  for (const auto& [path, bytes] : nand)
    if (fs::path(path).filename() == "dorvo.sav") container = bytes;
  ASSERT_FALSE(container.empty()) << "no save container on the NAND";
  EXPECT_TRUE(bootKit::has(container, "6highscore.sav"));
  auto record = [](const char* score, const char* nick) {
    std::string r("\0\0\0\1", 4);
    r.append(score, 4);
    for (const char* c = nick; *c; ++c) r += std::string(1, '\0') + *c;
    return r + std::string(4, '\0');
  };
  EXPECT_TRUE(bootKit::has(container, record("\x40\0\0\0", "Player 1") + record("\x3f\x80\0\0", "Player 2")))
      << "the arena's hall of fame";

  const auto captured = bootKit::files(first.captures);
  ASSERT_FALSE(captured.empty());
  for (const auto& [frame, reference] : kMPPictures)
    bootKit::expectPicture(first.captures / bootKit::captureName(frame), reference);
  // The second boot gives the same captures, frame for frame, and the same NAND.
  bootKit::expectAlike(boots());
}

// The turns, in the same boots, on one hero: the map's sequence button
// loaded the shapes from the multiplayer list in turns; each turn's
// recognised shapes were its player's points; the last turn's result led to
// the statistics, whose A led back to the multiplayer map.
class BootMPTurns : public BootMP {};

TEST_F(BootMPTurns, TwoPlayersTakeTurnsAtTheShapesFromTheMultiplayerMapAndBackTheSameWayTwice) {
  ASSERT_TRUE(ranCleanly());
  const bootKit::Run& first = boots().first;
  const std::string& out = first.run.output;
  ASSERT_TRUE(bootKit::inOrder(
      out, {"startMultiplayer", "addPlayer: 'Player 1'", "addPlayer: 'Player 2'", "* loading 'levels/mphub.ar'...",
            "initializeWorldList: count=", "playMultiplayerSequence", "* loading 'levels/shapesturns.ar'...",
            "Float::print: shapesRules: 0", "Float::print: shapesTurn: 1", "Float::print: shapesPoints: 3",
            "Float::print: shapesNextPlayer: 0", "Float::print: shapesTurn: 2", "Float::print: shapesPoints: 2",
            "Recognized shape: OTHER", "Float::print: shapesStatistics: 0", "Float::print: shapesLeaving: 0",
            "loadLevelWithMode( levelIdx=1, useMPMode=1)", "* loading 'levels/mphub.ar'...",
            "initializeWorldList: count="}));
  // One hero took the turns: the duel's second avatar never came.
  const size_t shapes = out.find("* loading 'levels/shapesturns.ar'...");
  const size_t back = out.find("* loading 'levels/mphub.ar'...", shapes);
  EXPECT_EQ(out.substr(shapes, back - shapes).find("'$hero-2' starts at"), std::string::npos) << out;
  ASSERT_FALSE(bootKit::files(first.captures).empty());
  for (const auto& [frame, reference] : kTurnsPictures)
    bootKit::expectPicture(first.captures / bootKit::captureName(frame), reference);
  bootKit::expectAlike(boots());
}

// Started on the multiplayer hub's word the game plays a dummy duel of two
// players: the hub's map is up at once, not covered by a menu (the menu's
// opening pauses the films), with no hero behind it, and its duel button loads the arena, whose
// lighting setups are switched per viewport. (The boot is the one the
// arena's view test reads too.)
TEST_F(BootMP, TheMultiplayerHubsWordOpensItsMapOnADummyDuelWhoseDuelButtonLoadsTheArena) {
  ASSERT_EQ(disc->built.exitCode, 0) << disc->built.output;
  const bootKit::Run& hub = bootKit::duelFromTheHubsWord();
  ASSERT_TRUE(bootKit::ranCleanly(hub));
  const std::string& out = hub.run.output;
  const size_t hubLoaded = out.find("* loading 'levels/mphub.ar'...");
  const size_t arena = out.find("* loading 'levels/arena.ar'...");
  ASSERT_NE(hubLoaded, std::string::npos) << out;
  ASSERT_NE(arena, std::string::npos) << out;
  EXPECT_NE(out.find("playMultiplayerDuel"), std::string::npos) << out;
  EXPECT_NE(out.find("loadLevelWithMode( levelIdx=2, useMPMode=1)", hubLoaded), std::string::npos) << out;
  EXPECT_EQ(out.substr(hubLoaded, arena - hubLoaded).find("mpegPlaybackPause"), std::string::npos)
      << "a menu opened on the map";
  // The hub loads no hero: its one free camera shows the map over the whole
  // screen, once.
  EXPECT_EQ(out.substr(hubLoaded, arena - hubLoaded).find("' starts at"), std::string::npos) << out;
  // The arena's level actor put its two lighting setups under the two
  // viewports (tools/tests/arenaLights_test.cpp draws them).
  EXPECT_NE(out.find("Float::print: arenaLightsSwitched: 2\n", arena), std::string::npos) << out;
  bootKit::expectPicture(hub.captures / bootKit::captureName(130), "bootMP_hub_word.png");
}

}  // namespace
