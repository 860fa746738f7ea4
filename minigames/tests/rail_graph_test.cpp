// The rail graph: knots snapped, lines split at side tracks, branches
// attached at split knots, rings, the way choice at junctions forwards and
// backwards, the step cut of update, the pass limit, dead ends, the dump and
// the refused nodes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/tests/deathTest.h"
#include "minigames/tests/railKit.h"
#include "minigames/vehicles/eRailGraph.h"

namespace {

using railKit::countOf;
using railKit::Rails;
using testing::ContainsRegex;
using testing::HasSubstr;

std::string built(eRailGraph& g, const char* name = "spline_wagonik") {
  testing::internal::CaptureStdout();
  g.begin(name);
  g.restart();
  return testing::internal::GetCapturedStdout();
}

void expectNear(const ePoint3& got, const ePoint3& want, float tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(RailGraph, SnapsKnotsWithinFiveUnitsOnEveryAxisBeforeJunctions) {
  const struct {
    ePoint3 offset;
    bool snaps;
  } cases[] = {{{5, 0, 0}, true}, {{-5, 5, 5}, true}, {{0, 0, 5.01f}, false}, {{5.01f, 0, 0}, false}};
  for (const auto& c : cases) {
    Rails r;
    eSpline3D* main = r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}});
    eSpline3D* side = r.add({ePoint3(1000, 0, 0) + c.offset, {1000, 1000, 0}});
    eRailGraph g;
    built(g);
    const ePoint3 mid = ePoint3(1000, 0, 0) + c.offset * 0.5f;
    if (c.snaps) {
      EXPECT_EQ(main->knots[1].pos, mid) << c.offset;
      EXPECT_EQ(side->knots[0].pos, mid) << c.offset;
      EXPECT_EQ(g.segs.length(), 3) << "the side track splits the main line " << c.offset;
    } else {
      EXPECT_EQ(main->knots[1].pos, ePoint3(1000, 0, 0)) << c.offset;
      EXPECT_EQ(g.segs.length(), 2) << c.offset;
    }
  }
}

// Main line along +X (knots every 1000); side track A leaves knot 1 ahead to
// the left (+Y), side track B leaves knot 2 back to the left.
struct Junctions {
  Junctions(bool withB) {
    r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}});
    r.add({{1000, 0, 0}, {2000, 1000, 0}});
    if (withB) r.add({{2000, 0, 0}, {1000, 1000, 0}});
    console = built(g);
  }
  // The rail point after moving from x on the main line by d.
  ePoint3 ride(float x, float d, int way) {
    const float t = x / 3000.0f;
    for (int i = 0; i < g.segs.length(); ++i)
      if (g.segs[i].spl == 0 && g.segs[i].bgn.time <= t && t < g.segs[i].end.time) g.state = {i, t, 1};
    g.update(d, way);
    return g.getPoint();
  }
  Rails r;
  eRailGraph g;
  std::string console;
};

TEST(RailGraph, SideTrackSplitsTheMainLineAndIsTakenOnlyTowardItsSide) {
  Junctions j(false);
  EXPECT_EQ(countOf(j.console, "breakSeg( segId="), 1) << j.console;
  EXPECT_THAT(j.console, HasSubstr("breakSeg( segId=0, knot=1, pt=(1000, 0, 0) )"));
  ASSERT_EQ(j.g.segs.length(), 3);
  EXPECT_EQ(j.g.segs[0].end.vert, j.g.segs[2].bgn.vert) << "the two pieces meet at a new vertex";
  EXPECT_EQ(j.g.verts[size_t(j.g.segs[2].bgn.vert)], ePoint3(1000, 0, 0));
  const float h = 250 / std::sqrt(2.0f);
  const struct {
    int way;
    ePoint3 want;
    int seg;
  } cases[] = {{-1, {1000 + h, h, 0}, 1}, {0, {1250, 0, 0}, 2}, {+1, {1250, 0, 0}, 2}};
  for (const auto& c : cases) {
    expectNear(j.ride(750, 500, c.way), c.want, 1, "way");
    EXPECT_EQ(j.g.state.segId, c.seg) << c.way;
    EXPECT_EQ(j.g.state.sign, 1) << c.way;
  }
  // Back from the side track: straight onto the main line's first piece,
  // rolling backwards.
  j.g.state = {1, 0.5f, 1};
  j.g.update(-1000, 0);
  expectNear(j.g.getPoint(), {707.1f, 0, 0}, 1, "back");
  EXPECT_EQ(j.g.state.segId, 0);
  EXPECT_EQ(j.g.state.sign, 1);
}

