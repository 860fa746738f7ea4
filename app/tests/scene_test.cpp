// The application's start-up, camera, scene loading, camera quick save,
// restarts, material unloading and mouse camera controls.
#include <gtest/gtest.h>

#include <string>

#include "app/tests/appKit.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eArchive.h"
#include "foundation/eFactory.h"
#include "testsupport/fakeNetDrv.h"

namespace {

using appKit::AppTest;
using appKit::RecordingApp;
using Scenes = AppTest;

// An archive of the root at the version, as the disc holds it.
std::string archiveOf(eObject* root, int version) {
  eArchive ar;
  ar.saveBegin(version, false);
  ar.serializeObject(root);
  ar.saveClose();
  return std::string(reinterpret_cast<const char*>(ar.data()), ar.size());
}

TEST_F(Scenes, InitReadsTheTextsAndMakesTheCamera) {
  const std::vector<u8> en = languageFile({{"hello", "Hello"}}), extra = languageFile({});
  writeDiscFile("localization/en/lang_en.ini", en.data(), en.size());
  writeDiscFile("localization/lang_extra.ini", extra.data(), extra.size());
  theLang.setLangID("en");
  eApplication app;
  EXPECT_TRUE(app.init());
  EXPECT_TRUE(theLang.hasTag("hello"));
  eRef<eObserver> camera = app.getObserver();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->getName(), "$observer");
  EXPECT_EQ(camera->getParent(), app.getScene());
  EXPECT_EQ(app.getScene()->getIthChild(app.getScene()->numChildren() - 1), camera) << "the scene's last child";
  EXPECT_EQ(camera->getLocalSRP().position, ePoint3(0, -1536, 768));
  EXPECT_EQ(camera->pitch, 30.0f);
  EXPECT_EQ(camera->fov, 75.0f);
  EXPECT_FALSE(camera->isOrtho);
  EXPECT_EQ(camera->rangeNear, 16.0f);
  EXPECT_EQ(camera->rangeFar, 220000.0f);
  EXPECT_EQ(eObserver::current(), camera) << "the engine sees through the application's camera";
  app.createObserver();
  EXPECT_EQ(camera->getParent(), nullptr) << "the old camera leaves the scene";
  app.defaultOrthoObserver();
  EXPECT_TRUE(app.getObserver()->isOrtho);
  EXPECT_EQ(app.getObserver()->orthoTop, 200.0f);
  EXPECT_EQ(app.getObserver()->rangeNear, -60000.0f);
  theLang.free();
}

TEST_F(Scenes, TheEmptyLevelIsBuiltWhateverItsCase) {
  eApplication app;
  app.showMessageTimer = 3.0f;
  testing::internal::CaptureStdout();
  app.load("levels/EMPTY.AR", false, 0xFFFFFFFF, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("    * loading 'levels/EMPTY.AR'...\n"), std::string::npos) << out;
  eScene* scene = app.getScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->numChildren(), 1);
  EXPECT_TRUE(scene->getIthChild(0)->instanceOf(&eEnvironment::_TypeInfo));
  EXPECT_EQ(scene->getIthChild(0)->getName(), "global_env");
  EXPECT_EQ(eScene::current(), scene);
  EXPECT_EQ(app.showMessageTimer, 0.0f);
}

// theNetMgr serving a game of two players on the wire.
void serve(FakeWire& wire) {
  wire.install();
  theMPGame.numPlayers = 2;
  theNetMgr.setHostName("");
  ASSERT_EQ(theNetMgr.start(true), 1);
}

// The application the joining client tells which level to load.
struct ToldLevels : eApplication {
  std::vector<std::string> names;
  int vhandler(eMsg* msg) override {
    if (msg->equals("setUserLevelName") && msg->instanceOf(&eRefMsg::_TypeInfo))
      if (eRefCounter* box = static_cast<eRefMsg*>(msg)->getParam(); box && box->instanceOf(&eString2::_TypeInfo))
        names.push_back(*static_cast<eString2*>(box)->value);
    return eApplication::vhandler(msg);
  }
};

