// Shared set-up of the game flow's tests: the renderer with the built-in
// fonts (textKit), a disc in a temporary folder holding the pictures that
// tools/flowdisc writes, and a scene with an observer at the origin looking
// along +Y, current for the test.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eFactory.h"
#include "minigames/flow/flowPictures.h"
#include "ui/text/tests/textKit.h"

namespace flowSceneKit {

struct SceneTest : textKit::TextTest {
  void SetUp() override {
    TextTest::SetUp();
    useDisc();
    theFactory.purge();
    for (const flowPictures::File& f : flowPictures::all()) writeMedia(f.path, f.bytes);
    scene = new eScene;
    obs = new eObserver;
    scene->setAsCurrent();
  }
  void TearDown() override {
    scene = nullptr;
    obs = nullptr;
    theFactory.purge();
    TextTest::TearDown();
  }
  // One scene update of `step` frames.
  void update(float step) {
    scene->getPlayer().delta = step;
    scene->update(step, scene->getPlayer().outerTime += step);
  }

  eRef<eScene> scene;
  eRef<eObserver> obs;
};

}  // namespace flowSceneKit
