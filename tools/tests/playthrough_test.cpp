// The whole game played end to end: the disc built by the project's tools as
// "make run" builds it, then the game started headless with no level word on
// an empty NAND folder and driven by a scripted remote from the boot screens
// through the front end's new game (the nick "KAI") to the hub's world map,
// from where it plays one game of each kind and wins it: the glider through
// the canyon's gates, three shapes drawn and recognised, a drum song with
// hits and misses, the rail cart over the manhole onto the junction's
// bypass, off the rails there, put back and on to the finish, and the
// flock's three stages, each won by loops round the animals of one species.
// Each level opens the next group, saves the game and goes back to the map.
// Back on the map after the flock, the remote's nunchuk is plugged in and
// the dash is chosen and played as a player reaches it: the tutorial page,
// the count-down, the run to the flag, the result page, the statistics and
// back to the hub, where the route ends. Two runs of the same route must
// give the same captures and the same NAND; a later boot on that NAND finds
// the profile's save and the hall of fame, whose table holds what each win
// opened. The two runs are made once and read by both suites here, the
// playthrough's and the dash's.
//
// A new game opens only the map's first group (the test level and the
// bays); playing every mini-game from a new game would mean winning the
// levels before it in the level list's order. The route instead types the
// cheat that opens every level in the front end's pause menu (B held, then
// 2 + + + 1 - + 2), as a tester would.
//
// The flock's animals take their places on its fan in the order the game's
// random spread gives them, which follows the run's frame count (the random
// sequence moves on every frame): the route's loops are drawn for the order
// this route meets. A change to the route before the flock's last stage can
// change that order; the console then tells each animal's index and place
// ("Point i: (x, y)", in 256 x 256 drawing pixels) when a loop closes, and
// the species of animal i is i / 3.
//
// To fit the CI budget the run draws only the frames it captures (the host's
// "--draw-captured-only": the game runs as it would, every other frame is
// not rasterised, which took nineteen twentieths of the time under the
// sanitizers). Only the run's output and the two runs' likeness are
// checked, no stored picture, so a frame shown on several retraces may be
// captured undrawn: both runs capture it alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/eRef.h"
#include "game/progress/eHOF.h"
#include "game/progress/eMemoryCard.h"
#include "game/progress/eSaveGame.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "tools/tests/bootKit.h"

