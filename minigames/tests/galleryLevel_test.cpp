// The shooting gallery end to end: the disc built by the project's tools as
// "make run" builds it, then the game booted headless on "gallery" while a
// scripted remote points to the left, then to the right and lower. The
// gallery's script tells the console each second where the pointer is, how
// the crossbow is turned under the camera, where the first target is and
// where the radar shows it; the frames written by the host show the sign's
// texture sliding, the crossbow before the camera and the trail of its bolt
// as it flies. A round is ten bolts: then the game is saved and goes back to
// the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ai/look/lookAngles.h"
#include "minigames/tests/levelBootKit.h"
#include "testsupport/referencePicture.h"

namespace galleryLevelTest {

namespace fs = std::filesystem;

// The crossbow's turn under its camera for the pointer at (u, v), 0 .. 1
// across and down, as the gallery's gun cursor sets it.
eQuat aimAt(float u, float v) {
  return angleQuat({1, 0, 0}, -40.0f * (1.0f - v) + 5.0f) * angleQuat({0, 1, 0}, 90.0f * u - 65.0f);
}

// Same turn (q and -q are one).
bool sameTurn(const eQuat& a, const eQuat& b, float tolerance) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  return std::fabs(std::fabs(dot) - 1.0f) < tolerance;
}

// The mean column of the sign's yellow texels in the picture, and how many.
struct Yellow {
  double meanX = 0;
  int count = 0;
};
Yellow signYellow(const fs::path& png) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  Yellow y;
  if (!testsupport::readPng(png.string(), rgb, w, h, error)) return y;
  for (int i = 0; i < w * h; ++i) {
    const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    if (r > 110 && g > 90 && r > 3 * b && g > 3 * b && r < 2 * g) {
      y.meanX += i % w;
      ++y.count;
    }
  }
  if (y.count) y.meanX /= y.count;
  return y;
}

// How many texels of the picture's lower half (the grass before the lanes,
// where nothing else changes while the pointer stays) are brighter than in
// the earlier one as an additive orange streak makes them: red up the most,
// then green, then blue.
int streakTexels(const fs::path& earlier, const fs::path& later) {
  std::vector<std::uint8_t> a, b;
  int w = 0, h = 0, w2 = 0, h2 = 0;
  std::string error;
  if (!testsupport::readPng(earlier.string(), a, w, h, error) || !testsupport::readPng(later.string(), b, w2, h2, error) ||
      w != w2 || h != h2)
    return -1;
  int n = 0;
  for (int i = w * (h / 2); i < w * h; ++i) {
    const int dr = b[3 * i] - a[3 * i], dg = b[3 * i + 1] - a[3 * i + 1], db = b[3 * i + 2] - a[3 * i + 2];
    if (dr > 20 && dr >= dg && dg >= db && db >= 0) ++n;
  }
  return n;
}

