// The falling symbol bar, the smoke words and the X marks, on the test
// disc's pictures: the column's geometry and events, the fall into the fire,
// the words' flight, and the marks' erase test.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "minigames/pointer/eMarkDrawing.h"
#include "minigames/pointer/eSmokeText.h"
#include "minigames/pointer/eSymbolStringManager.h"
#include "minigames/tests/pointerGamesKit.h"
#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"

namespace {

using PointerGames = pointerGamesKit::Stage;

// ---- Falling symbol bar ----

// A bar that keeps the symbols it draws: shape, y and scale.
struct RecordingBar : eSymbolStringManager {
  struct Drawn {
    int shape;
    float y, scale;
  };
  std::vector<Drawn> drawn;
  void drawSymbol(eDrawContext* dc, const eSymbolInfo& s, float x, float y, float scale) override {
    drawn.push_back({s.shape, y, scale});
    eSymbolStringManager::drawSymbol(dc, s, x, y, scale);
  }
};

struct SymbolBar : PointerGames {
  RecordingBar* bar(const std::function<void(RecordingBar*)>& setup = {}) {
    return item<RecordingBar>(owner, [&](RecordingBar* b) {
      for (const auto& [name, shape] : {std::pair{&b->symbol1TextureName, 0}, {&b->symbol2TextureName, 1},
                                        {&b->symbol3TextureName, 2}, {&b->symbol5TextureName, 4},
                                        {&b->symbol6TextureName, 5}, {&b->symbol7TextureName, 6},
                                        {&b->symbol8TextureName, 7}, {&b->symbol9TextureName, 8},
                                        {&b->symbol10TextureName, 9}, {&b->symbol11TextureName, 10}})
        *name = eString::printf("symbol%d.tga", shape);
      if (setup) setup(b);
    });
  }
  void frame(RecordingBar* b) {
    updateGadget(b);
    b->drawn.clear();
    b->postDraw(&dc);
  }
  static std::vector<int> states(RecordingBar* b) {
    std::vector<int> s;
    for (const eSymbolInfo& r : b->symbols) s.push_back(r.state);
    return s;
  }
};

TEST_F(SymbolBar, ColumnStartsAboveTheScreenAndTheFrontDropsAt192) {
  RecordingBar* b = bar();
  b->addSymbols(6);
  b->start();
  EXPECT_EQ(states(b), (std::vector<int>{1, 1, 1, 1, 0, 0}));
  for (int k = 0; k < 6; ++k) EXPECT_EQ(b->symbols[k].y, 128 - 64 * k - 130) << k;
  owner->take();
  int frames = 0;
  while (b->symbols[0].state == eSymbolInfo::kOnBar && frames < 1000) frame(b), ++frames;
  EXPECT_EQ(frames, 130);  // (192 + 2) / 1.5 frames on the bar
  EXPECT_EQ(owner->take(), "beginFalling");
  EXPECT_EQ(states(b), (std::vector<int>{3, 1, 1, 1, 1, 0}));  // record 4 brought on
  EXPECT_TRUE(b->getStatus(eString("falling"), nullptr));
  EXPECT_TRUE(b->getStatus(eString("started"), nullptr));
  EXPECT_NEAR(b->symbols[0].y, 193.0f - 192.0f + 5.0f, 1e-3f);  // dropped at 193, then the frame's fall
  EXPECT_EQ(b->drawn.size(), 5u);  // four on the bar and the one falling
}

TEST_F(SymbolBar, AcceptingBringsOnTheNextAndEmptyBarCallsDoNothing) {
  RecordingBar* b = bar();
  EXPECT_FALSE(b->isSymbol(b->symbols.isEmpty() ? 1 : -1));
  b->hideSymbol();
  b->dropSymbol();
  EXPECT_EQ(owner->take(), "beginFalling");
  EXPECT_FALSE(b->falling);
  b->addSymbols(5);
  b->start();
  EXPECT_TRUE(b->isSymbol(b->symbols[0].shape));
  b->hideSymbol();
  EXPECT_EQ(states(b), (std::vector<int>{2, 1, 1, 1, 1}));
  EXPECT_TRUE(b->isSymbol(b->symbols[1].shape));
  EXPECT_EQ(owner->take(), "");
  b->addSymbols(1);  // joining the running column one height above the last
  EXPECT_EQ(b->symbols[5].y, b->symbols[4].y - 64);
  EXPECT_EQ(b->symbols[5].scale, 1.0f);
}

TEST_F(SymbolBar, OnlyDrawableShapesAreAdded) {
  RecordingBar* b = bar();
  b->addSymbols(400);
  std::set<int> seen;
  for (const eSymbolInfo& s : b->symbols) seen.insert(s.shape);
  EXPECT_EQ(seen, (std::set<int>{1, 2, 4, 5, 6, 7}));
}

TEST_F(SymbolBar, FallingSymbolsLandAfterTheBarFinished) {
  RecordingBar* b = bar();
  b->addSymbols(3);
  b->start();
  b->dropSymbol();  // dropped early: starts its fall higher up, drawn larger
  b->postDraw(&dc);
  ASSERT_FALSE(b->drawn.empty());
  EXPECT_GT(b->drawn.back().scale, 1.0f);
  b->hideSymbol();
  b->hideSymbol();
  owner->take();
  frame(b);
  EXPECT_EQ(owner->take(), "allSymbolsFinished");
  EXPECT_FALSE(b->started);
  int frames = 0;
  while (b->falling && frames < 1000) frame(b), ++frames;
  EXPECT_EQ(owner->take(), "symbolFallDown");
  EXPECT_EQ(b->symbols[0].state, eSymbolInfo::kFinished);
}

TEST_F(SymbolBar, TheFireIsReachedAtItsHeight) {
  struct Case {
    float y;  // before the frame's 5 units; arrival at y + 192 - 100 >= 400
    bool arrives;
  } cases[] = {{303.0f, true}, {302.9f, false}};
  for (const Case& c : cases) {
    RecordingBar* b = bar();
    b->addSymbols(3);
    b->start();
    b->dropSymbol();
    b->symbols[0].y = c.y;
    owner->take();
    b->postDraw(&dc);
    EXPECT_EQ(owner->take(), c.arrives ? "symbolFallDown" : "") << c.y;
    EXPECT_EQ(b->falling, !c.arrives) << c.y;
  }
}

TEST_F(SymbolBar, StopKeepsFallingSymbolsInSightStopAndHideDoesNot) {
  for (bool hide : {false, true}) {
    RecordingBar* b = bar();
    b->addSymbols(4);
    b->start();
    b->dropSymbol();
    hide ? b->stopAndHide() : b->stop();
    b->drawn.clear();
    b->postDraw(&dc);
    EXPECT_EQ(b->drawn.size(), hide ? 0u : 1u) << hide;  // nothing on a stopped bar
    EXPECT_TRUE(b->falling);
    b->restart();
    EXPECT_FALSE(b->hidden);
    EXPECT_EQ(b->getNumSymbols(), 0);
  }
}

// No symbols on screen is a set-up like any other: one symbol on the bar.
// A hidden fall is not drawn, so its scale is not worked out.
TEST_F(SymbolBar, NoSymbolsOnScreenStartsAndAHiddenFallIsNotScaled) {
  RecordingBar* zero = bar([](RecordingBar* r) { r->maxSymbolsOnScreen = 0; });
  zero->addSymbols(2);
  zero->start();
  EXPECT_EQ(states(zero), (std::vector<int>{1, 0}));
  RecordingBar* b = bar();
  b->addSymbols(4);
  b->start();
  b->fireplacePosY = 92;  // a fall of no length, fatal once drawn
  b->dropSymbol();
  b->stopAndHide();
  b->drawn.clear();
  b->postDraw(&dc);
  EXPECT_TRUE(b->drawn.empty());
  EXPECT_TRUE(b->falling);
}

TEST_F(SymbolBar, WrongSetUpsAreFatal) {
  RecordingBar* b = bar();
  b->addSymbols(2);
  EXPECT_DEATH(
      {
        consoleToStderr();
        b->start();
      },
      "No symbols added to the symbol manager or too few symbols!");
  b->addSymbols(1);
  b->start();
  EXPECT_EQ(states(b), (std::vector<int>{1, 1, 1}));
  EXPECT_DEATH(
      {
        consoleToStderr();
        bar([](RecordingBar* r) { r->symbol5TextureName = ""; });
      },
      "Texture for symbol 4 not specified!");
  EXPECT_DEATH(
      {
        consoleToStderr();
        b->fireplacePosY = 92;  // the fire at the bar's foot: a fall of no length
        b->dropSymbol();
        b->postDraw(&dc);
      },
      "Invalid property values - symbol scale evaluates to strange values");
}

// ---- Smoke words ----

struct SmokeWords : PointerGames {
  eSmokeText* smoke = nullptr;
  void SetUp() override {
    PointerGames::SetUp();
    eRef<eSmokeText> s = new eSmokeText;
    s->begin(owner, nullptr);
    s->restart();
    smoke = s.get();
    keep = s;
  }
  void TearDown() override {
    if (keep) keep->end(owner, nullptr);
    keep = nullptr;
    PointerGames::TearDown();
  }
  // The message as a script sends it, or as a value message every other call.
  void say(float word) {
    eRefMsg boxed(eString("sayNextWord"), new eFloat(word));
    eFloatMsg value(eString("sayNextWord"), word);
    EXPECT_EQ(eSmokeText::handler(smoke, (said++ % 2) ? static_cast<eMsg*>(&value) : &boxed), 1);
  }
  int said = 0;
  static int visible(eSmokeTextItem* item) {
    int n = 0;
    for (const eRef<eTriMesh>& m : item->meshes) n += m && m->hasFlags(eNode::kVisible);
    return n;
  }
  eRef<eSmokeText> keep;
};

TEST_F(SmokeWords, WordsWithoutAPictureFlyUnseen) {
  ASSERT_EQ(smoke->items.length(), 10);
  EXPECT_EQ(smoke->items[0]->meshes.length(), 11);
  EXPECT_FALSE(smoke->items[0]->meshes[3]);
  struct Case {
    float word;
    int visible;
  } cases[] = {{1.7f, 1}, {3.0f, 0}, {11.0f, 0}, {-1.0f, 0}};
  for (int k = 0; k < 4; ++k) {
    say(cases[k].word);
    EXPECT_TRUE(smoke->items[k]->active) << cases[k].word;
    EXPECT_EQ(visible(smoke->items[k]), cases[k].visible) << cases[k].word;
  }
  EXPECT_TRUE(smoke->items[0]->meshes[1]->hasFlags(eNode::kVisible));
}

TEST_F(SmokeWords, AnEleventhWordIsDroppedAndSlotsFreeAfterTheFlight) {
  for (int k = 0; k < 11; ++k) say(1);
  for (const eRef<eSmokeTextItem>& i : smoke->items) EXPECT_TRUE(i->active);
  for (int f = 0; f < 152; ++f) updateGadget(smoke);  // t = 1 is still flown
  for (const eRef<eSmokeTextItem>& i : smoke->items) {
    EXPECT_FALSE(i->active);
    EXPECT_FALSE(i->xform->hasFlags(eNode::kEnabled));
  }
}

TEST_F(SmokeWords, TheFlightEasesInAndGrows) {
  smoke->startPosX = 300;  // taken at the next restart only
  say(2);
  updateGadget(smoke);
  eTransform* x = smoke->items[0]->xform;
  EXPECT_EQ(x->getLocalSRP().position.x, 100.0f);
  EXPECT_NEAR(x->getLocalSRP().scale, 0.1f, 1e-6f);
  for (int f = 1; f <= 75; ++f) updateGadget(smoke);  // the update at t = 1/2
  const float c = 1.0f - std::cos(static_cast<float>(M_PI) / 4.0f);  // about 0.29
  EXPECT_NEAR(x->getLocalSRP().position.x, 100.0f + 600.0f * c, 1e-3f);
  EXPECT_NEAR(x->getLocalSRP().position.y, 350.0f - 450.0f * c, 1e-3f);
  for (int f = 76; f <= 150; ++f) updateGadget(smoke);
  EXPECT_NEAR(x->getLocalSRP().position.x, 700.0f, 1e-3f);
  EXPECT_NEAR(x->getLocalSRP().scale, 1.6f, 1e-5f);
  smoke->reset();
  say(2);
  updateGadget(smoke);
  EXPECT_EQ(x->getLocalSRP().position.x, 300.0f);
}

TEST_F(SmokeWords, NothingAfterEnd) {
  say(1);
  keep->end(owner, nullptr);
  say(2);
  updateGadget(smoke);
  for (const eRef<eSmokeTextItem>& i : smoke->items) EXPECT_FALSE(i->xform);
  keep = nullptr;
}

// ---- X marks ----

struct Marks : PointerGames {
  eMarkDrawing* marks(const std::function<void(eMarkDrawing*)>& setup = {}) { return item<eMarkDrawing>(owner, setup); }
  // The pointer at (x, y) of the 2D frame.
  static void at(float x, float y) { pointAt(x / ORTHO_W, y / ORTHO_H); }
  static int lit(eBitmap* b) {
    int n = 0;
    for (int i = 0; i < 256 * 256; ++i) n += b->pixels[i] >= 128;
    return n;
  }
};

TEST_F(Marks, AFreshMarkHoldsUntilRubbedOut) {
  eMarkDrawing* m = marks();
  EXPECT_TRUE(m->isMarkErased(100, 120));  // none
  m->drawXMark(100, 120);
  const eErasingEvaluator::Mark& r = m->maskEvaluator->marks[0];
  const int area = (r.right - r.left + 1) * (r.bottom - r.top + 1);
  EXPECT_GE(area, 8 * 11);
  EXPECT_LE(area, 10 * 12);
  const double percent = 100.0 * lit(m->maskBitmap) / area;  // just above the default 20
  EXPECT_GT(percent, 20.0);
  EXPECT_LT(percent, 26.0);
  EXPECT_FALSE(m->isMarkErased(100, 120));
  EXPECT_FALSE(m->isMarkErased(100.9f, 120.2f));  // the same key
  at(85, 105);
  m->startErasing();
  for (float t = 0; t <= 1.0f; t += 0.05f) {
    at(85 + 30 * t, 105 + 30 * t);
    updateGadget(m);
  }
  for (float t = 0; t <= 1.0f; t += 0.05f) {
    at(115 - 30 * t, 105 + 30 * t);
    updateGadget(m);
  }
  EXPECT_TRUE(m->isMarkErased(100, 120));
  EXPECT_EQ(m->maskEvaluator->points.size(), 0u);  // erasing keeps no point
}

TEST_F(Marks, KeysClearAndZeroLength) {
  eMarkDrawing* m = marks();
  m->drawXMark(-3, -7);
  EXPECT_EQ(m->maskEvaluator->marks[0].keyX, 0);
  EXPECT_EQ(m->maskEvaluator->marks[0].keyY, 0);
  EXPECT_TRUE(m->isMarkErased(-3, -7));  // no such key
  m->drawXMark(300, 200);
  EXPECT_FALSE(m->isMarkErased(300, 200));
  m->clear();
  EXPECT_TRUE(m->isMarkErased(300, 200));
  EXPECT_EQ(m->maskEvaluator->marks.length(), 2);
  m->strokeLength = 0;
  m->drawXMark(200, 200);
  EXPECT_TRUE(m->isMarkErased(200, 200));
}

TEST_F(Marks, DrawingAndErasingInOneUpdateEraseNothing) {
  eMarkDrawing* m = marks();
  m->drawXMark(100, 120);
  const int before = lit(m->maskBitmap);
  at(80, 120);
  m->startDrawing();
  m->startErasing();
  at(120, 120);
  updateGadget(m);
  EXPECT_GT(lit(m->maskBitmap), before);
  EXPECT_FALSE(m->isMarkErased(100, 120));
}

// The layer is drawn additively over the frame: while it is blank (fresh or
// cleared) it would change no pixel, and draws none; a mark makes it draw.
TEST_F(Marks, ABlankLayerDrawsNoPixel) {
  eMarkDrawing* m = marks();
  eDrawContext* dc = eDrawContext::_Current;
  ASSERT_NE(dc, nullptr);
  const auto drawn = [&] {
    const u64 before = gxHostStats().pixels;
    m->draw(dc);
    GXDrawDone();
    return gxHostStats().pixels - before;
  };
  EXPECT_EQ(drawn(), 0u);
  m->drawXMark(100, 120);
  EXPECT_GT(drawn(), 0u);
  m->clear();
  EXPECT_EQ(drawn(), 0u);
}

TEST_F(Marks, AMarkAtTheEdgeCountsOnlyTheLayer) {
  eMarkDrawing* m = marks();
  m->drawXMark(636, 470);  // its corners map past the layer's last pixel
  const eErasingEvaluator::Mark& r = m->maskEvaluator->marks[0];
  EXPECT_EQ(r.right, 256);
  EXPECT_EQ(r.bottom, 256);
  EXPECT_FALSE(m->isMarkErased(636, 470));
}

}  // namespace
