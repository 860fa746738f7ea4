// The surround game's loop geometry on exactly representable coordinates:
// when a path closes, where it is cut, which points lie inside, and the fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eSurroundComancheTexEvaluator.h"
#include "minigames/tests/pointerKit.h"

namespace {

using Path = std::vector<ePoint2>;
using Loop = eSurroundComancheTexEvaluator;

std::string show(const Path& p) {
  std::string s;
  for (const ePoint2& q : p) s += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
  return s;
}

// An evaluator on a 256 x 256 bitmap with step 0.
struct LoopKit {
  eRef<eBitmap> bitmap = pointerKit::bitmap(256, 256);
  eBresenhamLine pen;
  eRef<Loop> loop = new Loop;
  LoopKit() {
    loop->setLineDrawer(&pen);
    loop->init(bitmap);
    loop->setStep(0);
  }
  // The path fed point by point (pixels), as the pointer would: true when
  // the last point closed it.
  bool feed(const Path& path) {
    loop->startDrawing(ePoint2(path[0].x / 256.0f, path[0].y / 256.0f));
    bool closed = false;
    for (std::size_t i = 1; i < path.size(); ++i) {
      EXPECT_TRUE(loop->setNewPoint(ePoint2(path[i].x / 256.0f, path[i].y / 256.0f))) << i;
      closed = loop->isIntersection();
      if (closed) {
        EXPECT_EQ(i + 1, path.size()) << "closed early at " << i;
      }
    }
    return closed;
  }
  bool at(int x, int y) const { return bitmap->pixels[y * 256 + x] != 0; }
  int setPixels() const {
    int n = 0;
    for (int i = 0; i < 256 * 256; ++i) n += bitmap->pixels[i] != 0;
    return n;
  }
};

bool samePath(const Path& a, const Path& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

TEST(LoopGeometry, WhenAPathClosesAndWhereItIsCut) {
  const struct {
    const char* what;
    Path path;
    bool closes;
    Path polygon;  // after the cut
  } cases[] = {
      {"three points never close", {{10, 10}, {50, 10}, {30, 10}}, false, {}},
      {"the fourth crosses the first segment", {{10, 10}, {50, 10}, {50, 50}, {30, 0}}, true,
       {{34, 10}, {50, 10}, {50, 50}, {34, 10}}},
      {"the fourth runs back along its neighbour only", {{10, 10}, {50, 10}, {50, 50}, {50, 30}}, false, {}},
      {"a tail before the crossing is cut off", {{20, 30}, {60, 30}, {60, 70}, {40, 70}, {40, 20}}, true,
       {{40, 30}, {60, 30}, {60, 70}, {40, 70}, {40, 30}}},
      {"the newest point is an earlier one", {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}}, true,
       {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}}},
      {"doubling back over an older segment", {{0, 40}, {40, 40}, {40, 80}, {80, 80}, {80, 40}, {20, 40}}, true,
       {{40, 40}, {40, 40}, {40, 80}, {80, 80}, {80, 40}, {40, 40}}},  // the newest point on the old segment: its end
  };
  for (const auto& c : cases) {
    LoopKit k;
    EXPECT_EQ(k.feed(c.path), c.closes) << c.what;
    if (c.closes) {
      EXPECT_TRUE(samePath(k.loop->getPoints(), c.polygon)) << c.what << ": " << show(k.loop->getPoints());
    }
  }
}

TEST(LoopGeometry, TheCutRedrawsTheLoopAndErasesTheRest) {
  LoopKit k;
  ASSERT_TRUE(k.feed({{20, 30}, {60, 30}, {60, 70}, {40, 70}, {40, 20}}));
  for (const auto& [x, y, set] : {std::tuple{30, 30, false}, {40, 25, false}, {40, 20, false}, {50, 30, true},
                                  {40, 30, true}, {60, 50, true}, {50, 70, true}, {40, 50, true}})
    EXPECT_EQ(k.at(x, y), set) << x << "," << y;
}

TEST(LoopGeometry, PointsCloserThanTheStepAreLeftOut) {
  LoopKit k;
  k.loop->setStep(5);
  k.loop->startDrawing(ePoint2(100.0f / 256, 100.0f / 256));
  EXPECT_FALSE(k.loop->setNewPoint(ePoint2(103.0f / 256, 104.0f / 256)));  // exactly 5
  EXPECT_EQ(k.setPixels(), 0);
  EXPECT_EQ(k.loop->getPoints().size(), 1u);
  EXPECT_TRUE(k.loop->setNewPoint(ePoint2(106.0f / 256, 100.0f / 256)));  // 6
  EXPECT_EQ(k.setPixels(), 7);
  EXPECT_EQ(k.loop->getPoints().size(), 2u);
  k.loop->endDrawing();
  EXPECT_EQ(k.setPixels(), 0);
  EXPECT_TRUE(k.loop->getPoints().empty());
}