TEST(GalleryLevel, TheCrossbowFollowsThePointerTheRadarATargetAndTheSignSlides) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "menudisc", "bannerdisc"}));
  boot.writeRoute("frame 0 connect\nframe 30 pointer -0.6 0.0\nframe 204 press b\nframe 207 release b\n"
                  "frame 300 pointer 0.6 0.4\n");
  const fs::path frames = boot.tmp.path / "frames";
  const ProgramRun game = boot.run(
      "gallery", 560, "--capture='" + frames.string() + "' --capture-every=10 " + LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  EXPECT_NE(game.output.find("theEnd"), std::string::npos) << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << game.output;

  // The reports, all made while the level plays: none as it launched (the
  // game runs no function of the script before its first frame).
  const size_t firstFrame = game.output.find("'$hero' starts at");
  ASSERT_NE(firstFrame, std::string::npos) << game.output;
  EXPECT_EQ(game.output.rfind("Float::print: ", firstFrame), std::string::npos) << game.output;
  auto f = printedFloats(game.output);
  for (const char* name : {"galleryPointerX", "galleryPointerY", "galleryTurnX", "galleryTurnY", "galleryTurnZ",
                           "galleryTurnW", "galleryTargetX", "galleryMarkerX", "galleryMarkerY"})
    ASSERT_EQ(f[name].size(), f["galleryTurnW"].size()) << name;
  const std::vector<float>&px = f["galleryPointerX"], &py = f["galleryPointerY"];
  const size_t n = px.size();
  ASSERT_GE(n, 4u) << game.output;
  auto turn = [&](size_t i) {
    return eQuat(f["galleryTurnX"][i], f["galleryTurnY"][i], f["galleryTurnZ"][i], f["galleryTurnW"][i]);
  };

  // The pointer on the left, later on the right and lower: the crossbow
  // turned as the pointer says at every report.
  size_t left = n, right = n;
  for (size_t i = 0; i < n; ++i) {
    if (px[i] < 0.3f && left == n) left = i;
    if (px[i] > 0.7f) right = i;
    const eQuat q = turn(i);
    EXPECT_TRUE(sameTurn(q, aimAt(px[i], py[i]), 1e-4f)) << i << ": " << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
  ASSERT_LT(left, n) << game.output;
  ASSERT_LT(right, n) << game.output;
  EXPECT_GT(right, left);
  EXPECT_NEAR(px[left], 0.2f, 0.02f);
  EXPECT_NEAR(px[right], 0.8f, 0.02f);
  EXPECT_NEAR(py[right], 0.7f, 0.02f);
  EXPECT_FALSE(sameTurn(turn(left), turn(right), 1e-2f));

  // The shot on the left, far from every lane's end, hit nothing.
  EXPECT_EQ(f["galleryScore"], std::vector<float>{0.0f}) << game.output;

  // The shot's bolt streaks from the crossbow towards the lanes: its trail
  // is drawn while it flies (frame 210) and gone once it is there (the
  // gliding targets' edges may brighten a stray texel or two meanwhile).
  EXPECT_GT(streakTexels(frames / "frame_000200.png", frames / "frame_000210.png"), 50);
  EXPECT_LT(streakTexels(frames / "frame_000200.png", frames / "frame_000230.png"), 5);

  // The first target glides along its lane; the radar's marker follows it,
  // 48 / 2000 of the way it moved (whichever way the camera looks).
  const std::vector<float>&tx = f["galleryTargetX"], &mx = f["galleryMarkerX"], &my = f["galleryMarkerY"];
  int tracked = 0;
  for (size_t i = 1; i < n; ++i) {
    const float moved = std::fabs(tx[i] - tx[i - 1]);
    if (moved < 1.0f) continue;
    EXPECT_NEAR(std::hypot(mx[i] - mx[i - 1], my[i] - my[i - 1]), moved * 48.0f / 2000.0f, 0.05f) << i;
    ++tracked;
  }
  EXPECT_GE(tracked, 3);

  // The sign's chevrons slide: the last two frames written show them in
  // the same place but shifted.
  std::vector<fs::path> written;
  for (const auto& e : fs::directory_iterator(frames)) written.push_back(e.path());
  std::sort(written.begin(), written.end());
  ASSERT_GE(written.size(), 2u);
  const Yellow a = signYellow(written[written.size() - 2]), b = signYellow(written.back());
  EXPECT_GT(a.count, 200);
  EXPECT_GT(b.count, 200);
  EXPECT_GT(std::fabs(a.meanX - b.meanX), 2.0) << a.meanX << " " << b.meanX;

  // The crossbow low on the right before the camera, turned to the right
  // and down with the pointer, over the gallery and the radar.
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(testsupport::readPng((frames / "frame_000350.png").string(), rgb, w, h, error)) << error;
  EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, "minigames/tests/pictures/gallery_crossbow.png"));
}

// Ten bolts end the round: the score is told once, the next group (the
// piano, list position 13) opens, the game is saved and the hub loaded; the
// next boot reads the save.
TEST(GalleryLevel, TheTenthBoltEndsTheRoundAndGoesBackToTheHubSaved) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.useSharedDisc({"cameradisc", "menudisc", "bannerdisc"}));
  std::string route = "frame 0 connect\nframe 30 pointer -0.6 0.0\n";
  for (int shot = 0; shot < 10; ++shot) {
    const int frame = 100 + 8 * shot;
    route += "frame " + std::to_string(frame) + " press b\nframe " + std::to_string(frame + 3) + " release b\n";
  }
  boot.writeRoute(route);
  const ProgramRun game = boot.run("gallery", 400, LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  const auto f = printedFloats(game.output);
  ASSERT_EQ(f.count("galleryScore"), 1u) << game.output;
  EXPECT_EQ(f.at("galleryScore").size(), 10u) << game.output;
  ASSERT_EQ(f.count("galleryFinal"), 1u) << game.output;
  EXPECT_EQ(f.at("galleryFinal"), std::vector<float>{f.at("galleryScore").back()});
  EXPECT_LT(game.output.find("Float::print: galleryFinal"), game.output.find("END: saveGame( 0 )"));
  expectSavedAndBackAtTheHub(boot, game, 13);
}

}  // namespace galleryLevelTest
