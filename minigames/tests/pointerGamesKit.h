// Shared set-up of the pointer games' tests on the HUD's stage: the test
// disc's pointer pictures written, a player owning the items, the manager
// begun, one frame a step, and remote 0's pointer.
#pragma once
#include "foundation/platform/eInputManager.h"
#include "minigames/pointer/pointerPictures.h"
#include "ui/hud/tests/hudKit.h"

namespace pointerGamesKit {

struct Stage : hudKit::HudTest {
  hudKit::Listener* owner = nullptr;
  void SetUp() override {
    HudTest::SetUp();
    useDisc();
    for (const pointerPictures::File& f : pointerPictures::all()) writeMedia(f.path, f.bytes);
    owner = player();
    beginManager();
    scene->setAsCurrent();
    scene->getPlayer().setDelta(1.0f);
  }
  void TearDown() override {
    pointAt(0, 0);
    HudTest::TearDown();
  }
  static void pointAt(float x, float y) {
    eInputManager::getPad(0)->current.cursorX = x;
    eInputManager::getPad(0)->current.cursorY = y;
  }
};

}  // namespace pointerGamesKit
