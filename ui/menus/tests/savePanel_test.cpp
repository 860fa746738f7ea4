// The save panels of the save-game menu over a real save storage: the slot
// list, loading through the confirmation and EXEC steps, failed loads and
// the delete answer, saving a new profile, nick checks and the chooser.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ui/menu/eQuestion.h"
#include "ui/menus/eNickMenuGroup.h"
#include "ui/menus/eSaveGameMenu.h"
#include "ui/menus/menuCommands.h"
#include "ui/menus/tests/menusKit.h"

namespace {

using menusKit::Quiet;
using menusKit::rebuild;

std::string str(const eStringW& w) { return std::string(*w.toString()); }

struct SavePanelTest : menusKit::MenusTest {
  eSaveGameMenu saves;
  eMainMenu mainMenu;
  eNickMenuGroup keyboard;
  void SetUp() override {
    MenusTest::SetUp();
    saves.setMenuListener(&listener);
    saves.setupMenu(&mainMenu, &keyboard);
    bootStorage();
  }
  // n updates of one frame; the last result.
  static eMenuResult step(eSavePanel& p, int n = 1) {
    Quiet quiet;
    eMenuResult r;
    for (int i = 0; i < n; ++i) r = p.update(1.0f);
    return r;
  }
  // The panel entered and its slots read.
  static void open(eSavePanel& p) {
    p.enter();
    step(p);
  }
  static int accept(eSavePanel& p, int slot, eMenuItemGroup** out = nullptr) {
    Quiet quiet;
    eMenuItemGroup* current = &p;
    p.selected = slot + 1;
    return p.enterItem(out ? out : &current, nullptr);
  }
};

TEST_F(SavePanelTest, SlotsShowProgressAndProfileBadNamesEmptyFreeSlotsOffInTheLoadPanel) {
  saveSlot(1, u"Ann", 2);
  saveSlot(3, u"Bartholomew", 1);
  {
    Quiet quiet;
    eSaveGame& sg = theMC.getSaveGame();
    sg.beginSave();
    sg.endSave();
    ASSERT_TRUE(theMC.saveFile("4x.sav", sg, false));
    ASSERT_EQ(theMC.commitSave(), eMemoryCard::kReady);
  }
  open(saves.loadPanel);
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::CHOOSE);
  struct Case {
    int slot;
    const char* text;
    bool enabled;
  };
  for (const Case& c : {Case{0, "Empty slot", false}, {1, "  0%  'Ann'", true}, {3, "  0%  'Bartholo'", true},
                        {4, "Empty slot", false}}) {
    const eMenuItem& item = saves.loadRow[c.slot];
    EXPECT_EQ(str(item.text), c.text) << "slot " << c.slot;
    EXPECT_EQ(item.enabled, c.enabled) << "slot " << c.slot;
    EXPECT_FLOAT_EQ(item.scale, eSavePanel::kSlotScale);
  }
  EXPECT_STREQ(eSavePanel::_SlotsNames[3], "3.sav");
  EXPECT_GT(eSavePanel::_SlotsLengths[3], 0);
  EXPECT_STREQ(eSavePanel::_SlotsNames[4], "") << "a name other than %d.sav is cleared";

  open(saves.slotChooser);
  EXPECT_TRUE(saves.chooserRow[0].enabled) << "free slots can take a new profile";
  // A selection on a free slot of the load panel moves to its back item.
  saves.loadPanel.selected = 1;
  saves.loadPanel.draw(&dc, theFont.get(), 1.0f);
  EXPECT_EQ(saves.loadPanel.getSelectedItem(), &saves.back);
  EXPECT_EQ(saves.profilePanel.itemCount(), 1) << "the profile panel holds only the back item";

  saves.freeMedia();
  EXPECT_TRUE(saves.loadRow[1].text.isEmpty());
  EXPECT_TRUE(saves.chooserRow[1].text.isEmpty());
  open(saves.loadPanel);
  EXPECT_EQ(str(saves.loadRow[1].text), "  0%  'Ann'") << "entering again reads the slots again";
}

