// Shared set-up of the presentation gadgets' tests: the HUD kit's scene with
// its 2D group, language entries and listening actors, made the current
// scene; an ambient emitter that counts what it is asked to play; the first
// pad's buttons and stick set by hand; gadgets begun on an actor and stepped
// one frame per update.
//
//   PresentationTest: Actor* hero = actor();
//                     eCredits* c = gadget<eCredits>(hero);
//                     press(PAD_CROSS, true);
//                     updates(c, 26);
#pragma once
#include <functional>
#include <vector>

#include "foundation/platform/eInputManager.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/tests/hudKit.h"

namespace presentationKit {

// The scene's ambient emitter ("&SceneAmbSndEmtr"): counts the plays.
class CountingEmitter : public eSndEmiterAmb {
 public:
  eSound* play(eSample*, eSoundCallback*) override { return ++plays, &emptySound; }
  eSound* play(eSample*, float, float, float, eTransform*) override { return ++plays, &emptySound; }
  int plays = 0;
};

struct PresentationTest : hudKit::HudTest {
  void SetUp() override {
    HudTest::SetUp();
    scene->setAsCurrent();
    noSound = eSoundDevice::isNoSound;
    eSoundDevice::isNoSound = true;  // samples are named, not loaded
    emitter = new CountingEmitter;
    emitter->setName(eString("&SceneAmbSndEmtr"));
    scene->attachChild(emitter, 0);
    releasePad();
  }
  void TearDown() override {
    for (auto& [g, a] : begun) g->end(a, nullptr);
    begun.clear();
    releasePad();
    eSoundDevice::isNoSound = noSound;
    HudTest::TearDown();
  }
  static void releasePad() {
    eInputManager::pad[0].current.clearInput();
    clearAndWaitForReleaseOfQuadCircleTriCross();
  }
  static void press(u32 button, bool down) { eInputManager::pad[0].current.buttons[button] = down ? 1 : 0; }
  static void stick(float y) { eInputManager::pad[0].current.leftStickY = y; }

  // A gadget of class T on the actor: setup, begin, restart.
  template <class T>
  T* gadget(Actor* a, const std::function<void(T*)>& setup = {}) {
    eRef<T> g = new T;
    if (setup) setup(g);
    g->begin(a, nullptr);
    g->restart();
    begun.push_back({g.get(), a});
    return g;
  }
  // n gadget updates of one frame each: one frame on the scene's clock and
  // on the actor's animation (`animationStep` frames: a walk can slow it).
  static void updates(Gadget* g, int n) {
    for (int k = 0; k < n; ++k) updateOne(g);
  }
  static void updateOne(Gadget* g, float animationStep = 1.0f) {
    if (eScene* s = eScene::current()) s->getPlayer().delta = 1.0f;
    eAnimate player;
    player.delta = animationStep;
    g->update(&player);
  }
  // A plain message to the gadget's handler; its answer.
  static int message(Gadget* g, const char* name) {
    eMsg msg{eString(name)};
    return g->vhandler(&msg);
  }

  eRef<CountingEmitter> emitter;
  std::vector<std::pair<eRef<Gadget>, Actor*>> begun;
  bool noSound = false;
};

}  // namespace presentationKit
