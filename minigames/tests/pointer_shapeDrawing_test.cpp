// The connect-the-dots item on 256 x 256 pictures written by the test: the
// dots in order, the catch radii, completion and its overlay measure, the
// start point, labels, and the set-ups begin refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/eBitmap.h"
#include "foundation/eRnd.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "minigames/pointer/eShapeDrawing.h"
#include "minigames/pointer/pointerPictures.h"
#include "ui/hud/tests/hudKit.h"
#include "ui/text/eTextField.h"

namespace {

using Corners = std::vector<std::pair<int, int>>;
const Corners kSquare = {{64, 64}, {192, 64}, {192, 192}, {64, 192}};

struct ShapeDrawing : hudKit::HudTest {
  hudKit::Listener* owner = nullptr;

  void SetUp() override {
    HudTest::SetUp();
    useDisc();
    owner = player();
    beginManager();
  }
  void TearDown() override {
    pointAt(0, 0);
    HudTest::TearDown();
  }
  // Shape n of game "test", prefix "fig".
  void figure(int n, const Corners& corners) {
    const pointerPictures::Figure f = pointerPictures::figure(corners);
    writeMedia("misc/test/fig" + std::to_string(n) + ".bmp", pointerPictures::bmp8(256, 256, f.reference));
    writeMedia("misc/test/fig" + std::to_string(n) + "_dots.bmp", pointerPictures::bmp8(256, 256, f.dots));
    writeMedia("misc/test/fig" + std::to_string(n) + "_completed.tga",
               pointerPictures::tga32(4, 4, std::vector<u8>(4 * 4 * 4, 255)));
  }
  // The item over the whole frame (u, v = the pointer), begun, init and
  // drawing enabled.
  eShapeDrawing* item(int shapes, const std::function<void(eShapeDrawing*)>& setup = {}) {
    eShapeDrawing* d = HudTest::item<eShapeDrawing>(owner, [&](eShapeDrawing* s) {
      s->gameName = "test";
      s->filePrefix = "fig";
      s->shapeCount = shapes;
      s->drawPos = ePoint2(0, 0);
      s->drawSize = ePoint2(ORTHO_W, ORTHO_H);
      if (setup) setup(s);
    });
    d->init();
    d->hideExample();
    owner->take();
    return d;
  }
  static void pointAt(float x, float y) {
    eInputManager::getPad(0)->current.cursorX = x;
    eInputManager::getPad(0)->current.cursorY = y;
  }
  // The pencil at texture pixel (x, y), one update.
  void pencil(eShapeDrawing* d, float x, float y) {
    pointAt(x / 256.0f, y / 256.0f);
    updateGadget(d);
  }
  // Straight to (x, y) in steps of 3 pixels, one update each.
  void moveTo(eShapeDrawing* d, float& x, float& y, float tx, float ty) {
    const float len = std::hypot(tx - x, ty - y);
    const int n = std::max(1, static_cast<int>(len / 3.0f));
    for (int i = 1; i <= n; ++i) pencil(d, x + (tx - x) * i / n, y + (ty - y) * i / n);
    x = tx, y = ty;
  }
  eShapeDrawing* startAt(eShapeDrawing* d, float x, float y) {
    pointAt(x / 256.0f, y / 256.0f);
    d->startDrawing();
    return d;
  }
};

TEST_F(ShapeDrawing, DotsGoByValueAndTheFigureClosesAtTheFirst) {
  figure(1, kSquare);
  eShapeDrawing* d = item(1);
  ASSERT_EQ(d->dots.length(), 4);
  for (int k = 0; k < 4; ++k) {  // highest value first: the corners' order
    EXPECT_EQ(d->dots[k].x, kSquare[k].first);
    EXPECT_EQ(d->dots[k].y, kSquare[k].second);
  }
  float x = 64, y = 64;
  startAt(d, x, y);
  pencil(d, x, y);
  EXPECT_EQ(owner->take(), "rightDotTouched");
  EXPECT_EQ(d->nextDot, 1);
  for (int k = 1; k <= 3; ++k) moveTo(d, x, y, kSquare[k].first, kSquare[k].second);
  EXPECT_EQ(owner->take(), "rightDotTouched rightDotTouched rightDotTouched");
  EXPECT_EQ(d->nextDot, 0);  // wrapped
  EXPECT_EQ(d->touchedCount, 4);
  moveTo(d, x, y, 64, 70);  // exactly r from the first dot: not yet
  EXPECT_EQ(owner->take(), "");
  pencil(d, 64, 66);
  EXPECT_EQ(owner->take(), "allCompleted");
  EXPECT_TRUE(d->isDrawing());
  EXPECT_GT(d->getAvgOverlayFactor(), 0.2f);
  EXPECT_LE(d->getAvgOverlayFactor(), 1.0f);
  pencil(d, 64, 63);  // moving inside the first dot's radius: again
  EXPECT_EQ(owner->take(), "allCompleted");
  pencil(d, 64.5f, 63);  // a move of 0.01 or less: nothing
  EXPECT_EQ(owner->take(), "");
  EXPECT_GT(d->getLineLength(), 1.5f);
}

TEST_F(ShapeDrawing, CatchRadii) {
  figure(1, kSquare);
  struct Case {
    int minRadius;
    float x, y;  // from dot 1 (192, 64), the dot not due
    float dueDx;  // from dot 0 (64, 64), the dot due
    int touched;  // touchedCount after the moves
    const char* heard;
  } cases[] = {
      {0, 192, 64, 6, 0, ""},                  // exactly r from the due dot: not caught; others never
      {0, 192, 64, 5.9f, 1, "rightDotTouched"},
      {3, 193, 65, 6, 1, ""},                  // another dot within its radius: marked, no event
  };
  for (const Case& c : cases) {
    eShapeDrawing* d = item(1, [&](eShapeDrawing* s) { s->minDotToleranceRadius = c.minRadius; });
    startAt(d, 30, 30);
    pencil(d, c.x, c.y);
    pencil(d, 64 + c.dueDx, 64);
    EXPECT_EQ(d->touchedCount, c.touched) << c.minRadius << " " << c.dueDx;
    EXPECT_EQ(owner->take(), c.heard) << c.minRadius << " " << c.dueDx;
  }
}

TEST_F(ShapeDrawing, OneDotFigureCompletesOnItsSecondTouch) {
  figure(1, {{128, 128}});
  eShapeDrawing* d = item(1);
  startAt(d, 128, 128);
  pencil(d, 128, 128);
  EXPECT_EQ(owner->take(), "rightDotTouched");
  pencil(d, 131, 128);
  EXPECT_EQ(owner->take(), "allCompleted");
}

TEST_F(ShapeDrawing, StartPointSnapsToTheFirstDotAfterTheLifeTime) {
  figure(1, kSquare);
  eShapeDrawing* d = item(1, [](eShapeDrawing* s) { s->allPointsLifeTime = 4; });
  startAt(d, 190, 60);
  EXPECT_EQ(d->startPoint.x, 190);
  float x = 190, y = 60;
  moveTo(d, x, y, 62, 64);  // many updates: the first dot touched after the snap
  EXPECT_EQ(d->startPoint.x, 64);
  EXPECT_EQ(d->startPoint.y, 64);

  d->repeatShape();
  d->allPointsLifeTime = 500;
  d->repeatShape();
  startAt(d, 66, 64);
  pencil(d, 66, 64);  // the first touch of the attempt: the pencil
  EXPECT_EQ(d->touchedCount, 1);
  EXPECT_EQ(d->startPoint.x, 66);
}

TEST_F(ShapeDrawing, ShapesWrapAndLabelsFollowTheDots) {
  figure(1, kSquare);
  figure(2, {{40, 200}, {128, 30}, {220, 200}});
  eShapeDrawing* d = item(2, [](eShapeDrawing* s) { s->developerMode = true; });
  EXPECT_EQ(d->dotNumberNodes.length(), 4);
  d->nextShape();
  EXPECT_EQ(d->currentShape, 1);
  ASSERT_EQ(d->dotNumberNodes.length(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(d->dotNumberNodes[k]->getName(), eString("DotNumber"));
    const ePoint3 p = d->dotNumberNodes[k]->getLocalSRP().position;
    EXPECT_NEAR(p.x, ORTHO_W / 256.0f * d->dots[k].x - d->screenPos.x, 1e-3f) << k;
    EXPECT_EQ(d->dotNumberTexts[k]->getNumLetters(), 1);
  }
  d->nextShape();
  EXPECT_EQ(d->currentShape, 0);
  EXPECT_EQ(d->getNextDot(3), 0);
  pointAt(-0.5f, 2.0f);
  EXPECT_EQ(d->pencil().x, 0.0f);
  EXPECT_EQ(d->pencil().y, 1.0f);
  d->drawSize = ePoint2(0, 0);
  EXPECT_EQ(d->pencil().x, 0.0f);
}

TEST_F(ShapeDrawing, NothingBeforeInit) {
  figure(1, kSquare);
  eShapeDrawing* d = HudTest::item<eShapeDrawing>(owner, [](eShapeDrawing* s) {
    s->gameName = "test";
    s->filePrefix = "fig";
    s->shapeCount = 1;
  });
  EXPECT_FALSE(d->interfaceEnabled);
  d->startDrawing();
  updateGadget(d);
  EXPECT_FALSE(d->isDrawing());
}

TEST(ShapeDrawingOverlay, TwoPixelImagesAgainstAHandComputation) {
  struct Case {
    std::vector<int> a, b;  // pixel indices r x 128 + c
    float factor;
    int count;
  } cases[] = {
      {{0, 3}, {1, 10 * 128 + 10}, 0.7f, 2},  // h[1] 2, h[4] 2: (8 x 2 + 6 x 2) / 4 / 10
      {{1, 10 * 128 + 10}, {0, 3}, 0.4f, 2},  // h[1] 2; the far pixel counts nothing
      {{10 * 128 + 10}, {0, 12 * 128 + 10}, 0.3f, 1},  // the far B pixel comes first: h[4] 1
      {{}, {0, 1}, 0.0f, 0},                  // an empty image scores 0
      {{0, 1}, {}, 0.0f, 2},
  };
  for (const Case& c : cases) {
    std::vector<u8> a(128 * 128, 0), b(128 * 128, 0);
    for (int i : c.a) a[i] = 255;
    for (int i : c.b) b[i] = 64;
    int count = -1, pairsCount = -1;
    EXPECT_NEAR(eShapeDrawing::calculateOverlayFactor(a.data(), b.data(), 64, count), c.factor, 1e-6f);
    EXPECT_EQ(count, c.count);
    EXPECT_NEAR(eShapeDrawing::calculateOverlayFactorPairs(a.data(), b.data(), 64, pairsCount), c.factor, 1e-6f);
    EXPECT_EQ(pairsCount, c.count);
  }
}

TEST(ShapeDrawingOverlay, WindowedFormMatchesThePairs) {
  const u32 seed = eRnd::randomSeed;
  eRnd::randomSeed = 7;
  for (int round = 0; round < 4; ++round) {
    std::vector<u8> a(128 * 128, 0), b(128 * 128, 0);
    for (int k = 0; k < 300; ++k) {
      a[static_cast<int>(eRnd::ranf() * 128 * 128) % (128 * 128)] = 200;
      b[static_cast<int>(eRnd::ranf() * 128 * 128) % (128 * 128)] = 200;
    }
    for (int k = 0; k < 40; ++k) b[64 * 128 + k + 20] = 255;  // a line, for close pairs
    int c1 = 0, c2 = 0;
    EXPECT_EQ(eShapeDrawing::calculateOverlayFactor(a.data(), b.data(), 64, c1),
              eShapeDrawing::calculateOverlayFactorPairs(a.data(), b.data(), 64, c2));
    EXPECT_EQ(c1, c2);
  }
  eRnd::randomSeed = seed;
}

TEST_F(ShapeDrawing, WrongSetUpsAreRefused) {
  figure(1, kSquare);
  std::vector<u8> blank(256 * 256, 0), narrow(128 * 256, 0);
  writeMedia("misc/test/blank1.bmp", pointerPictures::bmp8(256, 256, pointerPictures::figure(kSquare).reference));
  writeMedia("misc/test/blank1_dots.bmp", pointerPictures::bmp8(256, 256, blank));
  writeMedia("misc/test/narrow1.bmp", pointerPictures::bmp8(128, 256, narrow));
  writeMedia("misc/test/small1.bmp", pointerPictures::bmp8(256, 256, blank));
  writeMedia("misc/test/small1_dots.bmp", pointerPictures::bmp8(128, 256, narrow));
  // A figure without its completed picture.
  writeMedia("misc/test/bare1.bmp", pointerPictures::bmp8(256, 256, pointerPictures::figure(kSquare).reference));
  writeMedia("misc/test/bare1_dots.bmp", pointerPictures::bmp8(256, 256, pointerPictures::figure(kSquare).dots));
  struct Case {
    const char* prefix;
    const char* game;
    int shapes, side;
    const char* message;
    const char* marker = "";
  } cases[] = {
      {"", "test", 1, 256, "File prefix not specified!"},
      {"fig", "", 1, 256, "Game name not specified!"},
      {"fig", "test", 0, 256, "shapeCount must be at least 1"},
      {"fig", "test", 1, 128, "textureWidth and textureHeight must be 256"},
      {"blank", "test", 1, 256, "blank1_dots.bmp.: the dots picture holds no dot"},
      {"narrow", "test", 1, 256, "narrow1.bmp.: the reference picture must be 8-bit, 256 wide"},
      {"small", "test", 1, 256, "small1_dots.bmp.: the dots picture must be 8-bit, textureWidth x textureHeight"},
      {"bare", "test", 1, 256, "bare1_completed.tga.: File not found"},
      {"fig", "test", 1, 256, "shapedrawing.missing.tga.: File not found", "missing.tga"},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(
        {
          consoleToStderr();
          eRef<eShapeDrawing> d = new eShapeDrawing;
          d->filePrefix = c.prefix;
          d->gameName = c.game;
          d->shapeCount = c.shapes;
          d->textureWidth = d->textureHeight = c.side;
          d->nextTextureName = c.marker;
          d->begin(owner, nullptr);
        },
        c.message)
        << c.prefix;
}

}  // namespace
