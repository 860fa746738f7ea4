// The game's multiplayer route end to end: the disc built by the project's
// tools as "make run" builds it (the arena with it), then the game started
// headless with no level word on an empty NAND folder, driven by two scripted
// remotes from the boot screens through the front end's multiplayer entry
// (the players panel, two players) to the multiplayer hub, whose map chooses
// the arena and starts a duel; the two remotes then throw at each other. Its
// pictures captured; two boots of the same route give the same captures.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the route shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/test/tools_tests --gtest_filter='BootMP*'
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "sdk/host/tests/tempdir.h"
#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;

// The route, in the frames of the remote's clock (60 a second; the boot
// screens and the level loads count their frames too). Both remotes are
// there from the start, the first one drives the menus.
// The boot screens are skipped as bootKit::bootScreensSkipped says.

// The main menu's "Multiplayer" opens the players panel (two players
// counted); its "Accept" starts the multiplayer game of the two and closes
// the menu, and the front end loads the multiplayer hub, whose map is up
// from about frame 740 with the arena chosen. Its duel button (two players,
// a duel level, both remotes there) loads the arena in the multiplayer mode,
// up from about frame 960; each remote's B held and let go throws a glove
// at the other's avatar.
constexpr const char* kMPRoute =
    "frame 350 pointer 0 -0.0625\n"  // on "Multiplayer"
    "frame 360 press a\n"
    "frame 362 release a\n"
    "frame 600 pointer -0.5 0.5625\n"  // the panel's "Accept"
    "frame 610 press a\n"
    "frame 612 release a\n"
    "frame 840 pointer 0.1049 0.4152\n"  // the map's duel button
    "frame 850 press a\n"
    "frame 853 release a\n"
    "frame 860 pointer off\n"
    "frame 1000 press b chan 1 press b\n"
    "frame 1006 release b chan 1 release b\n";

std::string mpRoute() { return bootKit::bootScreensSkipped("connect chan 1 connect") + kMPRoute; }

// The game's own frames: the boot screens and loads left aside, the route's
// end some seconds into the duel.
constexpr int kMPFrames = 900;

// The captured frames (every tenth) compared with stored pictures.
const std::map<int, const char*> kMPPictures = {
    {560, "bootMP_players.png"},
    {800, "bootMP_map.png"},
};

class BootMP : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp = new TempDir;
    disc = tmp->path / "disc";
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    discBuilt = bootKit::buildDisc(disc, {"sounddisc", "assetdisc", "cameradisc", "particledisc", "bannerdisc",
                                          "menudisc", "moviedisc", "flowdisc", "arenadisc"});
    tmp->write("route.txt", mpRoute());
  }
  static void TearDownTestSuite() {
    delete tmp;
    tmp = nullptr;
  }

  struct Run {
    ProgramRun run;
    fs::path captures, nand;
  };
  static Run boot(const std::string& name) {
    Run b;
    b.captures = tmp->path / name;
    b.nand = tmp->path / (name + "-nand");
    b.run = bootKit::boot(disc, b.nand, tmp->path / "route.txt", b.captures, kMPFrames);
    return b;
  }

  static TempDir* tmp;
  static fs::path disc;
  static ProgramRun discBuilt;
};

TempDir* BootMP::tmp = nullptr;
fs::path BootMP::disc;
ProgramRun BootMP::discBuilt;

TEST_F(BootMP, TwoPlayersGoFromTheFrontEndThroughTheMultiplayerMapToAnArenaDuelTheSameWayTwice) {
  ASSERT_EQ(discBuilt.exitCode, 0) << discBuilt.output;
  Run first, second;
  std::thread other([&] { second = boot("again"); });
  first = boot("first");
  other.join();

  for (const Run* r : {&first, &second}) {
    ASSERT_EQ(r->run.exitCode, 0) << r->run.output;
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
      EXPECT_FALSE(bootKit::has(r->run.output, report)) << r->run.output;
  }
  const std::string& out = first.run.output;
  // The players panel's accept started the multiplayer game of its two
  // default players; the front end loaded the multiplayer hub, the map's
  // duel the arena in the multiplayer mode; each avatar's glove felled the
  // other, a frag each.
  size_t at = 0;
  for (const char* line :
       {"* loading 'levels/frontend.ar'...", "startMultiplayer", "addPlayer: 'Player 1'", "addPlayer: 'Player 2'",
        "loadLevelWithMode( levelIdx=0, useMPMode=1)", "* loading 'levels/mphub.ar'...", "initializeWorldList: count=",
        "playMultiplayerDuel", "loadLevelWithMode( levelIdx=1, useMPMode=1)", "* loading 'levels/arena.ar'...",
        "'$hero' starts at", "'$hero-2' starts at", "fragCount: 1 1", "'$hero' ends with 1 frags"}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in " << out;
  }

  const auto captured = bootKit::files(first.captures);
  ASSERT_FALSE(captured.empty());
  for (const auto& [frame, reference] : kMPPictures)
    bootKit::expectPicture(first.captures / bootKit::captureName(frame), reference);
  EXPECT_TRUE(captured == bootKit::files(second.captures)) << "the two boots' captures differ";
}

// Started on the multiplayer hub's word the game plays a dummy duel of two
// players: the hub's map is up at once, not covered by a menu (the menu's
// opening pauses the films), and its duel button loads the arena, whose
// lighting setups are switched per viewport.
TEST_F(BootMP, TheMultiplayerHubsWordOpensItsMapOnADummyDuelWhoseDuelButtonLoadsTheArena) {
  ASSERT_EQ(discBuilt.exitCode, 0) << discBuilt.output;
  tmp->write("hub.txt", "frame 0 connect chan 1 connect\n"
                        "frame 140 pointer 0.1049 0.4152\n"  // the duel button
                        "frame 150 press a\n"
                        "frame 154 release a\n");
  const fs::path captures = tmp->path / "hub";
  const ProgramRun run = bootKit::boot(disc, tmp->path / "hub-nand", tmp->path / "hub.txt", captures, 170, "mphub");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  const size_t hub = out.find("* loading 'levels/mphub.ar'...");
  const size_t arena = out.find("* loading 'levels/arena.ar'...");
  ASSERT_NE(hub, std::string::npos) << out;
  ASSERT_NE(arena, std::string::npos) << out;
  EXPECT_NE(out.find("playMultiplayerDuel"), std::string::npos) << out;
  EXPECT_NE(out.find("loadLevelWithMode( levelIdx=1, useMPMode=1)", hub), std::string::npos) << out;
  EXPECT_EQ(out.substr(hub, arena - hub).find("mpegPlaybackPause"), std::string::npos) << "a menu opened on the map";
  // The arena's level actor put its two lighting setups under the two
  // viewports (tools/tests/arenaLights_test.cpp draws them).
  EXPECT_NE(out.find("Float::print: arenaLightsSwitched: 2\n", arena), std::string::npos) << out;
  bootKit::expectPicture(captures / bootKit::captureName(130), "bootMP_hub_word.png");
}

}  // namespace
