// The local multiplayer game: the split-screen viewports, the players' names,
// the script statuses, and the engine package's registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "engine/engineRegistration.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/eAction.h"
#include "foundation/eCRC.h"
#include "foundation/eSinCosTable.h"
#include "foundation/platform/eInputManager.h"
#include "script/runtime/StaticPool.h"

namespace {

using appKit::AppTest;
using MPGame = AppTest;
using appKit::efb;

// What one viewport's scene saw when it was drawn.
struct Seen {
  eObserver* camera;
  int x, y, w, h;  // the GX viewport, y measured from the bottom
  float orthoH;
  int childIndex;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{" << s.camera << " " << s.x << "," << s.y << " " << s.w << "x" << s.h << " ortho " << s.orthoH
           << " child " << s.childIndex << "}";
}

// A scene whose one probe records every view it is drawn in.
struct RecordingScene {
  eRef<eScene> scene{new eScene};
  std::vector<Seen> seen;
  RecordingScene() {
    auto* probe = new sceneDrawKit::Probe("probe", scene, eNode::kDrawPass1, nullptr);
    probe->onDraw = [this](eDrawContext* dc) {
      const float* vp = gx::state().vp;
      const int h = static_cast<int>(vp[3]);
      seen.push_back({dc->observer, static_cast<int>(vp[0]), gleWindowHeight() - static_cast<int>(vp[1]) - h,
                      static_cast<int>(vp[2]), h, ORTHO_H, eStaticSwitch::_childIndex});
    };
  }
};

struct Players : MPGame {
  eRef<eObserver> cameras[4] = {new eObserver, new eObserver, new eObserver, new eObserver};
  // n players, each seen through its own camera.
  void attach(int n) {
    theMPGame.detachAllPlayers();
    for (int i = 0; i < n; ++i) theMPGame.attachPlayer(nullptr, cameras[i]);
  }
};

TEST_F(Players, TheGridGivesEachPlayerItsPartOfTheFrame) {
  const int W = gleWindowWidth(), H = gleWindowHeight();
  struct Rect {
    int x, y, w, h;
  };
  const struct Case {
    int players;
    std::vector<Rect> rects;
    float orthoH, aspect;
  } cases[] = {
      {1, {{0, 0, W, H}}, 448, 1},
      {2, {{0, H / 2, W, H / 2}, {0, 0, W, H / 2}}, 224, 2},
      {3, {{0, H / 2, W / 2, H / 2}, {W / 2, H / 2, W / 2, H / 2}, {0, 0, W / 2, H / 2}}, 224, 1},
      {4, {{0, H / 2, W / 2, H / 2}, {W / 2, H / 2, W / 2, H / 2}, {0, 0, W / 2, H / 2}, {W / 2, 0, W / 2, H / 2}},
       224, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.players);
    attach(c.players);
    RecordingScene r;
    theMPGame.draw(&dc, r.scene);
    std::vector<Seen> want;
    for (int i = 0; i < c.players; ++i) {
      const Rect& q = c.rects[i];
      want.push_back({cameras[i], q.x, q.y, q.w, q.h, c.orthoH, i});
    }
    EXPECT_EQ(r.seen, want);
    EXPECT_EQ(theMPGame.getAspect(), c.aspect);
    EXPECT_EQ(ORTHO_H, 448.0f) << "back after the grid";
    EXPECT_EQ(eStaticSwitch::_childIndex, -1);
    const float* vp = gx::state().vp;
    EXPECT_EQ(vp[2], W);
    EXPECT_EQ(vp[3], H) << "the whole frame again";
  }
}

TEST_F(Players, ThreePlayersLeaveTheLastQuarterCleared) {
  attach(3);
  for (int i = 0; i < 3; ++i) cameras[i]->setPos({0, -500, 0});
  RecordingScene r;
  clear({10, 20, 30, 0});
  // Each view clears nothing itself: a white square fills each quarter drawn.
  auto* paint = static_cast<sceneDrawKit::Probe*>(r.scene->getIthChild(0));
  paint->onDraw = [](eDrawContext* d) {
    d->beginOrtho2D(0, 1, 0, 1);
    d->setMaterial(nullptr, 0);
    GXSetCullMode(GX_CULL_NONE);
    renderKit::RenderTest::quad(0, 0, 1, 1, 1, 1, 1);
    d->endOrtho2D();
  };
  theMPGame.draw(&dc, r.scene);
  const int W = gleWindowWidth(), H = gleWindowHeight();
  EXPECT_EQ(efb(W / 4, H / 4), (gxtest::Rgba{255, 255, 255, efb(W / 4, H / 4).a})) << "top left";
  EXPECT_EQ(efb(3 * W / 4, H / 4).r, 255) << "top right";
  EXPECT_EQ(efb(W / 4, 3 * H / 4).r, 255) << "bottom left";
  EXPECT_EQ(efb(3 * W / 4, 3 * H / 4).r, 10) << "bottom right: cleared only";
}

TEST_F(Players, OneViewportOrOneSharedScreen) {
  attach(2);
  theMPGame.setActiveViewport(1);
  RecordingScene r;
  theMPGame.draw(&dc, r.scene);
  const int W = gleWindowWidth(), H = gleWindowHeight();
  EXPECT_EQ(r.seen, (std::vector<Seen>{{cameras[1], 0, 0, W, H, 448, 1}})) << "the second player's, full screen";
  EXPECT_EQ(theMPGame.getAspect(), 1.0f);

  r.seen.clear();
  theMPGame.setMPOneScreenMode();
  theMPGame.draw(&dc, r.scene);
  EXPECT_EQ(r.seen, (std::vector<Seen>{{cameras[0], 0, 0, W, H, 448, -1}})) << "every switch child drawn";

  r.seen.clear();
  theMPGame.setActiveViewport(3);  // no such viewport
  theMPGame.draw(&dc, r.scene);
  theMPGame.detachAllPlayers();
  theMPGame.setMPSplitScreenMode();
  theMPGame.draw(&dc, r.scene);
  EXPECT_TRUE(r.seen.empty()) << "no viewport: nothing drawn";
  EXPECT_EQ(theMPGame.getAspect(), 1.0f);
}

TEST_F(Players, EachViewportRunsItsPostDrawStepAfterItsScene) {
  attach(2);
  std::string log;
  struct Mark : ePostDrawCallback {
    explicit Mark(std::string* log) : log(log) {}
    void postDraw(eDrawContext*) override { *log += "+"; }
    std::string* log;
  } mark(&log);
  theMPGame.viewports[0].setPostDrawOp(&mark);
  RecordingScene r;
  auto* probe = static_cast<sceneDrawKit::Probe*>(r.scene->getIthChild(0));
  probe->onDraw = [&](eDrawContext*) { log += "s"; };
  theMPGame.draw(&dc, r.scene);
  EXPECT_EQ(log, "s+s");
}

TEST_F(Players, CamerasUseTheGridsAspect) {
  attach(2);
  EXPECT_EQ(observerLink().aspectFactor(), 2.0f);
  attach(1);
  EXPECT_EQ(observerLink().aspectFactor(), 1.0f);
}

// ---- Players by name ----

TEST_F(Players, ActorNamesGiveTheirViewport) {
  eRef<Actor> hero(new Actor), second(new Actor);
  theMPGame.attachPlayer(hero, cameras[0]);
  theMPGame.attachPlayer(second, cameras[1]);
  const struct Case {
    const char* name;
    int index;
  } cases[] = {
      {"$hero", 0},    {"$Abcd", 0},    {"$hero-2", 1}, {"$hero-3", -1}, {"$hero-1", -1}, {"$hero-", -1},
      {"$her", -1},    {"$", -1},       {"", -1},       {"hero-2", -1},  {"$he1o", -1},   {"$h\xC4ro", -1},
      {"$heroX2", 1},  {"$hero-99999999999999999999", -1},
  };
  eRef<Actor> someone(new Actor);
  for (const Case& c : cases) {
    someone->setName(c.name);
    EXPECT_EQ(theMPGame.convertActorNameToMPViewportIndex(someone), c.index) << c.name;
    EXPECT_EQ(theMPGame.convertActorNameToMPViewport(someone), &theMPGame.viewports[c.index < 0 ? 0 : c.index]);
  }
  EXPECT_EQ(theMPGame.convertActorNameToMPViewportIndex(nullptr), -1);
  EXPECT_EQ(theMPGame.findPlayer(second), 1);
  EXPECT_EQ(theMPGame.findPlayer(someone), -1);
  EXPECT_EQ(theMPGame.getObserverByActor(second), cameras[1]);
  EXPECT_EQ(theMPGame.getObserverByActor(someone), cameras[0]) << "no player: the first camera";
}

// "$hero" and "$observer" of a latent action: the receiver's own when it is a
// player's actor, else the first player's; nothing without players.
TEST_F(Players, SymbolicActionTargetsAreThePlayers) {
  const auto resolve = actionLink().resolveSymbolicTarget;
  attach(1);  // a viewport, but no player
  EXPECT_EQ(resolve(nullptr, eAction::kObserver), nullptr);
  EXPECT_EQ(resolve(nullptr, eAction::kHero), nullptr);
  theMPGame.detachAllPlayers();
  eRef<Actor> hero(new Actor), second(new Actor), someone(new Actor);
  theMPGame.attachPlayer(hero, cameras[0]);
  theMPGame.attachPlayer(second, cameras[1]);
  EXPECT_EQ(resolve(second, eAction::kObserver), cameras[1].get());
  EXPECT_EQ(resolve(second, eAction::kHero), second.get());
  EXPECT_EQ(resolve(someone, eAction::kObserver), cameras[0].get());
  EXPECT_EQ(resolve(nullptr, eAction::kHero), hero.get());
  theMPGame.detachAllPlayers();
}

TEST_F(Players, ScriptStatusesTellTheNetworkRoles) {
  const struct Case {
    int activeViewport;
    bool isServer;
    bool client, server, mp, sp;
  } cases[] = {
      {-1, false, false, false, false, true},  // split screen: a local game
      {-2, false, false, false, false, true},
      {1, false, true, false, true, false},
      {0, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activeViewport);
    theMPGame.setActiveViewport(c.activeViewport);
    theMPGame.isServer = c.isServer;
    EXPECT_EQ(theMPGame.getStatus("isMPClient", nullptr), c.client);
    EXPECT_EQ(theMPGame.getStatus("isMPServer", nullptr), c.server);
    EXPECT_EQ(theMPGame.getStatus("isMP", nullptr), c.mp);
    EXPECT_EQ(theMPGame.getStatus("isSP", nullptr), c.sp);
    EXPECT_EQ(theMPGame.isMPServer(), c.server);
    EXPECT_EQ(actorNetLink().isMPClient(), c.client) << "what actors ask";
  }
  theMPGame.setupSPGame();
  EXPECT_EQ(theMPGame.activeViewport, -1);
  EXPECT_EQ(theMPGame.numPlayers, 1);

  FeatureList* features = extractFeatures(&eMPGame::_TypeInfo);
  for (const char* status : {"isMPClient", "isMPServer", "isMP", "isSP"})
    EXPECT_NE(features->findFeature(status, FK_STATUS), nullptr) << status;
  EXPECT_NE(features->findFeature("getObserverByActor", FK_NATIVE_FNCT), nullptr);
  delete features;
}

TEST_F(Players, ThePadFollowsThePlayerCount) {
  attach(0);
  eRef<Actor> a(new Actor), b(new Actor);
  theMPGame.attachPlayer(a, cameras[0]);
  eInputManager::setActivePad(2);
  EXPECT_EQ(eInputManager::getActivePad(), 0) << "one player";
  theMPGame.attachPlayer(b, cameras[1]);
  eInputManager::setActivePad(2);
  EXPECT_EQ(eInputManager::getActivePad(), 2);
  eInputManager::setActivePad(0);
}

TEST_F(Players, HeroSlotsFollowThePlayers) {
  if (theStaticPool.getNodeCount() == 0 || std::string(theStaticPool.getNode(0).name) != "hero")
    theMPGame.registerInStaticPool("scripts/hero.def");
  eRef<Actor> a(new Actor);
  theMPGame.attachPlayer(nullptr, cameras[0]);
  theMPGame.attachPlayer(a, cameras[1]);
  int hero2 = -1;
  for (int i = 0; i < theStaticPool.getNodeCount(); ++i)
    if (std::string(theStaticPool.getNode(i).name) == "hero2") hero2 = i;
  ASSERT_GE(hero2, 0);
  EXPECT_EQ(theStaticPool.getNode(hero2).node(), a.get());
  EXPECT_STREQ(theStaticPool.getNode(hero2).scriptPath, "scripts/hero.def");
  EXPECT_EQ(theStaticPool.getNode(hero2).cls, &Actor::_TypeInfo);
  theMPGame.detachAllPlayers();
  EXPECT_EQ(theStaticPool.getNode(hero2).node(), nullptr);
}

using PlayersDeathTest = Players;

TEST_F(PlayersDeathTest, AFifthPlayerAndUnknownStatusesStop) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        attach(4);
        theMPGame.attachPlayer(nullptr, cameras[0]);
      },
      testing::ExitedWithCode(1), "Too many players. \\(max 4\\)");
  EXPECT_EXIT(
      {
        consoleToStderr();
        theMPGame.getStatus("isOnline", nullptr);
      },
      testing::ExitedWithCode(1), "Undefined status isOnline");
}

