// Shared set-up of the world map tests: the game-flow fixture (language,
// storage, theMetaGame) with the map's pictures on the disc, a level list of
// the front end and 40 levels (which are open is set by a string), an actor
// that keeps the names of the events it hears, and the remote's pointer, A,
// minus and connections set by hand.
//
//   struct MyTest : worldmapKit::MapTest {};
//   TEST_F(MyTest, X) {
//     open("1");                    // only level 1
//     begin<eWorldMap>();           // begun and restarted on the listener
//     at(500, 300); pressA();       // a press with the pointer there
//   }
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/platform/eInputManager.h"
#include "minigames/tests/flowKit.h"
#include "ui/hud/tests/hudKit.h"
#include "minigames/worldmap/eWorldMapMP.h"
#include "minigames/worldmap/worldMapPictures.h"
#include "ui/menu/eUIButton.h"

namespace worldmapKit {

using Listener = hudKit::Listener;

struct MapTest : flowKit::FlowTest {
  void SetUp() override {
    FlowTest::SetUp();
    // Drawn once per program; the disc is read again once, after the last file.
    static const std::vector<flowPictures::File> pictures = worldMapPictures::all();
    for (const flowPictures::File& f : pictures)
      tmp.write("disc/media/" + f.path, std::string_view(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()));
    // The buttons' click sound, for when an earlier test left the sound device on.
    const std::vector<u8> click = dspFile(tone(660.0, 0.2, 0.5, 32000), 32000, false);
    tmp.write("disc/media/sound/menu/buttons/buttonSelect.dsp",
              std::string_view(reinterpret_cast<const char*>(click.data()), click.size()));
    host::dvd::refresh();
    listener = new Listener;
    resetPads();
  }
  void TearDown() override {
    if (map) map->end(listener, nullptr);
    map = nullptr;
    listener = nullptr;
    resetPads();
    theGame._lastVisitedLevel = -1;
    FlowTest::TearDown();
  }
  static void resetPads() {
    for (int i = 0; i < 3; ++i) {
      ePadData& d = eInputManager::pad[i].current;
      d.clearInput();
      d.connectedFrames = 0;
    }
  }
  // The front end and levels 1 to 40 (props: the settings of each level
  // index, as "[mp] [duel]"), none open; then open() opens some.
  void levelList(const std::vector<std::string>& props = {}, int count = 41) {
    std::string ini;
    for (int i = 0; i < count; ++i) {
      ini += "s" + std::to_string(i);
      if (i < int(props.size()) && !props[i].empty()) ini += " " + props[i];
      ini += "\n";
    }
    menusKit::Quiet quiet;
    menusKit::rebuild(theGame);
    writeDiscFile("levels.ini", ini.data(), ini.size());
    theGame.initialize();
    theGame.newGame();
    open("");
  }
  // Level i + 1 is open where the string has '1' at i; the others are not.
  static void open(const std::string& ones) {
    eArray<eLevelDesc*>& list = theGame.getActiveList();
    for (int i = 1; i < list.length(); ++i) list[i]->_accessible = i - 1 < int(ones.size()) && ones[i - 1] == '1';
  }
  // Levels 1 to 8 with "mp" on 3 and 7 and "duel" on 5, all open, and a
  // multiplayer meta-game of `players` players; then the multiplayer map.
  eWorldMapMP* mpMap(int players) {
    std::vector<std::string> props(9);
    props[3] = props[7] = "[mp]";
    props[5] = "[duel]";
    levelList(props, 9);
    open("11111111");
    theMetaGame.startMultiplayer();
    for (int i = 0; i < players; ++i) theMetaGame.addPlayer(eStringW(u"P"));
    return begin<eWorldMapMP>();
  }
  template <class Map = eWorldMap>
  Map* begin() {
    Map* m = new Map;
    map = m;
    menusKit::Quiet quiet;
    map->begin(listener, nullptr);
    map->restart();
    return m;
  }
  // The pointer at (x, y) of the 2D frame.
  static void at(float x, float y) {
    eInputManager::pad[0].current.cursorX = x / ORTHO_W;
    eInputManager::pad[0].current.cursorY = y / ORTHO_H;
  }
  static void hold(u32 button, bool down) { eInputManager::pad[0].current.buttons[button] = down; }
  // One update of `step` frames.
  void update(float step = 1.0f) {
    anim.delta = step;
    anim.outerTime += step;
    menusKit::Quiet quiet;
    map->update(&anim);
  }
  // A press of A: one update with A down, one with it up.
  void pressA() {
    hold(PAD_A3, true);
    update();
    hold(PAD_A3, false);
    update();
  }
  // The next update sees a click of the button.
  static void click(eUIButton* b) {
    ASSERT_TRUE(b);
    b->pointer = ePoint2((b->area[0] + b->area[2]) * 0.5f / ORTHO_W, (b->area[1] + b->area[3]) * 0.5f / ORTHO_H);
    b->clicked = true;
    b->time = b->lastReportTime + 1000.0f;
  }
  // Remote n (1 or 2) connected for 40 frames, or not.
  static void remote(int n, bool connected) {
    eInputManager::pad[n].current.connectedFrames = connected ? eInputManager::kConnectedFrames : 0;
  }
  // The world strip's item i (0 at the top) or the level strip's, with the
  // strip settled at its place.
  void pointAtItem(const eScrollInfo& s, int i) { at(s.x + 64.0f, 128.0f * float(i - s.first) + 70.0f); }
  // The flip finished: the timer at its floor and any pending choice applied.
  void settle() {
    map->selectionTimer = -15.0f;
    if (map->pendingItem > -1) {
      if (map->state == 1)
        map->selectedLevel = map->pendingItem;
      else
        map->selectedWorld = map->pendingItem, map->selectedLevel = 0;
      map->pendingItem = -1;
    }
  }
  static bool lit(const eRef<eUIButton>& b) { return b && b->isEnabled(); }

  eRef<Listener> listener;
  eRef<eWorldMap> map;
  eAnimate anim;
};

}  // namespace worldmapKit
