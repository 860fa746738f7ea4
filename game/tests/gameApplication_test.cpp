// The game application: heroes, options, restarts and start points. Hero
// scripts come from a stand-in actor loader that builds them in code.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/tests/appKit.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/platform/demoInit.h"
#include "foundation/tests/deathTest.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/cameraShakeArchive.h"
#include "game/eGameApplication.h"
#include "game/gameRegistration.h"
#include "game/hero/eHistory.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"
#include "script/sound/eSnd.h"
#include "sound/getPlayerAndObserver.h"

namespace {

// The scripts the stand-in loader knows: name (with ".def") -> multiplayerType.
struct Scripts {
  std::map<std::string, int> types;
  std::map<std::string, std::string> children;
  std::vector<std::string> loaded;
};
Scripts& scripts() {
  static Scripts s;
  return s;
}

eRef<eRefCounter> loadKitActor(const char* name) {
  Scripts& s = scripts();
  s.loaded.push_back(name);
  const auto type = s.types.find(name);
  if (type == s.types.end()) return nullptr;
  scriptKit::ScriptBuilder b(name);
  if (type->second) b.misc("multiplayerType")->setIntValue(type->second);
  if (const auto child = s.children.find(name); child != s.children.end())
    b.misc("childName")->setStringValue(b.text(child->second.c_str()));
  eRef<Actor> a = new Actor;
  a->setScript(b.script);
  return eRef<eRefCounter>(a.get());
}

// A game application on the empty level (as it starts without a game flow),
// heroes from the kit loader.
struct GameApp : appKit::AppTest {
  eProxyScriptLink savedProxyLink = proxyScriptLink();
  eGameApplication* app = nullptr;

  void SetUp() override {
    AppTest::SetUp();
    scripts() = Scripts();
    setProxyScriptLink({.loadActor = loadKitActor});
    // Every hero's game camera loads the shake track.
    const std::vector<u8> track = shakingCameraOffsetArchive();
    writeDiscFile(std::string("build/fx/") + eGameCamera::kShakeArchive, track.data(), track.size());
    theGame.setMPMode(false);
    _useSingleMpScript = false;
    app = new eGameApplication;
    startEmpty();
  }
  void TearDown() override {
    delete app;
    theFactory.drop(loadKitActor);
    setProxyScriptLink(savedProxyLink);
    theGame.setMPMode(false);
    gleSetTVFramerateDivider(1);
    AppTest::TearDown();
  }

