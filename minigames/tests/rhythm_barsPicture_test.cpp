// Three music-box bars mid-song, drawn by the scene against a stored picture:
// the drum bar with its gauge at x4 and a "perfect" label, the piano bar with
// symbols coming from both sides, the banjo bar with one line per string.
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "minigames/tests/rhythmKit.h"
#include "testsupport/referencePicture.h"

namespace {

struct BarsPicture : rhythmKit::GameTest {
  // 16 x 16 pictures: a square of one colour in a transparent border of 2;
  // the accept point a ring.
  void pictures() {
    const struct {
      const char* name;
      u8 rgba[4];
      bool ring;
    } all[] = {{"musicBox/left", {230, 60, 60, 255}, false},
               {"musicBox/right", {60, 200, 60, 255}, false},
               {"musicBox/rightAlternative", {60, 120, 230, 255}, false},
               {"musicBox/leftAlternative", {230, 200, 40, 255}, false},
               {"musicBox/timeBar", {240, 240, 240, 255}, false},
               {"Common/loading", {200, 200, 200, 255}, true},
               {"Common/loading_bar", {250, 150, 30, 255}, false},
               {"Common/tanczenie/pasek", {90, 70, 140, 255}, false},
               {"Common/tanczenie/kolko", {250, 250, 250, 255}, true}};
    for (const auto& p : all) {
      eRef<eBitmap> b = new eBitmap(16, 16, eBitmap::RGBA8);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const int edge = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
          const bool on = edge >= 2 && (!p.ring || edge < 4);
          for (int c = 0; c < 4; ++c) b->pixels[4 * (16 * y + x) + c] = on ? p.rgba[c] : 0;
        }
      writeMedia(std::string("menu/UserInterface/") + p.name + ".ebt", saveToMemory(b.get()));
    }
  }
  template <class B>
  B* bar(float y) {
    return item<B>(owner, [&](B* b) {
      b->barYPosition = y;
      b->permanentlyVisible = true;
      b->materialLeftHand = "menu\\UserInterface\\musicBox\\left.tga";
      b->materialRightHand = "menu\\UserInterface\\musicBox\\right.tga";
      b->materialRightHandAlternative = "menu\\UserInterface\\musicBox\\rightAlternative.tga";
      b->materialLeftHandAletrantive = "menu\\UserInterface\\musicBox\\leftAlternative.tga";
      b->materialTimeBar = "menu\\UserInterface\\musicBox\\timeBar.tga";
      b->materialMultiplier = "menu\\UserInterface\\Common\\loading.tga";
      b->materialMultiplierBar = "menu\\UserInterface\\Common\\loading_bar.tga";
      b->materialBar = "menu\\UserInterface\\Common\\tanczenie\\pasek.tga";
      b->materialAcceptPoint = "menu\\UserInterface\\Common\\tanczenie\\kolko.tga";
    });
  }
};

TEST_F(BarsPicture, ThreeBarsMidSong) {
  pictures();
  appKit::AppTest::useTexts({{"statistic_num_perfect", "perfect!"}});
  eMusicBoxBar* drums = bar<eMusicBoxBar>(150);
  eMusicBoxBar* piano = bar<eMusicBoxBarPiano>(290);
  eMusicBoxBar* banjo = bar<eMusicBoxBarBanjo>(390);
  for (eMusicBoxBar* b : {drums, piano, banjo}) {
    b->enableInterface(true);
    b->setTempo(1.0f);
    for (int i = 0; i < 16; ++i) b->addSymbol(40.0f * i, 1 + i % 4);
    b->updateSymbolBar(100.0f);
    b->setMultiplierCounter(45.0f);
    b->setMultiplier(5.0f);
    b->keyPressed(2);
  }
  drums->hideSymbol(80.0f);
  drums->setRate(3, 2);
  step();
  compileScene(scene);
  eRef<eObserver> obs = new eObserver;
  scene->draw(&dc, obs);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "minigames/tests/pictures/rhythm_bars.png"));
}

}  // namespace
