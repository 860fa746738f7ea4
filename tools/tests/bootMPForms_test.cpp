// The two-player forms of the multiplayer list that the map reaches besides
// the arena and the shapes, end to end in one boot: the game started on the
// multiplayer hub's word (two dummy players, every level open with
// "-unlockall", as a game that has come that far finds them), both remotes
// there. The map's strip chooses the two gliders at its third frame and its
// duel button loads them: each player rides a glider of their own
// (the level's hero script "scripts/canyonduelStartDerid", as "$hero" and
// "$hero-2", 600 apart across the tube) on one screen, both brush the cushion
// and fly on past the tube's end, and the first to finish takes both back to
// the map. There the strip's second frame chooses the music box duel (its
// players the hero script "scripts/musicduelStartDerid": no avatar, one
// screen): the duet score puts each player's notes on a bar of their own,
// both players swing their remotes, the song ends with both players' points
// told and the map comes back. There the strip, scrolled down two frames,
// chooses the second dog team: each player rides a dog cart of their own (the
// hero script "scripts/dogrunduelStartDerid", one screen), the first pulled
// by "+piesek", the second by "+piesek2", both along the one race spline,
// each to its own end marker; the first finished race takes both back to
// the map.
//
// Only the captured frames are drawn; the strip's scroll arrow lights up on
// a drawn frame, so the pointer rests on it over one before A scrolls.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the forms show, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='BootMPForms*'
#include <gtest/gtest.h>

#include <string>

#include "tools/tests/bootKit.h"

namespace {

using bootKit::at;

// A's press and release on what the pointer is over at `frame`.
std::string click(int frame, const std::string& pointer) {
  return at(frame - 10, "pointer " + pointer) + at(frame, "press a") + at(frame + 3, "release a");
}

// Both remotes swung down (a dip of their Z acceleration) at `frame`.
std::string bothSwing(int frame) {
  return at(frame, "accel 0 1 0 chan 1 accel 0 1 0") + at(frame + 2, "accel 0 -1 0 chan 1 accel 0 -1 0");
}

// The map is up from about frame 130; the gliders' race runs from about
// frame 420 and the map is back by frame 960; the music box duel's song
// runs from about frame 1200 to 1800, and the map is back by 2000; the dogs
// run from about frame 2450, and the map is back by 3250.
std::string formsRoute() {
  std::string r = "frame 0 connect chan 1 connect\n";
  r += click(262, "0.6786 0.429");   // the two gliders, the strip's third frame
  r += click(390, "0.1049 0.4152");  // the duel button
  r += at(420, "pointer off");
  r += click(1050, "0.6786 -0.1429");  // the music box duel, the strip's second frame
  r += click(1170, "0.1049 0.4152");
  r += at(1200, "pointer off");
  for (int frame = 1300; frame < 1700; frame += 50) r += bothSwing(frame);
  r += click(2130, "0.6786 0.875");  // the scroll arrow, lit at frame 2120
  r += click(2170, "0.6786 0.875");  // and again, lit at frame 2160
  r += click(2262, "0.6786 0.429");  // the second dog team, the third frame now
  r += click(2390, "0.1049 0.4152");
  return r + at(2420, "pointer off");
}

constexpr int kFormsFrames = 3300;
constexpr int kCaptureEvery = 40;

// One boot of the route, made by the first test that asks.
const bootKit::Run& forms() {
  static const bootKit::Run run = [] {
    const bootKit::Disc& disc = bootKit::arenaDisc();
    const fs::path route = disc.tmp.write("forms.txt", formsRoute());
    return bootKit::bootNamed(disc, "forms", route, kFormsFrames, "mphub -unlockall --draw-captured-only",
                              kCaptureEvery);
  }();
  return run;
}

class BootMPForms : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(bootKit::arenaDisc().built.exitCode, 0) << bootKit::arenaDisc().built.output; }
};

TEST_F(BootMPForms, TwoPlayersRaceTheirGlidersFromTheMultiplayerMapAndBack) {
  const bootKit::Run& run = forms();
  ASSERT_TRUE(bootKit::ranCleanly(run));
  const std::string& out = run.run.output;
  ASSERT_TRUE(bootKit::inOrder(
      out, {"* loading 'levels/mphub.ar'...", "playMultiplayerDuel", "loadLevelWithMode( levelIdx=4, useMPMode=1)",
            "* loading 'levels/canyonduel.ar'...", "'$hero' starts at (1993.73, 272.104, 2404.64)",
            "'$hero-2' starts at (1979.71, -327.732, 2404.64)", "Float::print: gliderCushions: 1",
            "Float::print: gliderFinish: 1", "Float::print: gliderFinish: 1",
            "loadLevelWithMode( levelIdx=1, useMPMode=1)", "* loading 'levels/mphub.ar'..."}));
  bootKit::expectPicture(run.captures / bootKit::captureName(560), "bootMPForms_gliders.png");
}

TEST_F(BootMPForms, TwoPlayersDrumTheMusicBoxDuelFromTheMultiplayerMapAndBack) {
  const bootKit::Run& run = forms();
  ASSERT_TRUE(bootKit::ranCleanly(run));
  const std::string& out = run.run.output;
  const size_t duel = out.find("loadLevelWithMode( levelIdx=3, useMPMode=1)");
  ASSERT_NE(duel, std::string::npos) << out;
  ASSERT_TRUE(bootKit::inOrder(out.substr(duel),
                               {"* loading 'levels/musicduel.ar'...",
                                " Loaded mid = music\\MusicGamesScore\\drum2.mid",
                                "PLAYER 1 NOTES = 14 PLAYER 2 NOTES = 12", "Float::print: musicFirstScore: ",
                                "Float::print: musicSecondScore: ", "loadLevelWithMode( levelIdx=1, useMPMode=1)",
                                "* loading 'levels/mphub.ar'..."}));
  // Each player's swings scored on their own bar.
  for (const char* none : {"Float::print: musicFirstScore: 0\n", "Float::print: musicSecondScore: 0\n"})
    EXPECT_EQ(out.find(none, duel), std::string::npos) << none << "\n" << out;
  bootKit::expectPicture(run.captures / bootKit::captureName(1400), "bootMPForms_musicDuel.png");
}

TEST_F(BootMPForms, TwoPlayersRideTheirDogCartsFromTheMultiplayerMapAndBack) {
  const bootKit::Run& run = forms();
  ASSERT_TRUE(bootKit::ranCleanly(run));
  const std::string& out = run.run.output;
  const size_t duel = out.find("loadLevelWithMode( levelIdx=6, useMPMode=1)");
  ASSERT_NE(duel, std::string::npos) << out;
  ASSERT_TRUE(bootKit::inOrder(out.substr(duel),
                               {"* loading 'levels/dogrunduel.ar'...", "Float::print: dogsAccomplished: 1",
                                "Float::print: dogsFinish: 1", "loadLevelWithMode( levelIdx=1, useMPMode=1)",
                                "* loading 'levels/mphub.ar'..."}));
  bootKit::expectPicture(run.captures / bootKit::captureName(2560), "bootMPForms_dogs.png");
}

}  // namespace
