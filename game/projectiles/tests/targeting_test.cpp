// The screen projection of the targeting helpers, and the script's
// math.convert3DPointInto2DScreenSpace answering through it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eObserver.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "game/motion/eMathHelpers.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"

namespace {

struct Targeting : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    dc.beginFrame(obs);  // the observer at the origin looking along +Y
  }
  void TearDown() override {
    dc.endFrame();
    SceneTest::TearDown();
  }
};

TEST_F(Targeting, APointAheadProjectsToTheScreenCentre) {
  ePoint3 p(0, 1000, 0);
  EXPECT_TRUE(convert3DPointInto2DScreenSpace(p, 0.95f));
  EXPECT_NEAR(p.x, ORTHO_W / 2, 1e-3f);
  EXPECT_NEAR(p.y, ORTHO_H / 2, 1e-3f);
  EXPECT_EQ(p.z, 0.0f);
  Cell cells[3];
  ScriptValue<ePoint3>::put(cells, ePoint3(0, 1000, 0));
  EXPECT_EQ(theMath.convert3DPointInto2DScreenSpaceT(cells + 3), cells + 1);
  EXPECT_EQ(cells[0].i, 1) << "the script's procedure answers through the projection";
}

TEST_F(Targeting, NearAndBehindPointsNeverDivideByZero) {
  struct Case {
    ePoint3 p;
    bool inside;
  } cases[] = {
      {{0, 0, 0}, false},      // on the eye: w = 0 counts as 1, y at the bottom edge
      {{0, -500, 0}, false},   // behind
      {{2000, 1000, 0}, false},  // far to the right
      {{10, 1000, 10}, true},
  };
  for (const Case& c : cases) {
    ePoint3 p = c.p;
    EXPECT_EQ(convert3DPointInto2DScreenSpace(p, 0.95f), c.inside) << c.p.x << " " << c.p.y;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.p.x << " " << c.p.y;
  }
  ePoint3 eye(0, 0, 0);
  convert3DPointInto2DScreenSpace(eye, 0.95f);
  EXPECT_NEAR(eye.y, ORTHO_H, 1e-3f) << "sy = -1 below w 1";
}

// An actor's camera is its viewport's; in a network game the viewport is
// read as an avatar and mapped to the player that plays it, but not in the
// lobby (networking on, no network viewport yet).
TEST(TargetingCamera, AvatarsMapToTheirPlayersOnlyInANetworkGame) {
  theMPGame.detachAllPlayers();
  eRef<Actor> first = new Actor, second = new Actor;
  eRef<eObserver> firstCamera = new eObserver, secondCamera = new eObserver;
  theMPGame.attachPlayer(first, firstCamera);
  theMPGame.attachPlayer(second, secondCamera);
  theNetMgr = eNetMgr();
  theNetMgr._enabled = true;
  theNetMgr._hostInfo.players[0].avatar = 1;
  theNetMgr._hostInfo.players[1].avatar = 0;
  const struct {
    int activeViewport;
    eObserver* seen;
  } cases[] = {{eMPGame::kGrid, firstCamera}, {0, secondCamera}};
  for (const auto& c : cases) {
    theMPGame.setActiveViewport(c.activeViewport);
    EXPECT_EQ(getObserverFromActor(first), c.seen) << c.activeViewport;
  }
  theNetMgr = eNetMgr();
  theMPGame.detachAllPlayers();
  theMPGame.setupSPGame();
}

}  // namespace
