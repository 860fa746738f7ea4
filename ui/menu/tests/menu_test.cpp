// The menu node driven by scripted remotes: calls and returns on the panel
// stack, closing commands, latches, the stick, questions, going back, the
// menu button, sounds and cheats, and the mends of the stack's edges.
#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "ui/menu/eQuestion.h"
#include "game/progress/eHOF.h"
#include "script/runtime/StaticPool.h"
#include "ui/menu/menuRegistration.h"
#include "testsupport/packageRegistration.h"
#include "ui/menu/tests/menuKit.h"

namespace {

using menuKit::Calls;
using menuKit::CountingPanel;

struct MenuNodeTest : menuKit::MenuTest {
  CountingPanel first, second, third;
  std::vector<eMenuItem> a, b, c;
  eMenuContext& ctx() { return menu->context(1); }
  // The menu open on `first`, at rest.
  void open() {
    menu->setItemGroup(1, &first, false, false);
    menu->setActive(true, true);
    settle();
    listener.calls.clear();
  }
};

TEST_F(MenuNodeTest, CallThenReturnComesBackAfterTwoSwaps) {
  panel(first, a, {"Go"});
  a[0].target = &second;
  a[0].setOpcode(MENU_OPCODE_CALL);
  panel(second, b, {"Back"});
  b[0].command = 5;
  b[0].setOpcode(MENU_OPCODE_RETURN);
  build(false);
  open();
  input("frame 2 press a\nframe 3 release a\nframe 60 press a\nframe 61 release a\n");
  run(2);
  EXPECT_EQ(ctx().depth, 1);
  EXPECT_EQ(ctx().stack[0], &first);
  EXPECT_EQ(menu->rollMode, eMenu::MENU_SWAP_OLD_GO_UP);
  settle();
  EXPECT_EQ(ctx().current, &second);
  EXPECT_EQ(second.backTo, &first);
  runTo(60);
  EXPECT_EQ(ctx().depth, 0);
  EXPECT_EQ(ctx().stack[0], nullptr);
  EXPECT_EQ(listener.calls, (Calls{"cmd 1"})) << "the return's command follows the swap";
  settle();
  EXPECT_EQ(ctx().current, &first);
  EXPECT_EQ(listener.calls, (Calls{"cmd 1", "cmd 5"}));
  EXPECT_EQ(second.entered, 1);
  EXPECT_EQ(second.left, 1);
  EXPECT_EQ(first.entered, 1);
  EXPECT_EQ(first.left, 1);
}

// The extra panel opens on the update its button goes down, even while the
// new panel rolls down; a roll-up still carrying a panel and a command keeps
// them.
TEST_F(MenuNodeTest, TheExtraPanelOpensWhileRollingButNeverOverAPendingSwap) {
  struct ExtraPanel : CountingPanel {
    bool pressed = false;
    bool getExtraAccept() override { return pressed; }
  } one, three;
  panel(one, a, {"Go"});
  a[0].target = &three;
  a[0].command = 5;
  panel(second, b, {"Extra"});
  panel(three, c, {"Three"});
  one.extra = three.extra = &second;
  build(false);
  menu->setItemGroup(1, &one, false, false);
  menu->setActive(true, true);
  settle();
  listener.calls.clear();
  input("frame 2 press a\nframe 3 release a\n");
  run(2);
  ASSERT_EQ(menu->rollMode, eMenu::MENU_SWAP_OLD_GO_UP);
  one.pressed = true;
  run(1);
  EXPECT_EQ(ctx().pendingPanel, &three) << "the swap under way stands";
  one.pressed = false;
  while (menu->rollMode == eMenu::MENU_SWAP_OLD_GO_UP) run(1);
  EXPECT_EQ(ctx().current, &three);
  EXPECT_EQ(listener.calls, (Calls{"cmd 5"}));
  ASSERT_EQ(menu->rollMode, eMenu::MENU_SWAP_NEW_GO_DOWN);
  three.pressed = true;
  run(1);
  EXPECT_EQ(menu->rollMode, eMenu::MENU_SWAP_OLD_GO_UP) << "at once, the roll not at rest";
  EXPECT_EQ(ctx().pendingPanel, &second);
  settle();
  EXPECT_EQ(ctx().current, &second);
}

TEST_F(MenuNodeTest, ClosingCommandArrivesOnceJustBeforePassivation) {
  panel(first, a, {"Quit"});
  a[0].command = 7;
  build(false);
  open();
  input("frame 2 press a\nframe 3 release a\n");
  run(2);
  EXPECT_EQ(menu->rollMode, eMenu::BG_UP_IN_PROGRESS);
  EXPECT_TRUE(listener.calls.empty());
  const int frames = settle();
  EXPECT_GE(frames, 45) << "the background's 50-frame roll";
  EXPECT_EQ(listener.calls, (Calls{"cmd 7", "off 2"}));
  EXPECT_FALSE(menu->active);
  EXPECT_EQ(ctx().current, &first) << "never without a current panel";
  // A later close delivers nothing.
  menu->setActive(false, true);
  menu->setActive(true, true);
  menu->setActive(false, true);
  settle();
  EXPECT_EQ(listener.calls, (Calls{"cmd 7", "off 2", "on 2", "off 2"}));
}

TEST_F(MenuNodeTest, HeldAcceptDoesNotChain) {
  panel(first, a, {"Next"});
  a[0].target = &second;
  panel(second, b, {"Further"});
  b[0].target = &third;
  panel(third, c, {"End"});
  build(false);
  open();
  input("frame 2 press a\nframe 80 release a\nframe 82 press a\n");
  run(79);
  EXPECT_EQ(ctx().current, &second);
  EXPECT_EQ(third.entered, 0);
  run(3);
  settle();
  EXPECT_EQ(ctx().current, &third) << "a new press follows the next item";
}

TEST_F(MenuNodeTest, StickAtExactlySevenTenthsDoesNothingButDownMoves) {
  panel(first, a, {"One", "Two", "Three"});
  build(false);
  open();
  input("frame 0 connect nunchuk\nframe 2 stick 0 0.7\nframe 4 stick 0 -0.7\nframe 6 stick 0 -0.9\n"
        "frame 8 stick 0 0\nframe 10 stick 0 0.9\n");
  run(3);
  EXPECT_EQ(first.selected, 0);
  EXPECT_EQ(menu->directionLatch, 0) << "0.7 leaves the latch alone";
  run(2);
  EXPECT_EQ(first.selected, 1);
  run(2);
  EXPECT_EQ(first.selected, 1) << "held down: one move";
  run(4);
  EXPECT_EQ(first.selected, 0) << "released, then up";
}

// A panel that asks while `asking` is set.
struct AskingPanel : CountingPanel {
  eMenuItemGroup* question = nullptr;
  bool asking = false;
  std::vector<eQuestionAnswer> answers;
  eMenuItemGroup* getQuestion() override { return asking ? question : nullptr; }
  eMenuResult processAnswer(eQuestionAnswer answer) override {
    answers.push_back(answer);
    asking = false;
    return {0, 40, nullptr};
  }
};

TEST_F(MenuNodeTest, AttachedQuestionBlocksBackAndMenuAndTakesTheAnswer) {
  AskingPanel owner;
  eMenuItemGroup question;
  std::vector<eMenuItem> answers;
  panel(owner, a, {"Save"});
  panel(question, answers, {"Yes", "No"});
  answers[0].command = ANSWER_YES | 0xFF;
  answers[1].command = ANSWER_NO | 0xFF;
  owner.question = &question;
  owner.backTo = &first;
  panel(first, b, {"Root"});
  build(false);
  menu->setItemGroup(1, &owner, false, false);
  menu->setActive(true, true);
  settle();
  owner.asking = true;
  run(1);
  settle();
  ASSERT_EQ(ctx().current, &question);
  EXPECT_EQ(ctx().questionOwner, &owner);
  input("frame 0 connect nunchuk\nframe 30 press z\nframe 31 release z\nframe 33 press plus\nframe 34 release plus\n");
  runTo(40);
  EXPECT_EQ(menu->rollMode, eMenu::NONE) << "neither back nor the menu button acted";
  EXPECT_EQ(ctx().current, &question);
  EXPECT_TRUE(menu->active);
  input("frame 2 press a\nframe 3 release a\n");
  run(3);
  settle();
  EXPECT_EQ(owner.answers, std::vector<eQuestionAnswer>{ANSWER_YES}) << "the answer bits alone";
  EXPECT_EQ(ctx().current, &owner);
  EXPECT_EQ(ctx().questionOwner, nullptr);
  EXPECT_EQ(listener.calls, (Calls{"on 2", "cmd 40"}));
}

TEST_F(MenuNodeTest, BackPopsTheStackOrClosesOnAnEmptyPanel) {
  panel(first, a, {"Call"});
  a[0].command = 0;
  a[0].target = &second;
  a[0].setOpcode(MENU_OPCODE_CALL);
  panel(second, b, {"Inner"});
  second.setBackCommand(9);
  build(false);
  open();
  input("frame 0 connect nunchuk\nframe 2 press a\nframe 3 release a\nframe 40 press z\nframe 41 release z\n");
  run(39);
  ASSERT_EQ(ctx().current, &second);
  ASSERT_EQ(ctx().depth, 1);
  run(1);
  EXPECT_EQ(ctx().depth, 0) << "the panel gone back to was the saved one";
  settle();
  EXPECT_EQ(ctx().current, &first);
  EXPECT_EQ(listener.calls, (Calls{"cmd 9"}));

  // Back onto a panel with no items and no extra panel: the menu closes.
  eMenuItemGroup empty;
  first.backTo = &empty;
  input("frame 0 connect nunchuk\nframe 80 press z\nframe 81 release z\n");
  runTo(81);
  EXPECT_EQ(first.left, 2);
  EXPECT_EQ(menu->rollMode, eMenu::BG_UP_IN_PROGRESS);
  settle();
  EXPECT_EQ(listener.calls.back(), "off 2");
}

TEST_F(MenuNodeTest, MenuButtonOpensAndClosesWithTheRollsAtRest) {
  panel(first, a, {"One", "Two"});
  build(false);
  menu->setItemGroup(1, &first, false, false);
  first.selected = 1;
  input("frame 2 press plus\nframe 3 release plus\nframe 5 press plus\nframe 6 release plus\n"
        "frame 40 press plus\n");
  run(2);
  EXPECT_TRUE(menu->active);
  EXPECT_EQ(first.selected, 0) << "the root gets its default item";
  run(4);
  EXPECT_EQ(menu->rollMode, eMenu::BG_DOWN_IN_PROGRESS) << "a press while rolling counts for nothing";
  runTo(40);
  EXPECT_EQ(menu->rollMode, eMenu::BG_UP_IN_PROGRESS);
  settle();
  EXPECT_EQ(listener.calls, (Calls{"on 2", "off 2"}));
  // menuBlocked: the button is ignored until it is up.
  menu->menuBlocked = true;
  input("frame 0 press plus\nframe 4 release plus\nframe 6 press plus\n");
  run(1);
  EXPECT_TRUE(menu->menuBlocked);
  runTo(5);
  EXPECT_FALSE(menu->active);
  EXPECT_FALSE(menu->menuBlocked);
  run(1);
  EXPECT_TRUE(menu->active);
}

TEST_F(MenuNodeTest, ReturnWithNothingSavedKeepsThePanel) {
  panel(first, a, {"Return"});
  a[0].setOpcode(MENU_OPCODE_RETURN);
  a[0].command = 3;
  build(false);
  open();
  input("frame 2 press a\n");
  run(2);
  EXPECT_EQ(ctx().depth, 0);
  EXPECT_EQ(ctx().current, &first);
  EXPECT_EQ(menu->rollMode, eMenu::NONE);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MenuNodeTest, BackFromAQuestionKeepsItsOwner) {
  AskingPanel owner;
  eMenuItemGroup question;
  std::vector<eMenuItem> answers;
  panel(owner, a, {"Save"});
  panel(question, answers, {"Retry"});
  answers[0].command = ANSWER_RETRY | 0xFF;
  question.backTo = &owner;
  owner.question = &question;
  build(false);
  menu->setItemGroup(1, &owner, false, false);
  menu->setActive(true, true);
  settle();
  owner.asking = true;
  run(1);
  settle();
  ASSERT_EQ(ctx().current, &question);
  bool close = false;
  menu->executeBackTo(close, 0);
  EXPECT_FALSE(close);
  EXPECT_EQ(owner.answers, std::vector<eQuestionAnswer>{ANSWER_RETRY});
  settle();
  EXPECT_EQ(ctx().current, &owner) << "no pending panel: the owner stays";
  EXPECT_EQ(ctx().questionOwner, nullptr);
}

using MenuNodeDeathTest = MenuNodeTest;

TEST_F(MenuNodeDeathTest, AFifthNestedCallIsFatalNamingThePanel) {
  CountingPanel panels[6];
  std::vector<eMenuItem> items[6];
  for (int i = 0; i < 6; ++i) {
    panel(panels[i], items[i], {"Deeper"});
    panels[i].setTitle(eStringW(("Level " + std::to_string(i)).c_str()));
    items[i][0].target = &panels[(i + 1) % 6];
    items[i][0].setOpcode(MENU_OPCODE_CALL);
  }
  build(false);
  menu->setItemGroup(1, &panels[0], false, false);
  menu->setActive(true, true);
  settle();
  eMenuContext& c = ctx();
  for (int i = 0; i < 4; ++i) {
    menu->followItem(c.current->getSelectedItem(), &c);
    settle();
  }
  EXPECT_EQ(c.depth, 4);
  EXPECT_EQ(c.current, &panels[4]);
  EXPECT_DEATH((consoleToStderr(), menu->followItem(c.current->getSelectedItem(), &c)), "panel \"Level 4\" calls a fifth nested panel");
}

TEST_F(MenuNodeTest, WithoutResourcesItNavigatesSilently) {
  panel(first, a, {"One", "Two"});
  build(false);
  EXPECT_FALSE(menu->hasMaterials());
  for (eSample* s : menu->samples) EXPECT_EQ(s, nullptr);
  open();
  input("frame 0 connect nunchuk\nframe 2 stick 0 -1\n");
  run(2);
  EXPECT_EQ(first.selected, 1);
  EXPECT_TRUE(menu->emitter->sounds.isEmpty());
}

TEST_F(MenuNodeTest, FailSoundWaitsFourteenFrames) {
  panel(first, a, {"One"});
  build(true);
  open();
  const float start = menu->time;
  menu->playFailSound();
  EXPECT_EQ(playing(eMenu::kFail), 1);
  run(13);
  menu->playFailSound();
  EXPECT_EQ(playing(eMenu::kFail), 1) << "13 frames later: nothing";
  EXPECT_FLOAT_EQ(menu->lastFailTime, start);
  run(1);
  menu->playFailSound();
  EXPECT_EQ(playing(eMenu::kFail), 2) << "14 frames later: again";
  EXPECT_FLOAT_EQ(menu->lastFailTime, start + 14);
}

TEST_F(MenuNodeTest, ACheatTypedInAShownMenuPlaysTheCheatSampleOnce) {
  panel(first, a, {"One"});
  build(true);
  open();
  cheats = true;
  // EASY_KILLING, "xqqtqxqqxqt": 2 is x, minus q, 1 t; each letter on its release, B held.
  const std::string code = eCheatCode::_Codes[eCheatCode::EASY_KILLING];
  const auto typing = [&](int from) {
    std::string s = "frame " + std::to_string(from) + " press b\n";
    int f = from + 1;
    for (char l : code) {
      const char* button = l == 'x' ? "2" : l == 'q' ? "minus" : "1";
      s += "frame " + std::to_string(f) + " press " + button + "\nframe " + std::to_string(f + 1) + " release " +
           button + "\n";
      f += 2;
    }
    return s + "frame " + std::to_string(f) + " release b\n";
  };
  input(typing(2));
  run(30);
  EXPECT_TRUE(theGame._cheatCode.isEnabled(eCheatCode::EASY_KILLING));
  EXPECT_EQ(playing(eMenu::kCheat), 1);
  EXPECT_TRUE(menu->active) << "B held: no back";
  // Closed: typing does nothing.
  menu->setActive(false, true);
  settle();
  input(typing(2));
  runTo(30);
  EXPECT_TRUE(theGame._cheatCode.isEnabled(eCheatCode::EASY_KILLING)) << "not toggled off again";
  EXPECT_LE(playing(eMenu::kCheat), 1) << "no second cheat sound";
  menu = nullptr;
  EXPECT_EQ(theGame._cheatCode._listener, nullptr);
}

TEST_F(MenuNodeTest, ResourcesMakeTwentyThreeMaterials) {
  build(true);
  ASSERT_EQ(menu->materials.length(), int(eMenu::MM_COUNT));
  EXPECT_EQ(menu->material(eMenu::MM_FONT), theFont.get());
  EXPECT_NE(menu->material(eMenu::MM_BACKGROUND_CORNER), menu->material(eMenu::MM_CORNER));
  EXPECT_EQ(menu->material(eMenu::MM_BACKGROUND_CORNER)->getMap(0)->getTexImage(),
            menu->material(eMenu::MM_CORNER)->getMap(0)->getTexImage())
      << "one picture";
  EXPECT_EQ(menu->material(eMenu::MM_BORDER_W)->getMap(0)->getUWrap(), eTexture::WRAP_REPEAT);
  EXPECT_EQ(menu->material(eMenu::MM_SELECTION)->getMap(0)->getUWrap(), eTexture::WRAP_CLAMP);
  for (eSample* s : menu->samples) EXPECT_NE(s, nullptr);
  EXPECT_TRUE(menu->cursor->materials[0]);
  EXPECT_EQ(theMenu, menu.get());
  EXPECT_EQ(menu->vfCull(&dc), 0x40u);
  EXPECT_TRUE(menu->hasFlags(eNode::kDrawPass2));
  menu = nullptr;
  EXPECT_EQ(theMenu, nullptr);
}

const char* const kMenuClassNames[] = {
    "eMusicBoxBar",     "eUITextItem",     "eUIBarItem",         "eUIBarItem2",     "eUIExtendedBarItem",
    "eMusicBoxBarBanjo", "eUIAltimeter",   "eUIAuraIndicator",   "eUIAuraEnergy",   "eUIBalance",
    "eUIIconList",      "eUIKeysContainer", "eUIEnemyCounter",   "eUISimpleBar",    "eUISwitchCharacter",
    "eUITimerItem",     "eUIScoreCounter", "eUICompass",         "eUISpeedometer",  "eUIReloadText",
    "eNodeContainer",
};

// Every class of the package, the mini-games' bars and the world's node
// container included, in the package's order; only the first call counts.
TEST(MenuRegistration, OnlyTheFirstCallCounts) {
  testsupport::expectPackageClasses(menuClasses(), kMenuClassNames);
  testsupport::expectFirstCallSum(menuRegistration, kMenuClassNames);
  menuRegistration();  // the first call here, unless a test ran it before
  EXPECT_GE(theStaticPool.findGadget(&theHOF), 0);
  EXPECT_EQ(menuRegistration(), 0);
}

}  // namespace
