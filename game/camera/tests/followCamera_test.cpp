#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eGeom.h"
#include "game/camera/eSecondCameraTarget.h"
#include "game/camera/eCameraIsectAction.h"
#include "game/base/physicsMath.h"
#include "game/physics/eStrafePhysics.h"
#include "game/projectiles/eEggTarget.h"
#include "game/camera/tests/cameraKit.h"
#include "game/camera/tests/heroCameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

constexpr float kDeg = ePI / 180;

float yawOf(const ePoint3& v) { return std::atan2(v.x, v.y); }
float degreesBetween(const ePoint3& a, const ePoint3& b) {
  return std::fabs(normalizeAngle(yawOf(a) - yawOf(b))) / kDeg;
}

// The kit hero with a follow camera, driven sub-step by sub-step: the
// game camera's stick values are set by the test, not read from a pad.
struct Follow : heroCameraKit::HeroCamera<eFollowCameraCtrl> {
  eFollowCameraCtrl*& f = ctrl;

  void SetUp() override { place(at(kFlat, 0, 0)); }

  void place(const ePoint3& p) {
    attach(p, [](heroKit::Gadgets& g) {
      g.declare("strafe", &eStrafeTarget::_TypeInfo);
      g.declare("follow", &eFollowCameraCtrl::_TypeInfo);
    });
    f->makeCut();
  }
  ePoint3 los() { return f->eye - f->getTargetPos(); }
  float pitch() { return std::atan2(f->currentH - f->lookAtH, f->currentR) / kDeg; }
};

// ---- Cuts ----

TEST_F(Follow, ACutPutsTheEyeBehindTheActorAtTheOptimalDistanceAndHeight) {
  EXPECT_NEAR(los().x, 0, 1e-3f);
  EXPECT_NEAR(los().y, 280, 1e-2f);
  EXPECT_NEAR(los().z, 180, 1e-2f);
  EXPECT_NEAR(f->currentR, 280, 1e-2f);
  EXPECT_NEAR(f->currentH, 180, 1e-2f);
  EXPECT_EQ(f->finalEye, f->eye);
}

// The game camera's cut settles an eye that lands in a wall, so the first
// picture of a level is never taken from inside (or behind) one; the
// script's "cut" places the eye without the collision response.
TEST_F(Follow, TheGameCamerasCutSettlesAnEyeInAWallAndTheScriptsCutDoesNot) {
  place(at(kCorner, 100, 100));
  const ePoint3 T = f->getTargetPos(), wanted = T + ePoint3(0, 280, 180);
  EXPECT_GT((f->eye - wanted).length(), 1);
  EXPECT_LT(f->eye.y, at(kCorner, 200, 200).y) << "in front of the wall";
  EXPECT_NEAR(f->currentH, f->eye.z - T.z, 1e-3f);
  EXPECT_NEAR(f->currentR, std::hypot(f->eye.x - T.x, f->eye.y - T.y), 1e-3f);
  EXPECT_EQ(f->finalEye, f->eye);
  f->cut();
  EXPECT_NEAR((f->eye - wanted).length(), 0, 1e-2f);
}

TEST_F(Follow, ACutFollowsTheForcedYawUnlessTheActorStrafes) {
  f->forceViewYaw = 90;
  f->cut();
  EXPECT_NEAR(degreesBetween(los(), {0, 1, 0}), 90, 0.01f);
  hero->gadget<eStrafeTarget>()->isActive = true;
  f->cut();
  EXPECT_NEAR(degreesBetween(los(), {0, 1, 0}), 0, 0.01f);
  hero->gadget<eStrafeTarget>()->isActive = false;
  // "setPosRotCamera" cuts straight behind whatever the forced yaw says.
  f->cutYawOffset = 0;
  f->cut();
  f->cutYawOffset = eFollowCameraCtrl::kUnset;
  EXPECT_NEAR(degreesBetween(los(), {0, 1, 0}), 0, 0.01f);
}

TEST_F(Follow, WithTheTargetPitchACutKeepsItsDistanceWithin28To400) {
  f->useTargetPitch = true;
  struct Case {
    float r, h, want;
  } cases[] = {{1000, 180, 400}, {10, 120, 28}, {280, 180, std::hypot(280.0f, 60.0f)}};
  for (auto [r, h, want] : cases) {
    f->defaultOptimalR = r;
    f->defaultOptimalH = h;
    f->cut();
    EXPECT_NEAR((f->eye - (f->getTargetPos() + ePoint3(0, 0, f->lookAtH))).length(), want, 1e-2f) << r;
  }
}

