#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/eMPGame.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/eStaticSwitch.h"
#include "foundation/tests/deathTest.h"
#include "foundation/eGeom.h"
#include "game/camera/eBinoculars.h"
#include "game/camera/eCameraDeflector.h"
#include "game/camera/eSecondCameraTarget.h"
#include "game/camera/eViewerFilter.h"
#include "game/camera/tests/cameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

constexpr float kDeg = ePI / 180;

// ---- movef, moves ----

TEST(CameraMove, StepsTowardsAndAway) {
  struct F {
    float a, b, step, want;
  } floats[] = {{0, 10, 0, 0}, {0, 10, 3, 3}, {0, 2, 3, 2}, {10, 0, 3, 7}, {0, 10, -3, -3}, {0, -10, -3, 3}};
  for (const F& c : floats) EXPECT_EQ(movef(c.a, c.b, c.step), c.want) << c.a << " " << c.b << " " << c.step;
  struct S {
    short a, b, step, want;
  } shorts[] = {
      {0, 100, 10, 10},
      {0, 5, 10, 5},
      {0, 100, 0, 0},
      {0, 100, -10, -10},
      {32000, -32000, 1000, -32536},  // the short way, across the wrap
      {-32000, 32000, 100, -32100},
  };
  for (const S& c : shorts) EXPECT_EQ(moves(c.a, c.b, c.step), c.want) << c.a << " " << c.b << " " << c.step;
}

// ---- eViewerFilter ----

float yawOf(const ePoint3& v) { return std::atan2(v.y, v.x); }

TEST(ViewerFilter, TurnsTenDegreesAFrameNinetyWhenFastAndFollowsTheDistanceAtOnce) {
  for (auto [fast, frames] : {std::pair{false, 18}, {true, 2}}) {
    eViewerFilter f;
    ePoint3 out;
    f.filter(out, {100, 0, 0}, {0, 0, 0}, 1, fast);
    for (int i = 1; i <= frames; ++i) {
      f.filter(out, {-100, 0, 0}, {0, 0, 0}, 1, fast);
      const float left = 180 - std::fabs(yawOf(out)) / kDeg;
      if (i < frames) EXPECT_GT(left, 5) << fast << " " << i;
      else EXPECT_LT(left, 0.1f) << fast;
    }
  }
  eViewerFilter f;
  ePoint3 out;
  f.filter(out, {100, 0, 0}, {0, 0, 0}, 1, false);
  f.filter(out, {200, 0, 0}, {0, 0, 0}, 1, false);
  EXPECT_NEAR(out.x, 200, 1e-3f);
}

TEST(ViewerFilter, TakesTheShortWayThroughOneEighty) {
  eViewerFilter f;
  ePoint3 out;
  const auto at = [](float deg) { return ePoint3(100 * std::cos(deg * kDeg), 100 * std::sin(deg * kDeg), 0); };
  f.filter(out, at(170), {0, 0, 0}, 1, false);
  f.filter(out, at(-170), {0, 0, 0}, 1, false);
  EXPECT_NEAR(std::fabs(yawOf(out)) / kDeg, 180, 0.05f);
  f.filter(out, at(-170), {0, 0, 0}, 1, false);
  EXPECT_NEAR(yawOf(out) / kDeg, -170, 0.05f);
}

// ---- Deflectors ----

struct Deflector : testing::Test {
  cameraKit::ShakeDisc disc;
  Level level;
  std::unique_ptr<heroKit::Hero> plant;
  eCameraDeflector* d = nullptr;
  eRef<eGameCamera> cam;
  eRef<eFollowCameraCtrl> follow = new eFollowCameraCtrl;

  void SetUp() override {
    plant = std::make_unique<heroKit::Hero>(level.scene, at(kFlat, 0, 0),
                                           [](heroKit::Gadgets& g) { g.declare("deflector", &eCameraDeflector::_TypeInfo); });
    plant->frame();
    d = plant->gadget<eCameraDeflector>();
    d->restart();
    cam = new eGameCamera("$observer");
    cam->registerDeflector(d);
    follow->camera = cam;
  }
  void TearDown() override { cam->unregisterDeflector(d); }
  ePoint3 deflect(const ePoint3& target, const ePoint3& eye) { return follow->responseDeflector(target, 0, eye, 1); }
};

TEST_F(Deflector, CapsTheEyeByItsDistanceAfterTheAllowanceFades) {
  // The deflector behind the target as the camera sees it: no side step.
  const ePoint3 target(0, 500, 0), eye(0, 600, 1000);
  ePoint3 out = deflect(target, eye);
  EXPECT_EQ(out.x, eye.x);
  EXPECT_EQ(out.y, eye.y);
  EXPECT_NEAR(d->_extraDuration, 45, 1e-3f);  // excess 879: 15 + 30
  EXPECT_GT(out.z, 900);
  for (int i = 0; i < 45; ++i) out = deflect(target, eye);
  EXPECT_NEAR(out.z, -29 + 180 + 130.0f / 280 * -30, 1e-3f);  // 137.07
  // Out of reach: no cap, and the face meshes collide again.
  EXPECT_EQ(deflect({0, 2000, 0}, {0, 2100, 1000}), ePoint3(0, 2100, 1000));
  EXPECT_FALSE(d->isInside());
}

TEST_F(Deflector, AnEyeAboveTheCapIsAllowedAtFirstAndFadesOverTwentyFourFrames) {
  // Entering at the rim with the eye 90 above the rim's cap (z 121).
  const ePoint3 target(0, 740, 0), eye(0, 750, 211);
  deflect(target, eye);
  EXPECT_NEAR(d->_extraHeight, 90, 1e-3f);
  EXPECT_NEAR(d->_extraDuration, 24, 1e-3f);
  d->_insideTime = 12;
  EXPECT_NEAR(d->getExtraHeight(), 45, 1e-3f);
  d->_insideTime = 24;
  EXPECT_EQ(d->getExtraHeight(), 0);
}

