// Shared set-up of the symbol bars' tests: the rhythm games' HUD scene
// (rhythmKit) with the pictures the queue, puzzle and cooking bars read,
// drawn by code: "Common/food1" .. "food5" (symbols of five colours), the
// bar strip, the puzzle frame (a ring) and the cooking bar's accept fill and
// shaking strip, beside the music box bar's own pictures.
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

// 32 x 32: a square of one colour inside a transparent border of 3, or a ring.
inline std::vector<u8> swatch(u8 r, u8 g, u8 b, bool ring = false) {
  eRef<eBitmap> bm = new eBitmap(32, 32, eBitmap::RGBA8);
  const u8 rgba[4] = {r, g, b, 255};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const bool on = edge >= 3 && (!ring || edge < 7);
      for (int c = 0; c < 4; ++c) bm->pixels[4 * (32 * y + x) + c] = on ? rgba[c] : 0;
    }
  return sceneArchiveBytes(bm.get());
}

struct BarsTest : rhythmKit::GameTest {
  void SetUp() override {
    GameTest::SetUp();
    scene->setAsCurrent();  // the puzzle bar's growth and pulse run on the scene's step
    for (const barPictures::File& f : barPictures::all()) writeMedia(f.path, f.bytes);
    const u8 food[5][3] = {{230, 60, 60}, {60, 200, 60}, {60, 120, 230}, {230, 200, 40}, {200, 80, 200}};
    for (int n = 0; n < 5; ++n)
      writeMedia("menu/UserInterface/Common/food" + std::to_string(n + 1) + ".ebt",
                 symbolBarsKit::swatch(food[n][0], food[n][1], food[n][2]));
    writeMedia("menu/UserInterface/Common/shelf.ebt", symbolBarsKit::swatch(110, 80, 50));
    writeMedia("menu/UserInterface/Common/frame.ebt", symbolBarsKit::swatch(250, 250, 120, true));
    writeMedia("menu/UserInterface/cookingBox/acceptFill.ebt", symbolBarsKit::swatch(60, 90, 60));
    writeMedia("menu/UserInterface/cookingBox/shaking.ebt", symbolBarsKit::swatch(240, 140, 40));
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
