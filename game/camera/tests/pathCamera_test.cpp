#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/eScene.h"
#include "foundation/eCloner.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "game/camera/tests/cameraKit.h"

namespace {

// A path along +X from 0 to 2000 at height 0 (the parameter is x / 2000),
// a placed camera riding it with optimal distance 600, a follow target with
// no actor whose look-at point the test places, and the game camera.
struct PathCamera : testing::Test {
  cameraKit::ShakeDisc disc;
  eRef<eScene> scene = new eScene;
  eBezierSplineNode* path = cameraKit::straightPath(scene, {0, 0, 0}, {2000, 0, 0});
  eRef<eCamera> placed = cameraKit::pathCamera(scene, path);
  ePathCamCtrl* ctrl = cameraKit::pathCtrl(placed);
  eRef<eCameraTarget> target = new eCameraTarget;
  eRef<eGameCamera> cam = new eGameCamera("$observer");

  void SetUp() override {
    target->lookAtH = 0;
    ctrl->setCameraTarget(target);
    cam->preRestart();
  }
  void targetAt(const ePoint3& p) { target->targetPos = p; }
  float eyeX() const { return cam->getLocalSRP().position.x; }
};

TEST_F(PathCamera, ScansAtMostMaxPathSpeedAFrame) {
  targetAt({1000, 0, 0});
  ctrl->actPathPos = 0;
  // 1000 away, the optimum 400 further: 200 a frame, then it rests on it.
  // (The scan walks whole steps of 0.001, 2 units here.)
  const float expected[] = {200, 400, 400};
  for (float x : expected) {
    ctrl->eval(cam, 1, 0);
    EXPECT_NEAR(eyeX(), x, 2.5f);
  }
  // Within reach the eye bisects onto the optimum.
  targetAt({700, 0, 0});
  ctrl->actPathPos = 0;
  ctrl->eval(cam, 1, 0);
  EXPECT_NEAR(eyeX(), 100, 0.01f);
  // A step of 0 scans nothing.
  targetAt({1300, 0, 0});
  ctrl->eval(cam, 0, 0);
  EXPECT_NEAR(eyeX(), 100, 0.01f);
}

TEST_F(PathCamera, DeveloperOutputFollowsTheKeys) {
  cameraKit::DeveloperOutput out;
  const std::vector<std::string> none, counts = {"fwdScanSteps + bkwScanSteps", "binarySearchSteps"};
  const struct Case {
    bool overlay;
    int plotCount;
    std::vector<std::string> curves;
  } cases[] = {{false, 0, none}, {true, 0, none}, {false, 4, counts}, {false, 5, none}};
  for (const Case& c : cases) {
    out.keys(c.overlay, c.plotCount);
    targetAt({700, 0, 0});
    ctrl->actPathPos = 0;
    ctrl->eval(cam, 1, 0);
    EXPECT_EQ(out.curves(), c.curves) << c.overlay << "/" << c.plotCount;
    if (!c.curves.empty()) {
      EXPECT_GT(userWData, 0) << "the scans took steps";
      EXPECT_GT(userTData, 0) << "and the bisection midpoints";
    }
  }
}

TEST_F(PathCamera, AtTheEndOfAClosedPathTheGameCameraBlendsBack) {
  ctrl->openEnd = false;
  eRef<cameraKit::ProbeFollow> follow = new cameraKit::ProbeFollow;
  cam->setFollowCtrl(follow, true, false);
  cam->checkFollowCtrlChange();
  targetAt({2900, 0, 0});
  ctrl->actPathPos = 0.95f;
  cam->addBlend(nullptr, follow, placed, 0, 0);  // a cut that keeps the path position
  cam->evalAttachedCtrl(1, 0);
  EXPECT_NEAR(ctrl->actPathPos, 1, 1e-5f);
  EXPECT_TRUE(ctrl->canDetach());
  ASSERT_EQ(cam->blendCount, 2);
  EXPECT_EQ(cam->getSlaveCamera(), nullptr);
}

TEST_F(PathCamera, EyeModeTwoMovesSidewaysWithinItsLimitsAndAboveTheTarget) {
  ctrl->eyeMode = 2;
  ctrl->sideMoveMin = -100, ctrl->sideMoveMax = 100;
  targetAt({600, 300, 50});
  ctrl->actPathPos = 0;
  ctrl->eval(cam, 1, 0);
  const ePoint3 eye = cam->getLocalSRP().position;
  EXPECT_NEAR(std::fabs(eye.y), 100, 0.01f);
  EXPECT_NEAR(eye.z, 50 + 180, 0.01f);
}

TEST_F(PathCamera, FirstPositionBySearchType) {
  ctrl->distMode = 1;
  targetAt({1000, 0, 0});  // the optimum at x 400 (t 0.2) and x 1600 (t 0.8)
  struct Case {
    ePathSearchType type;
    float t;
  } cases[] = {{PST_FWD, 0.2f}, {PST_BKW, 0.8f}, {PST_BIDIR, 0.8f}, {PST_NONE, 0.0f}};
  for (const Case& c : cases) {
    cam->setPos({1700, 0, 0});
    ctrl->reset2(cam, c.type);
    EXPECT_NEAR(ctrl->actPathPos, c.t, 1e-4f) << c.type;
  }
}

// A path camera evaluated without camera target, and a bisection whose
// midpoint meets the target, stop the program.
using PathCameraDeathTest = PathCamera;
TEST_F(PathCameraDeathTest, NoCameraTargetAndAStalledBisectionAreFatal) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        ctrl->setCameraTarget(nullptr);
        ctrl->eval(cam, 1, 0);
      },
      testing::ExitedWithCode(1), "< NOT implemented!!! >");
  EXPECT_EXIT(
      {
        consoleToStderr();
        // A path one unit long, the target on it and the optimum next to
        // nothing: the bisection closes in on the target itself.
        eRef<eCamera> small = cameraKit::pathCamera(scene, cameraKit::straightPath(scene, {0, 0, 0}, {1, 0, 0}));
        ePathCamCtrl* c = cameraKit::pathCtrl(small);
        c->setCameraTarget(target);
        c->distMode = 1;
        small->optimalDist = 1e-7f;
        targetAt({0.5f, 0, 0});
        c->actPathPos = 0.5f;
        c->eval(cam, 1, 0);
      },
      testing::ExitedWithCode(1), "STALL");
}

