// The game's boot end to end: the disc built by the project's tools as
// "make run" builds it, then the game started headless with no level word on
// an empty NAND folder, driven by a scripted remote from the boot screens
// through the front end's new game (a nick typed with the pointer, the
// profile saved) to the hub's world map, where the pointer chooses the first
// world, enters it, chooses the test level and plays it; its pictures
// captured. Two boots of the same route must give the same captures and the
// same NAND. The route takes some twenty-five seconds of the remote's clock,
// most of them the boot screens' shortest showings, the menus' rolls and the
// map board's flips.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the boot shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/test/tools_tests --gtest_filter='Boot*'
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/referencePicture.h"
#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;

// The route, in the frames of the remote's clock (60 a second; the boot
// screens and the level loads count their frames too, though the game's own
// loop stands still meanwhile).
// The boot screens are skipped as bootKit::bootScreensSkipped says.

// After the new game (bootKit::kNewGameAsKai) the pause menu's "Play" loads
// the hub (level 2), which plays its introduction film and asks its question
// first: the map is up from about frame 1145.
constexpr const char* kFromThePauseMenu =
    "frame 880 pointer 0 0.425\n"  // on "Play"
    "frame 890 press a\n"
    "frame 892 release a\n"
    // The hub's first visit: the cinema bars slide in (30 frames), the
    // introduction film plays (8 frames), the bars slide out (30 frames) and
    // the question grows in (15 frames), up by about frame 1120; A takes its
    // default answer ("no": the film is not shown again) and the map comes up.
    "frame 1145 press a\n"
    "frame 1147 release a\n"
    // The map, on the remote's 60 frames a second against the board's half
    // step a frame: a choice flips the board for 15 steps and opens it again
    // (30 frames), the buttons light over the next 5 steps, and a level
    // board takes a new choice only 25 steps after the last. A button reports
    // its first click only once it has been shown for its report interval (30
    // of its half steps a frame): an earlier click is kept and reported then.
    "frame 1170 pointer 0.6786 -0.1429\n"  // the first world on the world strip
    "frame 1175 press a\n"
    "frame 1177 release a\n"
    "frame 1260 pointer 0.1853 0.4152\n"  // enter: the first world's board, the hub chosen
    "frame 1270 press a\n"
    "frame 1273 release a\n"
    "frame 1330 pointer 0.6786 -0.1429\n"  // the test level, second on the world's strip
    "frame 1335 press a\n"
    "frame 1337 release a\n"
    "frame 1385 pointer 0.1049 0.4152\n"  // play
    "frame 1390 press a\n"
    "frame 1393 release a\n";

std::string route() { return bootKit::bootScreensSkipped("connect") + bootKit::kNewGameAsKai + kFromThePauseMenu; }

// The game's own frames: the boot screens and loads left aside, the route's
// end a few frames into the test level.
constexpr int kFrames = 1370;

// The captured frames (every tenth) compared with stored pictures; the test
// level's first frames are the run's last capture.
const std::map<int, const char*> kPictures = {
    {60, "boot_strap.png"},          {340, "boot_main_menu.png"},     {550, "boot_nick_keyboard.png"},
    {880, "boot_pause_menu.png"},    {980, "boot_loading.png"},       {1230, "boot_map_world.png"},
    {1380, "boot_map_level.png"},
};
constexpr const char* kLevelPicture = "boot_testlevel.png";

using bootKit::files;
using bootKit::has;

// The tools "make run" runs for the front end and the test level.
ProgramRun buildDisc(const fs::path& disc) {
  return bootKit::buildDisc(
      disc, {"sounddisc", "assetdisc", "cameradisc", "particledisc", "bannerdisc", "menudisc", "moviedisc", "flowdisc"});
}

