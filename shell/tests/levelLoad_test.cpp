// The shell's level load: its phases in order, the level's 2D node, the
// archive names, the settings file, the extra scripts, the heroes'
// re-attachment and the reload.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/eEnvironment.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eMiscINI.h"
#include "foundation/tests/deathTest.h"
#include "engine/render/eObserver.h"
#include "engine/render/eXXXPadCamera.h"
#include "game/camera/eGameCamera.h"
#include "game/hero/eParentLink.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"
#include "shell/eZub2Gamelet.h"
#include "shell/tests/shellKit.h"
#include "sound/eSoundDevice.h"

namespace {

struct LevelLoadTest : shellKit::ShellTest {
  void SetUp() override {
    ShellTest::SetUp();
    eSoundDevice::isNoSound = true;  // no songs to stream
  }
  // A level "room": a scene with its "global_env", and its settings file.
  void writeRoom(const std::string& settings) {
    eRef<eScene> room = new eScene;
    eEnvironment* env = new eEnvironment(eString("global_env"));
    env->setName(eString("global_env"));
    room->attachChild(env, -1);
    writeLevel("room", room.get(), settings);
    levels("l0\nroom\n");
  }
};

// One load's console trace: the archive, the three phases, the unread key's
// warning, the restart, the level session, in this order; the level's 2D node ends up last in the scene.
TEST_F(LevelLoadTest, OneLoadInStepOrder) {
  writeRoom("gamma = bright\nunread = 3\n");  // not a number: read all the same
  auto app = parsed({"-nohero", "-nols", "room"});
  {
    menusKit::Quiet quiet;
    app->init();
  }
  ASSERT_EQ(app->_levelToLoad, 2);
  eSoundDevice::isNoSound = true;  // the start-up's device: no songs to stream
  const std::string trace = printed([&] { app->loadLevel(2); });
  const char* steps[] = {
      "* loading 'levels/room.ar'",
      "  -------------------------------.compile.-----------------------------\n",
      "  -------------------------------.begin.-------------------------------\n",
      "  -------------------------------.verify.------------------------------\n",
      "unread",
      "  -------------------------------.restart.-----------------------------\n",
      "theGame.beginSession()",
  };
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = trace.find(step, at);
    ASSERT_NE(next, std::string::npos) << "'" << step << "' after offset " << at << " in:\n" << trace;
    at = next;
  }
  EXPECT_EQ(trace.find("gamma"), std::string::npos) << "asked for: no warning";
  ASSERT_TRUE(app->getScene());
  eScene* scene = app->getScene();
  eNode* last = scene->getIthChild(scene->numChildren() - 1);
  EXPECT_STREQ(*last->getName(), "OrthoNode");
  EXPECT_TRUE(last->instanceOf(&eOrtho2D::_TypeInfo));
  EXPECT_EQ(app->_loadedLevel, 2);
  EXPECT_STREQ(*app->getLevelName(), "room");
  EXPECT_EQ(theGame._currentLevel, 1);
  EXPECT_EQ(app->getHero(), nullptr);
  EXPECT_NE(app->getObserver(), nullptr) << "no hero: the free pad camera";
  EXPECT_EQ(theGame.getPersistentFloat(5), -1.0f);

  // Freed, nothing of the level stays.
  printed([&] { app->freeLevel(); });
  EXPECT_EQ(app->_loadedLevel, -1);
  EXPECT_EQ(app->getScene(), nullptr);
  EXPECT_EQ(app->_levelOrtho.get(), nullptr);
}