// The copy's controller rides the copy, which is whole by the time it is
// handed back (its observer part copies the controller first).
TEST_F(PathCamera, ACopyRidesItsOwnCopy) {
  eCloner cloner(eCloner::kCopyAll);
  cloner.addInstance(path, path);  // the path stays the scene's
  eRef<eCamera> copy = cloner.clone(placed.get());
  ASSERT_TRUE(copy && copy != placed);
  ASSERT_TRUE(copy->ctrl && copy->ctrl != placed->ctrl);
  EXPECT_EQ(cameraKit::pathCtrl(copy)->master, copy.get());
  EXPECT_EQ(ctrl->master, placed.get());

  // A pass that copies the path too: the copy rides the path's copy and
  // holds it (nothing else in this pass does).
  eCloner whole(eCloner::kCopyAll);
  eRef<eCamera> alone = whole.clone(placed.get());
  ePathCamCtrl* aloneCtrl = cameraKit::pathCtrl(alone);
  ASSERT_TRUE(aloneCtrl->path && aloneCtrl->path != ctrl->path);
}

TEST_F(PathCamera, RecordAcrossVersionsAndTheStateSnapshot) {
  eRef<eCamera> placed = cameraKit::fixedCamera({1, 2, 3});
  ePathCamCtrl* ctrl = cameraKit::pathCtrl(placed);
  ctrl->setCameraTarget(target);
  EXPECT_EQ(ctrl->fixedEye, ePoint3(1, 2, 3));
  ctrl->eyeMode = 3, ctrl->distMode = 1, ctrl->distUseZ = true, ctrl->canDetachAtEnd = false;
  ctrl->heightOffset = 90, ctrl->openStart = true, ctrl->openEnd = false, ctrl->actPathPos = 0.25f;
  struct Case {
    int version;
    float height;
    bool openStart, openEnd;
  } cases[] = {{124, 90, true, false}, {123, 180, false, false}};
  for (const Case& c : cases) {
    eRef<eObject> back = loadFromMemory(saveToMemory(placed, c.version));
    auto* loaded = static_cast<eCamera*>(back.get());
    ASSERT_TRUE(loaded->ctrl && loaded->ctrl->instanceOf(&ePathCamCtrl::_TypeInfo)) << c.version;
    auto* l = static_cast<ePathCamCtrl*>(loaded->ctrl.get());
    EXPECT_EQ(l->master, loaded) << c.version;
    EXPECT_EQ(l->eyeMode, 3) << c.version;
    EXPECT_EQ(l->distMode, 1) << c.version;
    EXPECT_TRUE(l->distUseZ) << c.version;
    EXPECT_FALSE(l->canDetachAtEnd) << c.version;
    EXPECT_EQ(l->actPathPos, 0.25f) << c.version;
    EXPECT_EQ(l->heightOffset, c.height) << c.version;
    EXPECT_EQ(l->openStart, c.openStart) << c.version;
    EXPECT_EQ(l->openEnd, c.openEnd) << c.version;
  }

  eArchive empty, out;
  empty.saveBegin(149, true);
  empty.saveClose();
  out.saveBegin(149, true);
  ctrl->swapState(out);
  out.saveClose();
  EXPECT_EQ(out.size() - empty.size(), 4u + 8u);  // the position and the whole pointer
  ctrl->actPathPos = 0.75f;
  ctrl->setCameraTarget(nullptr);
  const std::vector<u8> bytes = archiveBytes(out);
  eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  eArchive in;
  in.load(block.name());
  in.loadBegin(149, 149, true);
  ctrl->swapState(in);
  EXPECT_EQ(ctrl->actPathPos, 0.25f);
  EXPECT_EQ(ctrl->cameraTarget, target.get());
}

// The reserved reference is read only to be let go of: naming the
// controller itself would free it under its caller.
TEST(PathCameraDeath, ReservedReferenceToItselfIsRefused) {
  const std::vector<u8> bytes = cameraKit::pathCtrlDroppingItself();
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eObject> back = loadFromMemory(bytes, 139, 149);
      },
      testing::ExitedWithCode(1), std::string("broken at offset 28: ") + cameraKit::kPathCtrlDropsItself);
}

}  // namespace