// A served level keeps the name the server's game was given: loading the
// scene leaves the network manager's level name and its level hooks to the
// game, and a joining client is told that name.
TEST_F(Scenes, AJoiningClientIsToldTheLevelTheServersGameNames) {
  FakeWire wire;
  ToldLevels app;
  serve(wire);
  if (HasFatalFailure()) return;
  theNetMgr.setLevelName("arena");  // as the multiplayer menu names the game's level
  app.load("levels/empty.ar", false, 0xFFFFFFFF, true);
  EXPECT_EQ(theNetMgr._frames[0], nullptr) << "the level has not begun";
  eNetMgr client;
  wire.onIdle = [] { theNetMgr.handleConnections(); };
  client.setHostName("127.0.0.1");
  client._joinWaitMS = 200;
  ASSERT_EQ(client.start(true), 1);
  wire.onIdle = nullptr;
  EXPECT_EQ(app.names, std::vector<std::string>{"arena"});
  client.stop();
  theNetMgr.stop();
}

// A network restart waits until the command reached everybody (a server
// alone: at once), then counts 15 frames from the next frame on, and is no
// longer pending once the scene has restarted.
struct RestartWatcher : eApplication {
  std::vector<bool> pendingAtRestart;
  void restartScene() override {
    pendingAtRestart.push_back(theNetMgr._pendingRestart);
    eApplication::restartScene();
  }
};

