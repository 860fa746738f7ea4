// The piano, banjo and kitchen levels end to end: one disc built by the
// project's tools as "make run" builds it (scoredisc's scores, samples and
// bar pictures, pointerdisc's symbol bar pictures, particledisc's bursts),
// the game booted headless on each level's word while a scripted remote
// plays.
//   piano: the remote swung down on the right hand's notes and the nunchuk
//     up on the left hand's, through the song;
//   banjo: the remote strummed as each note reaches the accept point, the
//     nunchuk's C and Z holding its string;
//   kitchen: A and B eat the cooking bar's ingredients as they cross its
//     accept region, then A takes the puzzle bar's pieces and the pointer
//     carries them, the first let go beside the plate and taken again.
// The levels' scripts tell their counts on the console. The piano, banjo and
// kitchen are the level list's last group: won, they open nothing.
//
// Frames here are the route's (fields of the virtual clock, two to a game
// frame); each level's game starts some 10 fields into its boot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "minigames/tests/levelBootKit.h"
#include "testsupport/referencePicture.h"

namespace barLevelsTest {

namespace fs = std::filesystem;

std::string at(int frame, const std::string& what) { return "frame " + std::to_string(frame) + " " + what + "\n"; }

// A swing of the remote ("accel") or the nunchuk ("naccel") along its y
// axis, from rest (-1) through `peak` and back, over five fields.
std::string swing(int frame, const char* device, float peak) {
  const auto y = [&](float v) { return std::string(device) + " 0 " + std::to_string(v) + " 0"; };
  return at(frame, y(-1 + (peak + 1) / 2)) + at(frame + 1, y(peak)) + at(frame + 3, y(-1 + (peak + 1) / 2)) +
         at(frame + 5, y(-1));
}

// The piano score's notes come every 18 fields from some 80 fields in, the
// right hand's and the left hand's in turn: the remote swung down (a dip of
// its z) on the right hand's, a little late, the nunchuk up (a dip of its
// negated z) on the left hand's.
std::string pianoRoute() {
  std::string r = at(0, "connect nunchuk");
  for (int k = 0; k < 17; ++k) {
    r += swing(110 + 36 * k, "accel", 2);
    r += swing(128 + 36 * k, "naccel", -4);
  }
  return r;
}

TEST(PianoLevel, BothHandsPlayTheSongToAScoreAndTheGameGoesBackToTheHubSaved) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "pointerdisc", "scoredisc"}));
  boot.writeRoute(pianoRoute());
  const ProgramRun game = boot.run("piano", 1100, LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  EXPECT_NE(game.output.find(" Loaded mid = music\\MusicGamesScore\\piano1.mid"), std::string::npos) << game.output;
  const auto f = printedFloats(game.output);
  ASSERT_EQ(f.count("pianoScore"), 1u) << game.output;
  ASSERT_EQ(f.count("pianoLeft"), 1u) << game.output;
  ASSERT_EQ(f.count("pianoRight"), 1u) << game.output;
  // Sixteen notes a hand; a hit note sounds its sample (a low bass note among
  // them, read from the disc when it sounds) and a run of hits raises the
  // multiplier.
  EXPECT_GE(f.at("pianoLeft")[0], 12.0f) << game.output;
  EXPECT_GE(f.at("pianoRight")[0], 12.0f) << game.output;
  EXPECT_GT(f.at("pianoScore")[0], 3000.0f) << "more than the hits alone: the multiplier rose";
  expectSavedAndBackAtTheHub(boot, game, -1);
}

// The banjo score's notes (scoredisc's banjo1: 120 beats a minute, 96 ticks
// a beat, so 3.2 ticks a field) start at tick 192 and come every 72 ticks,
// their strings in the order of kBanjoStrings. On this disc the song's clock
// starts at tick 1 on field 1 (the full disc's menus start it 11 fields
// later) and the bar scrolls with it, so note k is drawn on the accept point
// at field 61 + 22.5 k: there the route strums, the string chosen 3 fields
// before (C alone the first, Z alone the second, both the third, neither the
// fourth). The first four strums swing the remote up, the others sideways as
// the window's period key does (a dip of its x over three fields).
constexpr int kBanjoStrings[8] = {1, 2, 3, 4, 2, 1, 4, 3};
constexpr int kBanjoNotes = 32;
int banjoBeat(int k) { return 61 + (45 * k) / 2; }

