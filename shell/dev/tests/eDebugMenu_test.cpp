// The debug menu: its panels, the plots and level commands, the hero
// position text and the camera kept across a reload.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/eObserver.h"
#include "engine/scene/eKeyToggles.h"
#include "game/progress/eLevelList.h"
#include "foundation/tests/deathTest.h"
#include "shell/dev/eDebugMenu.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct DebugMenuTest : menusKit::MenusTest {
  // theGame with n single-player levels.
  void levels(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "l" + std::to_string(i) + "\n";
    writeDiscFile("levels.ini", text.data(), text.size());
    menusKit::rebuild(theGame);
    menusKit::Quiet quiet;
    theGame.initialize();
  }
  void TearDown() override {
    for (int k : {'F', 'M', '\\', '*'}) esetKeyToggleCount(k, 0);
    MenusTest::TearDown();
  }
};

TEST_F(DebugMenuTest, FiftyLevelsFitAndFiftyOneAreFatal) {
  levels(50);
  eDebugMenu menu;
  menu.setupMenu(false, eString());
  EXPECT_EQ(menu.levelPanel.itemCount(), 50) << "the title and positions 1 to 49";
  EXPECT_EQ(menu.levelItems[49].command, 0x5000 + 49);
  EXPECT_EQ(menu.featuresPanel.itemCount(), 8);
  EXPECT_EQ(menu.plotsPanel.itemCount(), 17);
  EXPECT_EQ(menu.featuresPanel.posX, 140.0f);
  levels(51);
  EXPECT_DEATH(
      {
        consoleToStderr();
        eDebugMenu().setupMenu(false, eString());
      },
      "Too many levels. Increase MAX_LEVELS.");
}

TEST_F(DebugMenuTest, OneLevelListHoldsItsTitleAndTheUserLevel) {
  levels(1);
  eDebugMenu menu;
  menu.setupMenu(false, eString());
  EXPECT_EQ(menu.levelPanel.itemCount(), 1);
  menu.setupMenu(true, eString("mine"));
  ASSERT_EQ(menu.levelPanel.itemCount(), 2);
  EXPECT_EQ(menu.levelPanel.items[1], &menu.levelItems[51]);
  EXPECT_EQ(menu.levelItems[51].command, 51);
  EXPECT_EQ(menu.levelItems[51].text, eStringW("mine"));
}

TEST_F(DebugMenuTest, PlotCommandsTurnTheGraphsOn) {
  eDebugMenu menu;
  menu.menuHandler(0x914);
  EXPECT_EQ(egetKeyToggleCount('F'), 1);
  EXPECT_EQ(egetKeyToggleCount('M'), 1);
  EXPECT_EQ(egetKeyToggleCount('\\'), 4);
  menu.menuHandler(eDebugMenu::kSmall);
  menu.menuHandler(0x917);
  EXPECT_EQ(egetKeyToggleCount('M'), 0) << "graphs on: only the plot changes";
  EXPECT_EQ(egetKeyToggleCount('\\'), 7);
  menu.menuHandler(eDebugMenu::kDisable);
  EXPECT_EQ(egetKeyToggleCount('F'), 0);
}

TEST_F(DebugMenuTest, CameraKeptAcrossAReloadOnlyWithStar) {
  eDebugMenu menu;
  eRef<eObserver> camera = new eObserver;
  camera->setPos(ePoint3(1, 2, 3));
  camera->setDir(ePoint3(1, 0, 0));
  esetKeyToggleCount('*', 1);
  menu.saveDebugCameraPosition(camera);
  eRef<eObserver> fresh = new eObserver;
  menu.restoreDebugCameraPosition(fresh);
  EXPECT_EQ(fresh->getLocalSRP().position.x, 1.0f);
  EXPECT_EQ(fresh->getLocalSRP().position.z, 3.0f);
  EXPECT_FLOAT_EQ(fresh->dir.x, 1.0f);

  esetKeyToggleCount('*', 0);
  menu.saveDebugCameraPosition(camera);
  esetKeyToggleCount('*', 1);
  eRef<eObserver> other = new eObserver;
  menu.restoreDebugCameraPosition(other);
  EXPECT_EQ(other->getLocalSRP().position.x, 0.0f) << "where the level puts it";
  EXPECT_EQ(egetKeyToggleCount('*'), 0);
}

TEST(DebugMenuText, HeroPositionIsTruncated) {
  EXPECT_STREQ(*eDebugMenu::heroPosText(ePoint3(-12.7f, 3.9f, 0.5f), "level"), "Hero at -12, 3, 0   level");
}

}  // namespace