TEST_F(Follow, ABlendCutsWhenTheCameraIsFarOrTheEyeWouldBeInAWall) {
  cam->setPos(f->getTargetPos() + ePoint3(0, 2000, 0));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(f->makeBlend());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("using makeCut(): NOT isDistLT(1024), dist = ", 0), 0u) << out;

  // Near, and clear: the eye goes to the optimum in the camera's direction.
  cam->setPos(f->getTargetPos() + ePoint3(300, 0, 100));
  EXPECT_TRUE(f->makeBlend());
  EXPECT_NEAR(degreesBetween(los(), {1, 0, 0}), 0, 0.01f);
  EXPECT_NEAR(los().z, 180, 1e-3f);

  // From straight above: the eye straight above, currentR 0.
  cam->setPos(f->getTargetPos() + ePoint3(0, 0, 500));
  EXPECT_TRUE(f->makeBlend());
  EXPECT_EQ(f->currentR, 0);

  // Into the corner's wall: the collision response would move it.
  place(at(kCorner, 100, 100));
  cam->setPos(f->getTargetPos() + ePoint3(0, 300, 100));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(f->makeBlend());
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("using makeCut(): NOT isSafe, response dist = "), std::string::npos) << out;
}

TEST_F(Follow, WhileFrozenABlendKeepsTheEyeAndACutOnlyRestartsTheFilters) {
  const ePoint3 eye = f->eye;
  f->isFrozen = true;
  f->forceBehind = true;
  cam->setPos(eye + ePoint3(100, 0, 0));
  EXPECT_TRUE(f->makeBlend());
  EXPECT_EQ(f->eye, eye);
  EXPECT_FALSE(f->forceBehind);
  f->zLocked = true;
  f->closeTime = 5;
  move(at(kFlat, 100, 0));
  f->makeCut();
  EXPECT_EQ(f->eye, eye);
  EXPECT_FALSE(f->zLocked);
  EXPECT_EQ(f->closeTime, 0);
}

TEST_F(Follow, DeveloperOutputFollowsTheKeys) {
  cameraKit::DeveloperOutput out;
  cam->steerPitch = 1;  // steering and zoom: a polar line each
  cam->steerAux = 1;
  const std::vector<std::string> page4 = {"_currentH / 10.f + 30.f",   "_currentR / 10.f + 30.f",
                                          "_allowInterp * 5.f + 25.f", "targetPos.z / 10.f + 0.f",
                                          "los.z / 10.f + 20.f",       "50.0f + _offsetValue * 0.1f"};
  const std::vector<std::string> page5 = {"(_currentH - 250.f) * 3.f + 80.f", "(_currentR - 500.f) * 3.f + 70.f",
                                          "30.f + autoYawDegs * 5.f", "11.f + _rc->_yawVel * 10.f", "RT_RD_TUNING"};
  const struct Case {
    bool overlay;
    int plotCount;
    const std::vector<std::string>* curves;
  } cases[] = {{false, 0, nullptr}, {true, 0, nullptr}, {false, 4, &page4}, {false, 5 + 26, &page5}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.overlay) + "/" + std::to_string(c.plotCount);
    out.keys(c.overlay, c.plotCount);
    f->preUpdate();
    f->preEval(1, 1);
    f->eval(1);
    f->postUpdate();
    EXPECT_EQ(out.curves(), c.curves ? *c.curves : std::vector<std::string>()) << name;
  }
}

// ---- Steering ----

TEST_F(Follow, FullStickTurnsSevenDegreesAFrame) {
  cam->steerYaw = 1;
  const ePoint3 before = los();
  step();
  EXPECT_NEAR(degreesBetween(los(), before), 7, 1e-3f);
}

TEST_F(Follow, VerticalSteeringStopsAtThePitchLimits) {
  // With the upper limit exactly 20 the eye cannot rise above the look-at height.
  struct Case {
    float maxPitch, stick, want;
  } cases[] = {{60, 1, 60}, {60, -1, -15}, {20, -1, -15}, {20, 1, 0}};
  for (const Case& c : cases) {
    f->rsYMaxPitch = c.maxPitch;
    cam->steerPitch = c.stick;
    step(100);
    EXPECT_NEAR(pitch(), c.want, 1e-3f) << c.maxPitch << " " << c.stick;
  }
}