TEST_F(SavePanelTest, LoadAsksRunsTheStepsAndHandsTheLevelOn) {
  setScreenOffsetLink({.xofs = [] { return 50; }, .yofs = [] { return 40; }});
  saveSlot(2, u"Ann", 3);
  theGame.newGame();
  theGame.setProfileName(u"Zed");
  open(saves.loadPanel);
  EXPECT_EQ(accept(saves.loadPanel, 2), MENU_IN_PROGRESS);
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::ASK);
  EXPECT_EQ(saves.loadPanel.getQuestion(), &saves.loadPanel.loadQuestion);
  saves.loadPanel.processAnswer(ANSWER_YES);
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::EXEC1);
  for (int s : {eSavePanel::EXEC2, eSavePanel::EXEC3, eSavePanel::EXEC4}) {
    step(saves.loadPanel);
    EXPECT_EQ(saves.loadPanel.state, s);
  }
  EXPECT_TRUE(listener.calls.empty());
  step(saves.loadPanel);
  EXPECT_EQ(listener.calls, menuKit::Calls{"cmd " + std::to_string(MC_LOAD_SLOT + 3)});
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::IDLE);
  EXPECT_EQ(std::u16string(theGame._profileName), u"Ann");
  EXPECT_EQ(___xofs, 50) << "the loaded game's screen offsets";
  EXPECT_EQ(___yofs, 40);

  // "No" goes back to choosing; the load entry cancels a question left up.
  open(saves.loadPanel);
  ASSERT_EQ(accept(saves.loadPanel, 2), MENU_IN_PROGRESS);
  saves.loadPanel.processAnswer(ANSWER_NO);
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::CHOOSE);
  ASSERT_EQ(accept(saves.loadPanel, 2), MENU_IN_PROGRESS);
  saves.menuHandler(MC_LOAD_GAME_ENTRY);
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::CHOOSE);
}

