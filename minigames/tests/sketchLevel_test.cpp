// The sketch level end to end: the disc built by the project's tools as
// "make run" builds it, the pointer games' pictures included; the game booted
// headless on "sketch" while a scripted remote holds A and draws round the
// first figure's four dots and back to the first. The connect-the-dots item's
// console lines count the dots and rate the closed figure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

TEST(SketchLevel, ARouteRoundTheFirstFigureClosesIt) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "pointerdisc"}, true));

  // The dots item's area is 400 x 400 frame units from (200, 0) of the
  // 448-high 4:3 frame; the route's pointer runs -1 to 1 across, y down.
  const double frameW = 448.0 * 4.0 / 3.0;
  auto pointerAt = [&](int frame, double tx, double ty) {
    const double fx = 200.0 + 400.0 * tx / 256.0, fy = 400.0 * ty / 256.0;
    return LevelBoot::pointerLine(frame, 2.0 * fx / frameW - 1.0, 2.0 * fy / 448.0 - 1.0);
  };
  const double corners[][2] = {{64, 64}, {192, 64}, {192, 192}, {64, 192}, {64, 64}};
  std::string route = "frame 0 connect\n" + pointerAt(60, 64, 64) + "frame 62 press a\n";
  int frame = 64;
  for (int side = 0; side < 4; ++side)
    for (int i = 1; i <= 40; ++i, ++frame) {
      const double t = i / 40.0;
      route += pointerAt(frame, corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                         corners[side][1] + t * (corners[side + 1][1] - corners[side][1]));
    }
  route += "frame " + std::to_string(frame + 4) + " release a\n";
  boot.writeRoute(route);
  const ProgramRun game = boot.run("sketch", 260, LevelBoot::kDrawCapturedOnly);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("dots touched = 4 [+]"), std::string::npos) << game.output;
  EXPECT_NE(game.output.find("Average overlay factor: "), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace
