// The sketch level end to end: the disc built by the project's tools as
// "make run" builds it, the pointer games' pictures included; the game booted
// headless on "sketch" while a scripted remote holds A and draws round the
// first figure's four dots and back to the first. The connect-the-dots item's
// console lines count the dots and rate the closed figure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

// The whole level: the three figures closed one after the other; the six
// falling symbols, none drawn, drop off the bar into the fire one by one
// (the last falls after the bar has finished); then a stroke away from the
// X marks rubs none out, and rubbing over each mark row by row rubs out one
// after another; the third wins the level, which opens the
// next group (the rails, list position 7) and saves the game.
TEST(SketchLevel, TheFiguresTheFallingSymbolsAndTheMarksWinTheLevel) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "pointerdisc"}, true));
  const double frameW = 448.0 * 4.0 / 3.0;
  // A point of the 2D frame as the route's pointer.
  auto pointerAt = [&](int frame, double x, double y) {
    return LevelBoot::pointerLine(frame, 2.0 * x / frameW - 1.0, 2.0 * y / 448.0 - 1.0);
  };
  // A held from `from` while the pointer runs along `path`, one frame for
  // each of the `pieces` between two of its points; A let go `after` frames
  // later. Returns the frame of the release.
  std::string route = "frame 0 connect\n";
  auto stroke = [&](int from, const std::vector<std::pair<double, double>>& path, int pieces, int after) {
    route += pointerAt(from, path[0].first, path[0].second) + "frame " + std::to_string(from + 2) + " press a\n";
    int frame = from + 4;
    for (size_t side = 0; side + 1 < path.size(); ++side)
      for (int i = 1; i <= pieces; ++i, ++frame) {
        const double t = double(i) / pieces;
        route += pointerAt(frame, path[side].first + t * (path[side + 1].first - path[side].first),
                           path[side].second + t * (path[side + 1].second - path[side].second));
      }
    route += "frame " + std::to_string(frame + after) + " release a\n";
    return frame + after;
  };
  // The figures' dots in the dots item's area, 400 x 400 frame units from
  // (200, 0), as the frame's points, closed at the first.
  const std::vector<std::vector<std::pair<double, double>>> figures = {
      {{64, 64}, {192, 64}, {192, 192}, {64, 192}},
      {{128, 40}, {216, 200}, {40, 200}},
      {{128, 30}, {210, 100}, {180, 220}, {76, 220}, {46, 100}}};
  int frame = 60;
  for (std::vector<std::pair<double, double>> figure : figures) {
    figure.push_back(figure.front());
    for (auto& [x, y] : figure) x = 200.0 + 400.0 * x / 256.0, y = 400.0 * y / 256.0;
    frame = stroke(frame, figure, 40, 4) + 66;
  }
  // The symbols' phase runs some 1600 frames; the marks come after it.
  frame = 2400;
  frame = stroke(frame, {{560, 420}, {580, 420}}, 16, 2) + 40;
  // Each mark (40 units each way) rubbed out row by row, 1.5 units apart.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{220, 140}, {300, 260}, {380, 180}}) {
    std::vector<std::pair<double, double>> rows;
    for (int i = 0; i < 29; ++i) {
      const double left = x - 21, right = x + 21, row = y - 21 + 1.5 * i;
      rows.push_back({i % 2 ? right : left, row});
      rows.push_back({i % 2 ? left : right, row});
    }
    frame = stroke(frame, rows, 2, 2) + 10;
  }
  boot.writeRoute(route);
  const ProgramRun game = boot.run("sketch", 3100, LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  const auto f = printedFloats(game.output);
  EXPECT_EQ(f.count("sketchBurnt") ? f.at("sketchBurnt") : std::vector<float>{}, (std::vector<float>{1, 2, 3, 4, 5}))
      << game.output;
  EXPECT_EQ(f.count("sketchDrawn"), 0u) << game.output;
  EXPECT_EQ(f.count("sketchMarks") ? f.at("sketchMarks") : std::vector<float>{}, (std::vector<float>{0, 0, 1, 2, 3}))
      << "none at the start or after the stray stroke, then one per mark rubbed out\n"
      << game.output;
  ASSERT_EQ(f.count("sketchDone"), 1u) << game.output;
  expectSavedAndBackAtTheHub(boot, game, 7);
}

}  // namespace