std::string banjoRoute() {
  static const char* const kButtons[5] = {"", "c", "z", "c+z", "none"};
  static const char* const kUp[3] = {"0 -2.5 0", "0 -4 0", "0 -2.5 0"};
  static const char* const kSideways[3] = {"1.5 -1 0", "4 -1 0", "1.5 -1 0"};
  std::string r = at(0, "connect nunchuk");
  for (int k = 0; k < kBanjoNotes; ++k) {
    const int f = banjoBeat(k);
    r += at(f - 3, std::string("buttons ") + kButtons[kBanjoStrings[k % 8]]);
    const char* const* dip = k < 4 ? kUp : kSideways;
    for (int i = 0; i < 3; ++i) r += at(f + i, std::string("accel ") + dip[i]);
    r += at(f + 3, "accel 0 -1 0");
  }
  return r;
}

// The level booted along `route` for `frames` fields, drawing only every
// `every`-th frame, each captured into the boot's "frames" folder.
ProgramRun runCapturing(LevelBoot& boot, const std::string& level, const std::string& route, int frames, int every) {
  boot.writeRoute(route);
  const fs::path captures = boot.tmp.path / "frames";
  fs::create_directories(captures);
  return boot.run(level, frames,
                  "--capture='" + captures.string() + "' --capture-every=" + std::to_string(every) + " " +
                      LevelBoot::kDrawCapturedOnly);
}

// Reads the frame captured by runCapturing.
void readCapture(const LevelBoot& boot, int frame, std::vector<std::uint8_t>& rgb, int& w, int& h) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  std::string error;
  ASSERT_TRUE(testsupport::readPng((boot.tmp.path / "frames" / name).string(), rgb, w, h, error)) << error;
}

// The frame captured by runCapturing matches the reference picture below
// minigames/tests.
void expectCapture(const LevelBoot& boot, int frame, const std::string& reference) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_NO_FATAL_FAILURE(readCapture(boot, frame, rgb, w, h));
  EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, "minigames/tests/pictures/" + reference));
}

// Every strum on its note's drawn beat scores: all 32 notes hit near their
// beat, a run of hits raising the multiplier to x4 (at most 6800 points: ten
// notes at each of x1, x2 and x3 and two at x4, 100 each). The frame of the
// twenty-first strum shows its note on the accept point.
TEST(BanjoLevel, StrumsOnTheDrawnBeatScoreEveryNote) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "pointerdisc", "scoredisc"}));
  const int shown = banjoBeat(20);
  const ProgramRun game = runCapturing(boot, "banjo", banjoRoute(), 1000, shown);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  EXPECT_NE(game.output.find(" Loaded mid = music\\MusicGamesScore\\banjo1.mid"), std::string::npos) << game.output;
  const auto f = printedFloats(game.output);
  ASSERT_EQ(f.count("banjoScore"), 1u) << game.output;
  EXPECT_GT(f.at("banjoScore")[0], 6500.0f) << game.output;
  expectCapture(boot, shown, "banjo_onTheBeat.png");
  expectSavedAndBackAtTheHub(boot, game, -1);
}

