#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/eMPGame.h"
#include "game/camera/tests/cameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"
#include "foundation/eMsg.h"

using namespace levelKit;

namespace {

// The kit hero with one camera gadget G, stepped as the game camera steps
// its target: one probe, one sub-step, the end of the frame.
template <class G>
struct Followed : testing::Test {
  Level level;
  std::unique_ptr<heroKit::Hero> hero;
  G* target = nullptr;

  void place(const ePoint3& p) {
    hero = std::make_unique<heroKit::Hero>(level.scene, p, [](heroKit::Gadgets& g) { g.declare("cam", &G::_TypeInfo); });
    target = hero->gadget<G>();
    target->restart();
    target->resetTargetCT();
  }
  // Moves the hero, lets the scene carry its box along, then one target frame.
  void frame(const ePoint3& p) {
    hero->moveTo(p);
    hero->frame();
    hero->frame();
    target->preUpdate();
    target->preEval(1, 1);
    target->postUpdate();
  }
  float followedZ() { return target->getTargetPos().z; }
};

using CameraTarget = Followed<eCameraTarget>;

TEST_F(CameraTarget, AJumpInPlaceKeepsTheFollowedHeight) {
  place(at(kFlat, 0, 0));
  for (float z : {0.0f, 40.0f, 90.0f, 40.0f, 0.0f}) {
    frame(at(kFlat, 0, 0, z));
    EXPECT_FLOAT_EQ(followedZ(), 0) << z;
  }
}

TEST_F(CameraTarget, AStepOfOneHundredEasesInOverTwentyThreeFrames) {
  level.movePlatform({0, 0, 80});  // its top at 100
  place(at(kPlatform, -250, 0));
  frame(at(kPlatform, -250, 0));
  frame(at(kPlatform, 0, 0, 100));
  EXPECT_FLOAT_EQ(target->targetPos.z, 100);
  EXPECT_NEAR(followedZ(), 0, 1e-3f);  // no jump at the step
  EXPECT_NEAR(target->offsetDuration, 5 * std::log(101.0f), 1e-3f);
  float previous = followedZ();
  for (int f = 1; f <= 22; ++f) {
    frame(at(kPlatform, 0, 0, 100));
    EXPECT_GT(followedZ(), previous) << f;
    EXPECT_LT(followedZ(), 100) << f;
    previous = followedZ();
  }
  frame(at(kPlatform, 0, 0, 100));
  frame(at(kPlatform, 0, 0, 100));
  EXPECT_FLOAT_EQ(followedZ(), 100);
}

TEST_F(CameraTarget, OffALedgeTheHeightWaitsThenFallsWithGravity) {
  place(at(kLedge, -100, 0, 200));
  frame(at(kLedge, -100, 0, 200));
  // Over the drop, still at the lip's height: nothing moves yet.
  frame(at(kLedge, 100, 0, 200));
  EXPECT_FLOAT_EQ(followedZ(), 200);
  frame(at(kLedge, 100, 0, 185));
  EXPECT_FLOAT_EQ(followedZ(), 200);  // within gravityZDist
  // Then 1, 3, 5 ... a frame (gravity 2, from rest).
  const float expected[] = {199, 196, 191, 184};
  float z = 185;
  for (float e : expected) {
    z -= 30;
    frame(at(kLedge, 100, 0, z));
    EXPECT_FLOAT_EQ(followedZ(), e) << z;
  }
  // Landed: the floor's height, the step down eased away.
  for (int f = 0; f < 30; ++f) {
    frame(at(kLedge, 100, 0, 0));
    EXPECT_GE(target->targetPos.z, 0) << f;
  }
  EXPECT_FLOAT_EQ(followedZ(), 0);
}

TEST_F(CameraTarget, UnderWaterTheSurfaceAndAPinnedPivotHoldTheHeight) {
  place(at(kWater, 0, 0));
  frame(at(kWater, 0, 0));
  EXPECT_FLOAT_EQ(target->tracePoint.z, 60);

  place(at(kFlat, 0, 0));
  frame(at(kFlat, 0, 0));
  target->enableAndSetFixedPivotPt(at(kFlat, 0, 0, 150));
  for (float x : {50.0f, 100.0f, 150.0f}) {
    frame(at(kFlat, x, 0));
    EXPECT_FLOAT_EQ(target->targetPos.z, 150) << x;
    EXPECT_FLOAT_EQ(target->targetPos.x, at(kFlat, x, 0).x) << x;
  }
  target->disableFixedPivotPt();
  EXPECT_FALSE(target->isFixedPivotPt);
}

TEST_F(CameraTarget, DeveloperOutputFollowsTheKeys) {
  cameraKit::ShakeDisc disc;
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  place(at(kFlat, 0, 0));
  cameraKit::DeveloperOutput out;
  const struct Case {
    bool overlay;
    int plotCount;
    float fov;
    std::vector<std::string> curves;
  } cases[] = {
      {false, 0, 90, {}},
      {true, 0, 90, {}},
      {true, 0, 10, {}},
      {false, 1, 90, {"float(_lookAtH) / 5.f + 15.f", "_offsetValue / 5.f + 50.f"}},
      {false, 4 + 13, 90, {"50.0f + _offsetValue * 0.1f"}},
      {false, 7, 90, {"fabsf(prevTargetPos.z - tracePoint.z)", "10.0f * dt"}},
      {false, 2, 90, {}},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.overlay) + "/" + std::to_string(c.plotCount) + "/" + std::to_string(c.fov);
    out.keys(c.overlay, c.plotCount);
    frame(at(kFlat, 0, 0));
    cam->fov = c.fov;
    cam->setPos(at(kFlat, 0, -300, 200));
    target->applyLookAtPoint(cam, target->getLookAtPt(), 0);
    EXPECT_EQ(out.curves(), c.curves) << name;
  }
}

