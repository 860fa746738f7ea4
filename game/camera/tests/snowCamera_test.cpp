#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "foundation/eGeom.h"
#include "game/collision/eExtraAlbox.h"
#include "game/camera/eSnowCameraCtrl.h"
#include "game/camera/tests/cameraKit.h"
#include "game/camera/tests/heroCameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

bool finite(const ePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// ---- The N-patch ----

TEST(NPatch, FlatCornersAndCurvedTriangles) {
  const ePoint3 flatP[3] = {{0, 0, 5}, {100, 0, 5}, {0, 100, 5}};
  const ePoint3 up[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  // The patch of a flat triangle with its face normals is the triangle.
  for (const ePoint3& p : {ePoint3(20, 30, 5), ePoint3(1, 1, 5), ePoint3(60, 35, 5), ePoint3(120, -10, 5)}) {
    const ePoint3 q = eNPatchTess::eval(flatP, up, p);
    EXPECT_NEAR(q.x, p.x, 1e-3f) << p;
    EXPECT_NEAR(q.y, p.y, 1e-3f) << p;
    EXPECT_NEAR(q.z, 5, 1e-3f) << p;
  }
  // An octant of the unit sphere with radial normals: its middle rises from
  // the flat 1/3 to 4/9 (edge points like (1, 1/3, 0), the centre point 1/2),
  // and the patch passes through the corners whatever the normals.
  const ePoint3 P[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const ePoint3 centre = eNPatchTess::eval(P, P, ePoint3(1, 1, 1) * (1.0f / 3));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], 4.0f / 9, 1e-5f) << centre;
  const ePoint3 corner = eNPatchTess::eval(P, P, P[1]);
  EXPECT_NEAR((corner - P[1]).length(), 0, 1e-5f) << corner;
  // A triangle without area has no coordinates: the flat hit stands.
  const ePoint3 line[3] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  const ePoint3 same[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (const auto* corners : {line, same}) {
    const ePoint3 q = eNPatchTess::eval(corners, P, {5, 0, 0});
    EXPECT_EQ(q, ePoint3(5, 0, 0));
  }
}

// ---- The controller on the kit level ----

// The kit hero with a snow camera as its player's camera, driven sub-step by
// sub-step as the game camera does.
struct Snow : heroCameraKit::HeroCamera<eSnowCameraCtrl> {
  eSnowCameraCtrl*& s = ctrl;

  void SetUp() override { place(at(kFlat, 0, 0)); }

  void place(const ePoint3& p) {
    attach(p, [](heroKit::Gadgets& g) { g.declare("snow", &eSnowCameraCtrl::_TypeInfo); });
    s->makeCut();
  }
  // The trace point after one probe.
  ePoint3 probe() {
    s->preUpdate();
    return s->tracePointAfter;
  }
  int send(const char* name) {
    eMsg m{eString(name)};
    return eSnowCameraCtrl::handler(s, &m);
  }
};

TEST_F(Snow, TheFloorLiesOnTheGroundTrianglesPatch) {
  // A raised triangle over the flat bay; its normals lean out from its
  // middle (curved) or stand up (flat).
  const Tris raised = {{{-200, -200, 50}, {200, -200, 50}, {0, 200, 50}}};
  eTriMesh* m = mesh(level.bay[kFlat], raised, surface(ePhysicProp::NORMAL));
  e3fXArray& normals = *m->getGeoSet()->getNormalArray();
  struct Case {
    const char* name;
    bool curved, disable;
  } cases[] = {{"flat normals", false, false}, {"curved normals", true, false}, {"curved, disabled", true, true}};
  for (const Case& c : cases) {
    const ePoint3 corners[3] = {raised[0].a, raised[0].b, raised[0].c};
    for (int i = 0; i < 3; ++i) {
      const ePoint3 out(corners[i].x, corners[i].y, 0);
      normals[i] = c.curved ? (out * (0.5f / 280) + ePoint3(0, 0, 1)).normalize() : ePoint3(0, 0, 1);
    }
    s->disableNPatchTess = c.disable;
    move(at(kFlat, 30, -40, 60));
    const ePoint3 tp = probe();
    EXPECT_TRUE(s->findFloor()) << c.name;
    if (c.curved && !c.disable) {
      EXPECT_GT(tp.z, 51) << c.name;  // the patch bulges up
      continue;
    }
    const float tolerance = c.disable ? 0 : 1e-3f;  // the flat hit exactly
    EXPECT_NEAR(tp.x, at(kFlat, 30, -40).x, tolerance) << c.name;
    EXPECT_NEAR(tp.y, -40, tolerance) << c.name;
    EXPECT_NEAR(tp.z, 50, tolerance) << c.name;
  }
}

TEST_F(Snow, UnderWaterThePointHangsLookAtHBelowTheSurfaceButNotBelowTheGround) {
  struct Case {
    float surface;  // above the flat floor (z 0)
    float z;        // the trace point
  } cases[] = {{200, 80}, {100, 0}};
  for (const Case& c : cases) {
    place(at(kFlat, 0, 0));
    mesh(level.bay[kFlat], flat(-100, -100, 100, 100, c.surface, true), surface(ePhysicProp::GIRAFFE_WATER));
    move(at(kFlat, 10, 20, c.surface - 30));
    const ePoint3 tp = probe();
    EXPECT_TRUE(s->findFloor()) << c.surface;
    EXPECT_EQ(tp.x, at(kFlat, 10, 20).x) << c.surface;
    EXPECT_EQ(tp.y, 20) << c.surface;
    EXPECT_NEAR(tp.z, c.z, 1e-2f) << c.surface;
  }
}

TEST_F(Snow, DropsAreTrackedFromTheLowestPointTheHeroReaches) {
  // The target's own rise handling is off, so the offset seen is the tracker's.
  s->useTracePoint = false;
  s->tracePointUsed = false;
  struct Step {
    float floor, hero;  // trace point and hero heights
    int track;          // _lowTrack after the step
    float low;          // _lowPos.z after the step
    float offset;       // offsetDiff after the step
  } steps[] = {
      {-80, 0, 1, 0, 0},      // the floor drops 80: tracking starts above the hero
      {-80, -50, 1, -50, 0},  // still more than 50 above: counting starts over; the low point follows the hero
      {-80, -80, 2, -80, 0},  // level with the trace point: the low point takes it, tracking goes on
      {-80, -90, -1, -80, 10},  // the trace point above the low point: tracking ends, offset 10
      {-20, -20, -1, -20, 60},  // a rise of 60: tracking starts and ends in the step, offset 60
  };
  s->offsetDiff = 0;
  s->offsetValue = 0;
  s->offsetDuration = -1;
  for (const Step& st : steps) {
    hero->moveTo(at(kFlat, 0, 0, st.hero));
    hero->frame();
    hero->frame();
    s->offsetValue = 0;
    s->offsetDuration = -1;
    s->tracePointAfter = at(kFlat, 0, 0, st.floor);
    s->preEval(1, 1);
    EXPECT_EQ(s->_lowTrack, st.track) << st.floor << " " << st.hero;
    EXPECT_EQ(s->_lowPos.z, st.low) << st.floor << " " << st.hero;
    EXPECT_EQ(s->offsetDiff, st.offset) << st.floor << " " << st.hero;
  }
}

TEST_F(Snow, CoverForTheCameraHoldsTheFloorAndFreezesItAfterTen) {
  // On the step (z 40), then under a roof marked for the camera over the
  // bay's low floor (z 0).
  place(at(kStep, 150, 0, 40));
  eTriMesh* roof = mesh(level.bay[kStep], flat(-300, -300, -100, 300, 300, true), surface(ePhysicProp::NORMAL));
  roof->setNoCollisionFlags(eSnowCameraCtrl::kCoverFlag);
  EXPECT_EQ(probe().z, 40);
  move(at(kStep, -200, 0, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(probe().z, 40);
  EXPECT_GT(s->_coverTime, 0);
  EXPECT_EQ(s->getTargetPos(), s->tracePoint);
  EXPECT_GE(s->getCDRTargetPt(s->tracePoint).z, 40);
  // Out again before 10: the floor follows.
  move(at(kStep, -50, 0, 0));
  EXPECT_EQ(probe().z, 0);
  EXPECT_EQ(s->_coverTime, 0);
  // Back under the roof on the step's height, past 10 of cover time.
  move(at(kStep, 150, 0, 40));
  probe();
  move(at(kStep, -200, 0, 0));
  for (int i = 0; i < 200 && s->_coverTime <= eSnowCameraCtrl::kFrozenCover; ++i) {
    hero->frame();
    EXPECT_EQ(probe().z, 40);
  }
  ASSERT_GT(s->_coverTime, eSnowCameraCtrl::kFrozenCover);
  move(at(kStep, -50, 0, 0));
  EXPECT_EQ(probe().z, 40);  // frozen after leaving
  EXPECT_FALSE(s->findFloor());
  s->makeCut();
  EXPECT_EQ(probe().z, 0);
}

TEST_F(Snow, TheGeometryFlagsMakeCover) {
  struct Case {
    u32 flags;
    bool cover;
  } cases[] = {{0x20, true}, {0x00, false}, {0x30, false}, {0x04, false}};
  float height = 300;  // each roof below the ones before: the nearest ceiling
  for (const Case& c : cases) {
    place(at(kFlat, 0, 0));
    height -= 50;
    eTriMesh* roof = mesh(level.bay[kFlat], flat(-100, -100, 100, 100, height, true), surface(ePhysicProp::NORMAL));
    roof->setNoCollisionFlags(c.flags);
    probe();
    EXPECT_EQ(s->_coverTime > 0, c.cover) << std::hex << c.flags;
  }
}

// The snow probe moves the trace point only: under a roof on the flat floor
// the target's ground type, floor normal, floor flag and ceiling stay.
TEST_F(Snow, ItsProbeMovesOnlyTheTracePoint) {
  mesh(level.bay[kFlat], flat(-100, -100, 100, 100, 250, true), surface(ePhysicProp::NORMAL));
  s->groundType = -1;
  s->floorNormal = ePoint3(0, 1, 0);
  s->floorFound = false;
  s->ceilingValid = false;
  EXPECT_NEAR(probe().z, 0, 1e-3f);
  EXPECT_EQ(s->groundType, -1);
  EXPECT_EQ(s->floorNormal, ePoint3(0, 1, 0));
  EXPECT_FALSE(s->floorFound);
  EXPECT_FALSE(s->ceilingValid);
}

// The floor probe walks the hero's own broadphase box even where the camera
// target follows the taller extra box: a floor below the hero's box is not
// found.
TEST_F(Snow, TheFloorProbeWalksTheActorsOwnBox) {
  attach(at(kBays, 0, 0, 100), [](heroKit::Gadgets& g) {
    g.declare("extra", &eExtraAlbox::_TypeInfo);
    g.declare("snow", &eSnowCameraCtrl::_TypeInfo);
  });
  ASSERT_NE(s->alBox, hero->box()) << "the target follows the extra box";
  struct Case {
    float z;  // the floor, below the hero at z 100
    bool found;
  } cases[] = {{-3000, false}, {95, true}};
  for (const Case& c : cases) {
    eTransform* floor = collider(level.scene, at(kBays, 0, 0, c.z), {-100, -100, -10}, {100, 100, 10});
    mesh(floor, flat(-100, -100, 100, 100, 0), surface(ePhysicProp::NORMAL));
    move(at(kBays, 0, 0, 100));
    const ePoint3 tp = probe();
    EXPECT_EQ(s->findFloor(), c.found) << c.z;
    if (c.found) EXPECT_NEAR(tp.z, c.z, 1e-3f) << c.z;
    floor->detach();
  }
}

TEST_F(Snow, RelativeSteeringLooksAtTheTracePoint) {
  move(at(kFlat, 0, 0, 100));  // in the air over the floor
  step(3);
  EXPECT_NE(s->getTargetPos(), s->tracePoint);  // between the low point and the hero
  EXPECT_EQ(send("enableRelativeSteering"), 1);
  EXPECT_TRUE(s->isTracePointUsed());
  EXPECT_EQ(s->getTargetPos(), s->tracePoint);
  EXPECT_EQ(send("disableRelativeSteering"), 1);
  EXPECT_NE(s->getTargetPos(), s->tracePoint);
  send("enableRelativeSteering");
  s->restart();
  EXPECT_FALSE(s->relativeSteering);
}

// ---- Scenario ----

// The hero slides from the plateau of the 30 degree ramp down to the floor
// below it (4 units a frame), the snow camera behind it as its player's
// camera; the eye after the run is the same on every run.
TEST_F(Snow, AChaseDownTheKitRampEndsOnTheSameEye) {
  const auto slope = [](float x) { return std::clamp((x + 150) * std::tan(30 * ePI / 180), 0.0f, 100.0f); };
  place(at(kRamp30, 200, 0, 100));
  for (int frame = 0; frame < 100; ++frame) {
    const float x = 200 - 4.0f * float(frame);
    hero->moveTo(at(kRamp30, x, 0, slope(x)));
    hero->frame();
    hero->frame();
    s->preUpdate();
    s->preEval(1, 1);
    s->eval(1);
    s->postUpdate();
    ASSERT_TRUE(finite(s->getFinalEye())) << frame;
    ASSERT_TRUE(finite(s->getTargetPos())) << frame;
  }
  const ePoint3 eye = s->getFinalEye(), target = s->getTargetPos();
  const ePoint3 wantEye(652.4317f, 129.16731f, 179.97897f), wantTarget(404, 0, 0);
  EXPECT_NEAR(eye.x, wantEye.x, 0.01f) << eye;
  EXPECT_NEAR(eye.y, wantEye.y, 0.01f) << eye;
  EXPECT_NEAR(eye.z, wantEye.z, 0.01f) << eye;
  EXPECT_NEAR(target.x, wantTarget.x, 0.01f) << target;
  EXPECT_NEAR(target.y, wantTarget.y, 0.01f) << target;
  EXPECT_NEAR(target.z, wantTarget.z, 0.01f) << target;
}

}  // namespace