TEST(LoopGeometry, CrossingPoints) {
  const ePoint2 none(Loop::kNoIntersection, Loop::kNoIntersection);
  const struct {
    const char* what;
    ePoint2 a, b, c, d, x;
  } cases[] = {
      {"proper crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
      {"ab vertical", {5, 0}, {5, 10}, {0, 0}, {10, 10}, {5, 5}},
      {"cd vertical", {0, 0}, {10, 10}, {4, 0}, {4, 10}, {4, 4}},
      {"vertical overlap, c on ab", {0, 0}, {0, 10}, {0, 5}, {0, 20}, {0, 5}},
      {"vertical overlap, a on cd, b short of d: d", {0, 5}, {0, 8}, {0, 0}, {0, 20}, {0, 20}},
      {"sloped overlap, a on cd: d", {0, 0}, {10, 10}, {-4, -4}, {5, 5}, {5, 5}},
      {"parallel lines", {0, 0}, {10, 10}, {0, 1}, {10, 11}, none},
      {"parallel verticals", {0, 0}, {0, 10}, {1, 0}, {1, 10}, none},
  };
  for (const auto& c : cases) {
    const ePoint2 x = Loop::findIntersection(c.a, c.b, c.c, c.d);
    EXPECT_EQ(x.x, c.x.x) << c.what;
    EXPECT_EQ(x.y, c.x.y) << c.what;
  }
  EXPECT_TRUE(Loop::isAnyIntersection({0, 5}, {0, 8}, {0, 0}, {0, 20}));
  EXPECT_FALSE(Loop::isAnyIntersection({0, 0}, {10, 10}, {0, 1}, {10, 11}));
  EXPECT_TRUE(Loop::isPointInSection({0, 0}, {10, 10}, {10, 10}));
  EXPECT_FALSE(Loop::isPointInSection({0, 0}, {10, 10}, {11, 11}));
}

// A pointer moving at a steady slant gives points that lie on one line only
// up to rounding; no piece of such a stroke crosses another, however long
// it runs, and pieces of one slanted line never meet.
TEST(LoopGeometry, AStraightSlantedStrokeNeverCloses) {
  for (const auto& [dx, dy] : {std::pair{0.013f, 0.0071f}, {0.0071f, 0.013f}, {0.011f, -0.0093f}, {-0.007f, 0.003f}}) {
    LoopKit k;
    ePoint2 p(0.5f - 30 * dx, 0.5f - 30 * dy);
    k.loop->startDrawing(p);
    for (int i = 0; i < 60; ++i) {
      p = ePoint2(p.x + dx, p.y + dy);
      ASSERT_TRUE(k.loop->setNewPoint(p)) << i;
      ASSERT_FALSE(k.loop->isIntersection()) << dx << "," << dy << " closed at point " << i;
    }
  }
  EXPECT_FALSE(Loop::isAnyIntersection({0.1f, 0.3f}, {0.7f, 2.1f}, {1.3f, 3.9f}, {1.9f, 5.7f}));
}

TEST(LoopGeometry, RaysThroughVerticesEdgesAndTheClosingPoint) {
  const Path square{{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
  const Path diamond{{30, 10}, {50, 30}, {30, 50}, {10, 30}, {30, 10}};
  const Path notch{{10, 10}, {30, 30}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
  const Path stairs{{30, 50}, {30, 30}, {50, 30}, {50, 10}, {70, 10}, {70, 60}, {30, 60}, {30, 50}};
  const Path flatStart{{30, 30}, {50, 30}, {50, 10}, {70, 10}, {70, 60}, {30, 60}, {30, 30}};
  const Path closingOnRay{{50, 30}, {30, 50}, {10, 30}, {30, 10}, {50, 30}};
  const struct {
    const char* what;
    const Path& polygon;
    ePoint2 p;
    bool inside;
  } cases[] = {
      {"inside a square", square, {30, 30}, true},
      {"right of a square", square, {60, 30}, false},
      {"a vertex with its neighbours apart", diamond, {20, 30}, true},
      {"two such vertices", diamond, {0, 30}, false},
      {"a vertex with its neighbours alike, inside", notch, {20, 30}, true},
      {"a vertex with its neighbours alike, outside", notch, {5, 30}, false},
      {"along a horizontal edge between a rise and a rise", stairs, {20, 30}, false},
      {"along a horizontal edge, inside", stairs, {40, 40}, true},
      {"a horizontal first edge", flatStart, {20, 30}, false},
      {"through the closing point", closingOnRay, {20, 30}, true},
      {"through the closing point, from outside", closingOnRay, {0, 30}, false},
  };
  for (const auto& c : cases) {
    LoopKit k;
    k.loop->points = c.polygon;
    EXPECT_EQ(k.loop->isPtInPolygon(c.p), c.inside) << c.what;
  }
}

TEST(LoopGeometry, TheFillStaysInsideTheOutline) {
  LoopKit drawn, filled;
  ASSERT_TRUE(drawn.feed({{30, 10}, {50, 30}, {30, 50}, {10, 30}, {30, 10}}));
  eBresenhamLine fillPen;
  filled.loop->setLineDrawer(&fillPen);
  filled.loop->init(filled.bitmap);
  filled.loop->copyPoints(*drawn.loop);
  const int outline = filled.setPixels();
  EXPECT_EQ(outline, drawn.setPixels());
  testing::internal::CaptureStdout();
  filled.loop->fillPolygon();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Points array:"), std::string::npos);
  EXPECT_GT(filled.setPixels(), outline + 300);
  for (const auto& [x, y, set] : {std::tuple{30, 30, true}, {20, 30, true}, {30, 45, true}, {12, 12, false},
                                  {48, 48, false}, {5, 30, false}, {55, 30, false}, {30, 5, false}})
    EXPECT_EQ(filled.at(x, y), set) << x << "," << y;
  EXPECT_FALSE(drawn.at(30, 30)) << "the loop's own texture holds the outline only";
}

TEST(LoopGeometry, NoSeedBesideAnyVertexFillsNothing) {
  LoopKit k;
  ASSERT_TRUE(k.feed({{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 5}}));
  const int outline = k.setPixels();
  testing::internal::CaptureStdout();
  k.loop->fillPolygon();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("RETURN"), std::string::npos) << out;
  EXPECT_EQ(k.setPixels(), outline);
}

}  // namespace
