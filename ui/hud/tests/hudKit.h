// Shared set-up of the HUD tests: a scene with its 2D group "OrthoNode", the
// players of theMPGame as actors that keep the names of the messages they
// hear, theUIManager begun over the scene, items made and begun on actors,
// and scene updates that run the manager's post-update.
//
//   HudTest: Actor* hero = player();
//            beginManager();
//            eUITextItem* score = item<eUITextItem>(hero, [](eUITextItem* i) { i->powerupType0 = 3; });
//            theUIManager.setCount(3, 7, nullptr);
//            step(20);       // twenty frames, one update each
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "foundation/tests/archive_bytes.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "ui/hud/eUIItemBase.h"
#include "ui/hud/eUIManager.h"
#include "ui/text/tests/textKit.h"

namespace hudKit {

// An actor that keeps the names of the messages it hears, and on each the
// count it reads of `watchType` (what a handler acting at once would see).
class Listener : public Actor {
 public:
  int vhandler(eMsg* msg) override {
    heard.push_back(*msg->getName());
    if (watchType >= 0) seen.push_back(theUIManager.getCount(watchType, this));
    return Actor::vhandler(msg);
  }
  // The names heard, joined by spaces; emptied.
  std::string take() {
    std::string s;
    for (const std::string& h : heard) s += (s.empty() ? "" : " ") + h;
    heard.clear();
    return s;
  }
  std::vector<std::string> heard;
  int watchType = -1;
  std::vector<float> seen;
};

struct HudTest : textKit::TextTest {
  void SetUp() override {
    TextTest::SetUp();
    scene = new eScene;
    ortho = new eOrtho2D;
    ortho->setName(eString("OrthoNode"));
    scene->attachChild(ortho, -1);
    theMPGame.detachAllPlayers();
    theGame.setMPMode(false);
    theGame.setPersistentFloat(kLeader, -1.0f);
  }
  void TearDown() override {
    for (const eRef<eUIItemBase>& i : items)
      if (i->registered) i->end(nullptr, nullptr);
    items.clear();
    if (begun) theUIManager.end(nullptr, nullptr);
    theUIManager.unregisterAllItems();
    theUIManager.noTutorial = false;
    theMPGame.detachAllPlayers();
    theGame.setMPMode(false);
    theGame.setPersistentFloat(kLeader, 0.0f);
    theLang.free();
    ortho = nullptr;
    scene = nullptr;
    theFactory.purge();  // the pictures read from the disc go with the heaps
    TextTest::TearDown();
  }

  // A new player's actor in the scene.
  Listener* player() {
    Listener* a = actor();
    theMPGame.attachPlayer(a, nullptr);
    return a;
  }
  // An actor in the scene that plays no viewport.
  Listener* actor() {
    Listener* a = new Listener;
    scene->attachChild(a, -1);
    return a;
  }
  // The manager's begin and restart, as the static pool runs them at a level start.
  void beginManager() {
    theUIManager.begin(nullptr, nullptr);
    theUIManager.restart();
    begun = true;
  }
  // An item of class T on the actor: setup, begin, restart (it starts sliding in).
  template <class T>
  T* item(Actor* a, const std::function<void(T*)>& setup = {}) {
    eRef<T> i = new T;
    if (setup) setup(i);
    i->begin(a, nullptr);
    i->restart();
    items.push_back(i.get());
    return i;
  }
  // n scene updates of one frame each (the manager's post-update after each).
  void step(int n = 1) {
    for (int k = 0; k < n; ++k) scene->update(1.0f, time += 1.0f);
  }
  // The gadget update an actor's state would run, with a one-frame step.
  void updateGadget(Gadget* g) {
    eAnimate player;
    player.delta = 1.0f;
    g->update(&player);
  }
  // Language entries for the texts the items read.
  static void texts(const std::u16string& lines) {
    const std::u16string all = u"\xFEFF" + lines;
    theLang.free();
    theLang.parseBuffer("texts", reinterpret_cast<const u8*>(all.data()), static_cast<u32>(all.size() * 2));
    theLang.sortAndCheck();
  }

  // A disc with the HUD's own pictures, 8 x 8 of one colour each: the
  // alarm clock's list and its orange frame, the blue translucent panes.
  void hudDisc() {
    useDisc();
    writeMedia("menu/UserInterface/Common/zegar/zegar_01.ifl", {'z', '.', 't', 'g', 'a', '\r', '\n'});
    const struct {
      const char* path;
      u8 rgba[4];
    } pictures[] = {{"menu/UserInterface/Common/zegar/z.ebt", {240, 140, 20, 255}},
                    {"menu/UserInterface/Common/pane.ebt", {40, 60, 160, 120}},
                    {"menu/UserInterface/Common/paneMirrored.ebt", {40, 60, 160, 120}}};
    for (const auto& p : pictures) {
      eRef<eBitmap> b = new eBitmap(8, 8, eBitmap::RGBA8);
      for (u32 k = 0; k < b->getImageSize(); ++k) b->pixels[k] = p.rgba[k % 4];
      writeMedia(p.path, saveToMemory(b.get()));
    }
  }
  // The widgets' pictures of the test disc, 16 x 16 each: a square of one
  // colour inside a transparent border of 2; the frames and the compass
  // dial are rings of their colour, the needles upright bars.
  void widgetDisc() {
    const struct {
      const char* name;
      u8 rgba[4];
      int shape;  // 0 square, 1 ring, 2 upright bar
    } pictures[] = {{"buttons/ok", {60, 170, 60, 255}, 0},
                    {"buttons/okHovered", {90, 220, 90, 255}, 0},
                    {"buttons/okPressed", {30, 110, 30, 255}, 0},
                    {"Common/barFrame", {230, 230, 230, 255}, 1},
                    {"Common/barExtension", {230, 200, 60, 255}, 1},
                    {"Common/speedometer", {50, 50, 70, 255}, 0},
                    {"Common/needle", {240, 60, 40, 255}, 2},
                    {"Common/hub", {200, 200, 200, 255}, 0},
                    {"Common/compass", {200, 170, 110, 255}, 1},
                    {"Common/compassNeedle", {220, 40, 40, 255}, 2},
                    {"Common/compassTarget", {40, 200, 240, 255}, 0},
                    {"Common/bullet", {240, 200, 40, 255}, 0}};
    for (const auto& p : pictures) {
      eRef<eBitmap> b = new eBitmap(16, 16, eBitmap::RGBA8);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const int edge = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
          const bool on = p.shape == 2 ? x >= 7 && x <= 8 && y >= 1 && y <= 14 : edge >= 2 && (p.shape == 0 || edge < 4);
          for (int c = 0; c < 4; ++c) b->pixels[4 * (16 * y + x) + c] = on ? p.rgba[c] : 0;
        }
      writeMedia(std::string("menu/UserInterface/") + p.name + ".ebt", saveToMemory(b.get()));
    }
  }

  static constexpr int kLeader = 5;
  eRef<eScene> scene;
  eRef<eOrtho2D> ortho;
  std::vector<eRef<eUIItemBase>> items;
  bool begun = false;
  float time = 0.0f;
};

}  // namespace hudKit
