// Measuring panels with the built-in menu font.
#include <gtest/gtest.h>

#include "ui/menu/eMenuItemGroup.h"
#include "ui/text/tests/textKit.h"

namespace {

struct MenuLayoutTest : textKit::TextTest {
  eMenuItemGroup panel;
  eMenuItem items[3];
  float s() const { return panel.getScale(); }
  float widthOf(const eStringW& t, float scale) { return theFont->getTextScreenWidth(*t, scale); }
};

TEST_F(MenuLayoutTest, EmptyPanelIsOneLineOrItsMinimum) {
  panel.calculateWH(theFont);
  EXPECT_FLOAT_EQ(panel.width, 0);
  EXPECT_FLOAT_EQ(panel.height, 30 * s());
  panel.minWidth = 200;
  panel.minHeight = 100;
  panel.calculateWH(theFont);
  EXPECT_FLOAT_EQ(panel.width, 200);
  EXPECT_FLOAT_EQ(panel.height, 100);
}

TEST_F(MenuLayoutTest, ItemsAndSpacing) {
  items[0].set("Start", 1, nullptr);
  items[1].set("Options and more", 2, nullptr);
  items[1].spacing = 12;
  items[2].set("Hidden and very very long", 3, nullptr);
  items[2].visible = false;
  for (eMenuItem& it : items) panel.addItem(&it);
  panel.calculateWH(theFont);
  EXPECT_FLOAT_EQ(panel.width, 40 + widthOf(items[1].text, s()));
  EXPECT_FLOAT_EQ(panel.height, 12 + 3 * 30 * s());
  items[1].spacing = -2;  // after the item, times its scale
  panel.calculateWH(theFont);
  EXPECT_FLOAT_EQ(panel.height, 2 * s() + 3 * 30 * s());
}

TEST_F(MenuLayoutTest, AttachedGroupGivesItsMinimumWidth) {
  eMenuItemGroup option;
  option.minWidth = 500;
  items[0].attached = &option;
  panel.addItem(&items[0]);
  panel.calculateWH(theFont);
  EXPECT_FLOAT_EQ(panel.width, 540);
}

TEST_F(MenuLayoutTest, LongTitleIsBrokenIntoLines) {
  eStringW title;
  for (int i = 0; i < 40; ++i) title += eStringW("Question ");
  panel.setTitle(title);
  panel.calculateWH(theFont);
  // More than one line: the width is the widest line's, the height grows per line.
  EXPECT_LT(panel.width, ORTHO_W);
  EXPECT_GT(panel.height, (35 + 5 + 30 + 30) * s() - 0.01f);
  const float lines = (panel.height - 70 * s()) / (30 * s()) + 1;
  EXPECT_FLOAT_EQ(lines, std::round(lines));
  EXPECT_GE(lines, 2);
}

}  // namespace
