// Shared set-up of the rhythm games' tests: a disc in a temporary folder
// (appKit) and scores written there with the shared MIDI file writer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "minigames/rhythm/eMidi.h"
#include "minigames/rhythm/eSmfWriter.h"

namespace rhythmKit {

struct RhythmTest : appKit::AppTest {
  // The file on the disc under its game name ("music\x.mid" is written at
  // music/x.mid).
  void writeFile(const std::string& gameName, const std::vector<u8>& bytes) {
    std::string path = gameName;
    for (char& c : path)
      if (c == '\\') c = '/';
    writeDiscFile(path, bytes.data(), bytes.size());
  }
  void writeScore(const std::string& gameName, const eSmfWriter& w) { writeFile(gameName, w.bytes()); }
};

}  // namespace rhythmKit

// ---- Bars and games (hudKit's scene, players and manager) ----
#include "foundation/platform/eInputManager.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/rhythm/eMusicBox.h"
#include "minigames/rhythm/eMusicBoxBar.h"
#include "ui/hud/tests/hudKit.h"

namespace rhythmKit {

// A bar that keeps what it was asked to draw: the x and symbol of each
// symbol drawn (past drawItem's own x test) and the accept points drawn.
template <class Bar>
struct Recording : Bar {
  std::vector<std::pair<int, int>> drawn;
  int acceptPoints = 0;
  void setupMaterial(int symbol, eDrawContext* dc) override {
    drawnSymbol = symbol;
    Bar::setupMaterial(symbol, dc);
  }
  void drawItem(eDrawContext* dc, int x, int symbol) override {
    drawnSymbol = -1;
    Bar::drawItem(dc, x, symbol);
    if (drawnSymbol >= 0) drawn.push_back({x, symbol});
  }
  void drawAcceptPoint(eDrawContext* dc) override {
    ++acceptPoints;
    Bar::drawAcceptPoint(dc);
  }
  int drawnSymbol = -1;
};

// A game whose notes are heard, not played: "C_1.wav@0.9/-0.1" each.
template <class Game>
struct Listening : Game {
  std::vector<std::string> played;
  void playNote(eSndEmiter*, const char* folder, int key, float volume, float pan) override {
    char line[96];
    std::snprintf(line, sizeof line, "%s%s@%.2g/%.2g", folder, *eMusicBoxPiano::convertMidiKeyToNoteName(key), volume,
                  pan);
    played.push_back(line);
  }
};

// The disc's pictures (barPictures) for the hands, the multiplier and the
// strip of a bar; the time bar and accept point are each test's own.
inline void barMaterials(eMusicBoxBar* b) {
  b->materialBar = "menu\\UserInterface\\Common\\tanczenie\\pasek.tga";
  b->materialLeftHand = "menu\\UserInterface\\musicBox\\left.tga";
  b->materialRightHand = "menu\\UserInterface\\musicBox\\right.tga";
  b->materialRightHandAlternative = "menu\\UserInterface\\musicBox\\rightAlternative.tga";
  b->materialLeftHandAletrantive = "menu\\UserInterface\\musicBox\\leftAlternative.tga";
  b->materialMultiplier = "menu\\UserInterface\\Common\\loading.tga";
  b->materialMultiplierBar = "menu\\UserInterface\\Common\\loading_bar.tga";
}

struct GameTest : hudKit::HudTest {
  static constexpr int kScoreFloat = 31;
  hudKit::Listener* owner = nullptr;

  void SetUp() override {
    HudTest::SetUp();
    useDisc();
    owner = player();
    beginManager();
    theGame.setPersistentFloat(kScoreFloat, 0.0f);
    for (int i = 0; i < 4; ++i) eInputManager::getPad(i)->current.clearInput();
  }
  void TearDown() override {
    for (const eRef<Gadget>& g : games) g->end(nullptr, nullptr);
    games.clear();
    theGame.setPersistentFloat(kScoreFloat, 0.0f);
    HudTest::TearDown();
  }
  // The score file "music\MusicGamesScore\<name>".
  void score(const std::string& name, const eSmfWriter& w) {
    writeMedia("music/MusicGamesScore/" + name, w.bytes());
  }
  // A game of class G with a bar, begun and restarted (waiting for start).
  template <class G, class B = eMusicBoxBar>
  G* game(const std::function<void(G*)>& setup = {}) {
    eRef<G> g = new G;
    g->midiPrefix = eString("test");
    g->musicBoxBarGadget = item<Recording<B>>(owner);
    if (setup) setup(g);
    g->begin(owner, nullptr);
    g->restart();
    games.push_back(g.get());
    return g;
  }
  // Frames of the game until its clock reaches t (each a one-frame update).
  void runTo(eMusicBox* g, float t) {
    for (int guard = 0; g->clock() < t && guard < 100000; ++guard) updateGadget(g);
  }
  std::vector<eRef<Gadget>> games;
};

}  // namespace rhythmKit