namespace playthroughTest {

namespace fs = std::filesystem;
using bootKit::at;

// The route, in the frames of the remote's clock (60 a second; the boot
// screens and the level loads count their frames too). The boot screens are
// skipped as bootKit::bootScreensSkipped says.

// On the map (the strips' frames 128 high from the top of the 448-high
// board, the pointer's y = (64 + 128 i) / 224 - 1 for the i-th shown): a
// world chosen on the world strip, its board entered, the world's strip
// scrolled down by `scrolls` frames (A on its down arrow, once the arrow is
// lit) and the level in row `levelY` chosen, then played. The strip keeps
// its scroll between visits. A choice flips the board for 30 frames; the
// buttons take a click once they have been shown for a while. The frame of
// the click on "Play" goes to `played`: one call a statement, since the call
// writes `played` and the frames beside it read it.
constexpr double kSecondRowY = -0.1429, kThirdRowY = 0.4286, kDownArrowY = 0.857;

std::string playFromTheMap(int frame, double worldY, int scrolls, double levelY, int& played) {
  std::string r = at(frame, "pointer 0.6786 " + std::to_string(worldY)) + at(frame + 5, "press a") +
                  at(frame + 7, "release a") + at(frame + 90, "pointer 0.1853 0.4152") +  // enter
                  at(frame + 100, "press a") + at(frame + 103, "release a");
  int play = frame + 215;
  if (scrolls > 0) {
    r += at(frame + 200, "pointer 0.6786 " + std::to_string(kDownArrowY));
    for (int k = 0; k < scrolls; ++k) r += at(frame + 210 + 30 * k, "press a") + at(frame + 213 + 30 * k, "release a");
    const int choose = frame + 220 + 30 * scrolls;
    r += at(choose, "pointer 0.6786 " + std::to_string(levelY)) + at(choose + 5, "press a") +
         at(choose + 7, "release a");
    play = choose + 115;
  }
  played = play + 5;
  return r + at(play, "pointer 0.1049 0.4152") + at(play + 5, "press a") + at(play + 8, "release a");
}

// Back from a level's board to the world strip.
std::string backToTheWorlds(int frame) {
  return at(frame, "pointer -0.72 0.41") + at(frame + 5, "press a") + at(frame + 7, "release a");
}

// A held from `from`, one turn of the pointer round the screen's middle over
// the next 60 frames (a circle on the 4:3 screen), A let go two frames later.
std::string circleFrom(int from) {
  std::string r = at(from, "press a pointer 0.375 0");
  for (int i = 1; i <= 60; ++i) {
    const double a = 2 * M_PI * i / 60.0;
    r += at(from + i, "pointer " + std::to_string(0.375 * std::cos(a)) + " " + std::to_string(0.5 * std::sin(a)));
  }
  return r + at(from + 62, "release a");
}

// The remote swung down every quarter of a second from `from`, `count`
// times (its acceleration dips above rest for three frames, as the window's
// swing key makes it): the drum song's beat, so the right hand's notes are
// hit; with no nunchuk the left hand's are missed.
std::string swingsFrom(int from, int count) {
  std::string r;
  for (int k = 0; k < count; ++k) {
    const int f = from + 15 * k;
    r += at(f, "accel 0 0.5 0") + at(f + 1, "accel 0 2 0") + at(f + 2, "accel 0 0.5 0") + at(f + 3, "accel 0 -1 0");
  }
  return r;
}

// The flock's animals stand on a fan seen upright before the camera: the n
// of a stage at the angles -90 + 180 k / n degrees (k = 0 .. n - 1, 0 is
// straight up) round its foot, which is at (0, 0.279) in the pointer's frame,
// 0.488 across and 0.652 up from it (a circle on the 4:3 screen). The
// species take the places in the order the game's random spread gives them,
// which the run's frames decide: the same on every run.
struct Point {
  double x, y;
};
Point onTheFan(double degrees, double radius) {
  const double a = degrees * M_PI / 180.0;
  return {0.488 * radius * std::sin(a), 0.279 - 0.652 * radius * std::cos(a)};
}

// A held from `frame` and the outline drawn, one step of at most 0.08 a
// frame, A let go after it; `frame` goes past it. The outline starts from the
// middle of its last edge a little outside, runs round, and crosses its own
// start from the inside, which closes the loop there. Each edge bows a
// little to its left, as a hand draws it.
std::string drawOutline(int& frame, const std::vector<Point>& outline) {
  const Point a = outline.back(), b = outline.front();
  const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const Point along{(b.x - a.x) / length, (b.y - a.y) / length};
  Point out{-along.y, along.x}, centre{0, 0};
  for (const Point& p : outline) centre = {centre.x + p.x / outline.size(), centre.y + p.y / outline.size()};
  if (out.x * (middle.x - centre.x) + out.y * (middle.y - centre.y) < 0) out = {-out.x, -out.y};
  constexpr double kAside = 0.06;
  std::vector<Point> corners{{middle.x + kAside * out.x, middle.y + kAside * out.y}};
  corners.insert(corners.end(), outline.begin(), outline.end());
  corners.push_back({middle.x - kAside * out.x, middle.y - kAside * out.y});
  corners.push_back({middle.x + length / 4 * along.x + 2 * kAside * out.x,
                     middle.y + length / 4 * along.y + 2 * kAside * out.y});
  std::string r = at(frame, "pointer " + std::to_string(corners[0].x) + " " + std::to_string(corners[0].y)) +
                  at(frame + 2, "press a");
  frame += 3;
  for (size_t c = 1; c < corners.size(); ++c) {
    const Point p = corners[c - 1], q = corners[c];
    const double run = std::hypot(q.x - p.x, q.y - p.y);
    const int steps = std::max(1, static_cast<int>(run / 0.08));
    for (int i = 1; i <= steps; ++i, ++frame) {
      const double t = static_cast<double>(i) / steps, bow = 0.02 * std::sin(M_PI * t) / run;
      r += at(frame, "pointer " + std::to_string(p.x + (q.x - p.x) * t - (q.y - p.y) * bow) + " " +
                         std::to_string(p.y + (q.y - p.y) * t + (q.x - p.x) * bow));
    }
  }
  r += at(frame + 1, "release a");
  frame += 2;
  return r;
}

// A loop round the animals at the places `places` of a stage of n (in order
// of angle), and none other: a petal round each, out from near the foot,
// where the petals meet. It starts on the first petal's outer edge.
std::string loopRound(int& frame, int n, std::initializer_list<int> places) {
  const double half = 0.4 * 180.0 / n;
  std::vector<Point> outline;
  for (int k : places) {
    const double angle = k * 180.0 / n - 90;
    for (const Point p : {onTheFan(angle - half, 0.2), onTheFan(angle - half, 1.35), onTheFan(angle + half, 1.35),
                          onTheFan(angle + half, 0.2)})
      outline.push_back(p);
  }
  std::rotate(outline.begin(), outline.begin() + 2, outline.end());
  return drawOutline(frame, outline);
}

// The dash, from the click on the map's "Play" at `played` (the level up
// some 20 frames later): the pointer on the tutorial page's Play and A; the
// nunchuk's stick held forward, heard from the count-down's go on, until the
// hero is past the flag; the result page for 150 of the level's frames, then
// the statistics, where A blends out and the hub loads.
std::string theDash(int played) {
  return at(played + 10, "pointer 0.72 -0.64") + at(played + 100, "press a") + at(played + 105, "release a") +
         at(played + 180, "stick 0 1") + at(played + 580, "stick 0 0") + at(played + 840, "press a") +
         at(played + 846, "release a");
}

// The frame of the remote's clock from which the map is back after the
// flock, its board shown.
constexpr int kMapAfterTheFlock = 8840;

// The canyon is the second world's first level; the others are on the
// first world's strip, whose rows each visit scrolls one on (the level
// played last stays in its third row): the shapes (strip frame 4), the
// music box (5), the rails (7), the flock (8), the dash (9). Each level
// plays from its load (some 20 frames after the click) and goes back to the
// map with its board shown, from which the route goes back to the worlds.
std::string route() {
  std::string r = bootKit::bootScreensSkipped("connect") + bootKit::kNewGameAsKai +
                  bootKit::cheatOpeningEveryLevel(836) + bootKit::kCheatedToTheMap;
  int played = 0;
  // The canyon: the glider flies the tube on its own, past the cushion and
  // the barrel to the tube's end; the map is back by frame 2250.
  r += playFromTheMap(1340, kThirdRowY, 0, 0, played);
  // The shapes: three circles; the map is back some 540 frames after the click.
  r += backToTheWorlds(2280);
  r += playFromTheMap(2380, kSecondRowY, 1, kThirdRowY, played);
  for (int k = 0; k < 3; ++k) r += circleFrom(played + 80 + 70 * k);
  // The music box: the song of some 66 notes, then the score; the map is
  // back some 1480 frames after the click.
  r += backToTheWorlds(played + 600);
  r += playFromTheMap(played + 700, kSecondRowY, 1, kThirdRowY, played);
  r += swingsFrom(played + 60, 90);
  // The rails: the cart, driven by the remote held flat, rides over the
  // manhole; tilted left it takes the bypass at the junction (some 175
  // frames into the ride); held flat again, it stands upright by the
  // bypass's first bend, where one shake makes it jump: in the air the
  // bend turns the rails away under it, it comes off them and is put back
  // 3000 behind, before the manhole. From there, held flat, it rides
  // straight on at the junction, jumps from the crest and lands; the map is
  // back some 1200 frames after the click. The ride's frames count from
  // its first update, 9 frames after the click; the shake has a window of
  // some ten frames (earlier the cart is still leaning and refuses the
  // jump, later it lands on the bypass's straight).
  r += backToTheWorlds(played + 1520);
  r += playFromTheMap(played + 1620, kSecondRowY, 2, kThirdRowY, played);
  const int ride = played + 9;
  r += at(ride + 150, "accel 0 -0.7071 0.7071") + at(ride + 200, "accel 0 -1 0") + at(ride + 220, "accel 2.5 2.5 0") +
       at(ride + 221, "accel 0 -1 0");
  // The flock: its stages won one loop round each species.
  r += backToTheWorlds(played + 1240);
  r += playFromTheMap(played + 1340, kSecondRowY, 1, kThirdRowY, played);
  int frame = played + 150;
  r += loopRound(frame, 4, {0, 1});
  frame += 10;
  r += loopRound(frame, 4, {2, 3});
  frame += 220;
  for (int k = 0; k < 3; ++k) {
    r += loopRound(frame, 6, {2 * k, 2 * k + 1});
    frame += 10;
  }
  frame += 220;
  for (const auto places : {std::initializer_list<int>{2, 5, 8}, {0, 4, 6}, {1, 3, 7}}) {
    r += loopRound(frame, 9, places);
    frame += 10;
  }
  // The dash, which needs the nunchuk: plugged in on the map.
  r += at(kMapAfterTheFlock, "connect nunchuk");
  r += backToTheWorlds(kMapAfterTheFlock);
  r += playFromTheMap(kMapAfterTheFlock + 100, kSecondRowY, 1, kThirdRowY, played);
  return r + theDash(played);
}

// The game's own frames: the boot screens and the loads left aside, the
// route's end a few frames after the hub is back from the dash.
constexpr int kFrames = 9770;

// No stored picture is compared, only the two runs' captures with each
// other: every twentieth frame is captured (and so drawn), which tells a run
// that goes another way as well as every tenth and draws half as much.
constexpr int kCaptureEvery = 20;

// The hall of fame's table as the game reads it from the save container
// "dorvo.sav" among the NAND's files (slot 6, "6highscore.sav"), through the
// game's own record and table readers; null when there is none or it does
// not load.
eRef<eHOF> savedHallOfFame(const std::map<std::string, std::string>& nand) {
  std::string container;
  for (const auto& [path, bytes] : nand)
    if (fs::path(path).filename() == eMemoryCard::kSaveFileName) container = bytes;
  constexpr u32 kSlot = 6, kAt = eMemoryCard::kDirectorySize + kSlot * eMemoryCard::kSlotSize;
  if (container.size() < kAt + eMemoryCard::kSlotSize) return nullptr;
  eSaveSlotInfo entry;
  entry.decode(reinterpret_cast<const u8*>(container.data()) + kSlot * eSaveSlotInfo::kEncodedSize);
  auto record = std::make_unique<eSaveGame>();
  std::memcpy(record->data(), container.data() + kAt, eMemoryCard::kSlotSize);
  if (std::string(entry.name) != eHOF::kFileName || !record->beginLoad(static_cast<int>(entry.size))) return nullptr;
  eRef<eHOF> hof = new eHOF;
  hof->serializeTable(*record);
  return record->endLoad() ? hof : nullptr;
}

class Playthrough : public testing::Test {
 protected:
  // The disc as "make run" builds it for these levels, the tools each in its
  // own process, the recogniser's network with it; then the two runs side
  // by side, each its own process, NAND and captures, drawing only the
  // captured frames. Made by the first suite that runs, read by both.
  static void SetUpTestSuite() {
    if (boots) return;
    disc = &bootKit::newGameDisc();
    if (disc->built.exitCode == 0)
      boots = std::make_unique<bootKit::Twice>(
          bootKit::bootTwice(*disc, route(), kFrames, "--draw-captured-only", kCaptureEvery, "playthrough"));
  }