// A target that reports its updates, so the filter uses its whole window.
class UpdatedTarget : public eCameraTarget {
 public:
  bool wasUpdated() override { return true; }
};

TEST(CameraTargetFilter, WindowOfOneUnlessUpdatedThenTheSamplesAveraged) {
  cameraKit::ShakeDisc disc;
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  struct Case {
    eRef<eCameraTarget> target;
    float expectedZ;
  } cases[] = {{new eCameraTarget, 300}, {new UpdatedTarget, 200}};
  for (Case& c : cases) {
    c.target->sphBoundOn = false;
    for (float z : {100.0f, 200.0f, 300.0f}) {
      cam->setPos({0, -300, z});
      c.target->applyLookAtPoint(cam, {0, 0, 120}, 0);
    }
    EXPECT_EQ(c.target->sampleCount, 3);
    EXPECT_FLOAT_EQ(cam->getLocalSRP().position.z, c.expectedZ);
    EXPECT_NEAR(cam->getLocalSRP().position.y, -300, 1e-3f);
  }
}

using FollowCamera = Followed<eFollowCameraCtrl>;

TEST_F(FollowCamera, OptimalDistanceAndHeightMoveSixAFrame) {
  place(at(kFlat, 0, 0));
  target->makeCut();
  eRefMsg setRH("setOptimalRH", new eFloatPair(400, 250));
  EXPECT_EQ(target->vhandler(&setRH), 1);
  target->eval(1);
  EXPECT_FLOAT_EQ(target->currentR, 286);
  EXPECT_FLOAT_EQ(target->currentH, 186);
  for (int f = 0; f < 19; ++f) target->eval(1);
  EXPECT_FLOAT_EQ(target->currentR, 400);
  EXPECT_FLOAT_EQ(target->currentH, 250);
  eMsg setDefault("setDefaultRH");
  EXPECT_EQ(target->vhandler(&setDefault), 1);
  target->eval(1);
  EXPECT_FLOAT_EQ(target->currentR, 394);

  // Frozen, nothing moves and a blend needs no placement.
  eMsg freeze("freezeCamera");
  target->vhandler(&freeze);
  target->eval(1);
  EXPECT_FLOAT_EQ(target->currentR, 394);
  EXPECT_TRUE(target->makeBlend());
}

TEST_F(FollowCamera, ZonesBlendTheirHintInAndOut) {
  place(at(kFlat, 0, 0));
  target->makeCut();
  eRef<eCameraZonePacket> zone = new eCameraZonePacket;
  zone->optimalR = 500, zone->optimalH = 300, zone->hintMode = 2;
  eRef<eTransform> node = new eTransform("zone CH-no_collide", nullptr);
  target->setCameraZonePacket(zone, node);
  EXPECT_TRUE(target->noCollideZone);
  EXPECT_FALSE(target->canSteerX());
  for (int f = 0; f < 15; ++f) target->eval(1);
  EXPECT_FLOAT_EQ(target->zoneRatio, 0.5f);
  EXPECT_FLOAT_EQ(target->currentR, 280 + 90);
  EXPECT_FLOAT_EQ(target->currentH, 180 + 90);
  // Entering the held zone again goes on from the ratio reached.
  target->setCameraZonePacket(zone, node);
  target->eval(1);
  EXPECT_GT(target->zoneRatio, 0.5f);
  for (int f = 0; f < 20; ++f) target->eval(1);
  EXPECT_FLOAT_EQ(target->zoneRatio, 1);

  // Leaving: the defaults at once, the hint fades over 30 frames.
  target->setCameraZonePacket(nullptr, nullptr);
  EXPECT_EQ(target->getOptimalR(), 280);
  for (int f = 0; f < 30; ++f) target->eval(1);
  EXPECT_EQ(target->zonePacket, zone.get());
  target->eval(1);
  EXPECT_EQ(target->zonePacket, nullptr);
  EXPECT_FLOAT_EQ(target->zoneRatio, 0);
}

TEST_F(FollowCamera, MadeCurrentItPlacesTheGameCameraAtTheOptimalPoint) {
  cameraKit::ShakeDisc disc;
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  cam->preRestart();
  place(at(kFlat, 0, 0));
  theMPGame.attachPlayer(hero->actor, cam);
  eMsg makeCurrent("makeCurrent");
  EXPECT_EQ(target->vhandler(&makeCurrent), 1);
  EXPECT_EQ(cam->pendingFollowCtrl, static_cast<eCameraCtrl2*>(target));
  for (int f = 0; f < 10; ++f) {
    hero->frame();
    hero->frame();
    cam->evalAttachedCtrl(1, 0);
  }
  theMPGame.detachAllPlayers();
  ASSERT_EQ(cam->blendCount, 1);
  const ePoint3 t = target->getTargetPos(), eye = cam->getLocalSRP().position;
  // The viewer filter steps the eye's angles in 1/65536 of a turn.
  EXPECT_NEAR(std::hypot(eye.x - t.x, eye.y - t.y), 280, 0.05f);
  EXPECT_NEAR(eye.z - t.z, 180, 0.05f);
  // It looks at the look-at point.
  const ePoint3 toLook = (target->getLookAtPt() - eye).normalize();
  EXPECT_NEAR(toLook % cam->dir, 1, 1e-3f);
}

}  // namespace
