// The controller panel, the screen calibration, the nick keyboard, the text
// block and confirmations, and the disc's language files holding every text
// the panels look up.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/eRnd.h"
#include "ui/menus/eNickMenuGroup.h"
#include "ui/menus/eSCMenu.h"
#include "ui/menus/eSaveGameMenu.h"
#include "ui/menus/tests/menusKit.h"
#include "ui/uiLinks.h"

namespace {

std::string text(const eStringW& w) { return std::string(*w.toString()); }

struct PanelsTest : menusKit::MenusTest {
  ePadData saved[eInputManager::kPads];
  void SetUp() override {
    MenusTest::SetUp();
    for (int i = 0; i < eInputManager::kPads; ++i) saved[i] = eInputManager::pad[i].current;
    for (int i = 0; i < eInputManager::kPads; ++i) eInputManager::pad[i].current.clearInput();
  }
  void TearDown() override {
    for (int i = 0; i < eInputManager::kPads; ++i) eInputManager::pad[i].current = saved[i];
    MenusTest::TearDown();
  }
  static ePadData& active() { return eInputManager::pad[eInputManager::getActivePad()].current; }
  // Remote k (0-based) connected or not, with or without its nunchuk.
  static void remote(int k, bool on, bool nunchuk = false) {
    ePadData& d = eInputManager::pad[k + 1].current;
    d.connectedFrames = on ? eInputManager::kConnectedFrames : 0;
    d.nunchukConnected = nunchuk;
  }
  static void pointAt(float x, float y) {
    active().cursorX = x / ORTHO_W;
    active().cursorY = y / ORTHO_H;
  }
};

struct FakeRequirements : eWiiPadRequirements {
  bool second = false, nunchuks = false;
  bool isSecondWiimoteRequired() override { return second; }
  bool isNunchucksRequired() override { return nunchuks; }
  eStringW getPadOwnerName(int pad) override { return pad == 0 ? eStringW("Ann") : eStringW("Bob"); }
};

TEST_F(PanelsTest, ControllerPanelMessages) {
  eNoPadMenu panel;
  FakeRequirements needs;
  build(false);
  struct Step {
    const char* name;
    bool r0, n0, r1;
    bool second, nunchuks, menuActive;
    bool active;
    const char* message;
  };
  const Step steps[] = {
      {"start, no remote", false, false, false, false, false, false, true, "Please connect a remote to play."},
      {"remote 1 arrives", true, false, false, false, false, false, false, ""},
      {"remote 1 gone", false, false, false, false, false, false, true,
       "The connection with the remote was lost. Please connect the remote again."},
      {"second remote needed", true, false, false, true, false, false, true,
       "The connection with the second remote was lost. Please connect the second remote again."},
      {"in the menus only remote 1 counts", true, false, false, true, false, true, false, nullptr},
      {"nunchuk needed", true, false, true, false, true, false, true, "Ann, please connect the nunchuk to your remote."},
      {"all there", true, true, false, false, true, false, false, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    remote(0, s.r0, s.n0);
    remote(1, s.r1);
    needs.second = s.second;
    needs.nunchuks = s.nunchuks;
    eNoPadMenu::setWiiPadRequirements(s.second || s.nunchuks ? &needs : nullptr);
    menu->active = s.menuActive;
    EXPECT_EQ(panel.isActive(), s.active);
    if (s.message) EXPECT_EQ(text(panel.message()), s.message);
  }
  menu->active = false;
  eMenuItemGroup* out = &panel;
  EXPECT_EQ(panel.enterItem(&out, nullptr), MENU_IN_PROGRESS) << "accept does nothing";
  EXPECT_FALSE(panel.exitEnabled()) << "back does nothing";

  eBootMenu boot;
  panel.setCardSlave(&boot);
  bootStorage();
  menusKit::Quiet quiet;
  panel.update(1.0f);
  EXPECT_EQ(boot.cardState, eBootMenu::CARD_READY) << "the card slave's state is read again";

  {
    eNoPadMenu gone;
    thePopupMgr.setPopup(0, &gone);
  }
  EXPECT_EQ(thePopupMgr.popups[0].group, nullptr) << "a panel that goes leaves its popup slot";
}

TEST_F(PanelsTest, CalibrationStepsStopsRestoresAndIsSaved) {
  eSCMenu sc;
  menusKit::Quiet quiet;
  sc.backupValue();
  // One step per push: the stick is let go between pushes.
  for (int i = 0; i < 30; ++i) {
    active().leftStickX = 1.0f;
    active().leftStickY = -1.0f;
    sc.update(1.0f);
    sc.update(1.0f);  // held: no second step
    active().leftStickX = active().leftStickY = 0.0f;
    sc.update(1.0f);
  }
  EXPECT_EQ(sc.x, 25.0f);
  EXPECT_EQ(sc.y, -20.0f);
  EXPECT_EQ(___xofs, 50);
  EXPECT_EQ(___yofs, 40);
  active().leftStickX = 0.84f;
  sc.update(1.0f);
  EXPECT_EQ(sc.x, 25.0f) << "below the threshold";
  active().leftStickX = -0.85f;
  sc.update(1.0f);
  sc.update(1.0f);
  EXPECT_EQ(sc.x, 24.0f) << "held left: one step";

  // The next save keeps the offsets (the links the user interface installs).
  installUiLinks();
  bootStorage();
  sc.x = 25.0f;
  sc.setScreenPos();
  ASSERT_EQ(theAutosaver.saveGame(1, true), eMemoryCard::kReady);
  EXPECT_EQ(theGame.getPersistentFloat(24), 50.0f);
  EXPECT_EQ(theGame.getPersistentFloat(25), 40.0f);

  sc.restoreBackupValue();
  EXPECT_EQ(___xofs, 0) << "cancel restores the offsets saved on entry";
  EXPECT_EQ(___yofs, 0);
}

struct KeyboardTest : PanelsTest {
  eNickMenuGroup keyboard;
  // The centre of key k in the 2D frame, at its final place.
  ePoint2 keyCentre(int k) const {
    const eNickMenuGroup::eLetterButton& b = keyboard.keys[k];
    return {keyboard.keyboardX + b.target.x + 0.5f * b.size.x, keyboard.keyboardY + b.target.y + 0.5f * b.size.y};
  }
  int press(int k) {
    const ePoint2 c = keyCentre(k);
    pointAt(c.x, c.y);
    keyboard.update(1.0f);
    eMenuItemGroup* out = &keyboard;
    return keyboard.enterItem(&out, nullptr);
  }
  int press(char16_t c) { return press(int(std::u16string_view(eNickMenuGroup::charTab).find(c))); }
};

TEST_F(KeyboardTest, TypingDeletingAndTheAcceptButton) {
  keyboard.enter();
  ASSERT_EQ(keyboard.keys.length(), 42);
  EXPECT_EQ(keyboard.keys[39].text[0], eNickMenuGroup::kDeleteKey);
  for (int k = 0; k < eNickMenuGroup::kKeys; ++k) EXPECT_LT(keyboard.keys[k].start.y, -299.0f) << "above the screen";
  EXPECT_EQ(keyboard.keys[9].target.y, 0.0f);
  EXPECT_GT(keyboard.keys[10].target.y, 0.0f) << "ten keys a row";

  EXPECT_EQ(press(eNickMenuGroup::kDeleteKey), MENU_IN_PROGRESS_NO_COMMAND);
  EXPECT_TRUE(keyboard.nick.isEmpty()) << "delete on an empty nick";
  // The accept button is not there while the nick is empty.
  const ePoint2 a = keyCentre(keyboard.acceptButton);
  pointAt(a.x, a.y);
  keyboard.update(1.0f);
  EXPECT_EQ(keyboard.hovered, -1);
  for (char16_t c : std::u16string_view(u"ZUBROWKA9")) press(c);
  EXPECT_EQ(text(keyboard.nick), "ZUBROWKA") << "the ninth character is ignored";
  press(eNickMenuGroup::kDeleteKey);
  EXPECT_EQ(text(keyboard.nick), "ZUBROWK");
  keyboard.update(1.0f);
  EXPECT_EQ(press(keyboard.acceptButton), 0) << "the plain group's answer: no target set";

  pointAt(keyboard.keyboardX - 1, keyboard.keyboardY + 5);
  keyboard.update(1.0f);
  EXPECT_EQ(keyboard.hovered, -1) << "left of the keyboard";
  eMenuItemGroup* out = &keyboard;
  EXPECT_EQ(keyboard.enterItem(&out, nullptr), MENU_IN_PROGRESS_NO_COMMAND);
  EXPECT_EQ(press(keyboard.backButton), MENU_RETURN_NO_COMMAND);
}

TEST_F(KeyboardTest, TheValidatorRefusesADuplicateAndContinueKeepsTheNick) {
  eSaveGameMenu saves;
  eMainMenu mainMenu;
  saves.setupMenu(&mainMenu, &keyboard);
  keyboard.setBackTo(&saves.slotChooser);
  keyboard.setValidator(&saves.slotChooser);
  keyboard.acceptItem.set(eStringW(), 0x307, &saves.profilePanel);
  writeMenusPictures();
  keyboard.loadMedia();
  bootStorage();
  saveSlot(1, u"ZUB", 1);
  saves.slotChooser.selectedSlot = 2;
  keyboard.enter();
  for (char16_t c : std::u16string_view(u"ZUB")) press(c);
  menusKit::Quiet quiet;
  eMenuItemGroup* out = &keyboard;
  const ePoint2 a = keyCentre(keyboard.acceptButton);
  pointAt(a.x, a.y);
  keyboard.update(1.0f);
  EXPECT_EQ(keyboard.enterItem(&out, nullptr), MENU_CALL);
  EXPECT_EQ(out, &keyboard.messagePanel);
  EXPECT_EQ(text(keyboard.messagePanel.title), "The profile #RED#ZUB#WHITE# already exists. Please choose another name.");
  EXPECT_EQ(keyboard.continueItem.opcode, MENU_OPCODE_RETURN);
  keyboard.enter();  // back from the message panel
  EXPECT_EQ(text(keyboard.nick), "ZUB");

  saves.slotChooser.selectedSlot = 1;  // overwriting the own slot
  keyboard.update(1.0f);
  out = &keyboard;
  EXPECT_EQ(keyboard.enterItem(&out, nullptr), MENU_CHANGED);
  EXPECT_EQ(out, &saves.profilePanel);
  keyboard.enter();
  EXPECT_TRUE(keyboard.nick.isEmpty()) << "a new visit starts empty";
}

TEST_F(KeyboardTest, StartHeightsFollowTheSharedSeed) {
  eRnd::randomSeed = 0;
  EXPECT_FLOAT_EQ(eNickMenuGroup::randomInitialPosY(), 800.0f * float(2531011.0 / 4294967296.0) - 1100.0f);
  EXPECT_EQ(eRnd::randomSeed, 2531011u);
}

TEST_F(PanelsTest, ConfirmationEntryAndPanel) {
  eConfirmMenu confirm;
  confirm.setup("back", "are_you_sure_to_load", nullptr, 0x5800, false);
  EXPECT_EQ(text(confirm.entry.text), "Back");
  EXPECT_EQ(confirm.entry.target, &confirm.panel);
  EXPECT_EQ(confirm.entry.opcode, MENU_OPCODE_CALL);
  EXPECT_EQ(text(confirm.panel.title), "Load this game? Progress not saved will be lost.");
  ASSERT_EQ(confirm.panel.itemCount(), 2);
  EXPECT_EQ(confirm.yes.command, 0x5800);
  EXPECT_FLOAT_EQ(confirm.yes.spacing, 40.0f);
  confirm.panel.setDefaultItem();
  EXPECT_EQ(confirm.panel.getSelectedItem(), &confirm.no) << "no is preselected";
  EXPECT_EQ(confirm.no.opcode, MENU_OPCODE_RETURN);
  confirm.setVisible(false);
  EXPECT_FALSE(confirm.entry.visible);
}

TEST_F(PanelsTest, TextBlockShowsAtMostTwentyLines) {
  build(false);
  eBaseTextMenu block;
  // Lines lit across the frame, each of the block's rows counted once.
  const auto litRows = [&](const eStringW& t) {
    clear();
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    dc.setMaterial(theFont.get(), 0);
    block.drawText(&dc, theFont.get(), t, 1.0f);
    dc.endOrtho2D();
    int rows = 0;
    for (const gxtest::Rgba& p : picture()) rows += p.r > 128;
    return rows;
  };
  EXPECT_EQ(litRows(eStringW()), 0) << "an empty text draws nothing";
  std::string many;
  for (int i = 0; i < 25; ++i) many += "LINE|";
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "LINE|";
  const int rows = litRows(eStringW(twenty.c_str()));
  EXPECT_GT(rows, 0);
  EXPECT_EQ(litRows(eStringW(many.c_str())), rows) << "lines 21 to 25 are not drawn";
}

TEST(MenusLanguages, EveryLanguageHoldsEveryTextThePanelsLookUp) {
  static const char* const kKeys[] = {
      "empty_slot", "gcn_load_failed", "wii_sysmem_corrupted", "gcn_checking", "gcn_formatting", "gcn_boot_no_room",
      "gcn_save_no_card", "gcn_save_unformated", "boot_no_space_on_ms", "wii_too_many_inodes", "gcn_load_no_format",
      "gcn_load_no_card", "save_no_space_accept_overwrite", "gcn_saving", "gcn_loading", "gcn_wrong_device",
      "save_succes", "wii_pad_communication_interrupted", "wii_pad_communication_interrupted_2",
      "wii_pad_connect_first_time", "disconect_nunchucl", "profile_overwrite_message", "are_you_sure_to_load",
      "profile_exist", "load_game", "create_profile", "back", "continue", "accept", "enter_profile_name",
      "ps2_calibrate_screen", "menu_yes", "menu_no", "delete", "skip_loading", "skip_saving",
      "return_to_wii_menu_screen", "retry"};
  // Texts with a variable keep it for the panel to fill.
  static const std::pair<const char*, const char*> kVariables[] = {
      {"boot_no_space_on_ms", "%MAX_SAVE_SIZE%"},
      {"disconect_nunchucl", "%NICKNAME%"},
      {"profile_exist", "%PROFILENAME%"},
  };
  for (const char* id : {"en", "de", "fr", "es", "it", "nl"}) {
    menusKit::useLanguage(id);
    for (const char* key : kKeys) EXPECT_TRUE(theLang.hasTag(key)) << id << ": " << key;
    for (const auto& [key, variable] : kVariables)
      if (theLang.hasTag(key)) EXPECT_GE(theLang.convert(key).findSubString(eStringW(variable)), 0) << id << ": " << key;
  }
  theLang.free();
}

}  // namespace
