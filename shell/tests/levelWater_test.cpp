// The level load's water: the wave modifiers go on unless the level's
// misc.ini turns them off.
#include <gtest/gtest.h>

#include "foundation/eMiscINI.h"
#include "foundation/tests/configDisc.h"
#include "shell/eZub2Gamelet.h"

namespace {

struct LevelWater : ConfigDiscTest {
  void TearDown() override {
    theMiscINI.free();
    ConfigDiscTest::TearDown();
  }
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    theMiscINI.free();
    if (c.ini) {
      write("levels/t/misc.ini", c.ini);
      theMiscINI.load("t");
    }
    EXPECT_EQ(eZub2Gamelet::levelUsesWater() ? 1 : 0, c.attached);
  }
}

}  // namespace
