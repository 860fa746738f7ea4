// Shared set-up of the menu tests: the application fixture with the built-in
// fonts, a menu node built with a recording listener (with or without its
// pictures and samples on the test disc), scripted remote input on the
// virtual clock, frames of the menu, and its picture.
//
//   struct MyTest : menuKit::MenuTest {};
//   TEST_F(MyTest, X) {
//     panel(main, {"Start", "Options"});
//     build(false)->setItemGroup(1, &main, false, false);
//     input("frame 2 press plus\nframe +1 release plus\n");   // from now
//     run(30);                                 // 30 frames
//     EXPECT_EQ(listener.calls, (Calls{"on 2"}));
//   }
#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFactory.h"
#include "foundation/platform/eInputManager.h"
#include "game/progress/eLevelList.h"
#include "sdk/gx/gx.h"
#include "sound/eDspWriter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSound.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/menuPictures.h"
#include "ui/text/eFont.h"

namespace menuKit {

using Calls = std::vector<std::string>;

// What the menu tells the application, in order: "on 2", "off 2", "cmd 7".
struct Listener : eMenuListener {
  Calls calls;
  void menuActivated(unsigned int bit) override { calls.push_back("on " + std::to_string(bit)); }
  void menuPassivated(unsigned int bit) override { calls.push_back("off " + std::to_string(bit)); }
  void menuCallback(int c) override { calls.push_back("cmd " + std::to_string(c)); }
};

// A panel that counts what the node does to it.
struct CountingPanel : eMenuItemGroup {
  int entered = 0, left = 0;
  void enter() override { ++entered; }
  void leave() override { ++left; }
};

// The menu node's cursor picture (its name below the media folder and its
// bytes), for the test's disc: every menu node loads it, with resources or
// without.
struct MenuCursorFile {
  std::string name;
  std::vector<u8> bytes;
};
inline MenuCursorFile menuCursorFile() {
  const menuPictures::Picture p = menuPictures::menuCursor();
  return {"menu/" + menuPictures::archiveName(p.name), sceneArchiveBytes(p.bitmap.get())};
}
inline void writeMenuCursor(appKit::AppTest& test) {
  const MenuCursorFile f = menuCursorFile();
  test.writeDiscFile(f.name, f.bytes.data(), f.bytes.size());
}

struct MenuTest : appKit::AppTest {
  Listener listener;
  eRef<eMenu> menu;
  int frame = 0;
  int scriptStart = 0;  // the frame input() counts from
  int scripts = 0;
  bool cheats = false;  // run() steps the cheat-code entry too

  void SetUp() override {
    AppTest::SetUp();
    releaseTheFonts();
    createTheFont(false);
    theGame._cheatCode = eCheatCode();
    eCheatCode::_isActive = false;
    writeMenuCursor(*this);
  }
  void TearDown() override {
    menu = nullptr;
    thePopupMgr.setListener(nullptr);
    for (int s = 0; s < ePopupMgr::kSlots; ++s) thePopupMgr.setPopup(s, nullptr);
    thePopupMgr.overlay.set(0);
    thePopupMgr.overlay.output = 0;
    for (eCursor*& c : eCursor::_CurrentCursors) c = nullptr;
    eCursor::_GlobalAlpha = 1.0f;
    eCheatCode::_isActive = false;
    eApplication_tick_delta = 0.0f;
    mVol = 1.0f;
    theFactory.purge();
    if (!eSoundDevice::isNoSound) {
      eSoundDevice::removeSmpls();
      eVirtualSound::playedSounds.empty();
      eSoundDevice::isNoSound = true;
    }
    releaseTheFonts();
    AppTest::TearDown();
  }

  // The menus' pictures on the test disc.
  void writePictures() {
    for (const menuPictures::Picture& p : menuPictures::all()) {
      const std::vector<u8> bytes = sceneArchiveBytes(p.bitmap.get());
      writeDiscFile("menu/" + menuPictures::archiveName(p.name), bytes.data(), bytes.size());
    }
  }
  // The six menu samples on the test disc, two seconds each, with the sound device on.
  void writeSamples() {
    for (const char* name : eMenu::kSampleFiles) {
      std::string file = std::string("sound/") + name;
      for (char& c : file) c = c == '\\' ? '/' : c;
      file = file.substr(0, file.size() - 3) + "dsp";
      const std::vector<u8> bytes = dspFile(tone(440.0, 2.0, 0.5, 32000), 32000, false);
      writeDiscFile(file, bytes.data(), bytes.size());
    }
    eSoundDevice::initialize(nullptr);
  }
  // The menu node; with resources, its pictures and samples are written first.
  eMenu* build(bool withResources) {
    if (withResources) {
      writePictures();
      writeSamples();
    }
    menu = new eMenu(&listener, withResources);
    thePopupMgr.setListener(&listener);
    return menu.get();
  }
  // Items labelled so, each with command i + 1, appended to the panel.
  static void panel(eMenuItemGroup& p, std::vector<eMenuItem>& items, std::initializer_list<const char*> labels) {
    items.resize(labels.size());
    int i = 0;
    for (const char* l : labels) {
      items[i].set(eStringW(l), i + 1, nullptr);
      ++i;
    }
    for (eMenuItem& it : items) p.addItem(&it);
  }

  // The remote script (see sdk/host/input.h), its frames counted from now:
  // "frame 1" is the next run() frame.
  void input(const std::string& text) {
    static const std::regex kFrame("frame ([0-9]+)");
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), kFrame), end; m != end; ++m) {
      out.append(from, text.cbegin() + m->position());
      out += "frame " + std::to_string(std::stoi((*m)[1]) + frame);
      from = text.cbegin() + m->position() + m->length();
    }
    // A file of its own each time: the remotes load a script when its name changes.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." +
                             std::to_string(++scripts) + ".input";
    host::settings().inputScript = tmp.write(name, out.append(from, text.cend())).string();
    scriptStart = frame;
  }
  // Runs up to the script's frame f.
  void runTo(int f) { run(scriptStart + f - frame); }
  // n frames: the clock at the next frame, the remotes read, the menu updated by one frame.
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      updateAt(frame);
      if (cheats) theGame._cheatCode.update();
      eApplication_tick_delta = 1.0f / 30.0f;
      menu->update(nullptr, 1.0f, float(frame), nullptr, false);
    }
  }
  // Frames until the menu is at rest (no roll running), at most limit.
  int settle(int limit = 200) {
    int n = 0;
    while (n < limit && (menu->rollMode != eMenu::NONE || menu->roll.value != menu->roll.target ||
                         menu->backgroundRoll.value != menu->backgroundRoll.target)) {
      run(1);
      ++n;
    }
    return n;
  }
  // The menu drawn over black into the 2D frame, then the cursors, as RGB rows.
  std::vector<u8> draw() {
    clear();
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    GXSetCullMode(GX_CULL_NONE);
    dc.disableTexture();
    menu->innerDraw(&dc);
    dc.endOrtho2D();
    eCursor::draw(&dc);
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
  // Sounds of the sample playing on the menu's emitter now (each lasts two seconds).
  int playing(eMenu::Sample s) const {
    int n = 0;
    for (const eSound* snd : menu->emitter->sounds) n += snd->sample && snd->sample == menu->samples[s];
    return n;
  }
};

}  // namespace menuKit