// A level whose scene archive, settings file or loading picture the disc
// lacks stops the program; "-nols" reads no picture.
TEST_F(LevelLoadTest, AMissingArchiveSettingsFileOrLoadingPictureIsFatal) {
  writeDiscFile("levels/cellar/misc.ini", "", 0);
  levels("l0\ncellar\nattic\n");
  struct Case {
    const char* level;
    std::vector<const char*> options;
    const char* says;
  } cases[] = {
      {"cellar", {}, "levels/cellar/loading\\.bmp': File not found"},
      {"cellar", {"-nols"}, "levels/cellar\\.ar': File not found"},
      {"attic", {"-nols"}, "levels/attic/misc\\.ini': File not found"},
  };
  for (const Case& c : cases) {
    auto app = parsed({"-nohero", c.level});
    for (const char* o : c.options) app->parseOption(eString(o));
    {
      menusKit::Quiet quiet;
      app->init();
    }
    EXPECT_EXIT((consoleToStderr(), app->loadLevel(app->_levelToLoad)), testing::ExitedWithCode(1), c.says)
        << c.says;
  }
}

// A new game's first level opens its menu, in the single-player list as in
// the multiplayer one (its network lobby); the levels after it do not.
TEST_F(LevelLoadTest, ANewGamesFirstLevelOpensItsMenuInEitherList) {
  for (const char* name : {"stage", "hub", "lobby", "map"}) {
    eRef<eScene> scene = new eScene;
    writeLevel(name, scene.get());
  }
  struct Case {
    bool mp;
    int level;
    bool menuOpen;
  } cases[] = {{false, 1, true}, {false, 2, false}, {true, 1, true}, {true, 2, false}};
  for (const Case& c : cases) {
    levels("stage\nhub\nmp:lobby\nmp:map\n");
    auto app = parsed({"-nohero", "-nols", "-nonetmultiplayermenu", "stage"});
    {
      menusKit::Quiet quiet;
      app->init();
    }
    eSoundDevice::isNoSound = true;
    theGame.setMPMode(c.mp);
    printed([&] { app->loadLevel(c.level); });
    ASSERT_TRUE(app->_menu) << c.mp << " " << c.level;
    EXPECT_EQ(app->_menu->isActive(), c.menuOpen) << c.mp << " " << c.level;
    printed([&] { app->freeLevel(); });
    theGame.setMPMode(false);
  }
}

