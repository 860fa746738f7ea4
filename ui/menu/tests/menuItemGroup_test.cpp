// Menu items and panels: selection moves, the default item, adding items,
// what entering an item answers, the accept button and the pointer test.
#include <gtest/gtest.h>

#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "ui/menu/eMenuItemGroup.h"

namespace {

// A group that records the hooks it is given.
struct RecordingGroup : eMenuItemGroup {
  bool interactive = false;
  int on = 0, off = 0, outer = 0;
  bool isInteractive() override { return interactive; }
  void cursorOn() override { ++on; }
  void cursorOff() override { ++off; }
  void outerUpdate() override { ++outer; }
};

struct MenuItemGroupTest : ::testing::Test {
  eMenuItem items[4];
  eMenuItemGroup panel;
  void SetUp() override {
    eInputManager::_activePad = 0;
    eInputManager::pad[0].current.clearInput();
    eInputManager::pad[0].previous.clearInput();
  }
  void TearDown() override { SetUp(); }
  void fill(int n) {
    for (int i = 0; i < n; ++i) panel.addItem(&items[i]);
  }
  void pointer(float x, float y, float prevX, float prevY) {
    ePadDevice& pad = eInputManager::pad[0];
    pad.current.cursorX = x, pad.current.cursorY = y;
    pad.previous.cursorX = prevX, pad.previous.cursorY = prevY;
  }
};

TEST_F(MenuItemGroupTest, NextAndPrevSkipUnselectableItemsAndWrap) {
  fill(4);
  items[1].enabled = false;
  items[3].visible = false;
  panel.selected = 0;
  EXPECT_TRUE(panel.nextItem());
  EXPECT_EQ(panel.selected, 2);
  EXPECT_TRUE(panel.nextItem());  // past the hidden last item, back to the top
  EXPECT_EQ(panel.selected, 0);
  EXPECT_TRUE(panel.prevItem());
  EXPECT_EQ(panel.selected, 2);
}

TEST_F(MenuItemGroupTest, OnlySelectableItemIsTheSelectedOne) {
  RecordingGroup option;
  items[0].attached = &option;
  fill(3);
  items[1].enabled = false;
  items[2].visible = false;
  EXPECT_FALSE(panel.nextItem());
  EXPECT_FALSE(panel.prevItem());
  EXPECT_EQ(panel.selected, 0);
  EXPECT_EQ(option.on + option.off, 0);
}

TEST_F(MenuItemGroupTest, SelectionMovesTellAttachedGroups) {
  RecordingGroup a, b;
  items[0].attached = &a;
  items[1].attached = &b;
  fill(2);
  EXPECT_TRUE(panel.nextItem());
  EXPECT_EQ(a.off, 1);
  EXPECT_EQ(b.on, 1);
  panel.update(1.0f / 60);
  EXPECT_EQ(b.outer, 1);
  EXPECT_EQ(a.outer, 0);
}

TEST_F(MenuItemGroupTest, DefaultItemTable) {
  struct Case {
    bool enabled[3], visible[3], preferred[3];
    int expected;
  } cases[] = {
      {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0},
      {{0, 1, 1}, {1, 1, 1}, {0, 0, 1}, 2},  // preferred wins
      {{1, 0, 1}, {1, 1, 1}, {0, 1, 0}, 0},  // a disabled preferred item is skipped
      {{1, 1, 1}, {0, 1, 1}, {0, 0, 0}, 1},
      {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, 0},  // nothing selectable
  };
  fill(3);
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      items[i].enabled = c.enabled[i];
      items[i].visible = c.visible[i];
      items[i].preferred = c.preferred[i];
    }
    panel.selected = 1;
    panel.setDefaultItem();
    EXPECT_EQ(panel.selected, c.expected);
  }
}

TEST_F(MenuItemGroupTest, SelectedIndexIsClamped) {
  panel.setSelectedItemIndex(3);
  EXPECT_EQ(panel.selected, -1);
  EXPECT_EQ(panel.getSelectedItem(), nullptr);
  fill(3);
  panel.setSelectedItemIndex(7);
  EXPECT_EQ(panel.selected, 2);
  panel.setSelectedItemIndex(-4);
  EXPECT_EQ(panel.selected, 0);
  EXPECT_EQ(panel.getSelectedItem(), &items[0]);
}

