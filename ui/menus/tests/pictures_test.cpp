// Reference pictures of the front-end panels in the menu node, driven by
// scripted pointer, buttons and stick: the storage question over a damaged
// save, the load panel's slots, the nick keyboard with "ZUB" typed, the
// options panel with both volume bars moved by the stick, and the host's
// level list.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/render/eBitmap.h"
#include "sound/eMusicManager.h"
#include "testsupport/referencePicture.h"
#include "ui/menus/eHostGameMenuGroup.h"
#include "ui/menus/eMissionObjectives.h"
#include "ui/menus/eOptionsMenu.h"
#include "ui/menus/eNickMenuGroup.h"
#include "ui/menus/eSaveGameMenu.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct MenusPictureTest : menusKit::MenusTest {
  // Opens the menu node on `root`, the pointer off the screen.
  void open(eMenuItemGroup* root) {
    build(true)->setItemGroup(1, root, false, false);
    input("frame 1 pointer off\n");
    menu->setActive(true, true);
    run(2);
    settle();
  }
  bool matches(const char* name) {
    const std::vector<u8> rgb = draw();
    return testsupport::matchesReference(rgb, 640, 480, std::string("ui/menus/tests/pictures/") + name);
  }
};

TEST_F(MenusPictureTest, StorageQuestion) {
  bootStorage();
  menusKit::rebuild(theMC);
  host::faults::failNext("NANDRead", NAND_RESULT_ECC_CRIT);
  bootStorage();
  eBootMenu boot;
  boot.setupQuestions(false, true);
  menusKit::Quiet quiet;
  ASSERT_TRUE(boot.initialize());
  open(&boot);
  ASSERT_EQ(menu->context(1).current, &boot.damagedQuestion);
  EXPECT_TRUE(matches("storage_question.png"));
}

TEST_F(MenusPictureTest, SaveSlots) {
  bootStorage();
  saveSlot(1, u"Ann", 2);
  saveSlot(3, u"Bob", 1);
  eSaveGameMenu saves;
  eMainMenu mainMenu;
  eNickMenuGroup keyboard;
  saves.setupMenu(&mainMenu, &keyboard);
  menusKit::Quiet quiet;
  open(&saves.loadPanel);
  ASSERT_EQ(saves.loadPanel.state, eSavePanel::CHOOSE);
  EXPECT_TRUE(matches("save_slots.png"));
}

TEST_F(MenusPictureTest, NickKeyboardWithZUB) {
  eNickMenuGroup keyboard;
  writeMenusPictures();
  writeMenusSamples();
  keyboard.loadMedia();
  keyboard.enter();
  menusKit::Quiet quiet;
  open(&keyboard);
  // Point at each key (script pointer: -1..1 across the frame), then press A.
  std::ostringstream script;
  int f = 1;
  const auto at = [&](int k) {
    const eNickMenuGroup::eLetterButton& b = keyboard.keys[k];
    const float x = keyboard.keyboardX + b.target.x + 0.5f * b.size.x;
    const float y = keyboard.keyboardY + b.target.y + 0.5f * b.size.y;
    script << "frame " << f << " pointer " << 2 * x / ORTHO_W - 1 << " " << 2 * y / ORTHO_H - 1 << "\n";
  };
  for (char16_t c : std::u16string_view(u"ZUB")) {
    at(int(std::u16string_view(eNickMenuGroup::charTab).find(c)));
    script << "frame " << f + 2 << " press a\nframe " << f + 3 << " release a\n";
    f += 5;
  }
  at(int(std::u16string_view(eNickMenuGroup::charTab).find(u'K')));  // the pointer rests on "K"
  input(script.str());
  runTo(f + 2);
  ASSERT_EQ(std::string(*keyboard.nick.toString()), "ZUB");
  ASSERT_GE(keyboard.hovered, 0);
  EXPECT_TRUE(matches("nick_keyboard_zub.png"));
}

// The sound volume one step down and the music volume one step up, each by
// a push of the stick, the selection moved down between them.
TEST_F(MenusPictureTest, OptionsWithTwoVolumesMovedByTheStick) {
  theMusicManager.setMasterSFXVolume(0.5f);
  theMusicManager.setMasterMusicVolume(0.5f);
  eMenuItemGroup parent;
  eOptionsMenu options;
  options.init();
  options.readIniFile();
  options.setupConfigMenu(&parent);
  options.menuHandler(MC_CONFIG_ENTER);
  menusKit::Quiet quiet;
  open(&options.configPanel);
  ASSERT_EQ(options.configPanel.getSelectedItem(), &options.soundItem);
  input("frame 1 connect nunchuk pointer 0.98 0.98 stick -1 0\nframe 2 pointer off\nframe 3 stick 0 0\nframe 6 stick 0 -1\nframe 8 stick 0 0\n"
        "frame 11 stick 1 0\nframe 13 stick 0 0\n");
  runTo(20);
  EXPECT_EQ(options.soundVolume.value, 4);
  EXPECT_EQ(options.musicVolume.value, 6);
  EXPECT_EQ(options.configPanel.getSelectedItem(), &options.musicItem);
  EXPECT_TRUE(matches("options_volumes.png"));
  options.menuHandler(MC_CONFIG_CANCEL);
  theMusicManager.setMasterSFXVolume(1.0f);
  theMusicManager.setMasterMusicVolume(1.0f);
}

// Three levels, the second highlighted by a push of the stick, its picture
// above the list.
TEST_F(MenusPictureTest, HostLevelList) {
  writeMenusPictures();
  eHostGameMenuGroup host;
  eMissionObjectives objectives;
  objectives.loadMedia();
  host.objectives = &objectives;
  host.addExtra(&objectives);
  host.posX = 140.0f;
  host.posY = 150.0f;
  host.minWidth = 270.0f;
  host.minHeight = 330.0f;
  eRef<eBitmap> picture = eBitmap::load((std::string("menu/") + menusPictures::kLevelPicture).c_str());
  ASSERT_TRUE(picture);
  for (const char16_t* name : {u"Arena", u"Ring Race", u"Crystal Caves"}) host.addLevel(eStringW(name), picture.get());
  menusKit::Quiet quiet;
  open(&host);
  input("frame 1 connect nunchuk pointer 0.98 0.98 stick 0 -1\nframe 2 pointer off\nframe 3 stick 0 0\n");
  runTo(20);
  ASSERT_EQ(host.highlighted, 1);
  EXPECT_EQ(objectives.objectiveIndex, 1);
  EXPECT_TRUE(matches("host_levels.png"));
  host.freeMedia();
  objectives.freeMedia();
}

}  // namespace