  // The empty level; its camera-only viewport goes, as when the game flow
  // frees a level before loading heroes.
  void startEmpty() {
    showEmptyLevel(app);
    theMPGame.detachAllPlayers();
  }
  // A hero proxy (category 1) under parent at p.
  eProxy* heroProxy(const char* name, const ePoint3& p, eGroup* parent = nullptr) {
    eProxy* proxy = new eProxy;
    proxy->setName(eString(name));
    proxy->setCategory(1);
    proxy->setPos(p);
    proxy->setWorldSRP(proxy->getLocalSRP());
    (parent ? parent : app->scene.get())->attachChild(proxy, -1);
    return proxy;
  }
  // An actor running a script of that class name.
  Actor* scripted(const char* cls, const char* name, const ePoint3& p, eGroup* parent = nullptr) {
    scriptKit::ScriptBuilder b(cls);
    Actor* a = new Actor;
    a->setName(eString(name));
    a->setScript(b.script);
    a->setPos(p);
    a->setInitialSRP(a->getLocalSRP());
    a->setWorldSRP(a->getLocalSRP());
    (parent ? parent : app->scene.get())->attachChild(a, -1);
    return a;
  }
  std::string startPointNames() const {
    std::string out;
    for (const eString& n : app->startPointNames) out += std::string(*n) + " ";
    return out;
  }
};

TEST_F(GameApp, OneHeroWithItsCamera) {
  scripts().types["S.def"] = 0;
  app->loadHero(eString("S"));
  EXPECT_EQ(scripts().loaded, std::vector<std::string>{"S.def"});
  ASSERT_NE(app->getHero(), nullptr);
  EXPECT_STREQ(*app->getHero()->getName(), "$hero");
  EXPECT_EQ(app->getHero()->getLocalSRP().position.x, 0.0f);
  ASSERT_NE(app->getObserver(), nullptr);
  EXPECT_STREQ(*app->getObserver()->getName(), "$observer");
  EXPECT_EQ(theMPGame.getPlayer(0), app->getHero());
  EXPECT_EQ(scriptGetHero(), app->getHero()) << "the script runtime sees the hero";
  EXPECT_EQ(FramerateDivider, 1);
}

TEST_F(GameApp, HeroCameraIsAGameCameraThatRestarts) {
  scripts().types["S.def"] = 0;
  app->loadHero(eString("S"));
  eObserver* o = app->getObserver();
  ASSERT_NE(o, nullptr);
  ASSERT_TRUE(o->instanceOf(&eGameCamera::_TypeInfo));
  eGameCamera* cam = static_cast<eGameCamera*>(o);
  EXPECT_EQ(theMPGame.getObserver(0), o) << "attached to the hero's player";
  EXPECT_EQ(theMPGame.getPlayer(0), app->getHero());
  EXPECT_EQ(cam->getParent(), app->scene.get());
  EXPECT_NE(cam->getALBox(), nullptr);
  EXPECT_EQ(cam->activePad, 1) << "steers with the first pad";

  cam->blendClock = 5.0f;
  cam->firstUpdate = false;
  app->restartScene();
  EXPECT_EQ(cam->blendClock, 0.0f) << "the restart ran the camera's pre-restart step";
  EXPECT_TRUE(cam->firstUpdate);
}

TEST_F(GameApp, SplitScreenPlayersLoadTheSecondVariant) {
  scripts().types["S.def"] = 2;
  scripts().types["S2.def"] = 0;
  ASSERT_TRUE(app->parseOption(eString("-np=3")));
  app->loadHero(eString("S"));
  EXPECT_EQ(scripts().loaded, (std::vector<std::string>{"S.def", "S2.def"})) << "the copies come from the cache";
  ASSERT_EQ(theMPGame.getPlayerCount(), 3);
  const char* heroes[] = {"$hero", "$hero-2", "$hero-3"};
  const char* cameras[] = {"$observer", "$observer-2", "$observer-3"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(*theMPGame.getPlayer(i)->getName(), heroes[i]);
    EXPECT_STREQ(*theMPGame.getObserver(i)->getName(), cameras[i]);
    EXPECT_EQ(theMPGame.getPlayer(i)->getInitialSRP().position.x, 100.0f * static_cast<float>(i));
  }
  EXPECT_STREQ(*theMPGame.getPlayer(1)->script->name, "S2.def");
  EXPECT_EQ(theMPGame.activeViewport, eMPGame::kGrid);
  EXPECT_EQ(FramerateDivider, 2) << "half rate";
  EXPECT_EQ(app->getHero(), theMPGame.getPlayer(0));
}

TEST_F(GameApp, MultiplayerAvatars) {
  const struct {
    const char* script;
    bool single;
    std::vector<std::string> loaded;
  } cases[] = {
      {"S", false, {"characters/zub/scripts/Orvendal.def", "characters/zub/scripts/Morvak.def"}},
      {"S", true, {"S.def"}},
      {"levels/StartDerid", false, {"levels/StartDerid.def"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    scripts() = Scripts();
    for (const std::string& n : c.loaded) scripts().types[n] = 0;
    theFactory.drop(loadKitActor);
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    ASSERT_TRUE(app->parseOption(eString("-mpgame")));
    _useSingleMpScript = false;
    if (c.single) {
      ASSERT_TRUE(app->parseOption(eString("-usesinglempscript")));
    }
    app->loadHero(eString(c.script));
    EXPECT_EQ(scripts().loaded, c.loaded);
  }
}

TEST_F(GameApp, CompanionJoinsTheGlobalEnvironment) {
  scripts().types["S.def"] = 0;
  scripts().types["Pet"] = 0;
  scripts().children["S.def"] = "Pet";
  app->loadHero(eString("S"));
  eNode* pet = app->scene->findNode(eString("$child-1"));
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->instanceOf(&Actor::_TypeInfo));
  EXPECT_EQ(pet->getParent(), app->scene->findNode(eString("global_env"))) << "the level's environment group";
}

TEST_F(GameApp, Options) {
  const struct {
    const char* option;
    bool taken;
  } cases[] = {{"-start=meadow", true}, {"-np=4", true}, {"-mpc=1", true}, {"-fast", false}, {"-f", true}};
  for (const auto& c : cases) EXPECT_EQ(app->parseOption(eString(c.option)), c.taken) << c.option;
  EXPECT_STREQ(*app->startName, "meadow");
  EXPECT_EQ(theMPGame.numPlayers, 4);
  EXPECT_EQ(_mpc, 1);
  EXPECT_NEAR(SLOPE_NORMAL_Z, 0.766f, 1e-3f);
}

using GameAppDeathTest = GameApp;

TEST_F(GameAppDeathTest, OptionsOutOfRangeStop) {
  const struct {
    const char* option;
    const char* message;
  } cases[] = {{"-np=5", "Wrong number of players \\(5\\)\\."},
               {"-np=0", "Wrong number of players \\(0\\)\\."},
               {"-mpc=2", "'-mpc=2' out of range \\(max 2\\)\\."}};
  for (const auto& c : cases)
    EXPECT_EXIT((consoleToStderr(), app->parseOption(eString(c.option))), testing::ExitedWithCode(1), c.message)
        << c.option;
}

// Counts the restarts it carries out.
struct CountingApp : eGameApplication {
  int restarts = 0;
  void restartScene() override {
    ++restarts;
    eGameApplication::restartScene();
  }
};

TEST_F(GameApp, TwoRequestsRestartOnce) {
  delete app;
  CountingApp* counting = new CountingApp;
  app = counting;
  startEmpty();
  app->requestRestart();
  app->requestRestart();
  app->tick(1.0f / 30.0f);
  EXPECT_EQ(counting->restarts, 1);
  EXPECT_EQ(app->restartRequest, 0);
  app->tick(1.0f / 30.0f);
  EXPECT_EQ(counting->restarts, 1);
}

// ---- Start points ----

TEST_F(GameApp, StartPointsSortWithZub01First) {
  heroProxy("B", {1, 0, 0});
  heroProxy("zub01", {2, 0, 0});
  scripted("Checkpoint", "A", {3, 0, 0});
  heroProxy("B", {4, 0, 0});
  scripted("Door", "Z", {5, 0, 0});  // not a start point
  app->enumStartPoints();
  EXPECT_EQ(startPointNames(), "zub01 A B B ");
  ASSERT_EQ(app->startPoints.length(), 4);
  EXPECT_EQ(app->startPoints[2]->getLocalSRP().position.x, 1.0f) << "equal names keep their order";
  EXPECT_EQ(app->startPoints[3]->getLocalSRP().position.x, 4.0f);
}

TEST_F(GameApp, SaveGameObjectsStartAtTheirProxy) {
  eProxy* room = heroProxy("room7", {10, 0, 0});
  scripted("SaveGameObject", "save", {0, 0, 0}, room);
  app->enumStartPoints();
  EXPECT_EQ(startPointNames(), "room7 room7 ");
  EXPECT_EQ(app->startPoints[1], room);
}

TEST_F(GameApp, HeroesTakeTheirStartPoints) {
  scripts().types["S.def"] = 0;
  app->parseOption(eString("-np=2"));
  app->loadHero(eString("S"));
  const struct {
    const char* proxy;
    int player;  // -1: nobody
  } cases[] = {{"zub01", 0}, {"zub02", 1}, {"zub03", -1}, {"zub00", -1}};
  for (int i = 0; i < 4; ++i) heroProxy(cases[i].proxy, {0, 1000.0f * static_cast<float>(i + 1), 0});
  app->enumStartPoints();
  app->putHeroAtHeroProxy();
  for (int p = 0; p < 2; ++p) {
    const ePoint3 at = theMPGame.getPlayer(p)->getLocalSRP().position;
    EXPECT_EQ(at.y, 1000.0f * static_cast<float>(p + 1)) << "player " << p;
    EXPECT_EQ(theMPGame.getPlayer(p)->getInitialSRP().position, at);
  }
  // The second player's own start point is zub02.
  scriptKit::ScriptBuilder b("Walker");
  const int history = b.gadget(b.root(), "history", &eHistory::_TypeInfo);
  Actor* second = theMPGame.getPlayer(1);
  second->setScript(b.script);
  new eALBox(second, eBox3({-50, -50, -50}, {50, 50, 50}));
  second->begin();
  second->setPos({0, 0, 0});
  static_cast<eHistory*>(second->gadgets[history].get())->chooseStartPoint();
  EXPECT_EQ(second->getLocalSRP().position.y, 2000.0f);
}

TEST_F(GameApp, SinglePlayerStartsAndCheckpoints) {
  scripts().types["S.def"] = 0;
  app->loadHero(eString("S"));
  Actor* hero = app->getHero();
  app->enumStartPoints();
  hero->setPos({7, 7, 7});
  testing::internal::CaptureStdout();
  app->putHeroAtHeroProxy();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("playerStart not found..."), std::string::npos);
  EXPECT_EQ(hero->getLocalSRP().position, ePoint3(7, 7, 7)) << "no start point: the hero stays";

  heroProxy("zub01", {0, 100, 0});
  Actor* cp = scripted("Checkpoint", "cp2", {0, 200, 0});
  cp->setRot(eQuat(eAxisAngle(ePoint3(0, 0, 1), 0x4000, true)));
  cp->setInitialSRP(cp->getLocalSRP());
  cp->setWorldSRP(cp->getLocalSRP());
  app->enumStartPoints();
  const struct {
    const char* saved;
    int index;
    bool checkpoint;
    float y;
  } cases[] = {{"", 0, false, 100}, {"cp2", 1, true, 200}, {"gone", 0, false, 100}};
  for (const auto& c : cases) {
    std::strncpy(theGame._checkPointName, c.saved, sizeof theGame._checkPointName);
    app->checkpoint = nullptr;
    app->configureInitialCheckPoint();
    EXPECT_EQ(app->startPointIndex, c.index) << c.saved;
    EXPECT_EQ(app->checkpoint.get() != nullptr, c.checkpoint) << c.saved;
    app->restartScene();
    EXPECT_NEAR(hero->getLocalSRP().position.y, c.y, 1e-3f) << c.saved;
    EXPECT_EQ(hero->getInitialSRP().position, hero->getLocalSRP().position) << c.saved;
  }
  std::memset(theGame._checkPointName, 0, sizeof theGame._checkPointName);

  // The restart keys move through the list; at the first start point the
  // previous one is the first again.
  const struct {
    int key, index;
  } keys[] = {{0x1008, 1}, {0x1007, 1}, {0x1005, 0}, {0x1006, 0}, {0x1007, 1}, {0x1006, 0}};
  for (const auto& k : keys) {
    app->onKey(k.key);
    EXPECT_EQ(app->startPointIndex, k.index) << std::hex << k.key;
  }
  EXPECT_EQ(theGame.getPersistentFloat(2), -2.0f);
}

// In a one-player game the sounds are heard at the application's hero, not at
// whatever actor the first viewport holds.
TEST_F(GameApp, OnePlayerSoundsAreHeardAtTheApplicationsHero) {
  eRef<Actor> hero = new Actor, other = new Actor;
  eRef<eObserver> camera = new eObserver;
  theMPGame.attachPlayer(other, camera);
  app->setHero(hero);
  eObserver* observer = nullptr;
  eTransform* listener = nullptr;
  getPlayerAndObserver(observer, listener);
  EXPECT_EQ(observer, camera.get());
  EXPECT_EQ(listener, hero.get());
  app->setHero(nullptr);
  getPlayerAndObserver(observer, listener);
  EXPECT_EQ(listener, camera.get()) << "no hero: the camera listens";
  theMPGame.detachAllPlayers();
}

TEST_F(GameApp, SoundGadgetsReadTheLevelListsPersistentFloats) {
  gameRegistration();
  theGame.setPersistentFloat(7, 2.5f);
  EXPECT_EQ(sndGameLink().getPersistentFloat(7), 2.5f);
  EXPECT_EQ(sndGameLink().getPersistentFloat(32), 0.0f) << "past the list";
  EXPECT_EQ(sndGameLink().getPersistentFloat(-1), 0.0f);
  theGame.setPersistentFloat(7, 0.0f);
}

}  // namespace
