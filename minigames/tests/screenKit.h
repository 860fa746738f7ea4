// Shared set-up of the mini-game screen's tests: the flow kit's disc,
// language, level list and meta-game, plus a current scene with the HUD's
// 2D group, theUIManager begun, the screen's pictures on the disc, a level
// list of the test's own, and screens begun on actors that keep the names of
// the events they hear. Frames run on the virtual clock: one draw is one
// frame of 1/30 s.
//
//   ScreenTest: levels("dash [nunchuck=1]\n");   // level 0
//               eMiniTutorial* s = screen(hero); // begun and restarted
//               s->forceShow(); frames(1);       // in place
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/eApplication.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "minigames/screen/eMiniTutorial.h"
#include "minigames/screen/screenPictures.h"
#include "minigames/tests/flowKit.h"
#include "script/compiler/Context.h"
#include "script/model/eModelMgr.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eUIButton.h"

namespace screenKit {

// An actor that keeps the names of the messages it hears.
class ScreenListener : public Actor {
 public:
  int vhandler(eMsg* msg) override {
    heard.push_back(*msg->getName());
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
};

struct ScreenTest : flowKit::FlowTest {
  void SetUp() override {
    FlowTest::SetUp();
    scene = new eScene;
    ortho = new eOrtho2D;
    ortho->setName(eString("OrthoNode"));
    scene->attachChild(ortho, -1);
    scene->setAsCurrent();
    for (const flowPictures::File& f : screenPictures::all()) writeDiscFile(f.path, f.bytes.data(), f.bytes.size());
    const std::vector<u8> cursor = screenPictures::all()[0].bytes;
    writeDiscFile("menu/UserInterface/cursors/comics.ebt", cursor.data(), cursor.size());
    // Level 0's page texts over the disc's language (level 1 takes the disc's own).
    const std::vector<u8> texts = languageFile({{"description_level_00", "Run to the flag."},
                                                {"control_scheme_level_00_wii", "|Hold #A# to run, %NICKNAME1%and %NICKNAME2%!"}});
    writeTutorialModels();
    theLang.parseBuffer("screen texts", texts.data(), u32(texts.size()));
    theLang.sortAndCheck();
    theUIManager.begin(nullptr, nullptr);
    theUIManager.restart();
    eApplication_tick_delta = 1.0f / 30.0f;
    releasePads();
  }
  void TearDown() override {
    for (auto& [s, a] : screens)
      if (s->registered || s->askRegistered || s->padRegistered) s->end(a, nullptr);
    screens.clear();
    theUIManager.end(nullptr, nullptr);
    theUIManager.unregisterAllItems();
    theUIManager.noTutorial = false;
    releasePads();
    ortho = nullptr;
    scene = nullptr;
    theModelMgr.purge();
    Context::freeStaticData();  // the compiler's types of the tutorial models' scripts
    FlowTest::TearDown();
  }
  // The screen's two models, as small as the screen accepts them: the
  // hero's with its remote, nunchuk and cable, the dog's with its tracks.
  void writeTutorialModels() {
    const std::string hero =
        "actor DorvoTutorial {\n  prop misc.mesh = \"dorvoTutorial\"\n  default state Idle(\"idle\") {}\n}\n";
    const std::string dog =
        "actor QuarbendilTutorial {\n  prop misc.mesh = \"quarbendilTutorial\"\n"
        "  when me.succes() { shift Succes }\n  when me.lose() { shift Lose }\n"
        "  default state Idle(\"idle\") {}\n  state Succes(\"succes\") {}\n  state Lose(\"lose\") {}\n}\n";
    const std::string root = "actor Actor {\n}\n";
    writeDiscFile("scripts/Actor.def", root.data(), root.size());
    writeDiscFile("characters/dorvo_quib/scripts/dorvoTutorial.def", hero.data(), hero.size());
    writeDiscFile("characters/Quarbendil/scripts/quarbendilTutorial.def", dog.data(), dog.size());
    writeModel("dorvoTutorial", {"idle"}, {"body", "wiimote", "+nunchuck", "+cable01"});
    writeModel("quarbendilTutorial", {"idle", "succes", "lose"}, {"dog"});
  }
  // An actor archive: the actor "xref-pivot" with the tracks and one empty
  // transform per node name, as tools/assetdisc writes the tutorial models
  // (without their meshes: the pictures show the pages alone).
  void writeModel(const std::string& name, std::vector<const char*> tracks, std::vector<const char*> nodes) {
    eCurrentSceneKeeper keep;
    eRef<eScene> model = new eScene;
    Actor* pivot = new Actor;
    pivot->setName(eString("xref-pivot"));
    model->attachChild(pivot, -1);
    for (const char* t : tracks) pivot->getPlayer().addTrack(new eTrack(t, 0, 30, REPEAT));
    for (const char* n : nodes) new eTransform(n, pivot);
    const std::vector<u8> bytes = saveToMemory(model);
    writeDiscFile("build/actors/" + name + ".ar", bytes.data(), bytes.size());
  }
  // A level list of these lines (single player), level 0 active.
  void levels(const std::string& ini, int active = 0) {
    menusKit::Quiet quiet;
    menusKit::rebuild(theGame);
    writeDiscFile("levels.ini", ini.data(), ini.size());
    theGame.initialize();
    theGame.newGame();
    theGame.setActiveLevel(active);
  }
  // A player's hero that hears events.
  ScreenListener* player() {
    eRef<ScreenListener> a = new ScreenListener;
    a->setName(eString("hero"));
    scene->attachChild(a.get(), -1);
    theMPGame.attachPlayer(a.get(), nullptr);
    heroes.push_back(a.get());
    return a.get();
  }
  // A screen for the first dash level on the actor: begun and restarted.
  eMiniTutorial* screen(Actor* a) {
    eRef<eMiniTutorial> s = new eMiniTutorial;
    s->gameName = "dash";
    s->begin(a, nullptr);
    s->restart();
    screens.push_back({s, a});
    return s.get();
  }
  // n drawn frames of the screen, each `step` frames of 1/30 s long.
  void frames(eMiniTutorial* s, int n = 1, float step = 1.0f) {
    eApplication_tick_delta = step / 30.0f;
    for (int i = 0; i < n; ++i) s->draw(&dc);
    eApplication_tick_delta = 1.0f / 30.0f;
  }
  // n frames of the screen's clocks without drawing (the page's own pages,
  // the question and the warning, are evaluated while drawn only).
  static void ticks(eMiniTutorial* s, int n = 1) {
    for (int i = 0; i < n; ++i) {
      s->frameStep = 1.0f;
      s->extraUpdate(1.0f);
      s->padChecksOff = s->fade < 0.05f;
    }
  }
  // Remote r (1 or 2) connected, with or without its nunchuk; remote 1 also as pad 0.
  static void remote(int r, bool nunchuk) {
    for (int p : {r, r == 1 ? 0 : r}) {
      eInputManager::pad[p].current.connectedFrames = eInputManager::kConnectedFrames;
      eInputManager::pad[p].current.nunchukConnected = nunchuk;
    }
  }
  static void hold(int button, bool down) { eInputManager::pad[0].current.buttons[button] = down; }
  static void releasePads() {
    for (ePadDevice& p : eInputManager::pad) p.current = ePadData{};
    eInputManager::setActivePad(0);
  }

  eRef<eScene> scene;
  eRef<eOrtho2D> ortho;
  std::vector<std::pair<eRef<eMiniTutorial>, Actor*>> screens;
};

}  // namespace screenKit