TEST_F(Scenes, ANetworkRestartCountsDownFifteenFramesAfterTheWait) {
  FakeWire wire;
  RestartWatcher app;
  serve(wire);
  if (HasFatalFailure()) return;
  theNetMgr.postBegin();
  theNetMgr.requestRestart();
  int frames = 0;
  while (app.pendingAtRestart.empty() && frames < 30) {
    theNetMgr.applyPendingRestart(1.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 16) << "the frame the wait ends, then 15";
  EXPECT_EQ(app.pendingAtRestart, std::vector<bool>{true}) << "pending while the scene restarts";
  EXPECT_FALSE(theNetMgr._pendingRestart);
  theNetMgr.stop();
}

// The proxies' upload pass as scene loading runs it: a proxy of a category
// in the mask (4, in 0x12) gets its object, and none does under -noproxy.
std::vector<std::string> actorsLoaded;

TEST_F(Scenes, AnArchivedSceneLoadsWithItsProxies) {
  eRef<eScene> stored(new eScene);
  eGroup* room = new eGroup("room", nullptr);
  stored->attachChild(room, -1);
  eProxy* proxy = new eProxy;
  proxy->setName(eString("fluff"));
  proxy->setCategory(eProxy::kFluff);
  proxy->setTargetName(eString("crate"));
  room->attachChild(proxy, -1);
  const std::string bytes = archiveOf(stored, eScene::AR_VERSION_CURRENT);
  writeDiscFile("build/levels/room.ar", bytes.data(), bytes.size());
  const eProxyScriptLink kept = proxyScriptLink();
  setProxyScriptLink({.loadActor = [](const char* name) -> eRef<eRefCounter> {
    actorsLoaded.push_back(name);
    return new eGroup("crate", nullptr);
  }});
  actorsLoaded.clear();
  auto loadedProxy = [](eScene* scene) {
    auto* p = objectAs<eProxy>(findNode(scene, eString("fluff")));
    return p && p->isLoaded();
  };
  eApplication app;
  testing::internal::CaptureStdout();
  app.load("levels/room.ar", false, 0x12, true);
  ASSERT_NE(app.getScene(), nullptr);
  const bool loadedFirst = loadedProxy(app.getScene());
  app.noProxy = true;
  app.load("levels/room.ar", false, 0x12, true);
  testing::internal::GetCapturedStdout();
  setProxyScriptLink(kept);
  theFactory.purge();
  ASSERT_NE(app.getScene(), nullptr);
  EXPECT_EQ(app.getScene()->getIthChild(0)->getName(), "room");
  EXPECT_EQ(actorsLoaded, std::vector<std::string>{"crate"});
  EXPECT_TRUE(loadedFirst);
  EXPECT_FALSE(loadedProxy(app.getScene())) << "-noproxy";
}

using ScenesDeathTest = Scenes;

TEST_F(ScenesDeathTest, AnArchiveThatIsNoSceneIsRefused) {
  eRef<eGroup> group(new eGroup("room", nullptr));
  const std::string bytes = archiveOf(group, eScene::AR_VERSION_CURRENT);
  writeDiscFile("build/levels/group.ar", bytes.data(), bytes.size());
  EXPECT_EXIT(
      {
        consoleToStderr();
        eApplication app;
        app.loadScene("levels/group.ar");
      },
      testing::ExitedWithCode(1), "'levels/group.ar': the archive holds eGroup, not a scene\\.");
}

// ---- The camera's quick save ----

struct QuickSave : AppTest {
  // "observer.ar" of a camera at (10, 20, 30) whose look-at-origin flag is
  // `inRecord`, at the version, followed by the byte `after` when given;
  // stored state-only, as quick saves are.
  void writeQuickSave(int version, bool inRecord, int after = -1) {
    eRef<eObserver> camera(new eObserver);
    camera->setPos({10, 20, 30});
    camera->setPitchYaw(12, 34);
    camera->lookAtOrigin = inRecord;
    eArchive ar;
    ar.saveBegin(version, true);
    camera->serialize(ar);
    if (after >= 0) {
      u8 b = static_cast<u8>(after);
      ar.swap1(&b);
    }
    ar.saveClose();
    writeDiscFile("observer.ar", ar.data(), ar.size());
  }
};

TEST_F(QuickSave, TheCameraComesBackFromOldAndNewSaves) {
  const struct Case {
    const char* what;
    int version;
    bool inRecord;
    int after;
    bool lookAtOrigin;
  } cases[] = {
      {"version 20 keeps the flag in its record", 20, true, -1, true},
      {"version 19: the byte after the record wins", 19, false, 1, true},
      {"version 19, cleared after the record", 19, true, 0, false},
      {"version 18 has the byte after the record only", 18, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeQuickSave(c.version, c.inRecord, c.after);
    eApplication app;
    app.createObserver();
    testing::internal::CaptureStderr();
    app.quickLoad();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("archive 'observer.ar' loaded."), std::string::npos);
    eObserver* camera = app.getObserver();
    EXPECT_EQ(camera->getLocalSRP().position, ePoint3(10, 20, 30));
    EXPECT_EQ(camera->pitch, 12.0f);
    EXPECT_EQ(camera->yaw, 34.0f);
    EXPECT_EQ(camera->lookAtOrigin, c.lookAtOrigin);
  }
}

TEST_F(QuickSave, NothingHappensWithoutASaveAndNothingIsReportedSavedThatWasNot) {
  eApplication app;
  app.createObserver();
  testing::internal::CaptureStderr();
  app.quickLoad();
  EXPECT_EQ(app.getObserver()->getLocalSRP().position, ePoint3(0, -1536, 768));
  testing::internal::CaptureStdout();
  app.quickSave();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("saved."), std::string::npos) << "this platform writes no file: " << err;
  EXPECT_NE((out + err).find("not saved"), std::string::npos) << out << err;
}

// ---- Restarts ----

struct LaunchedPivot : ePivot {
  bool isActor() const override { return true; }
  void launch() override { ++launches; }
  void restart(eAnimate* anim) override {
    ++restarts;
    ePivot::restart(anim);
  }
  int launches = 0, restarts = 0;
};

TEST_F(Scenes, RestartResetsTheClockAndLaunchesTheActors) {
  RecordingApp app;
  LaunchedPivot* actor = new LaunchedPivot;
  app.getScene()->attachChild(actor, -1);
  app.frame(1.0f / 30.0f);
  app.setSlowRate(0.5f);
  app.setNumDeadFrames(3);
  theVisMask = 1;
  testing::internal::CaptureStdout();
  app.restartScene();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("  -------------------------------.launch.------------------------------"), std::string::npos);
  EXPECT_EQ(app.simTime, 0.0f);
  EXPECT_EQ(app.slowRate, 1.0f);
  EXPECT_EQ(app.deadFrames, 0);
  EXPECT_EQ(theVisMask, 0xFFFFFFFFu);
  EXPECT_EQ(actor->restarts, 1);
  EXPECT_EQ(actor->launches, 1);
  EXPECT_EQ(theNetMgr._restartFrameID, theNetMgr._frameID);
  app.updates.clear();
  app.frame(1.0f / 30.0f);
  ASSERT_FALSE(app.updates.empty());
  EXPECT_EQ(app.updates[0], std::make_pair(1.0f / 60.0f, 0.0f)) << "a restarted scene gets a first update";

  // A network game asks the server instead.
  theMPGame.setActiveViewport(0);
  app.restartMinigame();
  EXPECT_EQ(actor->restarts, 1);
  theMPGame.setMPSplitScreenMode();
  testing::internal::CaptureStdout();
  app.restartMinigame();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(actor->restarts, 2);
}

