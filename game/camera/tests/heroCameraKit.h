// heroCameraKit: the kit hero on the kit level with a camera controller of
// class Ctrl as its player's camera, driven sub-step by sub-step as the game
// camera drives it.
//
//   struct Snow : heroCameraKit::HeroCamera<eSnowCameraCtrl> {
//     void SetUp() override {
//       attach(at(kFlat, 0, 0), [](heroKit::Gadgets& g) { g.declare("snow", &eSnowCameraCtrl::_TypeInfo); });
//     }
//   };
//   TEST_F(Snow, ...) { move(p); step(3); ctrl->eye ... }
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/tests/cameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"

namespace heroCameraKit {

template <class Ctrl>
struct HeroCamera : testing::Test {
  cameraKit::ShakeDisc disc;
  levelKit::Level level;
  std::unique_ptr<heroKit::Hero> hero;
  Ctrl* ctrl = nullptr;
  eRef<eGameCamera> cam;

  void TearDown() override { theMPGame.detachAllPlayers(); }

  // A fresh hero at p with the gadgets declare names (the controller among
  // them), its controller restarted and current for player 1's camera.
  void attach(const ePoint3& p, const std::function<void(heroKit::Gadgets&)>& declare) {
    theMPGame.detachAllPlayers();
    hero = std::make_unique<heroKit::Hero>(level.scene, p, declare);
    hero->frame();
    ctrl = hero->template gadget<Ctrl>();
    ctrl->restart();
    cam = new eGameCamera("$observer");
    cam->preRestart();
    new eALBox(cam, eBox3({-50, -50, -50}, {50, 50, 50}));
    theMPGame.attachPlayer(hero->actor, cam);
    ctrl->makeCurrent(false);
  }
  void move(const ePoint3& p) {
    hero->moveTo(p);
    hero->frame();
    hero->frame();
  }
  // n sub-steps of one frame each.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ctrl->preUpdate();
      ctrl->preEval(1, 1);
      ctrl->update(1);
      ctrl->postUpdate();
    }
  }
};

}  // namespace heroCameraKit
