// The connect-the-dots game's evaluators and coverage pen: the cutting of
// movements into pieces, the colours of the pieces, the coverage stamp, the
// chunk palette and single stamps at pixels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/eMaterial.h"
#include "minigames/pointer/eChunkPaletteLine.h"
#include "minigames/pointer/eChunkPaletteTexEvaluator.h"
#include "minigames/pointer/eShapeDrawingTexEvaluator.h"
#include "minigames/tests/pointerKit.h"

namespace {

// A pen that records the segments it is asked for, with its colour then.
struct Recorder : eBresenhamLine {
  struct Seg {
    int x0, y0, x1, y1, color;
  };
  std::vector<Seg> segs;
  void line(int x0, int y0, int x1, int y1, bool) override { segs.push_back({x0, y0, x1, y1, color}); }
};

int at(eBitmap* b, int x, int y) { return b->pixels[y * b->width + x]; }

TEST(PointerEvaluators, MovementsAreCutIntoPiecesOfAtMostFourPixels) {
  struct Case {
    float toX;  // in pixels of a 64-wide bitmap, from x 8
    std::vector<float> pointsX;
  } cases[] = {
      {11.9f, {11.9f}},              // under 4 pixels: one piece
      {16.0f, {8.0f, 12.0f, 16.0f}},  // 8 pixels: at 0 and 1/2, then the last
      {20.0f, {8.0f, 12.0f, 16.0f, 20.0f}},
  };
  for (const Case& c : cases) {
    eRef<eBitmap> b = pointerKit::bitmap(64, 64);
    Recorder pen;
    eRef<eInterpolatedDrawingEvaluator> ev = new eInterpolatedDrawingEvaluator;
    ev->setLineDrawer(&pen);
    ev->init(b);
    ev->startDrawing(ePoint2(8.0f / 64, 0.5f));
    ev->setNewPoint(ePoint2(c.toX / 64, 0.5f));
    ASSERT_EQ(ev->points.size(), c.pointsX.size()) << c.toX;
    ASSERT_EQ(pen.segs.size(), c.pointsX.size()) << c.toX;
    for (std::size_t i = 0; i < c.pointsX.size(); ++i) EXPECT_FLOAT_EQ(ev->points[i].x, c.pointsX[i]) << c.toX;
    EXPECT_EQ(pen.segs[0].x0, 8);  // the first piece starts at the previous point
    EXPECT_EQ(pen.segs.back().x1, static_cast<int>(c.toX));
  }
}

TEST(PointerEvaluators, PiecesStepTheDistanceClassTowardTheNewColour) {
  eRef<eBitmap> b = pointerKit::bitmap(64, 64);
  Recorder pen;
  eRef<eChunkPaletteTexEvaluator> ev = new eChunkPaletteTexEvaluator;
  ev->setLineDrawer(&pen);
  ev->init(b);
  ev->startDrawing(ePoint2(0.125f, 0.5f));
  pen.setColor(0x0F);  // class 0 before
  pen.setColor(0xAF);  // class 10 now
  ev->setNewPoint(ePoint2(0.125f + 16.0f / 64, 0.5f));  // 16 pixels: four pieces and the last
  const int expect[] = {0x0F, 0x2F, 0x5F, 0x7F};       // 0, trunc(2.5), 5, trunc(7.5)
  ASSERT_EQ(ev->colors.size(), 4u);
  ASSERT_EQ(pen.segs.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ev->colors[i], expect[i]);
    EXPECT_EQ(pen.segs[i].color, expect[i]);
  }
  EXPECT_EQ(pen.segs[4].color, 0xAF);  // the caller's colour for the last piece, not queued
  EXPECT_EQ(pen.getColor(), 0xAF);
  ev->colors.push_back(0xAF);
  EXPECT_EQ(ev->removeFirstPoint().x, 8.0f);
  EXPECT_EQ(ev->colors.size(), ev->points.size());
  ev->endDrawing();
  EXPECT_TRUE(ev->colors.empty());
  EXPECT_EQ(ev->removeFirstPoint().x, -1.0f);
}

