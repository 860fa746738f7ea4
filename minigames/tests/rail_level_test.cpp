// The rails level end to end: the disc built by the project's tools, the
// game booted headless on "rails". The cart, sped up and driven by the
// remote held flat, runs over the manhole, passes the junction straight on,
// climbs, is thrown from the crest, lands on the drop and rides on to the
// finish at the end of the rails without leaving them (the floors under the
// rails leave no gap that its wheels would take for a hole). On the way the
// hint spline shows its hints at the top of the screen: the bypass to the
// left before the junction, the jump before the crest. The finish is a win:
// the game is saved and goes back to the hub.
//
// The same level races the cart against the carts the program drives: the
// Grebel cart on its own rails, the mining truck on the main line's two
// rails and the dog's cart, pushed by the shaking of the remote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "minigames/tests/levelBootKit.h"
#include "minigames/tests/railKit.h"
#include "testsupport/referencePicture.h"

namespace {

namespace fs = std::filesystem;

// A captured frame, rows top-down.
struct Picture {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
};

// The hint pictures' yellow sign (tools/railHintPictures.h) in the top
// quarter of a captured frame, where the hint shows: how many of its
// texels, and whether the sign leans left (an arrow to the left has its
// head, the wider part, on the left).
struct Hint {
  int count = 0;
  bool pointsLeft = false;
};
Hint hintIn(const Picture& p) {
  Hint hint;
  double sumX = 0;
  int minX = p.w, maxX = -1;
  for (int y = 0; y < p.h / 4; ++y)
    for (int x = 0; x < p.w; ++x) {
      const std::uint8_t* t = &p.rgb[3 * (size_t(y) * p.w + x)];
      if (t[0] > 215 && t[1] > 170 && t[1] < 240 && t[2] < 90) {
        ++hint.count;
        sumX += x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  hint.pointsLeft = hint.count > 0 && sumX / hint.count < (minX + maxX) / 2.0;
  return hint;
}

// The cart rides its drawn track: under the player's cart (its red tub, in
// the middle fifth of a rail camera's frame), in a band as high as the tub and
// twice as wide, a third of the texels or more are the sleepers' wood.
double sleepersUnderTheCart(const Picture& p) {
  const auto texel = [&](int x, int y) { return &p.rgb[3 * (size_t(y) * p.w + x)]; };
  int x0 = p.w, x1 = -1, y0 = p.h, y1 = -1;
  for (int y = 2 * p.h / 5; y < 3 * p.h / 5; ++y)
    for (int x = 2 * p.w / 5; x < 3 * p.w / 5; ++x) {
      const std::uint8_t* t = texel(x, y);
      if (t[0] > 150 && t[1] < 90 && t[2] < 80) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  if (x1 < 0) return 0;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  int wood = 0, all = 0;
  for (int y = y1 + 1; y <= std::min(y1 + h, p.h - 1); ++y)
    for (int x = std::max(x0 - w / 2, 0); x <= std::min(x1 + w / 2, p.w - 1); ++x, ++all) {
      const std::uint8_t* t = texel(x, y);
      wood += t[0] > t[1] + 25 && t[1] > t[2] + 20 && t[0] > 90;
    }
  return all ? double(wood) / all : 0;
}

// Captured frames: the cart at the start, past the hint spline's "lewo" on
// the way to the junction, past the "-" after it, and past its "skok" on the
// way up to the crest.
constexpr int kStartFrame = 20, kLeftHintFrame = 130, kNoHintFrame = 300, kJumpHintFrame = 540;

TEST(RailsLevel, TheCartRidesToTheFinishShowingItsHints) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc"}));
  const fs::path frames = boot.tmp.path / "frames";
  const ProgramRun game = boot.run("rails", 900, "--capture='" + frames.string() + "' --capture-every=10");
  EXPECT_EQ(game.exitCode, 0) << game.output;
  for (const char* line : {"Float::print: manholes: 1", "Float::print: crestJumps: 1", "Float::print: landings: 1",
                           "Float::print: finish: 1"})
    EXPECT_NE(game.output.find(line), std::string::npos) << line << "\n" << game.output;
  EXPECT_EQ(game.output.find("Float::print: respawns: "), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
  // The finish is a win: the game is saved and goes back to the hub.
  expectSavedAndBackAtTheHub(boot, game, 8);

  // No hint at the start; the left arrow from the hint spline's "lewo" on,
  // put away at its "-"; the jump's arch from "skok" on.
  const auto at = [&](int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    Picture p;
    std::string error;
    EXPECT_TRUE(testsupport::readPng((frames / name).string(), p.rgb, p.w, p.h, error)) << error;
    return p;
  };
  EXPECT_EQ(hintIn(at(kStartFrame)).count, 0);
  const Picture shown = at(kLeftHintFrame);
  const Hint left = hintIn(shown);
  EXPECT_GT(left.count, 200);
  EXPECT_TRUE(left.pointsLeft);
  EXPECT_EQ(hintIn(at(kNoHintFrame)).count, 0);
  const Hint jump = hintIn(at(kJumpHintFrame));
  EXPECT_GT(jump.count, 200);
  EXPECT_FALSE(jump.pointsLeft);
  // On the way to the junction, past it and up the climb the cart rides its
  // drawn track.
  for (int frame : {kLeftHintFrame, kNoHintFrame, kJumpHintFrame})
    EXPECT_GT(sleepersUnderTheCart(at(frame)), 1.0 / 3) << "frame " << frame;
  // The cart with its rider on its track under the rail camera, the manhole's
  // lid between the rails ahead and the bypass leaving on the left, and the
  // hint over them.
  EXPECT_TRUE(testsupport::matchesReference(shown.rgb, shown.w, shown.h, "minigames/tests/pictures/rails_hint.png"));
}

// The remote shaken up and down (every eight frames between 2.3 g tilted
// forward and 0.2 g flat, never the 2.5 g that jumps): the cart still
// drives as when held flat, and the dog's cart gets its push.
std::string shakenAllTheWay(int frames) {
  std::string route = "frame 0 connect\n";
  for (int f = 10; f < frames; f += 8)
    route += "frame " + std::to_string(f) + ((f / 8) % 2 ? " accel -1.2 -2.0 0\n" : " accel 0 -0.2 0\n");
  return route;
}

// The order of the race as the console tells it: the dog's cart, shaken on,
// leads from the start and jumps onto the last stretch first; the Grebel
// cart, set off by the mining truck, which waits behind the start, jumps
// off the climb and over the obstacle cart and finishes first; the truck
// finishes behind it, so not ahead of it; the cart last. One capture past
// the drop shows all four: the dog's cart ahead, the Grebel cart on its
// rails behind the obstacle cart, then the cart and the truck closing in.
TEST(RailsLevel, TheProgramDrivenCartsRaceTheCartToTheFinish) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc"}));
  boot.writeRoute(shakenAllTheWay(900));
  const fs::path frames = boot.tmp.path / "frames";
  const ProgramRun game = boot.run("rails", 900,
                                   "--capture='" + frames.string() + "' --capture-every=660 " +
                                       LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  const std::vector<const char*> race = {
      "Float::print: dogJumps: 1",   "Float::print: crestJumps: 1",  "Float::print: grebelObstacles: 1",
      "Float::print: dogJumps: 2",   "Float::print: grebelFinish: 1", "Float::print: truckFinish: 1",
      "Float::print: truckAhead: 0", "Float::print: finish: 1",
  };
  size_t at = 0;
  for (const char* line : race) {
    const size_t found = game.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << game.output;
    at = found + 1;
  }
  for (const char* once : {"grebelFinish: ", "truckFinish: ", "Float::print: finish: "})
    EXPECT_EQ(railKit::countOf(game.output, once), 1) << once << "\n" << game.output;
  EXPECT_EQ(game.output.find("espawns: "), std::string::npos) << game.output;

  Picture last;
  std::string error;
  ASSERT_TRUE(testsupport::readPng((frames / "frame_000660.png").string(), last.rgb, last.w, last.h, error)) << error;
  EXPECT_TRUE(testsupport::matchesReference(last.rgb, last.w, last.h, "minigames/tests/pictures/rails_race.png"));
}

}  // namespace