TEST_F(Follow, ZoomingInStopsTwentyFromTheLookAtPoint) {
  f->useCollision = false;
  cam->steerAux = -1;
  step(100);
  EXPECT_NEAR(f->computeCurrentDist(), 20, 1e-3f);
}

TEST_F(Follow, ATargetRunningSidewaysTurnsTheSightAboutFiveDegreesAFrame) {
  // The limit moves the direction along the chord: just under 5 degrees.
  const ePoint3 before = los();
  move(at(kFlat, 100, 0));
  step();
  EXPECT_LE(degreesBetween(los(), before), 5);
  EXPECT_GT(degreesBetween(los(), before), 4.9f);
}

TEST_F(Follow, ForceCameraBehindTurnsOverFivePointThreeFrames) {
  // The actor turned round: the eye is in front of it.
  hero->actor->setRot(quantizedYaw(180));
  move(at(kFlat, 0, 0));
  f->forceBehind = true;
  step();
  EXPECT_NEAR(f->behindDuration, 5 * (ePI + ePI / 16) / ePI, 1e-3f);
  // From 90 degrees off: done after three frames, eased.
  f->restart();
  f->makeCut();
  hero->actor->setRot(quantizedYaw(90));
  move(at(kFlat, 0, 0));
  f->forceBehind = true;
  step();
  const float first = degreesBetween(los(), f->getTargetRot() * ePoint3(0, 1, 0));
  EXPECT_GT(first, 60);
  step(2);
  EXPECT_NEAR(degreesBetween(los(), f->getTargetRot() * ePoint3(0, 1, 0)), 0, 0.01f);
  EXPECT_EQ(f->behindDuration, -1);
}

TEST_F(Follow, ASteepCameraTurnsNinetyDegreesOverFifteenFrames) {
  f->allowAutoYR = true;
  f->currentR = 50;
  f->currentH = 300;  // higher above the look-at point than it is far from it
  step();
  const ePoint3 start = los();
  EXPECT_NEAR(std::fabs(f->autoYRAngle), ePI / 2, 1e-6f);
  EXPECT_EQ(f->autoYRDuration, 15);
  step(14);
  EXPECT_EQ(f->autoYRAngle, 0);
  EXPECT_NEAR(degreesBetween(los(), start), 84, 0.5f);  // 14 of the 15 steps of 6 degrees
}

TEST_F(Follow, SixRadiusDecreasesInARowTurnTheCameraFortyFiveDegreesToTheFreerSide) {
  // Behind the hero a gap narrower than the camera between a thin post on its
  // left (-x) and a long wall on its right: the collision response pulls the
  // eye in front of them.
  eTransform* t = collider(level.scene, at(kFlat, 0, 0), {-300, -300, -100}, {300, 300, 700});
  Tris solids = box({-32, 100, -50}, {-15, 140, 600});
  append(solids, box({15, 100, -50}, {300, 140, 600}));
  mesh(t, solids, surface(ePhysicProp::NORMAL));
  move(at(kFlat, 0, 0));
  f->makeCut();
  step(3);
  // The hero backs towards the gap: every frame squeezes the camera further,
  // and only the sixth squeeze in a row asks for the turn.
  std::vector<int> squeezes;
  for (int i = 1; i <= 8 && !f->autoYRRequest; ++i) {
    move(at(kFlat, 0, 3.0f * i));
    step();
    squeezes.push_back(static_cast<int>(f->responseContext._response));
  }
  EXPECT_EQ(squeezes, std::vector<int>(6, RT_SEP_RD));
  EXPECT_LT(f->computeCurrentDist(), 24.0f / 59.0f * f->getTargetDist());
  EXPECT_EQ(f->autoYRAngle, 0);

  // The next frame turns away from the wall, past the post, 9 degrees a frame
  // over five frames (the first frame's own collision response adds its yaw).
  step();
  EXPECT_NEAR(f->autoYRAngle, -ePI / 4, 1e-6f);
  EXPECT_EQ(f->autoYRDuration, 5);
  for (int k = 0; k < 4; ++k) {
    const ePoint3 before = los();
    step();
    EXPECT_NEAR(degreesBetween(los(), before), 9, 0.01f) << k;
    EXPECT_LT(los().x, before.x) << k;
  }
  EXPECT_EQ(f->autoYRAngle, 0);
}