TEST(RailGraph, RollingBackwardsLeftStaysTheFacingsLeft) {
  Junctions j(true);
  EXPECT_EQ(countOf(j.console, "breakSeg( segId="), 2) << j.console;
  const float h = 500 / std::sqrt(2.0f);
  // From x 2500 back by 1000: B lies behind on the left of the facing (+X).
  expectNear(j.ride(2500, -1000, -1), {2000 - h, h, 0}, 1, "left");
  expectNear(j.ride(2500, -1000, +1), {1500, 0, 0}, 1, "right");
  expectNear(j.ride(2500, -1000, 0), {1500, 0, 0}, 1, "straight");
  // Forward past knot 2 no branch: B faces back.
  expectNear(j.ride(1500, 1000, -1), {2500, 0, 0}, 1, "forward");
}

TEST(RailGraph, BranchEndingOnASplitKnotAttachesToThePieceFacingIt) {
  Rails r;
  r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}});
  r.add({{1000, 0, 0}, {2000, 1000, 0}});   // splits the main line at knot 1
  r.add({{0, -1000, 0}, {1000, 0, 0}});     // C ends there, heading +X+Y
  eRailGraph g;
  const std::string console = built(g);
  EXPECT_EQ(countOf(console, "breakSeg( segId="), 1) << console;
  ASSERT_EQ(g.segs.length(), 4);
  EXPECT_EQ(g.segs[2].end.ways[1], 3) << "C continues forward on the second piece";
  EXPECT_EQ(g.segs[3].bgn.ways[0], 2 | eRailGraph::kAtEnd) << "backwards, the travel's left is C";
  EXPECT_EQ(g.segs[0].end.ways[0], 1);
  // Along C through its end: forward along the main line.
  g.state = {2, 0.5f, 1};
  g.update(1000, 0);
  EXPECT_EQ(g.state.segId, 3);
  EXPECT_EQ(g.state.sign, 1);
  expectNear(g.getPoint(), {1000 + 1000 - 707.1f, 0, 0}, 1, "onto the main line");
  // Rolling back over knot 1 with the facing's right: into C.
  g.state = {3, 0.5f, 1};
  g.update(-1000, +1);
  EXPECT_EQ(g.state.segId, 2);
  EXPECT_EQ(g.state.sign, 1) << "forward raises C's time, the cart rolls back";
  expectNear(g.getPoint(), {1000 - 353.6f, -353.6f, 0}, 1, "into C");
}

TEST(RailGraph, RingWrapsKeepingItsSign) {
  Rails r;
  r.add(railKit::ring(500));
  eRailGraph g;
  built(g);
  ASSERT_EQ(g.segs.length(), 1);
  EXPECT_EQ(g.segs[0].bgn.ways[1], 0 | eRailGraph::kAtEnd);
  EXPECT_EQ(g.segs[0].end.ways[1], 0);
  const float turn = 2 * 3.14159265f * 500;
  const struct {
    float from, d, want;
  } cases[] = {{0.95f, 200, 0.95f + 200 / turn - 1}, {0.05f, -200, 0.05f - 200 / turn + 1},
               {0.0f, 200, 200 / turn}, {0.0f, -200, 1 - 200 / turn}};
  for (const auto& c : cases) {
    g.state = {0, c.from, 1};
    testing::internal::CaptureStdout();
    g.update(c.d, 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "") << c.from << " by " << c.d;
    EXPECT_NEAR(g.getTime(), c.want, 0.01f) << c.from << " by " << c.d;
    EXPECT_EQ(g.state.sign, 1);
    // Ridden on, the ring goes on round.
    g.update(c.d, 0);
    EXPECT_NE(g.getTime(), c.want) << c.from << " by " << c.d;
  }
}