// The kitchen's route: the cooking bar's four ingredients eaten as each
// crosses the accept region (A the red ones, B the green ones); then, once
// the three puzzle pieces have piled up, the first taken and let go beside
// the plate, taken again and carried onto it, then the other two.
std::string kitchenRoute() {
  std::string r = at(0, "connect nunchuk");
  for (const auto& [frame, button] : std::vector<std::pair<int, const char*>>{{170, "a"}, {230, "b"}, {290, "a"},
                                                                               {430, "b"}})
    r += at(frame, std::string("press ") + button) + at(frame + 4, std::string("release ") + button);
  // A held at `from` with the pointer at (x0, y0), carried to (x1, y1) over
  // 30 fields, let go 10 fields later.
  const auto carry = [&](int from, double x0, double y0, double x1, double y1) {
    std::string c = LevelBoot::pointerLine(from, x0, y0) + at(from, "press a");
    for (int i = 1; i <= 30; ++i)
      c += LevelBoot::pointerLine(from + i, x0 + (x1 - x0) * i / 30, y0 + (y1 - y0) * i / 30);
    return c + at(from + 40, "release a");
  };
  r += carry(620, -0.8, -0.85, 0.8, 0.6);
  r += carry(700, 0.8, 0.6, 0.0, 0.0);
  r += carry(780, -0.8, -0.85, 0.1, 0.1);
  r += carry(860, -0.8, -0.85, -0.1, 0.0);
  return r;
}

// The cooking bar's ingredients are eaten one by one and the shaking strip
// passes the region; the puzzle bar's first piece, taken and let go beside
// the plate, stays taken until A takes it again, grown in its frame; each
// piece carried onto the plate leaves the bar; the third wins the level.
TEST(KitchenLevel, IngredientsEatenThenPiecesTakenMovedAndPlaced) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "pointerdisc", "scoredisc"}));
  const ProgramRun game = runCapturing(boot, "kitchen", kitchenRoute(), 1150, 670);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  const auto f = printedFloats(game.output);
  EXPECT_EQ(f.count("kitchenEaten") ? f.at("kitchenEaten") : std::vector<float>{},
            (std::vector<float>{1, 2, 3, 4}))
      << game.output;
  EXPECT_EQ(f.count("kitchenShaking") ? f.at("kitchenShaking") : std::vector<float>{}, (std::vector<float>{1, 0}))
      << "the strip entered the region and left it\n"
      << game.output;
  EXPECT_EQ(f.count("kitchenTaken") ? f.at("kitchenTaken") : std::vector<float>{},
            (std::vector<float>{1, 2, 3, 4}))
      << game.output;
  EXPECT_EQ(f.count("kitchenPlaced") ? f.at("kitchenPlaced") : std::vector<float>{}, (std::vector<float>{1, 2, 3}))
      << "the first let go beside the plate stays on the bar\n"
      << game.output;
  // Let go beside the plate: the first piece grown to its taken size in its
  // frame where the pointer left it, under the hand, the other two piled at
  // the bar's left, the first of them pulsing.
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_NO_FATAL_FAILURE(readCapture(boot, 670, rgb, w, h));
  ASSERT_EQ(w * h, 640 * 480);
  // The plate fills the screen's middle, where letting go places a piece
  // (0.3 to 0.7 across and down): round it only the grey ground.
  const auto texel = [&](int x, int y) { return &rgb[3 * (size_t(y) * w + x)]; };
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 100; y < 380; ++y)
    for (int x = 120; x < 520; ++x) {
      const std::uint8_t* t = texel(x, y);
      if (std::abs(t[0] - t[1]) + std::abs(t[1] - t[2]) + std::abs(t[0] - 128) > 24)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  EXPECT_NEAR(x0, 192, 6);
  EXPECT_NEAR(x1, 448, 6);
  EXPECT_NEAR(y0, 144, 6);
  EXPECT_NEAR(y1, 336, 6);
  // The hand over the piece where the pointer left it ((0.8, 0.6) of the
  // route: texel (576, 384)), and nowhere else.
  int near = 0, elsewhere = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* t = texel(x, y);
      if (t[0] > 235 && t[1] > 195 && t[1] < 235 && t[2] > 150 && t[2] < 200)
        ++(std::abs(x - 576) <= 24 && std::abs(y - 384) <= 24 ? near : elsewhere);
    }
  EXPECT_GT(near, 200);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, "minigames/tests/pictures/kitchen_taken.png"));
  expectSavedAndBackAtTheHub(boot, game, -1);
}

}  // namespace barLevelsTest
