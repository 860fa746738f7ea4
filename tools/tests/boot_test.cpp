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
// The boots draw only the frames they capture (the host's
// "--draw-captured-only"), which saves most of their time: every capture is
// the same, byte for byte, as with every frame drawn. Should a change show a
// frame over several retraces that the capture then finds undrawn, the
// stored pictures tell; draw every frame where that cannot be helped.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the boot shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='Boot*'
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;

// The route, in the frames of the remote's clock (60 a second; the boot
// screens and the level loads count their frames too, though the game's own
// loop stands still meanwhile).
// The boot screens are skipped as bootKit::bootScreensSkipped says.

// After the new game (bootKit::kNewGameAsKai) + closes the pause menu and,
// once it has rolled away, A on the front end's stage loads the hub (level
// 2), which plays its introduction film and asks its question first: the
// map is up from about frame 1145.
constexpr const char* kFromThePauseMenu =
    "frame 880 pointer 0 0.425\n"
    "frame 881 press plus\n"  // the pause menu rolls away
    "frame 883 release plus\n"
    "frame 991 press a\n"  // the stage: to the hub
    "frame 993 release a\n"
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
    {880, "boot_pause_menu.png"},    {1000, "boot_loading.png"},       {1230, "boot_map_world.png"},
    {1380, "boot_map_level.png"},
};
constexpr const char* kLevelPicture = "boot_testlevel.png";

using bootKit::files;
using bootKit::has;

class Boot : public testing::Test {
 protected:
  // The disc as "make run" builds it for the front end and the test level.
  static void SetUpTestSuite() {
    disc = std::make_unique<bootKit::Disc>(std::initializer_list<const char*>{
        "sounddisc", "assetdisc", "cameradisc", "particledisc", "bannerdisc", "menudisc", "moviedisc", "flowdisc",
        "navidisc"});
  }
  static void TearDownTestSuite() { disc.reset(); }

  static inline std::unique_ptr<bootKit::Disc> disc;
};

TEST_F(Boot, ANewBootTypesANickSavesTheProfileAndPlaysTheTestLevelFromTheMapTheSameWayTwice) {
  ASSERT_EQ(disc->built.exitCode, 0) << disc->built.output;
  // Two boots side by side, with no level word, capturing every tenth frame.
  const bootKit::Twice boots = bootKit::bootTwice(*disc, route(), kFrames, "--draw-captured-only");
  const bootKit::Run& first = boots.first;
  ASSERT_TRUE(bootKit::ranCleanly(first));
  ASSERT_TRUE(bootKit::ranCleanly(boots.second));

  const std::string& out = first.run.output;
  // The boot screens were skipped, the movies among them; the storage check
  // let the empty NAND by; the front end loaded, the nick typed was taken,
  // the profile saved in the first slot, and A on the stage loaded the hub, whose
  // first visit opened the first group of levels; the map's play asked for
  // the test level (index 2) and the level changer loaded it.
  ASSERT_TRUE(bootKit::inOrder(
      out, {"L playVideo(movies/gameIntro.thp)", "* loading 'levels/frontend.ar'...",
            "-------------------- MC_SAVEGAMEx ------------------", "eSavePanel::validateNick: 'KAI'",
            "----------------------- MC NEW GAME --------------------", "END: saveGame( 0 )",
            "-------------------- MC_PROFILE_SAVED ------------------", "* loading 'levels/hub.ar'...",
            "level 'testlevel' is now accessible", "L playVideo(movies/new/intro.thp)", "Float::print: hubAnswer: 2",
            "deactivateButtons ", "loadLevelWithMode( levelIdx=2, useMPMode=0)", "* loading 'levels/testlevel.ar'...",
            "'$hero' starts at (0, 900, 0)"}));
  EXPECT_FALSE(has(out, "ATTACHING question")) << "no storage question on an empty NAND";

  // The profile is on the NAND: the save container holds the nick (UTF-16).
  const auto nand = files(first.nand);
  std::string container;
  for (const auto& [path, bytes] : nand)
    if (fs::path(path).filename() == "dorvo.sav") container = bytes;
  ASSERT_FALSE(container.empty()) << "no save container on the NAND";
  EXPECT_NE(container.find(std::string("\0K\0A\0I", 6)), std::string::npos) << "the nick in the save";

  // The captures compared with the stored pictures; the second boot gives
  // the same captures, frame for frame, and the same NAND.
  const auto captured = files(first.captures);
  ASSERT_FALSE(captured.empty());
  std::map<std::string, const char*> pictures;
  for (const auto& [frame, reference] : kPictures) pictures[bootKit::captureName(frame)] = reference;
  pictures[captured.rbegin()->first] = kLevelPicture;
  for (const auto& [name, reference] : pictures) bootKit::expectPicture(first.captures / name, reference);
  EXPECT_GT(captured.size(), 40u);
  bootKit::expectAlike(boots);
}

}  // namespace
