// Shared set-up of the application tests: video, GX and the renderer as main
// sets them up, a disc in a temporary folder, and the globals the application
// frame shares (the players, the network manager, the debug keys and steps,
// the 2D frame, the links) back at their start values around every test.
// Tests build their application after SetUp: its constructor starts the
// sound device of the fresh host.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/tests/renderKit.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTrash.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/tests/deathTest.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/tests/tempdir.h"

namespace appKit {

using renderKit::efb;

// Logs the update substeps (step, time, in seconds) and counts the draws.
struct RecordingApp : eApplication {
  std::vector<std::pair<float, float>> updates;
  int draws = 0;
  void update(float step, float time) override {
    updates.emplace_back(step, time);
    eApplication::update(step, time);
  }
  void draw() override {
    ++draws;
    eApplication::draw();
  }
};

inline void resetSharedState() {
  theMPGame.detachAllPlayers();
  theMPGame.setupSPGame();
  theMPGame.isServer = false;
  theNetMgr = eNetMgr();
  std::memset(eApplication::_KeyToggleCount, 0, sizeof eApplication::_KeyToggleCount);
  eApplication_fdt = 0.0f;
  eApplication_tick_delta = 0.0f;
  _writeDemoAsBitmaps = false;
  setAspectRatio(4.0f / 3.0f);
  ORTHO_H = 448.0f;
  theTrash.modeMask = 0;
  theTrash.active = false;
  setDefaultFontLink({});
  theVisMask = 0xFFFFFFFF;
}

struct AppTest : renderKit::RenderTest {
  TempDir tmp;

  void SetUp() override {
    RenderTest::SetUp();
    host::settings().discDir = (tmp.path / "disc").string();
    host::dvd::refresh();
    eFS::setLocalCommonPath("media/");
    resetSharedState();
  }
  void TearDown() override {
    resetSharedState();
    RenderTest::TearDown();
  }

  // A file of the test's disc, by its name below the media folder.
  void writeDiscFile(const std::string& name, const void* data, std::size_t size) {
    tmp.write("disc/media/" + name, std::string_view(static_cast<const char*>(data), size));
    host::dvd::refresh();
  }

  // A language file of these (tag, text) entries: UTF-16, little-endian.
  static std::vector<u8> languageFile(std::initializer_list<std::pair<const char*, const char*>> texts) {
    std::u16string file = u"\xFEFF// texts\r\n";
    for (const auto& [tag, text] : texts) {
      file += std::u16string(tag, tag + std::strlen(tag)) + u",0,\"";
      file += std::u16string(text, text + std::strlen(text)) + u"\"\r\n";
    }
    std::vector<u8> bytes;
    for (char16_t c : file) {
      bytes.push_back(static_cast<u8>(c & 0xFF));
      bytes.push_back(static_cast<u8>(c >> 8));
    }
    return bytes;
  }
  // theLang holds exactly these entries.
  static void useTexts(std::initializer_list<std::pair<const char*, const char*>> texts) {
    const std::vector<u8> bytes = languageFile(texts);
    theLang.free();
    theLang.parseBuffer("texts", bytes.data(), static_cast<u32>(bytes.size()));
    theLang.sortAndCheck();
  }
};

}  // namespace appKit
