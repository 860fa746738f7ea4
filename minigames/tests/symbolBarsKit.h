// Shared set-up of the symbol bars' tests: the rhythm games' HUD scene
// (rhythmKit) with the pictures the queue, puzzle and cooking bars read,
// drawn by code (barPictures::symbolBars): "Common/food1" .. "food5"
// (symbols of five colours), the bar strip, the puzzle frame (a ring) and
// the cooking bar's accept fill and shaking strip, beside the music box
// bar's own pictures.
#pragma once
#include <algorithm>
#include <string>

#include "engine/render/eBitmap.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "minigames/pointer/eUICookingBar.h"
#include "minigames/pointer/eUIPuzzleBar.h"
#include "minigames/rhythm/barPictures.h"
#include "minigames/rhythm/eCookingBar.h"
#include "minigames/tests/rhythmKit.h"

namespace symbolBarsKit {

struct BarsTest : rhythmKit::GameTest {
  void SetUp() override {
    GameTest::SetUp();
    scene->setAsCurrent();  // the puzzle bar's growth and pulse run on the scene's step
    for (const barPictures::File& f : barPictures::all()) writeMedia(f.path, f.bytes);
    for (const barPictures::File& f : barPictures::symbolBars()) writeMedia(f.path, f.bytes);
  }
  eUICookingBar* queueBar(const std::function<void(eUICookingBar*)>& tune = {}) {
    return item<eUICookingBar>(owner, [&](eUICookingBar* b) {
      b->bitmapNamePrefix = "food";
      if (tune) tune(b);
    });
  }
  eUIPuzzleBar* puzzleBar(const std::function<void(eUIPuzzleBar*)>& tune = {}) {
    return item<eUIPuzzleBar>(owner, [&](eUIPuzzleBar* b) {
      b->bitmapNamePrefix = "food";
      if (tune) tune(b);
    });
  }
  eCookingBar* cookingBar(const std::function<void(eCookingBar*)>& tune = {}) {
    return item<eCookingBar>(owner, [&](eCookingBar* b) {
      b->fileParticleCorrectGreen = b->fileParticleCorrectRed = "";
      rhythmKit::barMaterials(b);
      b->materialAcceptFill = "menu\\UserInterface\\cookingBox\\acceptFill.tga";
      b->materialShaking = "menu\\UserInterface\\cookingBox\\shaking.tga";
      b->materialAcceptPoint = b->materialTimeBar = "";
      if (tune) tune(b);
    });
  }
  // How many times what occurs in text.
  static int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // n one-frame updates of the gadget.
  void run(Gadget* g, int n) {
    for (int i = 0; i < n; ++i) updateGadget(g);
  }
};

}  // namespace symbolBarsKit
