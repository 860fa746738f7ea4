// The pens and the stroke evaluator: which pixels a segment plots, where the
// soft stamp lands and saturates, and how the evaluator keeps a stroke.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/eMaterial.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"
#include "minigames/tests/pointerKit.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// A pen that lists what it plots.
struct ListingPen : eBresenhamLine {
  Pixels put, removed;
  void putPixel(int x, int y) override {
    put.push_back({x, y});
    eBresenhamLine::putPixel(x, y);
  }
  void removePixel(int x, int y) override {
    removed.push_back({x, y});
    eBresenhamLine::removePixel(x, y);
  }
};

TEST(Pens, SegmentsPlotTheirPixelsInOrder) {
  const struct {
    const char* name;
    int x0, y0, x1, y1;
    Pixels want;
  } cases[] = {
      {"diagonal is y-major", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"an error of 0 steps the minor axis", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {"reversed", 4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {"one point", 2, 2, 2, 2, {{2, 2}}},
      {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const auto& c : cases) {
    eRef<eBitmap> b = pointerKit::bitmap(8, 8);
    ListingPen pen;
    pen.setBitmap(b, 8, 8);
    pen.setColor(200);
    pen.line(c.x0, c.y0, c.x1, c.y1, false);
    EXPECT_EQ(pen.put, c.want) << c.name;
    int lit = 0;
    for (int i = 0; i < 64; ++i) lit += b->pixels[i] == 200;
    EXPECT_EQ(lit, static_cast<int>(c.want.size())) << c.name;
    pen.line(c.x0, c.y0, c.x1, c.y1, true);
    EXPECT_EQ(pen.removed, c.want) << c.name << " erased";
    for (int i = 0; i < 64; ++i) ASSERT_EQ(b->pixels[i], 0) << c.name;
  }
  // Off the bitmap: only the pixels inside are written, nothing around it.
  eRef<eBitmap> b = pointerKit::bitmap(4, 4);
  eBresenhamLine pen;
  pen.setBitmap(b, 4, 4);
  pen.setColor(0x1FF);  // the low byte is stored
  pen.line(-3, 1, 8, 1, false);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(b->pixels[4 + x], 0xFF) << x;
  int lit = 0;
  for (int i = 0; i < 16; ++i) lit += b->pixels[i] != 0;
  EXPECT_EQ(lit, 4);
  EXPECT_EQ(pen.getPrevColor(), 0);
}

TEST(Pens, TheSoftStampIsWholeOrAbsentAndSaturates) {
  const int w = 16, h = 16;
  const struct {
    int x, y;
    bool drawn;
  } cases[] = {{4, 8, true}, {3, 8, false}, {w - 5, 8, true}, {w - 4, 8, false},
               {8, 4, true}, {8, 3, false}, {8, h - 5, true}, {8, h - 4, false}};
  for (const auto& c : cases) {
    eRef<eBitmap> b = pointerKit::bitmap(w, h);
    eBresenhamLineSmoothed pen;
    pen.setBitmap(b, w, h);
    pen.putPixel(c.x, c.y);
    int sum = 0;
    for (int i = 0; i < w * h; ++i) sum += b->pixels[i];
    EXPECT_EQ(sum != 0, c.drawn) << c.x << "," << c.y;
    if (!c.drawn) continue;
    // Rows y-4 .. y+1, columns x-3 .. x+2, as the table.
    for (int r = 0; r < 6; ++r)
      for (int col = 0; col < 6; ++col)
        ASSERT_EQ(b->pixels[(c.y - 4 + r) * w + c.x - 3 + col], eBresenhamLineSmoothed::kStamp[r][col]);
  }
  eRef<eBitmap> b = pointerKit::bitmap(w, h);
  eBresenhamLineSmoothed pen;
  pen.setBitmap(b, w, h);
  u8& top = b->pixels[(8 - 4) * w + 8 - 3];  // cell 5
  u8& hot = b->pixels[(8 - 2) * w + 8 - 1];  // cell 60
  top = 250;
  hot = 10;
  pen.putPixel(8, 8);
  EXPECT_EQ(top, 255) << "250 + 5 saturates";
  pen.removePixel(8, 8);
  pen.removePixel(8, 8);
  EXPECT_EQ(hot, 0) << "10 + 60 - 60 - 60 ends at 0";
}

struct Evaluator : ::testing::Test {
  eRef<eBitmap> b;
  eRef<eMaterial> m;
  ListingPen pen;
  eRef<eTextureDrawingTexEvaluator> ev = new eTextureDrawingTexEvaluator;
  void SetUp() override {
    eTextureDrawingTexEvaluator::initTexture(128, 128, b, m);
    std::fill(b->pixels, b->pixels + 128 * 128, 7);
    ev->setLineDrawer(&pen);
    ev->init(b);
  }
};

TEST_F(Evaluator, InitTextureMakesTheGreyAdditiveTexture) {
  EXPECT_EQ(b->format, eBitmap::PAL8_RGBA8);
  EXPECT_EQ(b->palette[0] | b->palette[1] | b->palette[2] | b->palette[3], 0);
  for (int i : {1, 128, 255}) {
    const u8* e = b->palette + 4 * i;
    EXPECT_TRUE(e[0] == i && e[1] == i && e[2] == i && e[3] == 255) << i;
  }
  EXPECT_EQ(m->getTranspMode(), eMaterial::TM_ADDITIVE);
  EXPECT_TRUE(m->isTwoSided());
  EXPECT_EQ(m->getMaterialState()->emissive.x, 1.0f);
  for (int i = 0; i < 128 * 128; ++i) ASSERT_EQ(b->pixels[i], 0) << "init clears";
  EXPECT_EQ(pen.getColor(), 255);
}

TEST_F(Evaluator, KeepsPointsDrawsSegmentsAndStartsAt64) {
  ev->setNewPoint(ePoint2(0.25f, 0.5f));  // no startDrawing: from (64, 64)
  ASSERT_FALSE(pen.put.empty());
  EXPECT_EQ(pen.put.front(), std::make_pair(64, 64));
  EXPECT_EQ(pen.put.back(), std::make_pair(32, 64));
  ev->startDrawing(ePoint2(0.5f, 0.5f));
  EXPECT_TRUE(ev->points.empty());
  pen.put.clear();
  ev->setNewPoint(ePoint2(0.5f, 0.75f));
  ev->setNewPoint(ePoint2(0.5f, 0.75f));  // repeated: drawn and kept once
  EXPECT_EQ(ev->points.size(), 1u);
  EXPECT_EQ(pen.put.size(), 33u);
  ev->endDrawing();
  EXPECT_TRUE(ev->points.empty());
  for (int i = 0; i < 128 * 128; ++i) ASSERT_EQ(b->pixels[i], 0);
}

TEST_F(Evaluator, RemoveFirstPointShortensTheStrokeFromItsTail) {
  EXPECT_EQ(ev->removeFirstPoint().x, -1.0f) << "fewer than two points";
  ev->setStartPoint(ePoint2(0.0f, 0.0f));
  ev->setNewPoint(ePoint2(0.125f, 0.0f));
  const ePoint2 first = ev->removeFirstPoint();
  EXPECT_EQ(first.x, 0.0f);
  EXPECT_EQ(ev->points.size(), 1u);
  for (int i = 0; i < 128 * 128; ++i) ASSERT_EQ(b->pixels[i], 0) << "one point left: nothing drawn";
}

// Below 1 the point is drawn again at 255 x alpha and the pen gets its colour
// back; at 1 or more it stays erased and the pen keeps 255 x alpha.
TEST_F(Evaluator, UpdatePointAlphaRedrawsBelowOneAndLeavesThePenAtOneOrMore) {
  ev->setStartPoint(ePoint2(0.5f, 0.5f));
  const struct {
    float alpha;
    u8 pixel;
    int pen;
  } cases[] = {{0.5f, 127, 255}, {0.0f, 0, 255}, {1.0f, 0, 255}, {2.0f, 0, 510}};
  for (const auto& c : cases) {
    b->pixels[64 * 128 + 64] = 99;
    ev->updatePointAlpha(0, c.alpha);
    EXPECT_EQ(b->pixels[64 * 128 + 64], c.pixel) << c.alpha;
    EXPECT_EQ(pen.getColor(), c.pen) << c.alpha;
  }
  pen.setColor(255);
  ev->updatePointAlpha(5, 0.5f);  // no such point
  ev->updatePointAlpha(-1, 0.5f);
  EXPECT_EQ(pen.getColor(), 255);
}

}  // namespace
