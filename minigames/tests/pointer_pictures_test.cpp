// The pointer games drawn against stored pictures: a half-drawn figure over
// its fading example, the falling bar with a symbol on its way to the fire,
// smoke words mid-flight, and half-rubbed X marks.
#include <gtest/gtest.h>

#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "minigames/pointer/eMarkDrawing.h"
#include "minigames/pointer/eShapeDrawing.h"
#include "minigames/pointer/eSmokeText.h"
#include "minigames/pointer/eSymbolStringManager.h"
#include "minigames/tests/pointerGamesKit.h"
#include "testsupport/referencePicture.h"

namespace {

struct PointerPictures : pointerGamesKit::Stage {
  void drawScene() {
    step();
    clear();  // what the falling symbol's earlier frames left
    compileScene(scene);
    eRef<eObserver> obs = new eObserver;
    scene->draw(&dc, obs);
  }
  bool matches(const char* name) {
    return testsupport::matchesReference(rgb(), 640, 480, std::string("minigames/tests/pictures/") + name);
  }
};

TEST_F(PointerPictures, HalfDrawnFigureOverItsFadingExample) {
  eShapeDrawing* d = item<eShapeDrawing>(owner, [](eShapeDrawing* s) {
    s->gameName = "sketch";
    s->filePrefix = "fig";
    s->shapeCount = 3;
    s->touchedTextureName = "touched.tga";
    s->nextTextureName = "next.tga";
    s->permanentlyVisible = true;
  });
  d->init();
  d->enableInterface(true);
  d->hideExample();
  for (int f = 0; f < 10; ++f) updateGadget(d);  // the example at half opacity
  // From the first corner past the second, toward the third, off the line a little.
  const float path[][2] = {{64, 64}, {100, 66}, {140, 60}, {192, 64}, {196, 100}, {188, 130}};
  auto to = [&](float x, float y) {
    pointAt((200.0f + 400.0f * x / 256.0f) / ORTHO_W, 400.0f * y / 256.0f / ORTHO_H);
  };
  to(path[0][0], path[0][1]);
  d->startDrawing();
  for (const auto& p : path) {
    to(p[0], p[1]);
    updateGadget(d);
  }
  EXPECT_EQ(d->nextDot, 2);
  drawScene();
  EXPECT_TRUE(matches("pointer_dots.png"));
}

TEST_F(PointerPictures, BarWithASymbolFalling) {
  eSymbolStringManager* b = item<eSymbolStringManager>(owner, [](eSymbolStringManager* s) {
    eString* names[] = {&s->symbol1TextureName, &s->symbol2TextureName, &s->symbol3TextureName,
                        &s->symbol4TextureName, &s->symbol5TextureName, &s->symbol6TextureName,
                        &s->symbol7TextureName, &s->symbol8TextureName, &s->symbol9TextureName,
                        &s->symbol10TextureName, &s->symbol11TextureName};
    for (int i = 0; i < 11; ++i)
      if (i != 3) *names[i] = eString::printf("symbol%d.tga", i);
    s->barTextureName = "symbolBar.tga";
    s->acceptPointTextureName = "acceptPoint.tga";
    s->permanentlyVisible = true;
    s->screenPos = ePoint3(300.0f, 40.0f, 0.0f);
  });
  b->addSymbols(7);
  const int shapes[] = {1, 2, 4, 5, 6, 7, 1};
  for (int k = 0; k < 7; ++k) b->symbols[k].shape = shapes[k];
  b->start();
  for (int f = 0; f < 160; ++f) {
    updateGadget(b);
    b->postDraw(&dc);
  }
  EXPECT_TRUE(b->falling);
  drawScene();
  b->postDraw(&dc);
  EXPECT_TRUE(matches("pointer_bar.png"));
}

TEST_F(PointerPictures, SmokeWordsMidFlight) {
  eRef<eSmokeText> smoke = new eSmokeText;
  smoke->begin(owner, nullptr);
  smoke->restart();
  for (int w : {1, 2, 7}) {
    smoke->sayNextWord(w);
    for (int f = 0; f < 30; ++f) updateGadget(smoke);
  }
  drawScene();
  EXPECT_TRUE(matches("pointer_smoke.png"));
  smoke->end(owner, nullptr);
}

TEST_F(PointerPictures, HalfRubbedMarks) {
  eMarkDrawing* m = item<eMarkDrawing>(owner, [](eMarkDrawing* s) {
    s->strokeLength = 60;
    s->permanentlyVisible = true;
  });
  m->drawXMark(160, 160);
  m->drawXMark(320, 240);
  m->drawXMark(450, 150);
  pointAt(280.0f / ORTHO_W, 200.0f / ORTHO_H);
  m->startErasing();
  for (int k = 1; k <= 20; ++k) {
    pointAt((280.0f + 4.0f * k) / ORTHO_W, (200.0f + 4.0f * k) / ORTHO_H);
    updateGadget(m);
  }
  m->endErasing();
  drawScene();
  EXPECT_TRUE(matches("pointer_marks.png"));
}

}  // namespace
