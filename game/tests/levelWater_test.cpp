// The level load's water: the wave modifiers go on unless the level's
// misc.ini turns them off.
#include <gtest/gtest.h>

#include "engine/scene/eScene.h"
#include "foundation/eMiscINI.h"
#include "foundation/tests/configDisc.h"
#include "game/eGameApplication.h"

namespace {

int attached = 0;

struct LevelWater : ConfigDiscTest {
  void SetUp() override {
    ConfigDiscTest::SetUp();
    saved = gameAppLink();
    eGameAppLink link = saved;
    link.attachWaterModifiers = [](eNode*) { ++attached; };
    setGameAppLink(link);
    attached = 0;
  }
  void TearDown() override {
    setGameAppLink(saved);
    theMiscINI.free();
    ConfigDiscTest::TearDown();
  }
  eGameAppLink saved;
};

TEST_F(LevelWater, MiscIniDecides) {
  struct Case {
    const char* name;
    const char* ini;  // null: the level has no misc.ini
    int attached;
  } cases[] = {{"no settings", nullptr, 1},
               {"not named", "gamma = 2", 1},
               {"on", "useWaterModifier = true", 1},
               {"off", "useWaterModifier = 0", 0}};
  eRef<eScene> level = new eScene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attached = 0;
    theMiscINI.free();
    if (c.ini) {
      write("levels/t/misc.ini", c.ini);
      theMiscINI.load("t");
    }
    attachLevelWater(level);
    EXPECT_EQ(attached, c.attached);
  }
}

}  // namespace