class Boot : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp = new TempDir;
    disc = tmp->path / "disc";
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    discBuilt = buildDisc(disc);
    tmp->write("route.txt", route());
  }
  static void TearDownTestSuite() {
    delete tmp;
    tmp = nullptr;
  }

  struct Run {
    ProgramRun run;
    fs::path captures, nand;
  };
  // The game with no level word on the empty NAND folder `name`-nand along
  // the route, capturing every tenth frame into the folder `name`.
  static Run boot(const std::string& name) {
    Run b;
    b.captures = tmp->path / name;
    b.nand = tmp->path / (name + "-nand");
    b.run = bootKit::boot(disc, b.nand, tmp->path / "route.txt", b.captures, kFrames);
    return b;
  }

  static TempDir* tmp;
  static fs::path disc;
  static ProgramRun discBuilt;
};

TempDir* Boot::tmp = nullptr;
fs::path Boot::disc;
ProgramRun Boot::discBuilt;

TEST_F(Boot, ANewBootTypesANickSavesTheProfileAndPlaysTheTestLevelFromTheMapTheSameWayTwice) {
  ASSERT_EQ(discBuilt.exitCode, 0) << discBuilt.output;
  // Two boots side by side: each its own process, NAND and captures.
  Run first, second;
  std::thread other([&] { second = boot("again"); });
  first = boot("first");
  other.join();

  for (const Run* r : {&first, &second}) {
    ASSERT_EQ(r->run.exitCode, 0) << r->run.output;
    EXPECT_EQ(sanitizerReport(r->run), "") << r->run.output;
  }
  const std::string& out = first.run.output;
  // The boot screens were skipped, the movies among them; the storage check
  // let the empty NAND by; the front end loaded, the nick typed was taken,
  // the profile saved in the first slot, and "Play" loaded the hub, whose
  // first visit opened the first group of levels; the map's play asked for
  // the test level (index 2) and the level changer loaded it.
  size_t at = 0;
  for (const char* line : {"L playVideo(movies/gameIntro.thp)", "* loading 'levels/frontend.ar'...",
                           "-------------------- MC_SAVEGAMEx ------------------",
                           "eSavePanel::validateNick: 'KAI'", "----------------------- MC NEW GAME --------------------",
                           "END: saveGame( 0 )", "-------------------- MC_PROFILE_SAVED ------------------",
                           "* loading 'levels/hub.ar'...", "level 'testlevel' is now accessible",
                           "L playVideo(movies/new/intro.thp)", "Float::print: hubAnswer: 2",
                           "deactivateButtons ", "loadLevelWithMode( levelIdx=2, useMPMode=0)",
                           "* loading 'levels/testlevel.ar'...", "'$hero' starts at (0, 900, 0)"}) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in " << out;
  }
  EXPECT_FALSE(has(out, "ATTACHING question")) << "no storage question on an empty NAND";

  // The profile is on the NAND: the save container holds the nick (UTF-16).
  const auto nand = files(first.nand);
  std::string container;
  for (const auto& [path, bytes] : nand)
    if (fs::path(path).filename() == "dorvo.sav") container = bytes;
  ASSERT_FALSE(container.empty()) << "no save container on the NAND";
  EXPECT_NE(container.find(std::string("\0K\0A\0I", 6)), std::string::npos) << "the nick in the save";

  // The second boot gives the same captures, frame for frame, and the same NAND.
  const auto captured = files(first.captures);
  ASSERT_FALSE(captured.empty());
  std::map<std::string, const char*> pictures;
  for (const auto& [frame, reference] : kPictures) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    pictures[name] = reference;
  }
  pictures[captured.rbegin()->first] = kLevelPicture;
  for (const auto& [name, reference] : pictures) {
    SCOPED_TRACE(reference);
    std::vector<u8> rgb;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(testsupport::readPng((first.captures / name).string(), rgb, w, h, error)) << error;
    EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, std::string("tools/tests/pictures/") + reference));
  }
  EXPECT_GT(captured.size(), 40u);
  EXPECT_TRUE(captured == files(second.captures)) << "the two boots' captures differ";
  EXPECT_TRUE(nand == files(second.nand)) << "the two boots' NAND folders differ";
}

}  // namespace