TEST_F(SavePanelTest, AFailedLoadLeavesTheProgressAndOffersDelete) {
  saveSlot(2, u"Ann", 3);
  theGame.newGame();
  theGame.setProfileName(u"Zed");
  theGame._lastVisitedLevel = 1;
  ___xofs = 7;
  struct Case {
    const char* name;
    int length;  // 0: as stored
    bool spoil;  // a payload byte of the stored record changed
  };
  for (const Case& c : {Case{"size 0", -1, false}, {"size above 32768", 0x8001, false}, {"checksum", 0, true}}) {
    SCOPED_TRACE(c.name);
    if (c.spoil) {
      std::vector<u8> bytes = saveFileBytes();
      bytes[eMemoryCard::kDirectorySize + 2 * eMemoryCard::kSlotSize + 40] ^= 0x5A;
      char home[NAND_MAX_PATH];
      NANDGetHomeDir(home);
      std::ofstream(std::filesystem::path(host::settings().nandDir) / (home + 1) / eMemoryCard::kSaveFileName,
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      rebuild(theMC);
      bootStorage();
    }
    open(saves.loadPanel);
    if (c.length) eSavePanel::_SlotsLengths[2] = c.length < 0 ? 0 : c.length;
    saves.loadPanel.selectedSlot = 2;
    {
      Quiet quiet;
      EXPECT_FALSE(saves.loadPanel.loadGame(2));
    }
    EXPECT_EQ(saves.loadPanel.state, eSavePanel::SP_LOAD_FAILED);
    EXPECT_EQ(saves.loadPanel.getQuestion(), &saves.loadPanel.loadFailedQuestion);
    EXPECT_EQ(str(saves.loadPanel.loadFailedQuestion.title), "The saved game could not be loaded.");
    EXPECT_EQ(std::u16string(theGame._profileName), u"Zed") << "progress untouched";
    EXPECT_EQ(theGame._lastVisitedLevel, 1);
    EXPECT_EQ(___xofs, 7) << "settings untouched";
  }
  // Delete: the slot's save goes, the slot shows empty, choosing again.
  saves.loadPanel.processAnswer(ANSWER_DELETE_2);
  step(saves.loadPanel);
  EXPECT_EQ(saves.loadPanel.state, eSavePanel::CHOOSE);
  EXPECT_EQ(theMC.findSlotIndex("2"), -1);
  EXPECT_EQ(saves.loadRow[2].text, eTextMenu::texts.empty_slot);
  EXPECT_FALSE(saves.loadRow[2].enabled);
}

TEST_F(SavePanelTest, ANewProfileIsSavedThenTheMenuClosesAfter45Frames) {
  theMC._selectedSlot = 2;
  eSavePanel& p = saves.profilePanel;
  p.enter();
  {
    Quiet quiet;
    p.startCreatingProfile();
  }
  for (int s : {eSavePanel::EXEC2, eSavePanel::EXEC3, eSavePanel::EXEC4, eSavePanel::PREINFORMATION}) {
    step(p);
    EXPECT_EQ(p.state, s) << "a panel never updated before keeps its save";
  }
  EXPECT_EQ(p.infoText, eTextMenu::texts.save_success);
  EXPECT_STREQ(eSavePanel::_SlotsNames[2], "2.sav");
  EXPECT_EQ(eSavePanel::_SlotsLengths[2], theMC.getFileLength("2.sav"));
  int frames = 0;
  eMenuResult r;
  while (r.code == 0 && frames < 100) {
    r = step(p);
    ++frames;
  }
  EXPECT_EQ(r.code, MENU_CLOSE);
  EXPECT_EQ(r.value, MC_PROFILE_SAVED);
  EXPECT_EQ(frames, 46) << "INFORMATION, then 45 frames";
}

TEST_F(SavePanelTest, AFailedWriteNamesTheSlotAndSkipCloses) {
  theMC._selectedSlot = 2;
  eSavePanel& p = saves.profilePanel;
  p.enter();
  step(p);
  {
    Quiet quiet;
    p.startCreatingProfile();
  }
  step(p, 3);
  ASSERT_EQ(p.state, eSavePanel::EXEC4);
  host::faults::failNext("NANDWrite", NAND_RESULT_BUSY);
  step(p);
  EXPECT_EQ(p.state, eSavePanel::SP_SAVE_FAILED);
  EXPECT_STREQ(eSavePanel::_SlotsNames[2], "2.sav") << "named whether or not the save was written";
  EXPECT_EQ(eSavePanel::_SlotsLengths[2], int(theMC.getSaveGame().getPos()));
  EXPECT_EQ(str(saves.chooserRow[2].text), "  0%  ''") << "the item shows what the directory holds";
  EXPECT_EQ(p.getQuestion(), &p.damagedSkipOnlyQuestion);
  const eMenuResult r = p.processAnswer(ANSWER_SKIP_SAVING);
  EXPECT_EQ(r.code, MENU_CLOSE);
  EXPECT_EQ(r.value, MC_PROFILE_SAVED);
}

TEST_F(SavePanelTest, ChooserAsksBeforeOverwritingAndOpensTheKeyboard) {
  saveSlot(1, u"Ann", 2);
  eSavePanel& p = saves.slotChooser;
  open(p);
  eMenuItemGroup* out = &p;
  EXPECT_EQ(accept(p, 0, &out), MENU_CHANGED) << "a free slot opens the keyboard";
  EXPECT_EQ(out, &keyboard);
  EXPECT_EQ(accept(p, 1), MENU_IN_PROGRESS);
  EXPECT_EQ(p.getQuestion(), &p.overwriteQuestion);
  eMenuResult r = p.processAnswer(ANSWER_YES);
  EXPECT_EQ(r.code, MENU_GOTO_PANEL);
  EXPECT_EQ(r.panel, &keyboard);
  p.state = eSavePanel::CHOOSE;
  ASSERT_EQ(accept(p, 1), MENU_IN_PROGRESS);
  r = p.processAnswer(ANSWER_NO);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(p.state, eSavePanel::CHOOSE);
  EXPECT_EQ(p.selected, 2);
}

TEST_F(SavePanelTest, NickValidation) {
  saveSlot(1, u"Ann", 2);
  saveSlot(3, u"Bob", 2);
  eSavePanel& p = saves.slotChooser;
  p.selectedSlot = 3;
  Quiet quiet;
  EXPECT_EQ(str(p.validateNick(&keyboard, eStringW("Ann"))),
            "The profile #RED#Ann#WHITE# already exists. Please choose another name.");
  EXPECT_TRUE(p.validateNick(&keyboard, eStringW("Bob")).isEmpty()) << "the slot being overwritten";
  EXPECT_TRUE(p.validateNick(&keyboard, eStringW("ann")).isEmpty()) << "names are case-sensitive";
}

}  // namespace
