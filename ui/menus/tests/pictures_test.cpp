// Reference pictures of the front-end panels in the menu node, driven by
// scripted pointer and buttons: the storage question over a damaged save,
// the load panel's slots, and the nick keyboard with "ZUB" typed.
#include <gtest/gtest.h>

#include <sstream>

#include "testsupport/referencePicture.h"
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

}  // namespace