TEST(PointerEvaluators, CoveragePenStampsWholeInsideTheBitmap) {
  eRef<eBitmap> b = pointerKit::bitmap(32, 32);
  eChunkPaletteLine pen;
  pen.setBitmap(b, 32, 32);
  pen.setColor(0x30);
  pen.putPixel(0, 0);  // pushed to (4, 4): rows 0..5, columns 1..6
  int sum = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool inside = y <= 5 && x >= 1 && x <= 6;
      const int w = inside ? eChunkPaletteLine::kPen[y][x - 1] : 0;
      EXPECT_EQ(at(b, x, y), w ? 0x30 + w : 0) << x << "," << y;
      sum += at(b, x, y) & 15;
    }
  EXPECT_EQ(sum, 68);

  // Coverage saturates at 15 and the class follows the current colour.
  b->pixels[2 * 32 + 3] = 0x5E;  // under the weight-5 cell of a stamp at (4, 4)
  pen.setColor(0xA0);
  pen.putPixel(4, 4);
  EXPECT_EQ(at(b, 3, 2), 0xAF);

  struct Case {
    int x;
    bool clears;
  } removals[] = {{3, false}, {4, true}, {27, true}, {28, false}};
  for (const Case& c : removals) {
    std::fill(b->pixels, b->pixels + 32 * 32, 0x77);
    pen.removePixel(c.x, 10);
    int zero = 0;
    for (int i = 0; i < 32 * 32; ++i) zero += b->pixels[i] == 0;
    EXPECT_EQ(zero, c.clears ? 36 : 0) << c.x;
    if (c.clears) {
      EXPECT_EQ(at(b, c.x - 3, 6), 0) << "corner " << c.x;
    }
  }
}

TEST(PointerEvaluators, CoverageLineShadesTheClassAlongTheSegment) {
  eRef<eBitmap> b = pointerKit::bitmap(64, 32);
  eChunkPaletteLine pen;
  pen.setBitmap(b, 64, 32);
  pen.setColor(0x0F);
  pen.setColor(0xFF);
  pen.line(10, 16, 50, 16, false);
  EXPECT_EQ(pen.getColor(), 0xFF);
  // The class of the last stamp's right column is that of the end; the
  // first stamp's left column keeps the start's class.
  EXPECT_EQ(at(b, 7, 14) >> 4, 0);
  EXPECT_EQ(at(b, 52, 14) >> 4, 15);
  EXPECT_EQ(at(b, 30, 14) >> 4, 8);  // stamped last by the pixel at 33: trunc(23/40 x 15)
  // A segment with both ends equal plots its first pixel only, in prevColor.
  eRef<eBitmap> one = pointerKit::bitmap(32, 32);
  pen.setBitmap(one, 32, 32);
  pen.line(10, 10, 10, 10, false);
  EXPECT_EQ(at(one, 10, 8), 0x05);
}

TEST(PointerEvaluators, ChunkPaletteRunsFromWhiteToRedWithCoverageAsOpacity) {
  struct Case {
    int v;
    unsigned char rgba[4];
  } cases[] = {{0x0F, {255, 255, 255, 240}}, {0xF0, {255, 16, 16, 0}}, {0x18, {255, 240, 240, 128}}};
  eRef<eBitmap> b;
  eRef<eMaterial> m;
  eChunkPaletteTexEvaluator::initTexture(16, 16, b, m);
  EXPECT_EQ(m->getTranspMode(), eMaterial::TM_BLEND);
  for (const Case& c : cases)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b->palette[4 * c.v + k], c.rgba[k]) << c.v << " " << k;
}

TEST(PointerEvaluators, ShapeDrawingStampsThePixelOfAPointInPixels) {
  eRef<eBitmap> b;
  eRef<eMaterial> m;
  eShapeDrawingTexEvaluator::initTexture(32, 32, b, m);
  eBresenhamLine pen;
  eRef<eShapeDrawingTexEvaluator> ev = new eShapeDrawingTexEvaluator;
  ev->setLineDrawer(&pen);
  ev->init(b);
  ev->setNewPoint(ePoint2(10.7f, 3.2f));
  int lit = 0;
  for (int i = 0; i < 32 * 32; ++i) lit += b->pixels[i] != 0;
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(at(b, 10, 3), 255);
  ev->endDrawing();
  EXPECT_EQ(at(b, 10, 3), 0);
  EXPECT_EQ(m->getTranspMode(), eMaterial::TM_ADDITIVE);
}

}  // namespace