TEST_F(Deflector, OnTheCamerasSideTheEyeSlidesAtMostAThirdOfTheRadius) {
  const ePoint3 target(0, 500, 0), eye(0, 200, 100);
  const ePoint3 out = deflect(target, eye);
  EXPECT_NEAR(dist2D(out, eye), 29.0f / 3, 1e-3f);
}

// ---- Second targets ----

TEST(SecondCameraTarget, AnEdgeTargetLooksPastTheCircle) {
  eRef<eOctopussy2ndTarget> t = new eOctopussy2ndTarget;  // no actor: at the origin
  struct Case {
    float radius, dist, degrees;
  } cases[] = {{500, 1000, 30}, {1200, 1000, 90}};
  for (const Case& c : cases) {
    t->radius = c.radius;
    const ePoint3 from(c.dist, 0, 0);
    const ePoint3 p = t->getPos(from);
    const ePoint3 a = p - from, b = ePoint3(0, 0, 0) - from;
    EXPECT_NEAR(std::acos((a % b) / (a.length() * b.length())) / kDeg, c.degrees, 1e-2f) << c.radius;
    EXPECT_NEAR(a.length(), c.dist, 1e-2f) << c.radius;
  }
  EXPECT_EQ(t->getPos({0.5f, 0, 0}), ePoint3(0, 0, 0));
}

TEST(SecondCameraTarget, CountsWhileActiveWithinItsRing) {
  eRef<eSecondCameraTarget> t = new eSecondCameraTarget;
  EXPECT_FALSE(t->counts({300, 0, 0}));
  t->_active = true;
  for (auto [x, in] : {std::pair{200.0f, false}, {300.0f, true}, {1100.0f, false}}) EXPECT_EQ(t->counts({x, 0, 0}), in) << x;
  ePoint3 toHero;
  ASSERT_TRUE(t->counts({300, 40, 0}, toHero));
  EXPECT_EQ(toHero, ePoint3(300, 40, 0)) << "from the target's point to the hero";
}

// ---- Binoculars ----

struct Binoculars : testing::Test {
  Level level;
  std::unique_ptr<heroKit::Hero> hero;
  eBinoculars* b = nullptr;

  void make() {
    level.scene->attachChild(new eOrtho2D, -1);
    hero = std::make_unique<heroKit::Hero>(level.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) {
      g.declare("binoculars", &eBinoculars::_TypeInfo).set("name", "");
    });
    b = hero->gadget<eBinoculars>();
    b->restart();
  }
  void TearDown() override {
    theMPGame.viewportCount = 0;
    theMPGame.activeViewport = eMPGame::kGrid;
    eStaticSwitch::_childIndex = -1;
  }
};

TEST_F(Binoculars, AnEmptyNameSlidesAnEmptyTrackInAndOut) {
  make();
  ASSERT_TRUE(b->overlay);
  EXPECT_EQ(b->overlay->numTracks(), 1);
  EXPECT_STREQ(*b->overlay->getParent()->getName(), eBinoculars::kSwitchName);
  EXPECT_FALSE(b->areVisible());
  b->show();
  EXPECT_TRUE(b->areVisible());
  EXPECT_EQ(b->overlay->getPlayer().computeRate(), 1);
  b->overlay->getPlayer().newest().time = 0.5f;  // sliding
  b->hide();
  EXPECT_EQ(b->overlay->getPlayer().computeRate(), -1);
  b->show();  // resumes where it was, forwards
  EXPECT_EQ(b->overlay->getPlayer().newest().time, 0.5f);
  EXPECT_EQ(b->overlay->getPlayer().computeRate(), 1);
  b->disable();
  EXPECT_FALSE(b->areVisible());
}

TEST_F(Binoculars, OneViewportHidesTheActorNodeSeveralTheSwitch) {
  make();
  EXPECT_EQ(b->heroSwitch, nullptr);
  b->hideActor();
  EXPECT_FALSE(hero->actor->hasFlags(eNode::kVisible));
  b->showActor();
  EXPECT_TRUE(hero->actor->hasFlags(eNode::kVisible));
}

TEST_F(Binoculars, SplitScreenHidesEverywhereNetworkPlayOnlyInTheOwnView) {
  theMPGame.viewportCount = 2;
  make();
  ASSERT_NE(b->heroSwitch, nullptr);
  EXPECT_EQ(b->heroSwitch->viewport, 0);
  EXPECT_EQ(hero->actor->numChildren(), 1);
  b->hideActor();
  theMPGame.activeViewport = eMPGame::kGrid;
  EXPECT_FALSE(b->heroSwitch->canDraw());
  theMPGame.activeViewport = 0;
  eStaticSwitch::_childIndex = 0;
  EXPECT_FALSE(b->heroSwitch->canDraw());
  eStaticSwitch::_childIndex = 1;
  EXPECT_TRUE(b->heroSwitch->canDraw());
  // No viewport matches the default index.
  eRef<eInvisibilitySwitch> plain = new eInvisibilitySwitch;
  plain->visible = false;
  for (int v : {0, 1, 2, 3}) {
    eStaticSwitch::_childIndex = v;
    EXPECT_TRUE(plain->canDraw()) << v;
  }
}

TEST_F(Binoculars, ALevelWithoutTheOverlayNodeStops) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        Level lone;
        heroKit::Hero h(lone.scene, at(kFlat, 0, 0), [](heroKit::Gadgets& g) {
          g.declare("binoculars", &eBinoculars::_TypeInfo).set("name", "");
        });
      },
      testing::ExitedWithCode(1), "eOrtho2D required.");
}

}  // namespace
