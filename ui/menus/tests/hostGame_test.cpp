// The host's level list: wrapping, one line per 7 units of menu time while
// the stick is held, the accepted level's command, and an empty list.
#include <gtest/gtest.h>

#include "ui/menus/eHostGameMenuGroup.h"
#include "ui/menus/eMissionObjectives.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct HostGameTest : menusKit::MenusTest {
  void SetUp() override {
    MenusTest::SetUp();
    build(false);
    stick(0.0f);
  }
  void TearDown() override {
    stick(0.0f);
    MenusTest::TearDown();
  }
  static void stick(float y) { eInputManager::pad[eInputManager::_activePad].current.leftStickY = y; }
  // One update at menu time t, then the panel drawn (which ends a finished scroll).
  void step(eHostGameMenuGroup& host, float t) {
    menu->time = t;
    host.update(0.0f);
    host.draw(nullptr, theFont, 1.0f);
  }
  static void levels(eHostGameMenuGroup& host, int n) {
    for (int i = 0; i < n; ++i) host.addLevel(eStringW(("Level " + std::to_string(i)).c_str()), nullptr);
  }
};

TEST_F(HostGameTest, ThreeLevelsWrapAndPointTheObjectives) {
  eHostGameMenuGroup host;
  eMissionObjectives objectives;
  host.objectives = &objectives;
  levels(host, 3);
  host.enter();
  stick(1.0f);  // up at the first level
  step(host, 1.0f);
  EXPECT_EQ(host.highlighted, 2);
  EXPECT_EQ(objectives.objectiveIndex, 2);
  EXPECT_EQ(objectives.title, eStringW("Level 2"));
  EXPECT_EQ(host.levelOnLine(1), 1);
  EXPECT_EQ(host.levelOnLine(2), 2);
  EXPECT_EQ(host.levelOnLine(3), 0);
}

TEST_F(HostGameTest, HeldStickScrollsOneLinePerSevenUnits) {
  eHostGameMenuGroup host;
  levels(host, 10);
  host.enter();
  stick(-1.0f);
  std::vector<int> seen;
  for (int t = 1; t <= 22; ++t) {
    step(host, float(t));
    seen.push_back(host.highlighted);
  }
  // Moves at 1; the scroll ends when drawn at 8, the next update moves on.
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[7], 1);
  EXPECT_EQ(seen[8], 2);
  EXPECT_EQ(seen[15], 2);
  EXPECT_EQ(seen[16], 3);
}

TEST_F(HostGameTest, AcceptSendsTheLevelsCommandAndAnEmptyListNothing) {
  eHostGameMenuGroup host;
  levels(host, 6);
  host.highlighted = 4;
  eMenuItemGroup* next = nullptr;
  EXPECT_EQ(host.enterItem(&next, &listener), 0);
  EXPECT_EQ(listener.calls, (menuKit::Calls{"cmd 8197"}));  // 0x2005

  eHostGameMenuGroup empty;
  listener.calls.clear();
  stick(1.0f);
  step(empty, 1.0f);
  EXPECT_EQ(empty.enterItem(&next, &listener), 0);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(empty.highlighted, 0);
}

}  // namespace