TEST_F(Follow, APrecipiceFreezesTheEye) {
  f->eye.z = f->actorPos.z + 900;
  const ePoint3 eye = f->eye;
  f->preUpdate();
  f->preEval(1, 1);
  f->groundType = -1;
  f->update(1);
  EXPECT_TRUE(f->zLocked);
  EXPECT_EQ(f->eye, eye);
}

TEST_F(Follow, WithCollisionOffTheEyeStaysInTheWall) {
  place(at(kCorner, 100, 100));
  const ePoint3 wanted = f->getTargetPos() + ePoint3(0, 280, 180);
  step();
  EXPECT_GT((f->eye - wanted).length(), 1);
  for (const char* off : {"property", "message"}) {
    f->cut();
    if (off[0] == 'p') f->useCollision = false;
    else f->collisionsOn = false;
    step();
    EXPECT_NEAR((f->eye - wanted).length(), 0, 1e-2f) << off;
    f->useCollision = f->collisionsOn = true;
  }
}

// ---- Second targets ----

TEST_F(Follow, ASecondTargetTurnsTheSightOverTheHeroOnlyOutsideItsDeadZone) {
  eRef<eSecondCameraTarget> t = new eSecondCameraTarget;  // at the origin
  t->_active = true;
  for (auto [x, turned] : {std::pair{200.0f, 0.0f}, {300.0f, 1.8f}}) {
    place(at(kFlat, 0, 0) + ePoint3(x, 0, 0));
    cam->secondTargets.add(t);
    const ePoint3 before = los();
    step();
    EXPECT_NEAR(degreesBetween(los(), before), turned, 1e-3f) << x;
  }
  // Snapping: the eye at once on the far side of the hero.
  t->yawStep.set(1);
  step();
  EXPECT_NEAR(degreesBetween(los(), {1, 0, 0}), 0, 1e-3f);
  EXPECT_TRUE(f->secondTargetActive);
}

TEST_F(Follow, TwoSecondTargetsTurnInListOrder) {
  eRef<eSecondCameraTarget> a = new eSecondCameraTarget, b = new eOctopussy2ndTarget;
  static_cast<eOctopussy2ndTarget*>(b.get())->radius = 100;
  place(at(kFlat, 0, 0) + ePoint3(500, 0, 0));
  for (eSecondCameraTarget* t : {a.get(), b.get()}) {
    t->_active = true;
    t->yawStep.set(1);
    cam->secondTargets.add(t);
  }
  step();
  // The last one in the list has the last word.
  const ePoint3 hero = f->actorPos;
  EXPECT_NEAR(degreesBetween(los(), hero - b->getPos(hero)), 0, 1e-3f);
}

// Strafing round a centre the eye goes behind the hero as seen from the
// centre, 15 degrees a frame, and nothing pulls it back behind the hero.
TEST_F(Follow, StrafingTurnsTheSightAwayFromTheCentreOnly) {
  heroKit::Hero other(level.scene, at(kFlat, -300, 0));
  eRef<eEggTarget> centre = new eEggTarget;
  centre->actor = other.actor;
  eStrafeTarget* s = hero->gadget<eStrafeTarget>();
  s->centre = centre.get();
  s->isActive = true;
  const ePoint3 before = los();  // behind the hero, the centre on its left
  step();
  EXPECT_NEAR(degreesBetween(los(), before), 15, 1e-3f);
  step(5);
  EXPECT_NEAR(degreesBetween(los(), {1, 0, 0}), 0, 1e-3f);
  s->centre = nullptr;
}

// ---- Subjective view ----

TEST_F(Follow, TheSubjectiveViewGlidesInAndOutOnItsTimetable) {
  f->svEnabled = true;
  cam->steerButtonHeld = true;
  int hidden = 0, full = 0;
  for (int i = 1; i <= 30; ++i) {
    step();
    if (!hidden && !f->svActorShown) hidden = i;
    if (!full && f->svBlend == 0) full = i;
  }
  EXPECT_EQ(hidden, 16);
  EXPECT_EQ(full, 30);
  cam->steerButtonHeld = false;
  int overlay = 0, shown = 0, ended = 0;
  for (int i = 1; i <= 30; ++i) {
    step();
    if (!overlay && !f->svOverlayShown) overlay = i;
    if (!shown && f->svActorShown) shown = i;
    if (!ended && f->svTime == 0) ended = i;
  }
  EXPECT_EQ(overlay, 11);
  EXPECT_EQ(shown, 28);
  EXPECT_EQ(ended, 30);
  EXPECT_EQ(f->svBlend, 1);
  EXPECT_EQ(f->perspFov, f->tpFov);
}

