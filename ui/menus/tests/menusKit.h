// Shared set-up of the front-end panel tests: the menu kit's application and
// menu node, the disc's own language texts (eTextMenu localised), theGame
// with a level list of its own, and the save storage on a NAND folder of the
// test (theMC, theAutosaver and theHOF fresh each test).
//
//   struct MyTest : menusKit::MenusTest {};
//   TEST_F(MyTest, X) {
//     bootStorage();                         // theMC.init() on the test's NAND
//     saveSlot(2, u"Ann", 3);                 // a save in slot 2, last level 3
//     eSavePanel load(row, eSavePanel::MODE_LOAD);
//   }
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/eCRC.h"
#include "foundation/eLang.h"
#include "game/progress/eAutosaver.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "game/progress/tests/saveKit.h"
#include "sdk/host/faults.h"
#include "sdk/host/host.h"
#include "sdk/nand/nand.h"
#include "ui/menu/eQuestion.h"
#include "ui/menu/tests/menuKit.h"
#include "ui/menus/eNickMenuGroup.h"
#include "ui/menus/eNoPadMenu.h"
#include "ui/menus/eSCMenu.h"
#include "ui/menus/eSavePanel.h"
#include "ui/menus/eTextMenu.h"
#include "ui/menus/menusPictures.h"

namespace menusKit {

using saveKit::Quiet;
using saveKit::rebuild;

// The bytes of a file of the source tree's disc.
inline std::vector<u8> sourceDiscFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(BRISKO_SOURCE_DIR) / "disc/media" / name, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), {});
}

// theLang read from the disc's files of that language.
inline void useLanguage(const std::string& id) {
  theLang.free();
  for (const std::string& name : {"localization/" + id + "/lang_" + id + ".ini", std::string("localization/lang_extra.ini")}) {
    const std::vector<u8> bytes = sourceDiscFile(name);
    theLang.parseBuffer(name.c_str(), bytes.data(), u32(bytes.size()));
  }
  theLang.sortAndCheck();
}

struct MenusTest : menuKit::MenuTest {
  int tempItems = 0;  // the question pool's use before the test

  void SetUp() override {
    MenuTest::SetUp();
    tempItems = _NumTempItems;
    crcInit();
    host::settings().nandDir = (tmp.path / "nand").string();
    NANDInit();
    fresh();
    useLanguage("en");
    eTextMenu::localize();
    Quiet quiet;
    writeDiscFile("levels.ini", "l0\nl1\nl2\nl3\nl4\n", 15);
    writeDiscFile("items.ini", "; none\n", 7);
    theGame.initialize();
    theGame.newGame();
  }
  void TearDown() override {
    fresh();
    theLang.free();
    eTextMenu::texts = {};
    _NumTempItems = tempItems;  // the test's panels are gone
    MenuTest::TearDown();
  }
  static void fresh() {
    rebuild(theMC);
    rebuild(theHOF);
    rebuild(theAutosaver);
    rebuild(theGame);
    setScreenOffsetLink({});
    eNoPadMenu::setWiiPadRequirements(nullptr);
    ___xofs = ___yofs = 0;
    for (int i = 0; i < eSavePanel::kSlots; ++i) {
      eSavePanel::_SlotsNames[i][0] = 0;
      eSavePanel::_SlotsLengths[i] = 0;
    }
  }
  // The panels' own pictures on the test disc.
  void writeMenusPictures() {
    for (const menuPictures::Picture& p : menusPictures::all()) {
      const std::vector<u8> bytes = sceneArchiveBytes(p.bitmap.get());
      writeDiscFile("menu/" + menuPictures::archiveName(p.name), bytes.data(), bytes.size());
    }
  }
  // The keyboard's hover sample on the test disc, two seconds of tone.
  void writeMenusSamples() {
    std::string file = std::string("sound/") + eNickMenuGroup::kHoverSample;
    for (char& c : file) c = c == '\\' ? '/' : c;
    file = file.substr(0, file.size() - 3) + "dsp";
    const std::vector<u8> bytes = dspFile(tone(440.0, 2.0, 0.5, 32000), 32000, false);
    writeDiscFile(file, bytes.data(), bytes.size());
  }
  // theMC started as the game starts it.
  static void bootStorage() {
    Quiet quiet;
    theMC.init();
  }
  // A save of the current progress in slot, with that profile name and last
  // visited level, committed through the autosaver.
  static void saveSlot(int slot, const char16_t* profile, int lastLevel) {
    Quiet quiet;
    theGame.setProfileName(profile);
    theGame._lastVisitedLevel = lastLevel;
    ASSERT_EQ(theAutosaver.saveGame(unsigned(slot), true), eMemoryCard::kReady);
  }
  // The save file's bytes on the test's NAND.
  std::vector<u8> saveFileBytes() const {
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    std::ifstream in(std::filesystem::path(host::settings().nandDir) / (home + 1) / eMemoryCard::kSaveFileName,
                     std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), {});
  }
};

}  // namespace menusKit
