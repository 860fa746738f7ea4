// Three music-box bars mid-song, drawn by the scene against a stored picture:
// the drum bar with its gauge at x4 and a "perfect" label, the piano bar with
// symbols coming from both sides, the banjo bar with one line per string.
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "minigames/rhythm/barPictures.h"
#include "minigames/tests/rhythmKit.h"
#include "testsupport/referencePicture.h"

namespace {

struct BarsPicture : rhythmKit::GameTest {
  void pictures() {
    for (const barPictures::File& f : barPictures::all()) writeMedia(f.path, f.bytes);
  }
  template <class B>
  B* bar(float y) {
    return item<B>(owner, [&](B* b) {
      b->barYPosition = y;
      b->permanentlyVisible = true;
      rhythmKit::barMaterials(b);
      b->materialTimeBar = "menu\\UserInterface\\musicBox\\timeBar.tga";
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
