#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "game/camera/eCamera.h"
#include "game/camera/eCameraIsectAction.h"
#include "game/camera/tests/cameraKit.h"
#include "game/levels/tests/levelKit.h"

using namespace levelKit;

namespace {

using Poly = eCameraIsectAction::PolyInfo;
eCameraIsectAction& cia = cameraIsectAction;

// A convex polygon in slots first.. of a PolyInfo, its plane facing `towards`.
Poly polygon(std::vector<ePoint3> corners, const ePoint3& towards) {
  Poly p;
  ePlane pl;
  ePlane_create(pl, corners[0], corners[1], corners[2]);
  if (pl.n % towards + pl.d < 0) std::reverse(corners.begin(), corners.end());
  p.count = static_cast<int>(corners.size());
  p.first = eCameraIsectAction::kSlots - p.count;
  for (int k = 0; k < p.count; ++k) p.verts[p.first + k] = {corners[k], 0};
  ePlane_create(p.plane, corners[0], corners[1], corners[2]);
  return p;
}

// A square of half-size h across the y axis at y, centred on (x, y, z).
Poly across(float x, float y, float z, float h, const ePoint3& towards) {
  return polygon({{x - h, y, z - h}, {x + h, y, z - h}, {x + h, y, z + h}, {x - h, y, z + h}}, towards);
}

// A horizontal rectangle at height z, facing `towards`.
Poly rect(float x0, float y0, float x1, float y1, float z, const ePoint3& towards) {
  return polygon({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, towards);
}

// The level of the collision tests lies at y 2000 and beyond, clear of the
// kit's bays; a probe box there collects it.
constexpr float Y = 3000;

struct CameraCDR : testing::Test {
  Level level;
  eRef<eCamera> probe = new eCamera;
  eCameraResponseContext rc;
  ePoint3 target{0, Y, 100}, eye{0, Y + 200, 100};

  void SetUp() override {
    eCameraIsectAction::warned = {};
    new eALBox(probe, eBox3({-2000, 2000, -2000}, {2000, 4000, 2000}));
  }
  void add(const Tris& tris) {
    eTransform* t = collider(level.scene, {0, 0, 0}, {-1000, 2000, -1000}, {1000, 4000, 1000});
    mesh(t, tris, surface(ePhysicProp::NORMAL));
    probe->getALBox()->set(eBox3({-2000, 2000, -2000}, {2000, 4000, 2000}));
  }
  ePoint3 run(float step = 0) {
    ePoint3 out;
    rc.cdr(out, eye, eye, target, target, probe->getALBox(), 0, false, true, 0, false, step);
    return out;
  }
  int response() const { return static_cast<int>(rc._response); }
};

Tris tri(const ePoint3& c, float h) { return {{c + ePoint3(-h, 0, -h), c + ePoint3(h, 0, -h), c + ePoint3(0, 0, h)}}; }

TEST_F(CameraCDR, NothingOrAPolygonWhollyInsideLeavesTheEye) {
  EXPECT_EQ(run(), eye);
  EXPECT_EQ(response(), RT_NONE);
  add(tri({0, Y + 100, 100}, 5));
  EXPECT_EQ(run(), eye);
  EXPECT_EQ(response(), RT_NONE);
  EXPECT_EQ(cia.polyCount, 1);
  EXPECT_EQ(cia.polysInside, 1);
  EXPECT_EQ(cia.clipMaskAll, 0u);
}

TEST_F(CameraCDR, DeveloperOutputFollowsTheKeys) {
  cameraKit::DeveloperOutput out;
  rc._yawVel = 0.5f;  // turns the eye 1.5 degrees against the momentum, then 0.3
  const std::vector<std::string> none;
  const struct Case {
    bool overlay;
    int plotCount;
    std::vector<std::string> curves;
  } cases[] = {
      {false, 0, none},
      {true, 0, none},
      {false, 5, {"30.f + autoYawDegs * 5.f", "11.f + _rc->_yawVel * 10.f", "RT_NONE"}},
      {false, 4, none},
  };
  for (const Case& c : cases) {
    out.keys(c.overlay, c.plotCount);
    rc._yawVel = 0.5f;
    run(1);
    EXPECT_EQ(out.curves(), c.curves) << c.overlay << "/" << c.plotCount;
    if (!c.curves.empty()) {
      EXPECT_FLOAT_EQ(userGData, 30 - 1.5f * 5);
      EXPECT_FLOAT_EQ(userRData, 11 + 0.3f * 10);
      EXPECT_EQ(userPData, RT_NONE);
    }
  }
  const std::pair<int, const char*> names[] = {
      {RT_RD_TUNING, "RT_RD_TUNING"}, {RT_SEP_YRL_RD, "RT_SEP_YRL_RD"}, {RT_FAIL, "RT_FAIL"}, {7, "RT_?"}, {100, "RT_?"}};
  for (auto [code, name] : names) EXPECT_STREQ(cameraResponseName(code), name) << code;
}

TEST_F(CameraCDR, GeometryTouchingOnlyTheNearFaceTakesTheRightBranch) {
  // Across the near face, 30 behind the eye.
  add({{{-5, Y + 220, 100}, {5, Y + 220, 100}, {0, Y + 240, 100}}});
  run();
  EXPECT_EQ(cia.clipMaskAll, 16u) << eCameraIsectAction::clipMaskToString(cia.clipMaskAll);
  EXPECT_STREQ(eCameraIsectAction::clipMaskToString(cia.clipMaskAll), "____N_");
  EXPECT_TRUE(response() == RT_YRR_PRU || response() == RT_YRR_PRD || response() == RT_YRR_SIMPLE ||
              response() == RT_YRR_BT)
      << response();
}

TEST_F(CameraCDR, AutomaticYawNeedsATimeStep) {
  rc._yawVel = 0.5f;
  EXPECT_EQ(run(0), eye);
  EXPECT_EQ(rc._yawVel, 0.5f);
  // With a step: turned by 3 degrees x ease(0.5) = 1.5 degrees against the momentum.
  const ePoint3 out = run(1);
  const ePoint3 r = out - (target), r0 = eye - target;
  EXPECT_NEAR(std::atan2(r.x, r.y) - std::atan2(r0.x, r0.y), -1.5f * ePI / 180, 1e-5f);
  EXPECT_NEAR(rc._yawVel, 0.3f, 1e-6f);
}

TEST_F(CameraCDR, SpheresOnTheAxisOrNearTheTargetDoNotPush) {
  cia.recomputeClipPlanes(eye, target);
  struct Case {
    const char* name;
    ePoint3 centre;
    bool pushes;
  } cases[] = {
      {"on the axis", {0, Y + 100, 100}, false},
      {"within 29 of the target", {10, Y + 20, 100}, false},
      {"behind the eye", {10, Y + 210, 100}, false},
      {"beside the axis", {10, Y + 100, 110}, true},
  };
  for (const Case& c : cases) {
    cia.sphereYawSum = cia.spherePitchSum = 0;
    cia.responseSphere(c.centre, 30);
    EXPECT_EQ(cia.sphereYawSum != 0 && cia.spherePitchSum != 0, c.pushes) << c.name;
    EXPECT_TRUE(std::isfinite(cia.sphereYawSum)) << c.name;
  }
}

TEST_F(CameraCDR, TheSixtyNinthPolygonIsDroppedWithOneMessage) {
  Tris many;
  for (int i = 0; i < 70; ++i) append(many, tri({0, Y + 20 + 2.5f * i, 100}, 2));
  add(many);
  testing::internal::CaptureStdout();
  run();
  run();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(cia.polyCount, eCameraIsectAction::kMaxPolys);
  EXPECT_EQ(cia.triCount, 70);
  EXPECT_EQ(out, "eCameraIsectAction::processTri: overflow\n");
}

TEST_F(CameraCDR, ARadiusDecreaseCloserThanTheRadiusFails) {
  // Looking steeply down through a slab that fills the view: raised over
  // its crest, the eye ends within 29 of the target horizontally.
  eye = target + ePoint3(0, 40, 300);
  add(flat(-200, Y - 200, 200, Y + 200, 250));
  const ePoint3 out = run();
  EXPECT_EQ(response(), RT_FAIL);
  EXPECT_STREQ(eCameraIsectAction::clipMaskToString(cia.clipMaskAll), "BTRL__");
  EXPECT_EQ(out, eye);
}

TEST_F(CameraCDR, AnOddStripTriangleIsReadWithTwoCornersSwapped) {
  add(tri({0, Y + 100, 100}, 5));
  run();
  ASSERT_EQ(cia.polyCount, 1);
  const ePoint3 normal = cia.polys[0].plane.n;
  eTriMesh* m = nullptr;
  for (int i = 0; i < level.scene->numChildren(); ++i) {
    eNode* n = level.scene->getIthChild(i);
    if (n->getName() == "collider") m = static_cast<eTriMesh*>(static_cast<eGroup*>(n)->getIthChild(0));
  }
  ASSERT_NE(m, nullptr);
  cia.polyCount = cia.leftCount = cia.rightCount = 0;
  cia.processTri(m, 0 | eGeoSet::kOddTri, 0, 0);
  ASSERT_EQ(cia.polyCount, 1);
  EXPECT_NEAR((cia.polys[0].plane.n + normal).length(), 0, 1e-5f);
}

TEST(CameraClip, EachPassWritesFromTheSlotBelowAndAPolygonWithoutSlotsIsDropped) {
  Poly p = polygon({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {0, 0, 1});
  const ePlane half({1, 0, 0}, -5);  // keeps x >= 5
  ASSERT_TRUE(eCameraIsectAction::clipPoly(p, half, 4));
  EXPECT_EQ(p.first, 8);
  EXPECT_EQ(p.count, 3);
  u32 made = 0;
  for (int k = 0; k < p.count; ++k) made |= p.v(k).clipBits;
  EXPECT_EQ(made, 4u);
  p.first = 0;
  EXPECT_FALSE(eCameraIsectAction::clipPoly(p, half, 4));
  EXPECT_EQ(p.count, 0);
  Poly gone = polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1});
  EXPECT_FALSE(eCameraIsectAction::clipPoly(gone, half, 4));
}

// ---- The solvers ----

struct CameraSolvers : testing::Test {
  ePoint3 T{0, 0, 0}, E{0, 200, 0};
  void SetUp() override {
    eCameraIsectAction::warned = {};
    cia.timeStep = 0;
    cia.inSubjectiveView = false;
    cia.polyCount = 0;
    cia.recomputeClipPlanes(E, T);
  }
  void use(const Poly& p) {
    cia.polys[0] = p;
    cia.polyCount = 1;
  }
};

TEST_F(CameraSolvers, AWallAcrossTheViewStopsTheRadiusDecrease) {
  struct Case {
    float wall;
    bool allowClose;
    bool ok;
    float dist;
  } cases[] = {{100, false, true, 71}, {80, false, false, 0}, {80, true, true, 51}, {300, false, true, 200},
               {20, false, false, 0}};  // starting within reach of the wall
  for (const Case& c : cases) {
    use(across(0, c.wall, 0, 500, T));
    ePoint3 out = E;
    EXPECT_EQ(cia.radiusDecreasing(out, E, T, nullptr, 1, c.allowClose, 0), c.ok) << c.wall;
    if (c.ok) {
      EXPECT_NEAR((out - T).length(), c.dist, 1e-3f) << c.wall;
    }
  }
}

TEST_F(CameraSolvers, SweepContacts) {
  struct Case {
    const char* name;
    Poly poly;
    float contact;  // kNoContact for none
  } cases[] = {
      {"face", across(0, 100, 0, 500, T), 71},
      {"face within the radius of the start, moving towards it", across(0, 20, 0, 500, T), -9},
      {"face behind the start, moving away", across(0, -100, 0, 500, T), eCameraIsectAction::kNoContact},
      {"vertex within the radius of the start", polygon({{0, 10, 0}, {50, 60, 0}, {-50, 60, 0}}, {0, 0, 1}), 0},
      {"face point outside every edge, edges out of reach", across(50, 100, 0, 10, T), eCameraIsectAction::kNoContact},
      {"degenerate normal", polygon({{0, 50, 0}, {0, 50, 0}, {0, 50, 0}}, T), eCameraIsectAction::kNoContact},
  };
  for (const Case& c : cases) {
    float best = eCameraIsectAction::kNoContact;
    cia.responseSpherePoly(best, T, {0, 1, 0}, c.poly);
    EXPECT_NEAR(best, c.contact, 1e-3f) << c.name;
  }
  // A zero sweep direction touches nothing.
  float best = eCameraIsectAction::kNoContact;
  cia.responseSpherePoly(best, T, {0, 0, 0}, across(0, 100, 0, 500, T));
  EXPECT_EQ(best, eCameraIsectAction::kNoContact);
}

TEST_F(CameraSolvers, TuningGrowsTheDistanceByAtMostSixAStep) {
  for (auto [step, dist] : {std::pair{1.0f, 254.0f}, {1.5f, 256.0f}, {3.0f, 256.0f}}) {
    cia.timeStep = step;
    ePoint3 out;
    const ePoint3 e(0, 250, 0);
    EXPECT_TRUE(cia.radiusDecreasing(out, e, T, nullptr, 0, false, 300));
    EXPECT_NEAR(out.y, dist, 1e-3f) << step;
  }
  ePoint3 out;
  cia.timeStep = 1;
  EXPECT_TRUE(cia.radiusDecreasing(out, {0, 299, 0}, T, nullptr, 0, false, 300));
  EXPECT_NEAR(out.y, 300, 1e-3f);
  // No polygon and no tuning: the eye stays.
  EXPECT_TRUE(cia.radiusDecreasing(out, E, T, nullptr, 0, false, 0));
  EXPECT_EQ(out, E);
}

TEST_F(CameraSolvers, AYawRotationNeverExceedsTwiceTheRadiusAngle) {
  // A wall that fills the whole right half of the view.
  use(polygon({{-600, 50, -300}, {0, 50, -300}, {0, 50, 300}, {-600, 50, 300}}, T));
  for (int plane : {eCameraIsectAction::CP_R, eCameraIsectAction::CP_L}) {
    ePoint3 out;
    cia.yawRotate(out, E, T, plane, nullptr, 1, true);
    const float turned = std::fabs(std::atan2(out.x, out.y));
    EXPECT_LE(turned, 2 * std::atan2(29.0f, 200.0f) + 1e-5f) << plane;
    EXPECT_NEAR((out - T).length(), 200, 1e-3f) << plane;
    EXPECT_EQ(cia.yawSide, plane);
  }
}

TEST_F(CameraSolvers, PitchSolversMoveTheEyeOnItsSphere) {
  // A ledge below the line of sight lifts, a lintel above it lowers.
  use(rect(-100, 20, 100, 150, -10, T));
  ePoint3 up;
  cia.pitchRotateUp(up, E, T, nullptr, 1);
  EXPECT_GT(up.z, 0);
  EXPECT_NEAR(up.length(), 200, 1e-3f);
  use(rect(-100, 20, 100, 150, 10, T));
  ePoint3 down;
  cia.pitchRotateDown(down, E, T, nullptr, 1);
  EXPECT_LT(down.z, 0);
  EXPECT_NEAR(down.length(), 200, 1e-3f);
}

TEST_F(CameraSolvers, FloorDownWithoutACrossingLeavesTheEye) {
  use(across(100, 100, 0, 10, T));  // wholly on one side of the view's vertical plane
  ePoint3 out;
  EXPECT_FALSE(cia.floorDown(out, E, T));
  EXPECT_EQ(out, E);
  use(rect(-100, 50, 100, 150, 20, T));
  EXPECT_TRUE(cia.floorDown(out, E, T));
  EXPECT_GT(out.z, 0);
}

}  // namespace
