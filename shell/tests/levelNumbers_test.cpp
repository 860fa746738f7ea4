// Level numbers of menu commands: what a load accepts and which name a number
// gives, in both lists, with a warning for a number outside the list.
#include "shell/levelNumbers.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/configDisc.h"
#include "game/progress/eLevelList.h"

namespace {

struct LevelNumbersTest : ConfigDiscTest {
  void TearDown() override {
    theGame.setMPMode(false);
    theGame.freeLevels();
    ConfigDiscTest::TearDown();
  }
  // The console output of a call.
  template <class F>
  static std::string printed(F&& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(LevelNumbersTest, OnlyTheListsNumbersAndTheUserLevelLoadAndNothingReadsPastTheList) {
  write("levels.ini", "frontend\ntestlevel\nbays\nmp:arena\n");
  write("items.ini", "; none\n");
  printed([] { theGame.initialize(); });
  struct Case {
    int level;
    bool mp;
    bool accepted;
    const char* name;
  };
  const Case cases[] = {
      {1, false, true, "frontend"},  {3, false, true, "bays"},   {4, false, false, ""},
      {0, false, false, ""},         {-1, false, false, ""},     {52, false, false, ""},  // 0x5033 - 0x4FFF
      {51, false, true, "user"},     {1, true, true, "arena"},   {2, true, false, ""},
  };
  for (const Case& c : cases) {
    theGame.setMPMode(c.mp);
    bool accepted = false;
    const std::string said = printed([&] { accepted = acceptLevelNumber(c.level); });
    EXPECT_EQ(accepted, c.accepted) << c.level << (c.mp ? " mp" : "");
    EXPECT_EQ(said.find("WARNING: level number " + std::to_string(c.level) + " lies outside the level list") !=
                  std::string::npos,
              !c.accepted)
        << said;
    EXPECT_STREQ(*levelNameOf(c.level, "user"), c.name) << c.level;
  }
}

}  // namespace