TEST_F(Follow, ReenteringDuringTheGlideOutKeepsTheViewsStart) {
  f->svEnabled = true;
  f->initialSubjectiveViewFov = 40;
  cam->steerButtonHeld = true;
  step(30);
  EXPECT_EQ(f->svFov, 40);
  cam->steerPitch = 1;
  step(2);
  cam->steerPitch = 0;
  cam->steerButtonHeld = false;
  step(5);
  const float sum = f->svPitchSum;
  cam->steerButtonHeld = true;
  step();
  EXPECT_EQ(f->svPitchSum, sum);  // not a new start
}

TEST_F(Follow, TheForwardInputZoomsTheSubjectiveViewWithinFiveTo75) {
  f->svEnabled = true;
  f->initialSubjectiveViewFov = 40;
  cam->steerButtonHeld = true;
  step(30);
  EXPECT_EQ(f->perspFov, 40);
  cam->steerAux = -1;
  step(10);
  EXPECT_EQ(f->svFov, 45);
  step(100);
  EXPECT_EQ(f->svFov, 75);
  cam->steerAux = 1;
  step(200);
  EXPECT_EQ(f->svFov, 5);
  // Horizontal steering scales with the field of view: at 30 degrees 2.98 a frame.
  cam->steerAux = 0;
  f->svFov = 30;
  cam->steerYaw = 1;
  const ePoint3 before = los();
  step();
  EXPECT_NEAR(degreesBetween(los(), before), 7 * std::sin(15 * kDeg) / std::sin(37.5f * kDeg), 1e-3f);
}

TEST_F(Follow, TheSubjectiveViewPitchesWithTheSummedStick) {
  f->svEnabled = true;
  cam->steerButtonHeld = true;
  step(30);
  cam->steerPitch = 1;
  step(100);
  EXPECT_NEAR(f->svPitchSum, 100, 1e-3f);
  f->applyLookAtPoint(cam, f->getLookAtPt(), 0);
  EXPECT_NEAR(std::asin(cam->dir.normalize().z) / kDeg, 26.565f, 0.01f);
}

// On the multiplayer server a forced subjective view turns the hero about
// the vertical to face where its camera looks, each frame of the hero; a
// client, an unforced view or a view straight down leave it as it stands.
TEST_F(Follow, AForcedSubjectiveViewOnTheServerTurnsTheHeroToTheView) {
  struct Case {
    const char* what;
    bool server, forced;
    ePoint3 view;
    ePoint3 facing;  // the hero's forward (0, -1, 0) afterwards
  } cases[] = {
      {"server, forced, view +X", true, true, {1, 0, 0}, {1, 0, 0}},
      {"server, forced, view +Y looking down", true, true, {0, 3, -4}, {0, 1, 0}},
      {"client", false, true, {1, 0, 0}, {0, -1, 0}},
      {"not forced", true, false, {1, 0, 0}, {0, -1, 0}},
      {"straight down", true, true, {0, 0, -1}, {0, -1, 0}},
  };
  const bool wasServer = theMPGame.isServer;
  const int wasViewport = theMPGame.activeViewport;
  for (const Case& c : cases) {
    hero->actor->setRot(eQuat(0, 0, 0, 1));
    hero->frame();
    theMPGame.isServer = c.server;
    theMPGame.setActiveViewport(0);
    f->forceSubjectiveView = c.forced;
    cam->dir = c.view;
    hero->frame();
    for (const eQuat& q : {hero->actor->getLocalSRP().rotation, hero->actor->getWorldSRP().rotation}) {
      const ePoint3 forward = q * ePoint3(0, -1, 0);
      EXPECT_NEAR(forward.x, c.facing.x, 1e-3f) << c.what;
      EXPECT_NEAR(forward.y, c.facing.y, 1e-3f) << c.what;
      EXPECT_NEAR(forward.z, 0, 1e-3f) << c.what;
    }
    theMPGame.isServer = wasServer;
    theMPGame.activeViewport = wasViewport;
  }
}

}  // namespace
