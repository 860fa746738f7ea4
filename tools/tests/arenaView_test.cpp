// What each player of a local arena duel sees: the game booted headless on
// the disc the tools build, on the multiplayer hub's word, whose duel button
// loads the arena as a split screen of two (the boot bootKit shares with the
// multiplayer hub's test, drawing only the frames it captures). Each
// avatar's follow camera drives its own viewport's camera, so the top half
// looks at the first avatar from behind and above it, the bottom half at the
// second.
//
// The reference picture lives in tools/tests/pictures; after an intended
// change to what the duel shows, regenerate it with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='ArenaView*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;

// A frame of the match, after the tutorial page has slid away.
constexpr int kDuelFrame = 400;

// The avatars' body colour as the arena's lights leave it (the duelist's box).
bool isAvatar(const u8* p) { return std::abs(p[0] - 90) < 30 && std::abs(p[1] - 115) < 30 && p[2] > 170; }

// The avatar's box where a viewport's centre column crosses it: its columns
// along the row through its middle and its rows along the centre column, in
// the picture's pixels; all -1 when the centre column meets no avatar.
struct Box {
  int left = -1, right = -1, top = -1, bottom = -1;
};

Box avatarOnCentreColumn(const std::vector<u8>& rgb, int width, int viewportTop, int viewportHeight) {
  const auto at = [&](int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; };
  const int cx = width / 2;
  Box b;
  for (int y = viewportTop; y < viewportTop + viewportHeight; ++y)
    if (isAvatar(at(cx, y))) {
      if (b.top < 0) b.top = y;
      b.bottom = y;
    }
  if (b.top < 0) return b;
  const int row = (b.top + b.bottom) / 2;
  b.left = b.right = cx;
  while (b.left > 0 && isAvatar(at(b.left - 1, row))) --b.left;
  while (b.right + 1 < width && isAvatar(at(b.right + 1, row))) ++b.right;
  return b;
}

TEST(ArenaView, EachPlayersViewportFollowsItsOwnAvatarFromBehind) {
  ASSERT_EQ(bootKit::arenaDisc().built.exitCode, 0) << bootKit::arenaDisc().built.output;
  const bootKit::Run& duel = bootKit::duelFromTheHubsWord();
  ASSERT_TRUE(bootKit::ranCleanly(duel));
  const ProgramRun& run = duel.run;
  const size_t arena = run.output.find("* loading 'levels/arena.ar'...");
  ASSERT_NE(arena, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("'$hero-2' starts at (300, 0, 0)", arena), std::string::npos) << run.output;

  const fs::path frame = duel.captures / bootKit::captureName(kDuelFrame);
  std::vector<u8> rgb;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(testsupport::readPng(frame.string(), rgb, w, h, error)) << error;
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // The first player's viewport is the top half, the second's the bottom.
  // Each camera looks at a point above its own avatar: the avatar stands
  // square across the viewport's centre column, in its lower part. A sane
  // field of view at the follow distance shows the avatar's box (50 wide,
  // 100 tall) some tens of pixels tall; the wide half-height viewport keeps
  // its proportions. A camera with no field of view draws flat bands, and
  // one aimed elsewhere misses the centre column.
  for (int player = 0; player < 2; ++player) {
    SCOPED_TRACE(player == 0 ? "top viewport" : "bottom viewport");
    const int top = player * h / 2;
    const Box b = avatarOnCentreColumn(rgb, w, top, h / 2);
    ASSERT_GE(b.top, 0) << "no avatar on the centre column";
    const int width = b.right - b.left + 1, height = b.bottom - b.top + 1;
    EXPECT_NEAR((b.left + b.right) / 2.0, w / 2.0, 6.0) << b.left << ".." << b.right;
    EXPECT_GT(b.top, top + h / 4 - 10) << "the look-at point is above the avatar";
    EXPECT_LT(b.bottom, top + h / 2 - 10) << "the avatar stands inside its viewport";
    EXPECT_GE(height, 30);
    EXPECT_LE(height, 120);
    EXPECT_NEAR(double(width) / height, 0.5, 0.15) << width << "x" << height;
  }
  bootKit::expectPicture(frame, "arenaView_split.png");
}

// A frame after the first player's decoy has landed, its water gun open.
constexpr int kDecoyFrame = 450;

// The decoy's red box (its thrower's look), the grass patch the other
// player sees in its place, and the water gun's cyan drops, as the arena's
// lights leave them.
bool isDecoy(const u8* p) { return p[0] > 120 && p[0] > p[1] + 80 && p[0] > p[2] + 80; }
bool isGrass(const u8* p) { return p[1] > 100 && p[1] > p[0] + 60 && p[1] > p[2] + 60; }
bool isWater(const u8* p) { return p[1] > 150 && p[2] > 150 && p[1] > p[0] + 60 && p[2] > p[0] + 60; }

// How many pixels of a viewport's lower half (below the HUD's clock) are of
// a kind.
int countBelowHud(const std::vector<u8>& rgb, int width, int viewportTop, int viewportHeight, bool (*is)(const u8*)) {
  int n = 0;
  for (int y = viewportTop + viewportHeight / 2; y < viewportTop + viewportHeight; ++y)
    for (int x = 0; x < width; ++x) n += is(&rgb[(size_t(y) * width + x) * 3]);
  return n;
}

// After the stored picture's frame the first player turns to the second,
// throws a decoy and opens its water gun. Its own viewport shows the decoy
// as it is, the second player's shows the grass in its place; the stream's
// drops fly, where none flew before.
TEST(ArenaView, TheDecoyLooksRealToItsThrowerAndLikeGrassToTheOtherWhileTheWaterGunStreams) {
  ASSERT_EQ(bootKit::arenaDisc().built.exitCode, 0) << bootKit::arenaDisc().built.output;
  const bootKit::Run& duel = bootKit::duelFromTheHubsWord();
  ASSERT_TRUE(bootKit::ranCleanly(duel));
  const auto read = [&](int frame, std::vector<u8>& rgb, int& w, int& h) {
    std::string error;
    ASSERT_TRUE(testsupport::readPng((duel.captures / bootKit::captureName(frame)).string(), rgb, w, h, error)) << error;
  };
  std::vector<u8> before, after;
  int w = 0, h = 0;
  read(kDuelFrame, before, w, h);
  read(kDecoyFrame, after, w, h);
  const int half = h / 2;
  EXPECT_GT(countBelowHud(after, w, 0, half, isDecoy), 20) << "the thrower sees its decoy";
  EXPECT_EQ(countBelowHud(after, w, 0, half, isGrass), 0) << "the thrower sees no grass";
  EXPECT_GT(countBelowHud(after, w, half, half, isGrass), 20) << "the other player sees the grass";
  EXPECT_EQ(countBelowHud(after, w, half, half, isDecoy), 0) << "the other player sees no decoy";
  EXPECT_EQ(countBelowHud(before, w, 0, half, isWater) + countBelowHud(before, w, half, half, isWater), 0);
  EXPECT_GT(countBelowHud(after, w, 0, half, isWater) + countBelowHud(after, w, half, half, isWater), 20)
      << "the water gun's stream";
}

}  // namespace