// ---- The engine package ----

std::vector<u8> consoleBytes(u32 word) {
  return {static_cast<u8>(word >> 24), static_cast<u8>(word >> 16), static_cast<u8>(word >> 8), static_cast<u8>(word)};
}

TEST(EngineRegistration, RunsOnceAndFillsTheSharedTables) {
  engineRegistration();  // the first call, unless a test ran it before
  const int gadgets = theStaticPool.getGadgetCount();
  EXPECT_EQ(engineRegistration(), 0);
  EXPECT_EQ(theStaticPool.getGadgetCount(), gadgets) << "nothing registered twice";
  const int mp = theStaticPool.findGadget(&theMPGame);
  ASSERT_GE(mp, 0);
  ASSERT_LT(mp + 1, gadgets);
  EXPECT_EQ(theStaticPool.getGadget(mp + 1)->getName(), "theMeshInstanceMgr") << "right after theMPGame";

  EXPECT_EQ(sinCosTable[1024], 1.0f);
  EXPECT_NEAR(sinCosTable[4096], 0.0f, 1e-6f);
  EXPECT_EQ(sinCosTable[5120], sinCosTable[1024]);
  EXPECT_NEAR(sinCosTable[512], 0.70710678f, 1e-7f);
  // As the console keeps them: each entry's bytes reversed.
  EXPECT_EQ(consoleBytes(crctab[1]), (std::vector<u8>{0xB7, 0x1D, 0xC1, 0x04}));
  EXPECT_EQ(consoleBytes(crctab[255]), (std::vector<u8>{0xB4, 0x40, 0xF7, 0xB1}));
}

}  // namespace