TEST_F(MenuItemGroupTest, AddItemChainsBarStyles) {
  RecordingGroup plain, interactive;
  interactive.interactive = true;
  items[0].attached = &plain;
  items[1].attached = &interactive;
  items[0].previousBarStyle = 9;
  fill(3);
  EXPECT_EQ(items[0].previousBarStyle, 0);
  EXPECT_EQ(items[0].barStyle, 0);
  EXPECT_EQ(items[1].previousBarStyle, 0);
  EXPECT_EQ(items[1].barStyle, 2);
  EXPECT_EQ(items[2].previousBarStyle, 2);
  EXPECT_EQ(items[2].barStyle, 0);
  EXPECT_EQ(panel.items.capacity(), 6);  // 2, then twice (2 + 1)
  panel.emptyItems();
  EXPECT_EQ(panel.itemCount(), 0);
  EXPECT_EQ(panel.items.capacity(), 0);
}

TEST_F(MenuItemGroupTest, EnterItemAnswers) {
  eMenuItemGroup other;
  fill(1);
  eMenuItemGroup* current = &panel;
  EXPECT_EQ(panel.enterItem(&current, nullptr), 0);
  items[0].acceptOnly = true;
  EXPECT_EQ(panel.enterItem(&current, nullptr), MENU_ACCEPTED_NOT_CHANGED);
  items[0].set("Next", 5, &other);
  EXPECT_EQ(panel.enterItem(&current, nullptr), MENU_CHANGED);
  EXPECT_EQ(current, &other);
  current = &panel;
  items[0].setOpcode(MENU_OPCODE_RETURN);
  EXPECT_EQ(panel.enterItem(&current, nullptr), MENU_RETURN);
  EXPECT_EQ(current, &panel);  // the target is not followed
}

TEST_F(MenuItemGroupTest, AcceptIsButton28UnlessAnInteractiveGroupTakesIt) {
  EXPECT_FALSE(panel.getAccept());
  eInputManager::pad[0].current.buttons[PAD_A3] = 1;
  EXPECT_TRUE(panel.getAccept());  // no items: the button alone
  RecordingGroup option;
  option.interactive = true;
  items[0].attached = &option;
  fill(1);
  EXPECT_FALSE(panel.getAccept());
  eMenuItemGroup other;
  items[0].target = &other;
  EXPECT_TRUE(panel.getAccept());

  eInputManager::pad[0].current.buttons[PAD_CIRCLE] = 1;
  EXPECT_FALSE(panel.getExtraAccept());
  panel.addExtra(&other);
  EXPECT_TRUE(panel.getExtraAccept());
  EXPECT_EQ(panel.getExtraMIG(), &other);
}

TEST_F(MenuItemGroupTest, ChainLinksBothWays) {
  eMenuItemGroup next;
  panel.chainNext(&next);
  EXPECT_EQ(panel.chainNextPanel, &next);
  EXPECT_EQ(next.chainPrev, &panel);
  panel.chainNext(nullptr);
  EXPECT_EQ(next.chainPrev, nullptr);
}

TEST_F(MenuItemGroupTest, CheckMouseIsStrictlyInsideAndNeedsAMove) {
  const eMenuItem item;
  const float x = 100, y = 50, w = 200, h = 40;
  float fraction = -1;
  pointer(x / ORTHO_W, (y + 10) / ORTHO_H, 0, 0);
  EXPECT_FALSE(item.checkMouse(x, y, w, h, &fraction, false));  // on the left edge
  pointer((x + 50) / ORTHO_W, (y + 10) / ORTHO_H, 0, 0);
  EXPECT_TRUE(item.checkMouse(x, y, w, h, &fraction, true));
  EXPECT_NEAR(fraction, 0.25f, 1e-4);
  const ePadData& now = eInputManager::pad[0].current;
  pointer(now.cursorX, now.cursorY, now.cursorX - 0.0005f, now.cursorY);
  EXPECT_FALSE(item.checkMouse(x, y, w, h, nullptr, true));  // rested
  EXPECT_TRUE(item.checkMouse(x, y, w, h, nullptr, false));
  pointer(now.cursorX, now.cursorY, now.cursorX - 0.0011f, now.cursorY);
  EXPECT_TRUE(item.checkMouse(x, y, w, h, nullptr, true));
}

TEST_F(MenuItemGroupTest, ScaleAndResultCodes) {
  panel.setScale(1.5f);
  EXPECT_FLOAT_EQ(panel.getScale(), 1.2f);
  for (int code : {MENU_CHANGED, MENU_CALL, MENU_ACCEPTED_NOT_CHANGED, MENU_IN_PROGRESS, MENU_IN_PROGRESS_NO_COMMAND,
                   MENU_RETURN, MENU_RETURN_NO_COMMAND, MENU_GOTO_PANEL, MENU_CLOSE}) {
    EXPECT_LT(code, 0);
    EXPECT_EQ(code & 0xFFFF, 0);
  }
}

}  // namespace
