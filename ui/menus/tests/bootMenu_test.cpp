// The storage-check panel and the main menu over a real save storage on the
// test's NAND: every storage state from an injected fault or a full NAND,
// the question it asks, and what each answer does through the menu node.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ui/menu/eQuestion.h"
#include "ui/menus/eBootMenu.h"
#include "ui/menus/tests/menusKit.h"

namespace {

using menusKit::rebuild;

std::vector<std::string> answerTexts(eMenuItemGroup* q) {
  std::vector<std::string> out;
  if (q)
    for (eMenuItem* item : q->items) out.push_back(*item->text.toString());
  return out;
}

struct BootMenuTest : menusKit::MenusTest {
  eBootMenu boot;
  void SetUp() override {
    MenusTest::SetUp();
    boot.setupQuestions(false, true);
  }
  // A storage with its files made, then started again with `schedule` run first.
  static void restartWith(const std::function<void()>& schedule) {
    bootStorage();
    rebuild(theMC);
    host::faults::reset();
    schedule();
    bootStorage();
  }
  // The boot panel shown by the menu node with its question attached.
  void openMenu() {
    build(false)->setItemGroup(1, &boot, false, false);
    menu->setActive(true, true);
    run(1);
    settle();
  }
  // The question's answer `a` chosen by pointing nothing and pressing A on it.
  void answer(eQuestionAnswer a) {
    eMenuItemGroup* q = menu->context(1).current;
    ASSERT_TRUE(q == &boot.damagedQuestion || q == &boot.noRoomQuestion || q == &boot.tooManyFilesQuestion);
    for (int i = 0; i < q->itemCount(); ++i)
      if ((q->items[i]->command & kAnswerBits) == a) q->selected = i;
    ASSERT_EQ(q->getSelectedItem()->command & kAnswerBits, a);
    input("frame 1 pointer off\nframe 2 press a\nframe 3 release a\n");
    run(3);
    settle();
  }
};

TEST_F(BootMenuTest, StorageStatesAskTheirQuestions) {
  struct Case {
    const char* name;
    std::function<void()> start;
    int state;
    eMenuItemGroup eBootMenu::*question;  // null: none
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"ok", [] { bootStorage(); }, eBootMenu::CARD_READY, nullptr, {}},
      {"damaged", [] { restartWith([] { host::faults::failNext("NANDRead", NAND_RESULT_ECC_CRIT); }); },
       eBootMenu::CARD_DAMAGED, &eBootMenu::damagedQuestion, {"Skip saving", "Delete"}},
      {"authentication", [] { restartWith([] { host::faults::failNext("NANDRead", NAND_RESULT_AUTHENTICATION); }); },
       eBootMenu::CARD_DAMAGED, &eBootMenu::damagedQuestion, {"Skip saving", "Delete"}},
      {"corrupt", [] { restartWith([] { host::faults::failNext("NANDRead", NAND_RESULT_CORRUPT); }); },
       eBootMenu::CARD_CORRUPT, &eBootMenu::damagedQuestion, {"Skip saving", "Delete"}},
      {"no room",
       [] {
         host::settings().nandHomeBlocks = 10;
         bootStorage();
       },
       eBootMenu::CARD_NO_ROOM, &eBootMenu::noRoomQuestion, {"Skip saving", "Return to the system menu"}},
      {"no inodes",
       [] {
         host::settings().nandHomeInodes = 1;
         bootStorage();
       },
       eBootMenu::CARD_NO_ROOM, &eBootMenu::tooManyFilesQuestion, {"Return to the system menu", "Skip saving"}},
      {"save already present",
       [] {
         bootStorage();
         host::settings().nandHomeBlocks = 31;  // both files are there; no room for a commit's side file
       },
       eBootMenu::CARD_READY, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    host::settings().nandHomeBlocks = 1024;
    host::settings().nandHomeInodes = 64;
    std::filesystem::remove_all(host::settings().nandDir);
    NANDInit();
    c.start();
    eBootMenu check;
    check.setupQuestions(false, true);
    {
      menusKit::Quiet quiet;
      EXPECT_EQ(check.initialize(), c.state != eBootMenu::CARD_READY);
    }
    EXPECT_EQ(check.cardState, c.state);
    EXPECT_EQ(check.isCardOK(), !eBootMenu::isProblem(c.state));
    EXPECT_EQ(check.getQuestion(), c.question ? &(check.*c.question) : nullptr);
    EXPECT_EQ(answerTexts(check.getQuestion()), c.answers);
    if (c.question && check.getQuestion()) EXPECT_EQ(check.getQuestion()->title, c.question == &eBootMenu::damagedQuestion
                                                              ? eTextMenu::texts.gcn_sysmem_corrupted
                                                          : c.question == &eBootMenu::noRoomQuestion
                                                              ? eTextMenu::texts.save_no_room
                                                              : eTextMenu::texts.wii_save_no_inodes);
  }
}

TEST_F(BootMenuTest, DeleteRecreatesTheSaveAndClosesSkipTouchesNothing) {
  bootStorage();
  saveSlot(1, u"Ann", 2);
  for (eQuestionAnswer a : {ANSWER_SKIP_SAVING, ANSWER_DELETE}) {
    SCOPED_TRACE(a);
    rebuild(theMC);
    host::faults::failNext("NANDRead", NAND_RESULT_ECC_CRIT);
    bootStorage();
    const std::vector<u8> before = saveFileBytes();
    menusKit::Quiet quiet;
    ASSERT_TRUE(boot.initialize());
    listener.calls.clear();
    openMenu();
    ASSERT_EQ(menu->context(1).current, &boot.damagedQuestion);
    answer(a);
    EXPECT_FALSE(menu->isActive()) << "the panel closed";
    EXPECT_EQ(listener.calls.back(), "off 2");
    if (a == ANSWER_SKIP_SAVING) {
      EXPECT_EQ(saveFileBytes(), before) << "skip touches nothing";
      EXPECT_EQ(theMC._status, eMemoryCard::kUnreadable);
    } else {
      EXPECT_EQ(theMC._status, eMemoryCard::kReady);
      EXPECT_EQ(saveFileBytes(), std::vector<u8>(eMemoryCard::kImageSize, 0)) << "a new empty save";
      EXPECT_TRUE(theMC._bannerFileExists && theMC.checkFileExist(eMemoryCard::kBannerFileName)) << "and its banner";
      EXPECT_FALSE(boot.initialize());
    }
  }
}

TEST_F(BootMenuTest, AFailedDeleteKeepsThePanelAndAsksAgain) {
  bootStorage();
  rebuild(theMC);
  host::faults::failNext("NANDRead", NAND_RESULT_ECC_CRIT);
  bootStorage();
  menusKit::Quiet quiet;
  ASSERT_TRUE(boot.initialize());
  openMenu();
  host::faults::failNext("NANDWrite", NAND_RESULT_ECC_CRIT);
  answer(ANSWER_DELETE);
  EXPECT_TRUE(menu->isActive());
  EXPECT_EQ(boot.cardState, eBootMenu::CARD_DAMAGED);
  EXPECT_EQ(menu->context(1).current, &boot.damagedQuestion) << "asked again";
}

TEST_F(BootMenuTest, TheSystemMenuAnswerEndsTheProgram) {
  host::settings().nandHomeBlocks = 10;
  bootStorage();
  menusKit::Quiet quiet;
  ASSERT_TRUE(boot.initialize());
  openMenu();
  ASSERT_EQ(menu->context(1).current, &boot.noRoomQuestion);
  struct Ended {};
  host::ProgramEnd how{};
  host::setEndHandler([&](host::ProgramEnd h, int) {
    how = h;
    throw Ended{};
  });
  EXPECT_THROW(answer(ANSWER_RETURN_TO_SYSTEM_MENU), Ended);
  host::setEndHandler(nullptr);
  EXPECT_EQ(how, host::ProgramEnd::ReturnToMenu);
}

TEST_F(BootMenuTest, ChecksSwitchedOff) {
  host::settings().nandHomeBlocks = 10;
  bootStorage();
  menusKit::Quiet quiet;
  eBootMenu noSpace;
  noSpace.disableSpaceCheck();
  EXPECT_FALSE(noSpace.initialize()) << "a full storage is no problem without the space check";
  EXPECT_EQ(noSpace.cardState, eBootMenu::CARD_READY);

  rebuild(theMC);
  host::settings().nandHomeBlocks = 1024;
  bootStorage();
  rebuild(theMC);
  host::faults::failNext("NANDRead", NAND_RESULT_CORRUPT);
  bootStorage();
  eBootMenu noCard;
  noCard.disableCardCheck();
  EXPECT_FALSE(noCard.initialize());
  EXPECT_EQ(noCard.getQuestion(), nullptr) << "card check off asks nothing";
}

TEST_F(BootMenuTest, AcceptDoesNothingWhileThereIsNoRoom) {
  host::settings().nandHomeBlocks = 10;
  bootStorage();
  std::vector<eMenuItem> items;
  panel(boot, items, {"Go"});
  menusKit::Quiet quiet;
  boot.initialize();
  eMenuItemGroup* current = &boot;
  EXPECT_EQ(boot.enterItem(&current, &listener), MENU_IN_PROGRESS);
  boot.disableSpaceCheck();
  EXPECT_EQ(boot.enterItem(&current, &listener), 0) << "the plain group's answer";
}

TEST_F(BootMenuTest, MainMenuNeverAsksAndLeavesOnlyWhenAllowed) {
  bootStorage();
  rebuild(theMC);
  host::faults::failNext("NANDRead", NAND_RESULT_ECC_CRIT);
  bootStorage();
  eMainMenu main;
  std::vector<eMenuItem> items;
  panel(main, items, {"New game", "Options"});
  main.setupQuestions(false, false);
  menusKit::Quiet quiet;
  main.update(1.0f);
  EXPECT_EQ(main.cardState, eBootMenu::CARD_UNCHECKED) << "not refreshed outside the title loop";
  main.setIsTitleLoop(true);
  main.update(1.0f);
  EXPECT_EQ(main.cardState, eBootMenu::CARD_DAMAGED);
  EXPECT_EQ(main.getQuestion(), nullptr);

  build(false)->setItemGroup(1, &main, false, false);
  menu->setActive(true, true);
  // The remote counts as connected after 40 frames.
  input("frame 0 connect nunchuk\nframe 1 pointer off\nframe 45 press z\nframe 46 release z\n");
  run(48);
  settle();
  EXPECT_TRUE(menu->isActive()) << "back does nothing yet";
  EXPECT_EQ(menu->context(1).current, &main) << "no question attached";
  main.enableMenuExit(true);
  input("frame 0 connect nunchuk\nframe 1 pointer off\nframe 45 press z\nframe 46 release z\n");
  run(48);
  settle();
  EXPECT_FALSE(menu->isActive());

  main.selected = 5;
  eMenuItemGroup* current = nullptr;
  EXPECT_EQ(main.enterItem(&current, &listener), MENU_CHANGED);
  EXPECT_EQ(current, &main) << "nothing selectable: it stays";
}

}  // namespace