// The ring is the same after half a turn (every point negated), so a step
// across its seam must land where the same step from the opposite side of
// the ring lands, turned back: the whole distance, and no jump to the seam.
TEST(RailGraph, StepsAcrossARingsSeamKeepTheirWholeDistance) {
  Rails r;
  r.add(railKit::ring(500));
  eRailGraph g;
  built(g);
  const auto rideFrom = [&g](float from, float d, int steps) {
    g.state = {0, from, 1};
    for (int i = 0; i < steps; ++i) g.update(d, 0);
    return g.getPoint();
  };
  const struct {
    const char* what;
    float from, d;
    int steps;
  } cases[] = {
      {"just past the seam, forward", 0.01f, 200, 1},
      {"just past the seam, a short step", 0.002f, 30, 1},
      {"just before the seam, forward over it", 0.99f, 200, 1},
      {"from the seam itself", 0.0f, 200, 1},
      {"from time 1, forward", 1.0f, 200, 1},
      {"just before the seam backwards, rolling away", 0.99f, -200, 1},
      {"just past the seam, rolling back over it", 0.01f, -200, 1},
      {"from the seam itself, backwards", 0.0f, -200, 1},
      {"small steps round over the seam", 0.97f, 25, 12},
      {"small steps back over the seam", 0.03f, -25, 12},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const ePoint3 opposite = rideFrom(std::fmod(c.from + 0.5f, 1.0f), c.d, c.steps);
    const ePoint3 across = rideFrom(c.from, c.d, c.steps);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
    expectNear(across, -opposite, 1.0f, c.what);
    EXPECT_EQ(g.state.sign, 1) << c.what;
  }
}

// Main line of 12 knots 50 apart, each inner knot split by a stub to +Y.
struct Comb {
  Comb() {
    std::vector<ePoint3> main;
    for (int k = 0; k < 12; ++k) main.push_back({50.0f * float(k), 0, 0});
    r.add(main);
    for (int k = 1; k < 11; ++k) r.add({{50.0f * float(k), 0, 0}, {50.0f * float(k), 400, 0}});
    console = built(g);
  }
  Rails r;
  eRailGraph g;
  std::string console;
};