// ---- Materials ----

struct CountingMaterial : eMaterial {
  void unload() override { ++unloads; }
  void upload() override { ++uploads; }
  int unloads = 0, uploads = 0;
};
struct CountingGeometry : eGeometry {
  CountingGeometry(const char* name, eGroup* parent, eMaterial* m) : eGeometry(name, parent, m) {}
  void deleteDList() override { ++lists; }
  void compileDList() override { ++compiles; }
  int lists = 0, compiles = 0;
};

TEST_F(Scenes, TheSceneIsCompiledBeforeTheMainLoop) {
  eApplication app;
  eRef<CountingMaterial> material(new CountingMaterial);
  CountingGeometry* g = new CountingGeometry("g", new eGroup("room", app.getScene()), material);
  app.preMainLoop();
  EXPECT_EQ(material->uploads, 1);
  EXPECT_EQ(g->compiles, 1);
  app.scene = nullptr;
  app.preMainLoop();  // no scene: nothing to compile
}

TEST_F(Scenes, UnloadMaterialsReachesEveryGeometry) {
  eApplication app;
  eRef<CountingMaterial> material(new CountingMaterial);
  eGroup* room = new eGroup("room", app.getScene());
  CountingGeometry* a = new CountingGeometry("a", room, material);
  CountingGeometry* b = new CountingGeometry("b", app.getScene(), nullptr);
  app.unloadMaterials(app.getScene());
  app.unloadMaterials(nullptr);
  EXPECT_EQ(a->lists, 1);
  EXPECT_EQ(b->lists, 1);
  EXPECT_EQ(material->unloads, 1);
}

// ---- The mouse ----

TEST_F(Scenes, TheMouseSteersTheCamerasWithoutAController) {
  eApplication app;
  eRef<eObserver> free(new eObserver), ortho(new eObserver);
  free->setPitchYaw(0, 0);
  ortho->setOrtho(-100, 100, -40, 40);
  theMPGame.attachPlayer(nullptr, free);
  theMPGame.attachPlayer(nullptr, ortho);
  app.onMouseDown(0, 100, 100);  // button value 1: turn
  app.onMouseMove(110, 120);
  EXPECT_NEAR(free->pitch, 18.0f, 1e-4f);
  EXPECT_NEAR(free->yaw, 9.0f, 1e-4f);
  app.onMouseUp(0, 0, 0);
  EXPECT_EQ(app.mouseButtons, 0u);

  free->setPitchYaw(0, 0);
  free->setPos({0, 0, 0});
  app.onMouseDown(2, 0, 0);  // button value 4: along right and view
  app.onMouseMove(-1, 2);
  EXPECT_NEAR(free->getLocalSRP().position.x, 10.0f, 1e-4f);
  EXPECT_NEAR(free->getLocalSRP().position.y, 20.0f, 1e-4f);
  app.onMouseUp(2, 0, 0);

  ortho->setOrtho(-100, 100, -40, 40);
  free->setPos({0, 0, 0});
  app.onMouseWheel(1);
  EXPECT_NEAR(free->getLocalSRP().position.y, 300.0f, 1e-3f) << "a perspective camera moves along its view";
  EXPECT_EQ(ortho->orthoRight, 50.0f);
  EXPECT_EQ(ortho->orthoTop, 10.0f) << "not below 10";

  app.onPassiveMouseMove(7, 8);
  EXPECT_EQ(app.passiveMouseX, 7);
  EXPECT_EQ(app.passiveMouseY, 8);
}

}  // namespace