  // The disc built and both runs clean.
  static testing::AssertionResult ranCleanly() {
    if (disc->built.exitCode != 0) return testing::AssertionFailure() << disc->built.output;
    return bootKit::ranCleanly(*boots);
  }

  static inline const bootKit::Disc* disc = nullptr;
  static inline std::unique_ptr<bootKit::Twice> boots;
};

TEST_F(Playthrough, ANewGamePlaysAGameOfEachKindFromTheMapAndBackTheSameWayTwiceAndAResumedBootFindsTheSave) {
  ASSERT_TRUE(ranCleanly());
  const bootKit::Run& first = boots->first;

  // The new game, the cheat, the hub; then each level loaded from the map
  // by its index, played, won, the game saved and the hub loaded again; the
  // flock's loop closes round animals.
  const std::string& out = first.run.output;
  constexpr const char* kSaved = "END: saveGame( 0 )";
  constexpr const char* kHub = "* loading 'levels/hub.ar'...";
  ASSERT_TRUE(bootKit::inOrder(out, {"* loading 'levels/frontend.ar'...", "eSavePanel::validateNick: 'KAI'",
                      "-------------------- MC_PROFILE_SAVED ------------------", "OPEN_ALL_LEVELS", kHub,
                      "Float::print: hubAnswer: 2",
                      // the canyon: the glider brushes the cushion and the barrel and crosses the finish
                      "loadLevelWithMode( levelIdx=10, useMPMode=0)", "* loading 'levels/canyon.ar'...",
                      "Float::print: cushions: 1", "Float::print: barrels: 1", "Float::print: finish: 1", kSaved,
                      kHub,
                      // the shapes: three circles recognised
                      "loadLevelWithMode( levelIdx=4, useMPMode=0)", "* loading 'levels/shapes.ar'...",
                      "Recognized shape: CIRCLE", "Recognized shape: CIRCLE", "Recognized shape: CIRCLE",
                      "Float::print: shapesDrawn: 3", kSaved, kHub,
                      // the music box: the song to its end, its score told
                      "loadLevelWithMode( levelIdx=5, useMPMode=0)", "* loading 'levels/musicbox.ar'...",
                      "PLAYER 1 NOTES = 66", "Float::print: musicScore: ", kSaved, kHub,
                      // the rails: over the manhole, off the rails on the bypass and put back, then
                      // over the manhole again, the jump from the crest and the landing, the finish
                      "loadLevelWithMode( levelIdx=7, useMPMode=0)", "* loading 'levels/rails.ar'...",
                      "Float::print: manholes: 1", "Float::print: respawns: 1", "Float::print: manholes: 2",
                      "Float::print: crestJumps: 1", "Float::print: landings: 1", "Float::print: finish: 1", kSaved,
                      kHub,
                      // the flock: two merges in the first stage, three in the second, six in the
                      // third, a puzzle piece for each stage
                      "loadLevelWithMode( levelIdx=8, useMPMode=0)", "* loading 'levels/flock.ar'...",
                      "spread, 4 boids", "Float::print: flockMerges: 2", "Float::print: flockPieces: 1",
                      "spread, 6 boids", "Float::print: flockMerges: 5", "Float::print: flockPieces: 2",
                      "spread, 9 boids", "Float::print: flockMerges: 8", "Float::print: flockPieces: 3", kSaved,
                      kHub,
                      // the dash, won and saved
                      "loadLevelWithMode( levelIdx=9, useMPMode=0)", "* loading 'levels/dash.ar'...", kSaved, kHub,
                      "theEnd"}));
  for (const char* once : {"Float::print: finish: 2", "Float::print: respawns: 2", "Float::print: shapesDrawn: 4",
                           "Boids of different species inside the polygon!", "No boids inside the polygon!"})
    EXPECT_FALSE(bootKit::has(out, once)) << once << "\n" << out;
  // The right hand's notes hit, the left hand's missed: some points, far
  // from the hundred a note that every note hit would give.
  const size_t score = out.find("Float::print: musicScore: ");
  ASSERT_NE(score, std::string::npos);
  const int points = std::atoi(out.c_str() + score + std::string("Float::print: musicScore: ").size());
  EXPECT_GT(points, 0) << "no note hit";
  EXPECT_LT(points, 66 * 100) << "no note missed";

  // The second run gives the same captures, frame for frame, and the same
  // NAND.
  EXPECT_GT(bootKit::files(first.captures).size(), 450u);
  bootKit::expectAlike(*boots);
  const auto nand = bootKit::files(first.nand);

  // A later boot on the first run's NAND lists the profile's save in its
  // first slot and the hall of fame in its last, reads the hall of fame and
  // leaves the NAND as it was.
  const fs::path resume = disc->tmp.write("resume.txt", bootKit::bootScreensSkipped("connect"));
  fs::copy(first.nand, disc->tmp.path / "resumed-nand", fs::copy_options::recursive);
  // (No picture of it is read: it captures, and so draws, no frame.)
  const bootKit::Run resumed = bootKit::bootNamed(*disc, "resumed", resume, 420, "--draw-captured-only", 0);
  ASSERT_TRUE(bootKit::ranCleanly(resumed));
  ASSERT_TRUE(bootKit::inOrder(resumed.run.output, {"slot names :", "0 : 0.sav : ", "6 : 6highscore.sav : ",
                                     "eMemoryCard::loadFile -- prefix :  6highscore.sav",
                                     "* loading 'levels/frontend.ar'..."}));
  EXPECT_TRUE(bootKit::files(resumed.nand) == nand);

  // What each won level left in that save: the level after it (its group)
  // marked open in the hall of fame's table, besides the hub that the new
  // game opened: the music box after the shapes, the sketch after the music
  // box, the flock and the dash after the rails, the canyon after the flock
  // (and again after the dash), the dog run after the canyon; nothing else.
  // (The level list's own marks cannot tell: the cheat opened every level.)
  const eRef<eHOF> hof = savedHallOfFame(nand);
  ASSERT_TRUE(hof) << "no hall of fame in the save";
  std::vector<int> open;
  for (int level = 0; level < eHOF::kLevels; ++level)
    if (hof->_table[level].unlocked) open.push_back(level);
  EXPECT_EQ(open, (std::vector<int>{1, 5, 6, 8, 9, 10, 11}));
}

// The dash as a player reaches it, in the same runs: the map's play asked
// for the dash (index 9) with the nunchuk plugged in; its pages in order,
// the win saved, and the level changer back to the hub. No picture is
// stored (the dash's own test keeps the screen's pages).
class DashFromTheMap : public Playthrough {};

TEST_F(DashFromTheMap, ANewGameChoosesTheDashOnTheMapPlaysItAndGoesBackToTheHubTheSameWayTwice) {
  ASSERT_TRUE(ranCleanly());
  const bootKit::Run& first = boots->first;
  ASSERT_TRUE(bootKit::inOrder(
      first.run.output,
      {"eSavePanel::validateNick: 'KAI'", "-------------------- MC_PROFILE_SAVED ------------------",
       "OPEN_ALL_LEVELS", "* loading 'levels/hub.ar'...", "Float::print: hubAnswer: 2",
       "loadLevelWithMode( levelIdx=9, useMPMode=0)", "* loading 'levels/dash.ar'...",
       "Float::print: dashTutorial: 0", "Float::print: dashPlay: 0", "rsg.start()", "Float::print: dashRun: 0",
       "unlockLevelInSPandMP: unlocking level #10", "END: saveGame( 0 )", "Float::print: dashTime: ",
       "Float::print: dashResult: 0", "Float::print: dashStatistics: 0", "Float::print: dashLeaving: 0",
       "* loading 'levels/hub.ar'...", "theEnd"}));

  // The second run gives the same captures, frame for frame, and the same NAND.
  EXPECT_GT(bootKit::files(first.captures).size(), 250u);
  bootKit::expectAlike(*boots);
}

}  // namespace playthroughTest

