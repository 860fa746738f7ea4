// The stroke gadget on scripted pointer paths: the trail, the rescaled
// recognition image, the statuses and the "classified" event; and the trail
// drawn over a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/platform/gle.h"
#include "engine/render/eMaterial.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eRnd.h"
#include "minigames/pointer/eShapeStrokes.h"
#include "minigames/pointer/eTextureDrawing.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"
#include "minigames/tests/pointerKit.h"
#include "script/runtime/Actor.h"
#include "sound/eSoundDevice.h"
#include "testsupport/referencePicture.h"

namespace {

// An actor that counts the events it hears.
struct Listener : Actor {
  int classified = 0;
  int vhandler(eMsg* msg) override {
    if (msg->equals("classified")) ++classified;
    return 1;
  }
};

struct TextureDrawing : pointerKit::PointerTest {
  eApplication* app = nullptr;
  eRef<Listener> actor;
  eRef<eTextureDrawing> pen;
  bool noSound = true;

  // The application turns the sound device on; the next test gets it back
  // as this one found it.
  void SetUp() override {
    PointerTest::SetUp();
    noSound = eSoundDevice::isNoSound;
    app = new eApplication;
    actor = new Listener;
  }
  void TearDown() override {
    if (pen) pen->end(actor, nullptr);
    pen = nullptr;
    delete app;
    eSoundDevice::isNoSound = noSound;
    eInputManager::getPad(0)->current.cursorX = eInputManager::getPad(0)->current.cursorY = 0;
    PointerTest::TearDown();
  }
  // The gadget begun with a network that always answers `shape`.
  void begin(eShapeType shape) {
    writeFile("misc/nn.bin", eNetworkFile::constant(eShapeRecognition::kInputs, pointerKit::outputs(shape, 1, 0)).bytes());
    pen = static_cast<eTextureDrawing*>(eTextureDrawing::_TypeInfo.newObject());
    pen->begin(actor, nullptr);
  }
  static void pointAt(float x, float y) {
    eInputManager::getPad(0)->current.cursorX = x;
    eInputManager::getPad(0)->current.cursorY = y;
  }
  // One stroke: startDrawing at the first point, one update per point.
  void stroke(const std::vector<ePoint2>& path) {
    pointAt(path[0].x, path[0].y);
    pen->startDrawing();
    for (const ePoint2& p : path) {
      pointAt(p.x, p.y);
      pen->update(nullptr);
    }
  }
  static std::vector<ePoint2> circle(float cx, float cy, float r, int n = 40) {
    std::vector<ePoint2> p;
    for (int i = 0; i <= n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      p.push_back(ePoint2(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return p;
  }
  // The gadget begun with the network the build trained.
  void beginTrained() {
    std::ifstream in(BRISKO_SHAPENET, std::ios::binary);
    ASSERT_TRUE(in) << BRISKO_SHAPENET;
    writeFile("misc/nn.bin", std::vector<u8>(std::istreambuf_iterator<char>(in), {}));
    pen = static_cast<eTextureDrawing*>(eTextureDrawing::_TypeInfo.newObject());
    pen->begin(actor, nullptr);
  }
  int status(const char* name) { return pen->getStatus(eString(name), nullptr) ? 1 : 0; }
  int lit(eBitmap* b) {
    int n = 0;
    for (int i = 0; i < b->width * b->height; ++i) n += b->pixels[i] != 0;
    return n;
  }
};

TEST_F(TextureDrawing, StrokesClassifyAndRaiseOneEventEach) {
  begin(CIRCLE);
  EXPECT_EQ(status("isNotRecognized"), 1) << "before any classification";
  EXPECT_EQ(status("isOther") + status("isCircle"), 0);
  EXPECT_EQ(app->postDrawCallbacks.length(), 1);

  stroke(circle(0.5f, 0.5f, 0.2f));
  EXPECT_GT(lit(pen->trailBitmap), 100) << "the soft trail";
  EXPECT_NEAR(pen->getLineLength(), 2 * 3.14159f * 0.2f, 0.01f);
  pen->endDrawing(true);
  EXPECT_EQ(pen->getLineLength(), 0.0f);
  EXPECT_EQ(lit(pen->trailBitmap), 0) << "the trail is wiped";
  EXPECT_EQ(actor->classified, 1);
  EXPECT_EQ(status("isCircle"), 1);
  EXPECT_EQ(status("isNotRecognized"), 0);
  // The circle fills 80 % of the image, centred.
  int minX = 32, maxX = 0;
  for (int i = 0; i < 1024; ++i)
    if (pen->shapeBitmap->pixels[i]) minX = std::min(minX, i % 32), maxX = std::max(maxX, i % 32);
  EXPECT_NEAR(maxX - minX, 25, 1);

  // endDrawing(false): wiped, the statuses kept, no event.
  stroke({{0.1f, 0.1f}, {0.9f, 0.9f}});
  pen->endDrawing(false);
  EXPECT_EQ(actor->classified, 1);
  EXPECT_EQ(status("isCircle"), 1);

  // One point: an empty image, OTHER whatever the network says.
  stroke({{0.3f, 0.3f}});
  pen->endDrawing(true);
  EXPECT_EQ(actor->classified, 2);
  EXPECT_EQ(status("isOther"), 1);
  EXPECT_EQ(status("isCircle"), 0);
  EXPECT_EQ(status("isNotRecognized"), 1);
  EXPECT_EQ(lit(pen->shapeBitmap), 0);

  // restart abandons the stroke: updates draw nothing more.
  stroke({{0.2f, 0.5f}, {0.6f, 0.5f}});
  pen->restart();
  const int before = lit(pen->trailBitmap);
  pointAt(0.6f, 0.9f);
  pen->update(nullptr);
  EXPECT_EQ(lit(pen->trailBitmap), before);
  pen->end(actor, nullptr);
  EXPECT_EQ(app->postDrawCallbacks.length(), 0);
  pen = nullptr;
}

TEST_F(TextureDrawing, AHorizontalStrokeLiesOnTheMiddleRowAtTheLargestRatio) {
  begin(HORIZONTAL_LINE);
  testing::internal::CaptureStdout();
  stroke({{0.2f, 0.4f}, {0.5f, 0.4f}, {0.7f, 0.4f}});
  pen->endDrawing(true);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find(" BBoxRatio 2147483647 (0x7fffffff)"), std::string::npos) << console;
  EXPECT_EQ(status("isHorizontal"), 1);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(pen->shapeBitmap->pixels[15 * 32 + x], 0) << x;
}

TEST_F(TextureDrawing, RescalingCoincidentPointsDrawsNothing) {
  eRef<eBitmap> b;
  eRef<eMaterial> m;
  eTextureDrawingTexEvaluator::initTexture(32, 32, b, m);
  eBresenhamLine line;
  eRef<eTextureDrawingTexEvaluator> ev = new eTextureDrawingTexEvaluator;
  ev->setLineDrawer(&line);
  ev->init(b);
  eArray<ePoint2> same;
  for (int i = 0; i < 3; ++i) same.add(ePoint2(0.4f, 0.4f));
  eTextureDrawing::rescaleBitmap(same, *ev);
  EXPECT_EQ(lit(b), 0);
  EXPECT_EQ(same[0].x, 0.4f) << "left as they were";
  eArray<ePoint2> vertical;
  vertical.add(ePoint2(0.3f, 0.1f));
  vertical.add(ePoint2(0.3f, 0.2f));
  eTextureDrawing::rescaleBitmap(vertical, *ev);
  EXPECT_EQ(vertical[0].x, 0.5f) << "the middle column";
  EXPECT_NEAR(vertical[0].y, 0.1f, 1e-6f);
  EXPECT_EQ(lit(b), 26);
}

TEST_F(TextureDrawing, TheScriptSurfaceIsDeclaredInOrder) {
  struct Names : eEnumMsg {
    std::vector<std::string> names;
    void enumStatus(const char* n, const eTypeInfo*) override { names.push_back(std::string("s:") + n); }
    void enumEvent(const char* n, const eTypeInfo*) override { names.push_back(std::string("e:") + n); }
    void enumSimpleProc(const char* n, NativeThunk, const eTypeInfo*, u32) override {
      names.push_back(std::string("m:") + n);
    }
  } e;
  eTextureDrawing::handler(nullptr, &e);
  const std::vector<std::string> want = {
      "m:startDrawing", "m:endDrawing",    "m:getLineLength", "s:isCircle", "s:isQuad",
      "s:isTriangle",   "s:isOther",       "s:isSlash",       "s:isBackslash", "s:isHourglass",
      "s:isV",          "s:isWigwam",      "s:isHorizontal",  "s:isVertical",  "s:isNotRecognized",
      "e:classified"};
  EXPECT_EQ(e.names, want);
  EXPECT_EQ(eTextureDrawing::_TypeInfo.uid, 0x3f39ad2fu);
}

TEST_F(TextureDrawing, TheTrailIsDrawnOverTheFrame) {
  begin(CIRCLE);
  clear({40, 0, 60, 255});
  stroke(circle(0.45f, 0.5f, 0.25f, 60));
  eDrawContext& ctx = dc;
  pen->postDraw(&ctx);
  std::vector<u8> rgb;
  for (const auto& p : picture()) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  EXPECT_TRUE(testsupport::matchesReference(rgb, 640, 480, "minigames/tests/pictures/trail.png"));
}

// The trained network of the build (tools/shapenetdisc) on strokes of a seed
// it never saw, through the whole gadget: pointer, trail, rescale, centring,
// network, rules. Strokes that their class's rules reject are drawn again,
// as in training.
TEST_F(TextureDrawing, TheTrainedNetworkRecognisesNineHeldOutStrokesInTen) {
  ASSERT_NO_FATAL_FAILURE(beginTrained());
  eRnd::randomSeed = 4242;
  shapeStrokes::Featurer featurer;
  auto sample = std::make_unique<shapeStrokes::Sample>();
  int right[kShapeTypeCount] = {}, total[kShapeTypeCount] = {};
  testing::internal::CaptureStdout();
  for (int n = 0; n < 40; ++n)
    for (int c = 0; c < kShapeTypeCount; ++c) {
      const auto type = static_cast<eShapeType>(c);
      std::vector<ePoint2> path;
      if (!shapeStrokes::nextKept(featurer, type, path, *sample)) continue;
      stroke(path);
      pen->endDrawing(true);
      ++total[c];
      right[c] += pen->shapeFlag(type) ? 1 : 0;
    }
  testing::internal::GetCapturedStdout();
  for (int c = 0; c < kShapeTypeCount; ++c) {
    EXPECT_EQ(total[c], 40) << shapeTypeName(c);
    EXPECT_GE(right[c] * 10, total[c] * 9) << shapeTypeName(c) << ": " << right[c] << " of " << total[c];
  }
  eRnd::randomSeed = 18;
}

// The training tool's floors: a class is under its floor when it is
// recognised in fewer of its strokes, or has none.
TEST(ShapeFloors, ClassesUnderTheirFloorsAreNamedInOrder) {
  // Each class with `right` of `of` strokes recognised, the rest as OTHER.
  const auto tally = [](int right, int of) {
    shapeStrokes::Tally t;
    for (int c = 0; c < kShapeTypeCount; ++c)
      for (int k = 0; k < of; ++k) t.add(c, k < right ? c : OTHER);
    return t;
  };
  double ninety[kShapeTypeCount], none[kShapeTypeCount] = {};
  std::fill(std::begin(ninety), std::end(ninety), 90.0);
  const std::vector<int> others = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};  // OTHER is right whatever it gets
  const struct {
    const char* name;
    shapeStrokes::Tally tally;
    const double (&floors)[kShapeTypeCount];
    std::vector<int> under;
  } cases[] = {
      {"exactly at the floor", tally(9, 10), ninety, {}},
      {"one stroke in a hundred short", tally(89, 100), ninety, others},
      {"all recognised", tally(10, 10), ninety, {}},
      {"no strokes at all", shapeStrokes::Tally{}, ninety, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"no strokes, no floor", shapeStrokes::Tally{}, none, {}},
      {"none recognised, no floor", tally(0, 10), none, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(shapeStrokes::underFloors(c.tally, c.floors), c.under) << c.name;

  // One class short among classes above their floors; its share in percent.
  shapeStrokes::Tally mixed = tally(20, 20);
  for (int wrong : {V, OTHER, OTHER}) mixed.add(WIGWAM, wrong);
  EXPECT_EQ(shapeStrokes::underFloors(mixed, ninety), std::vector<int>{WIGWAM});
  EXPECT_NEAR(mixed.percent(WIGWAM), 100.0 * 20 / 23, 1e-9);
  EXPECT_EQ(mixed.total(WIGWAM), 23);
  EXPECT_EQ(mixed.percent(V), 100.0) << "a stroke taken for V is not one of V's";
}

// Lines drawn dead straight, along one column or one row of the image
// whatever their place, length, direction and number of points, are what
// they look like.
TEST_F(TextureDrawing, TheTrainedNetworkRecognisesDeadStraightLines) {
  ASSERT_NO_FATAL_FAILURE(beginTrained());
  const auto line = [](ePoint2 from, ePoint2 to, int points) {
    std::vector<ePoint2> p;
    for (int i = 0; i < points; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(points - 1);
      p.push_back(ePoint2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
    }
    return p;
  };
  const struct {
    const char* name;
    std::vector<ePoint2> path;
    eShapeType want;
  } cases[] = {
      {"vertical, down the middle", line({0.5f, 0.2f}, {0.5f, 0.8f}, 30), VERTICAL_LINE},
      {"vertical, up at the left", line({0.1f, 0.7f}, {0.1f, 0.4f}, 12), VERTICAL_LINE},
      {"vertical, short, two points", line({0.8f, 0.45f}, {0.8f, 0.55f}, 2), VERTICAL_LINE},
      {"vertical, the screen's height", line({0.3f, 0.0f}, {0.3f, 1.0f}, 60), VERTICAL_LINE},
      {"horizontal, rightward", line({0.2f, 0.5f}, {0.8f, 0.5f}, 30), HORIZONTAL_LINE},
      {"horizontal, leftward near the top", line({0.7f, 0.1f}, {0.4f, 0.1f}, 12), HORIZONTAL_LINE},
      {"horizontal, short, two points", line({0.45f, 0.9f}, {0.55f, 0.9f}, 2), HORIZONTAL_LINE},
      {"horizontal, the screen's width", line({0.0f, 0.6f}, {1.0f, 0.6f}, 60), HORIZONTAL_LINE},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    stroke(c.path);
    pen->endDrawing(true);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(pen->shapeFlag(c.want)) << c.name << "\n" << console;
  }
}

}  // namespace