TEST(LevelLoadNames, ArchiveNames) {
  struct Case {
    const char* name;
    bool miscIni;
    const char* archive;
  };
  const Case cases[] = {
      {"room", false, "levels/psp/room"},
      {"mine/room", false, "mine/room"},
      {"mine\\deep/room", false, "mine\\deep/room"},
      {"mine/room", true, "levels/psp//room"},
      {"a/b\\room", true, "levels/psp/\\room"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(*eZub2Gamelet::archiveName(eString(c.name), c.miscIni), c.archive) << c.name;
}

// getLevelName never reads past the list.
TEST_F(LevelLoadTest, LevelNamesOfEveryNumber) {
  levels("l0\nl1\n");
  auto app = parsed({"mine"});
  menusKit::Quiet quiet;
  theGame.initialize();
  const std::pair<int, const char*> cases[] = {{-1, ""}, {1, "l0"}, {2, "l1"}, {3, ""}, {50, ""}, {51, "mine"}, {0, ""}};
  for (const auto& [level, name] : cases) {
    app->_loadedLevel = level;
    EXPECT_STREQ(*app->getLevelName(), name) << level;
  }
  app->_loadedLevel = -1;
}

// "@x,y,z,angle" places the fluff proxy; one number places it on x only.
TEST_F(LevelLoadTest, ExtraScriptsBecomeFluffProxies) {
  auto app = parsed({"a.def@100,200,0,90", "b.def@7"});
  app->noProxy = true;
  app->scene = new eScene;
  eEnvironment* env = new eEnvironment(eString("global_env"));
  env->setName(eString("global_env"));
  app->scene->attachChild(env, -1);
  app->initExtraScripts();
  ASSERT_EQ(env->numChildren(), 2);
  eProxy* first = static_cast<eProxy*>(env->getIthChild(0));
  eProxy* second = static_cast<eProxy*>(env->getIthChild(1));
  EXPECT_STREQ(*first->getName(), "0");
  EXPECT_STREQ(*first->getTargetName(), "a.def");
  EXPECT_EQ(first->getCategory(), 4);
  EXPECT_EQ(first->getLocalSRP().position.x, 100.0f);
  EXPECT_EQ(first->getLocalSRP().position.y, 200.0f);
  EXPECT_NEAR(first->getLocalSRP().rotation.z, std::sqrt(0.5f), 1e-3f) << "90 degrees about Z";
  EXPECT_STREQ(*second->getTargetName(), "b.def");
  EXPECT_EQ(second->getLocalSRP().position.x, 7.0f);
  EXPECT_EQ(second->getLocalSRP().rotation.w, 1.0f);
  app->scene = nullptr;
}

// The begin phase moves each hero to the end of the global environment, the
// node its eHeroParent carries right after it, and each camera to the end of
// the scene.
TEST_F(LevelLoadTest, ReattachMovesHeroesTheirCarriedNodesAndCameras) {
  auto app = parsed({});
  app->scene = new eScene;
  eEnvironment* env = new eEnvironment(eString("global_env"));
  env->setName(eString("global_env"));
  app->scene->attachChild(env, -1);
  eGroup* shelf = new eGroup;
  env->attachChild(shelf, -1);
  scriptKit::ScriptBuilder rider("Rider");
  rider.gadget(rider.root(), "carry", &eHeroParent::_TypeInfo);
  eRef<Actor> hero = new Actor, walker = new Actor, pony = new Actor;
  hero->setScript(rider.script);
  eRef<eObserver> cameras[2] = {new eObserver, new eObserver};
  app->scene->attachChild(hero, -1);
  env->attachChild(walker, -1);
  shelf->attachChild(pony, -1);
  env->attachChild(cameras[0], 0);
  env->attachChild(cameras[1], 0);
  eHeroParent* carry = static_cast<eHeroParent*>(hero->findGadget(&eHeroParent::_TypeInfo));
  ASSERT_TRUE(carry);
  carry->child = pony.get();
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(hero, cameras[0]);
  theMPGame.attachPlayer(walker, cameras[1]);
  app->_leader = hero.get();

  app->reattachHeroesAndCameras();
  const int n = env->numChildren();
  ASSERT_GE(n, 3);
  EXPECT_EQ(env->getIthChild(n - 3), hero.get());
  EXPECT_EQ(env->getIthChild(n - 2), pony.get()) << "the carried node follows its hero";
  EXPECT_EQ(env->getIthChild(n - 1), walker.get());
  EXPECT_EQ(shelf->numChildren(), 0);
  const int m = app->scene->numChildren();
  EXPECT_EQ(app->scene->getIthChild(m - 2), cameras[0].get());
  EXPECT_EQ(app->scene->getIthChild(m - 1), cameras[1].get());

  theMPGame.detachAllPlayers();
  app->_leader = nullptr;
  app->scene = nullptr;
}

// "-fc" beside a hero: a plain observer replaces the game camera (which ignores
// controllers) and the pad camera steers it, as a camera-only player.
TEST_F(LevelLoadTest, TheFreeCameraIsAPlainObserverSteeredByThePad) {
  auto app = parsed({"-fc"});
  app->scene = new eScene;
  eRef<Actor> hero = new Actor;
  app->setHero(hero);
  theMPGame.detachAllPlayers();
  app->attachFreeCamera();
  eObserver* camera = app->getObserver();
  EXPECT_FALSE(camera->instanceOf(&eGameCamera::_TypeInfo));
  EXPECT_STREQ(*camera->getName(), "$observer");
  ASSERT_NE(camera->getCtrl(), nullptr);
  EXPECT_TRUE(camera->getCtrl()->instanceOf(&eXXXPadCamera::_TypeInfo));
  EXPECT_EQ(theMPGame.getObserver(0), camera);
  theMPGame.detachAllPlayers();
  app->setHero(nullptr);
  app->scene = nullptr;
}

// A reload asks for the same level at the next postTick and raises the
// checkpoint state to at least -1.
TEST_F(LevelLoadTest, ReloadRequest) {
  auto app = parsed({});
  app->_loadedLevel = 2;
  for (const auto& [before, after] : {std::pair{-5.0f, -1.0f}, std::pair{3.0f, 3.0f}}) {
    theGame.setPersistentFloat(2, before);
    printed([&] { app->deferReloadLevel(); });
    EXPECT_EQ(app->_pendingMenuCommand, 2);
    EXPECT_EQ(theGame.getPersistentFloat(2), after) << before;
  }
  app->_loadedLevel = -1;
}

// A level command outside the current list is refused and loads nothing;
// a selection past the list is no selection and goes on to the menus.
TEST_F(LevelLoadTest, LevelCommandsOutsideTheListAreRefused) {
  levels("l0\nl1\n");
  auto app = parsed({});
  {
    menusKit::Quiet quiet;
    theGame.initialize();
  }
  for (int command : {0x5033, 3, 50, 51, 0x5002}) {
    const std::string said = printed([&] { app->processMenu(command); });
    EXPECT_EQ(said.find("lies outside the level list") != std::string::npos, command != 0x5002) << std::hex << command;
    EXPECT_EQ(app->_loadedLevel, -1) << std::hex << command;
  }
}

}  // namespace

namespace {

// The hero's script: the level's "heroScript" (else "Orvendal"), "-ldd="
// over it, under "characters/zub/" and the folder letter's "scripts/"
// unless it starts at the media root.
TEST_F(LevelLoadTest, HeroScriptNames) {
  struct Case {
    const char* settings;
    std::vector<const char*> options;
    const char* script;
  } cases[] = {
      {"", {}, "characters/zub/scripts/Orvendal"},
      {"", {"-lxdd"}, "characters/zub/xscripts/Orvendal"},
      {"heroScript = \"Duelist\"\n", {}, "characters/zub/scripts/Duelist"},
      {"heroScript = \"Duelist\"\n", {"-ldd=Morvak"}, "characters/zub/scripts/Morvak"},
      {"heroScript = \"/scripts/hero\"\n", {"-lxdd"}, "/scripts/hero"},
      {"", {"-ldd=\\x\\hero"}, "\\x\\hero"},
  };
  for (const Case& c : cases) {
    writeDiscFile("levels/room/misc.ini", c.settings, std::strlen(c.settings));
    printed([] { theMiscINI.load(eString("room")); });
    auto app = parsed({});
    for (const char* o : c.options) app->parseOption(eString(o));
    EXPECT_STREQ(*app->getLoadHeroName(), c.script) << c.settings;
  }
  theMiscINI.free();
}

// The level after a listed level below 27 opens, and only in a list of 27
// levels or more.
TEST_F(LevelLoadTest, ActivateNextLevelOpensTheFollowingLevel) {
  std::string list;
  for (int i = 0; i < 27; ++i) list += "l" + std::to_string(i) + "\n";
  struct Case {
    int listed;
    int loaded;
    int opened;  // the 0-based entry made accessible, -1 none
  } cases[] = {
      {27, 1, 1}, {27, 26, 26}, {27, 27, -1}, {27, 51, -1}, {27, -1, -1}, {26, 3, -1},
  };
  for (const Case& c : cases) {
    levels(list.substr(0, list.find("l" + std::to_string(c.listed) + "\n")));
    printed([] { theGame.initialize(); });
    eArray<eLevelDesc*>& levels = theGame.getActiveList();
    ASSERT_EQ(levels.length(), c.listed);
    for (eLevelDesc* d : levels) d->_accessible = false;
    auto app = parsed({});
    app->_loadedLevel = c.loaded;
    printed([&] { app->activateNextLevel(); });
    for (int i = 0; i < levels.length(); ++i)
      EXPECT_EQ(levels[i]->_accessible, i == c.opened) << c.listed << " " << c.loaded << " " << i;
    app->_loadedLevel = -1;
  }
}

}  // namespace