TEST(RailGraph, UpdateCutsLongMovesAndSolveStopsAfterTenSegmentChanges) {
  Comb c;
  EXPECT_EQ(countOf(c.console, "breakSeg( segId="), 10);
  // 11 pieces of 50: update(520) goes in three steps of 173, no step
  // crossing more than four of them.
  testing::internal::CaptureStdout();
  c.g.update(520, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expectNear(c.g.getPoint(), {520, 0, 0}, 0.5f, "update");
  // One solve into the 11th piece stops at its entry and drops the rest.
  eRailState s{0, 0, 1};
  testing::internal::CaptureStdout();
  c.g.solve(s, 530, 0);
  const std::string broken = testing::internal::GetCapturedStdout();
  EXPECT_THAT(broken, ContainsRegex("eRailGraph::solve: too many iterations\\. BROKEN\\.\\.\\. \\(d=(30|29\\.9[0-9]*), input=1\\)"));
  expectNear(c.g.getRawPoint(s), {500, 0, 0}, 0.01f, "stopped at the entry of the 11th piece");
  // Ten pieces are fine.
  s = {0, 0, 1};
  testing::internal::CaptureStdout();
  c.g.solve(s, 470, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expectNear(c.g.getRawPoint(s), {470, 0, 0}, 0.5f, "ten");
}

TEST(RailGraph, DeadEndStopsShortAndZeroSpanTangentFallsBack) {
  Rails r;
  r.add({{0, 0, 0}, {1000, 0, 0}});
  eRailGraph g;
  built(g);
  g.setTimeAndZeroSeg(0.9f);
  g.update(300, 0);
  EXPECT_FLOAT_EQ(g.getTime(), 0.9f) << "the move past the end is not made";
  EXPECT_TRUE(g.atDeadEnd);
  g.update(50, 0);
  EXPECT_NEAR(g.getTime(), 0.95f, 0.001f);
  EXPECT_FALSE(g.atDeadEnd);
  EXPECT_GT(g.getTangent().x, 0);
  g.tangentDist = 0;
  g.computeTangent(0);
  EXPECT_EQ(g.getTangent(), ePoint3(1, 0, 0));
  g.tangentDist = 100;
  g.update(-100, 0);
  expectNear(g.getTangent(), {200, 0, 0}, 0.5f, "tangent over twice the span");
  // Not a number: nothing moves, one warning.
  const float before = g.getTime();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  g.update(NAN, 0);
  g.update(INFINITY, 0);
  const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(g.getTime(), before);
  EXPECT_LE(countOf(said, "is not a number"), 1) << said;
}

TEST(RailGraph, DumpListsEverySegmentsEnds) {
  Junctions j(false);
  testing::internal::CaptureStdout();
  j.g.dumpGraph("rails");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "rails\n"
            "// -----------------------------\n"
            "graph:\n"
            "seg#0: spl=0: bgn=[knot= 0, ways=(-1,-1,-1)], end=[knot= 1, ways=( 1, 2,-1)]\n"
            "seg#1: spl=1: bgn=[knot= 0, ways=(-1,64,-1)], end=[knot= 1, ways=(-1,-1,-1)]\n"
            "seg#2: spl=0: bgn=[knot= 1, ways=(-1,64,-1)], end=[knot= 3, ways=(-1,-1,-1)]\n"
            "\n");
}

TEST(RailGraph, RefusesMissingEmptyAndOversizedNodes) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Rails r;
        eRailGraph g;
        g.begin("spline_grebels");
      },
      "Spline 'spline_grebels' not found\\.");
  EXPECT_DEATH(
      {
        consoleToStderr();
        Rails r;
        eRailGraph g;
        g.begin("spline_wagonik");
      },
      "Spline 'spline_wagonik' has no subsplines \\(is empty\\)\\.");
  // 65 segments: a main line of 34 knots split at its 32 inner knots.
  EXPECT_DEATH(
      {
        consoleToStderr();
        Rails r;
        std::vector<ePoint3> main;
        for (int k = 0; k < 34; ++k) main.push_back({100.0f * float(k), 0, 0});
        r.add(main);
        for (int k = 1; k < 33; ++k) r.add({{100.0f * float(k), 0, 0}, {100.0f * float(k), 400, 0}});
        eRailGraph g;
        g.begin("spline_wagonik");
      },
      "Spline 'spline_wagonik' makes more than 64 rail segments");
  EXPECT_DEATH(
      {
        consoleToStderr();
        Rails r;
        r.add({{0, 0, 0}, {100, 0, 0}});
        r.add({{0, 0, 0}});
        eRailGraph g;
        g.begin("spline_wagonik");
      },
      "Spline 'spline_wagonik': subspline 1 has fewer than two knots\\.");
}

TEST(RailGraph, SecondBeginBuildsAfresh) {
  Junctions j(false);
  testing::internal::CaptureStdout();
  j.g.begin("spline_wagonik");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(j.g.segs.length(), 3);
  EXPECT_EQ(j.g.verts.length(), 5);
}

}  // namespace

namespace {

TEST(RailGraph, KnotsThatAreNotNumbersBuildAndRideWithinThePassLimit) {
  Rails r;
  const float nan = NAN;
  r.add({{0, 0, 0}, {nan, 0, 0}, {2000, nan, 0}});
  r.add({{nan, nan, nan}, {1000, 1000, 0}});
  eRailGraph g;
  built(g);
  testing::internal::CaptureStdout();
  for (int way : {-1, 0, 1})
    for (float d : {120.0f, 600.0f, -900.0f}) g.update(d, way);
  testing::internal::GetCapturedStdout();
  EXPECT_GE(g.state.segId, 0);
  EXPECT_LT(g.state.segId, g.segs.length());
}

}  // namespace
