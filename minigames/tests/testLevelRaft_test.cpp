// The raft on the test level's pool, ridden in a booted game: the disc built
// as "make run" builds it, but with the level's start point moved over the
// raft, so that the hero is set down on its deck. The raft tells the console
// of the landing and, through the sink's wobble, of its height at every
// frame; the game tells where the hero ends and in which state. The pool's
// waves come from the water modifier the level load gives its surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "minigames/tests/levelBootKit.h"
#include "minigames/tests/poolWaves.h"

namespace {

namespace fs = std::filesystem;

// The raft's centre in the world (its glTF placement, inside the pool's
// transform); its deck, 4 thick, has its underside at the raft's origin,
// 88 up at rest, on a float reaching down into the pool.
constexpr float kRaftX = -185.0f, kRaftY = -300.0f, kRestHeight = 88.0f, kDeck = 4.0f;

// The start point "zub01" of the level's source moved to the glTF
// translation `at`.
void moveStartPoint(const fs::path& gltf, const std::string& at) {
  std::ifstream in(gltf, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  in.close();
  const size_t name = text.find("\"name\": \"zub01\"");
  ASSERT_NE(name, std::string::npos) << gltf;
  const size_t open = text.find('[', text.find("\"translation\"", name));
  const size_t close = text.find(']', open);
  ASSERT_NE(close, std::string::npos) << gltf;
  text.replace(open + 1, close - open - 1, at);
  std::ofstream(gltf, std::ios::binary) << text;
}

// The values a script told the console for `name`, in order.
std::vector<float> told(const std::string& output, const std::string& name) {
  std::vector<float> values;
  const std::string line = "Float::print: " + name + ": ";
  for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
    values.push_back(std::strtof(output.c_str() + at + line.size(), nullptr));
  return values;
}

TEST(TestLevelRaft, TheHeroSetDownOnTheRaftRidesItsSinkAboveTheWavesStanding) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc", "menudisc"}));
  // 43 above the raft's deck: the hero's start puts it down on the deck.
  ASSERT_NO_FATAL_FAILURE(moveStartPoint(boot.disc / "sources/levels/testlevel.gltf", "-185, 135, 300"));
  const ProgramRun level = runProgram("assetdisc", "'" + boot.disc.string() + "'");
  ASSERT_EQ(level.exitCode, 0) << level.output;
  boot.writeRoute("frame 0 connect nunchuk\n");
  // Ends in the middle of the sink's wobble.
  const ProgramRun game = boot.run("testlevel", 40);
  ASSERT_EQ(game.exitCode, 0) << game.output;
  expectNoSanitizerReports(game);
  const std::string& out = game.output;

  // The hero's landing reaches the raft once; nobody steps off.
  EXPECT_EQ(told(out, "raftFallDown").size(), 1u) << out;
  EXPECT_EQ(told(out, "raftStartFloat").size(), 1u) << out;
  EXPECT_TRUE(told(out, "raftFallUp").empty()) << out;

  // The raft starts at rest, sinks a little and wobbles on its way down,
  // its deck always above the highest crest of the pool's waves.
  const std::vector<float> h = told(out, "raftHeight");
  ASSERT_GE(h.size(), 20u) << out;
  EXPECT_NEAR(h[0], kRestHeight, 0.2f);
  const size_t lowest = size_t(std::min_element(h.begin(), h.end()) - h.begin());
  EXPECT_LE(*std::max_element(h.begin(), h.end()), kRestHeight + 0.01f);
  EXPECT_LT(h[lowest], kRestHeight - 0.5f) << "it sank";
  const float crest = poolWaves::range().highest;
  EXPECT_GT(crest, 47.0f + 20.0f) << "the pool sways";
  EXPECT_GT(h[lowest] + kDeck, crest + 5.0f) << "its deck above the waves, at frame " << lowest << " of the sink";
  EXPECT_GT(h.back(), h[lowest] + 0.2f) << "and came up again in its wobble";

  // The hero stands on the deck where it was set down and has gone down with
  // it: within the last frame's motion of the deck's last told height (the
  // raft tells its height before it moves in a frame).
  // It stands there: the waves never reach it, so it never takes the ride for
  // a swim.
  const size_t at = out.find("'$hero' ends at (");
  ASSERT_NE(at, std::string::npos) << out;
  float x = 0, y = 0, z = 0;
  char state[64] = {};
  ASSERT_EQ(std::sscanf(out.c_str() + at, "'$hero' ends at (%f, %f, %f) in '%63[^']'", &x, &y, &z, state), 4) << out;
  EXPECT_STREQ(state, "HeroHud Standing") << out;
  EXPECT_NEAR(x, kRaftX, 0.5f);
  EXPECT_NEAR(y, kRaftY, 0.5f);
  const float deckTop = h.back() + kDeck, lastMove = std::fabs(h.back() - h[h.size() - 2]);
  EXPECT_NEAR(z, deckTop, 1.5f * lastMove + 0.05f) << out;
  EXPECT_LT(z, kRestHeight + kDeck - 0.5f) << "down with the raft";
}

}  // namespace
