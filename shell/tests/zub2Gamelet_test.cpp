// The game shell's options, start-up and registrations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "app/net/eLobby.h"
#include "foundation/eLang.h"
#include "fx/effects/eFSSprite.h"
#include "game/motion/eMathHelpers.h"
#include "game/progress/eAutosaver.h"
#include "game/progress/eHOF.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/StaticPool.h"
#include "shell/eLoadingScreen.h"
#include "shell/eZub2Gamelet.h"
#include "shell/tests/shellKit.h"
#include "ui/hud/eUIManager.h"

namespace {

using GameletTest = shellKit::ShellTest;

TEST_F(GameletTest, ParseOptionTable) {
  struct Case {
    std::vector<const char*> options;
    const char* dir;
    const char* script;
    int quit;
    const char* level;
    const char* extra;
  };
  const Case cases[] = {
      {{"-lxdd"}, "x", "", -1, "", nullptr},
      {{"-lxdd", "-ldd"}, "", "", -1, "", nullptr},
      {{"-lxdd", "-ldd=Zub"}, "x", "Zub", -1, "", nullptr},
      {{"-ldd="}, "", "", -1, "", nullptr},
      {{"-lddd"}, "d", "", -1, "", nullptr},
      {{"-quit"}, "", "", 1, "", nullptr},
      {{"-quit="}, "", "", 0, "", nullptr},
      {{"-quit=12x"}, "", "", 12, "", nullptr},
      {{"levels/x"}, "", "", -1, "x", nullptr},
      {{"LEVELS\\x"}, "", "", -1, "x", nullptr},
      {{"levelsx"}, "", "", -1, "levelsx", nullptr},
      {{"levels/arena.AR"}, "", "", -1, "arena.AR", nullptr},
      {{".ar"}, "", "", -1, ".ar", nullptr},
      {{"a.def"}, "", "", -1, "", "a.def"},
      {{".def"}, "", "", -1, ".def", nullptr},
      {{"eGroup"}, "", "", -1, "", "?actor eGroup\n{\n    gadget eGroup\n}"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const char* o : c.options) name += std::string(o) + " ";
    auto app = std::make_unique<eZub2Gamelet>();
    for (const char* o : c.options) EXPECT_TRUE(app->parseOption(eString(o))) << name;
    EXPECT_STREQ(*app->_heroScriptDir, c.dir) << name;
    EXPECT_STREQ(*app->_heroScriptName, c.script) << name;
    EXPECT_EQ(app->_quitCounter, c.quit) << name;
    EXPECT_STREQ(*app->_userLevelName, c.level) << name;
    if (c.extra) {
      ASSERT_EQ(app->_extraScripts.length(), 1) << name;
      EXPECT_STREQ(*app->_extraScripts[0], c.extra) << name;
    } else {
      EXPECT_EQ(app->_extraScripts.length(), 0) << name;
    }
  }
}

// The stages in their order: the level list's, the shell's own, the rig's;
// an unknown option is left to the caller.
TEST_F(GameletTest, OptionsAreOfferedInOrder) {
  auto app = parsed({"-dsg", "-novs", "-benchmark=5", "-ga1", "-nofrst"});
  EXPECT_TRUE(theGame._sessionsDisabled);
  EXPECT_TRUE(app->_noVS);
  EXPECT_EQ(app->_ar.benchmark, 5);
  EXPECT_TRUE(app->_ar.greyAmbient);
  EXPECT_TRUE(app->_noForest);
  EXPECT_FALSE(app->parseOption(eString("-x")));
  EXPECT_FALSE(app->parseOption(eString("-quitx")));
  EXPECT_TRUE(app->_userLevelName.isEmpty()) << "no option became a level";
}

TEST_F(GameletTest, NoCharacterSelSwitchesTheSelectionOff) {
  const bool was = eCharacterSel::_IsEnabled;
  eCharacterSel::_IsEnabled = true;
  auto app = parsed({"-nocharactersel"});
  EXPECT_FALSE(eCharacterSel::_IsEnabled);
  eCharacterSel::_IsEnabled = was;
}

struct InitCase {
  const char* name;
  const char* levels;
  std::vector<const char*> options;
  int levelToLoad;
  bool boot;
  int hub;
};

TEST_F(GameletTest, InitChoosesTheFirstLevel) {
  const InitCase cases[] = {
      {"no level: the boot phase", "l0\nl1\nl2\n", {}, 1, true, 0},
      {"a listed level", "l0\nl1\nl2\n", {"l2"}, 3, false, 0},
      {"a level with its folder", "l0\nl1\nl2\n", {"levels/l1"}, 2, false, 0},
      {"a level the list lacks", "l0\nl1\nl2\n", {"nowhere"}, 51, false, 0},
      {"the hub first", "21_ladownia\nl1\n", {}, 1, true, 1},
  };
  for (const InitCase& c : cases) {
    levels(c.levels);
    auto app = parsed<shellKit::BootlessShell>({});
    for (const char* o : c.options) app->parseOption(eString(o));
    {
      menusKit::Quiet quiet;
      ASSERT_TRUE(app->init()) << c.name;
    }
    EXPECT_EQ(app->_levelToLoad, c.levelToLoad) << c.name;
    EXPECT_EQ(app->_showBootScreens, c.boot) << c.name;
    EXPECT_EQ(app->strapPages, c.boot ? 1 : 0) << c.name;
    EXPECT_EQ(theGame._hubLevel, c.hub) << c.name;
    EXPECT_EQ(app->_loadTestIndex, c.levelToLoad == 51 || c.boot ? 0 : c.levelToLoad - 1) << c.name;
    EXPECT_EQ(app->_loadedLevel, -1) << c.name << ": init loads nothing";
    ASSERT_TRUE(app->_loadingScreen) << c.name;
    EXPECT_FALSE(app->_loadingScreen->_disabled) << c.name;
  }
}

// "-nols" comes before the loading screen exists; init applies it.
TEST_F(GameletTest, NoLoadingScreenOptionReachesTheScreenInitMakes) {
  levels("l0\nl1\n");
  auto app = parsed<shellKit::BootlessShell>({"-nols"});
  menusKit::Quiet quiet;
  app->init();
  ASSERT_TRUE(app->_loadingScreen);
  EXPECT_TRUE(app->_loadingScreen->_disabled);
}

TEST_F(GameletTest, PolishBecomesEnglishBeforeAnythingIsLocalised) {
  levels("l0\nl1\n");
  theLang.setLangID(eString("pl"));
  auto app = parsed<shellKit::BootlessShell>({});
  menusKit::Quiet quiet;
  app->init();
  EXPECT_STREQ(*theLang.getLangID(), "en");
}

TEST_F(GameletTest, DebugFeaturesGapsAndExitRequest) {
  auto app = parsed({});
  app->enableDebugFeatures(true);
  EXPECT_EQ(app->_continueItem.spacing, 64.0f);
  EXPECT_EQ(app->_newGameItem.spacing, 64.0f);
  EXPECT_EQ(app->_pauseTitleItem.spacing, -64.0f);
  EXPECT_EQ(app->getDebugMenuRootItem(), nullptr);
  app->postExitToOS();
  EXPECT_EQ(app->_pendingMenuCommand, MC_EXIT_TO_OS);
}

// The shell's record, and its leader slot in the static pool for as long as
// the shell lives.
TEST_F(GameletTest, RegistrationAndLeaderSlot) {
  EXPECT_STREQ(eZub2Gamelet::_TypeInfo.getName(), "eZub2Gamelet");
  EXPECT_EQ(eZub2Gamelet_ClassID, 0xCA027A7Eu);
  EXPECT_EQ(eTypeInfo::getTypeInfoByName("eZub2Gamelet"), &eZub2Gamelet::_TypeInfo);
  auto app = parsed({});
  EXPECT_EQ(theStaticPool.findNode(eString("a_leader")), -1) << "no hero script on the disc: no hero slots";
  app.reset();
  writeDiscFile("characters/zub/scripts/Hero.def", "", 0);
  const int nodes = theStaticPool.getNodeCount();
  for (int i = 0; i < 5; ++i) {
    auto app = parsed({});
    const int slot = theStaticPool.findNode(eString("a_leader"));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(theStaticPool.getNode(slot).node(), nullptr);
    EXPECT_GE(theStaticPool.findNode(eString("hero")), 0);
  }
  EXPECT_EQ(theStaticPool.findNode(eString("a_leader")), -1);
  EXPECT_EQ(theStaticPool.findNode(eString("hero")), -1);
  EXPECT_EQ(theStaticPool.getNodeCount(), nodes);
}

}  // namespace
